/*
 * Makes the output folder of an export and, when forced, clears out what an earlier export left in
 * it. PrepareExportFolder refuses a name held by a non-folder, has MakeFolders create missing
 * levels, collects the entries that IsExportName accepts, then unlinks them relative to the folder
 * it listed. Names stay encoded bytes for matching and system calls and are decoded for messages.
 */
#include "ExportFolder.h"

#include "ToolCommon.h"

#include "FileName.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tool {

namespace {

const char kJsonName[] = "samples.jsonl";
const char kLegacyTemporarySuffix[] = ".part";

// Accepts what IndexName can produce from 1 up: "000001.png" and "1000000.png" pass, while
// "0000001.png" fails because padding stops at six digits, and "000000.png" fails because samples
// count from 1.
bool IsIndexName(const QByteArray& name)
{
    if (!name.endsWith(".png"))
        return false;
    const QByteArray digits = name.chopped(4);
    if (digits.size() < 6 || (digits.size() > 6 && digits.startsWith('0')))
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    return digits != "000000";
}

bool IsFinalName(const QByteArray& name) { return name == kJsonName || IsIndexName(name); }

[[noreturn]] void ThrowWriteError(int error, const QString& name)
{
    throw CFileWriteException(CFileException::generic, error, name);
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

void MakeFolders(const QString& folder)
{
    const QByteArray native = EncodeFileName(folder);
    // Each k that ends a path component makes the prefix before it: "/a//b" gives mkdir of "/a",
    // then of "/a//b". The root and doubled slashes are skipped by the second test.
    for (qsizetype k = 1; k <= native.size(); ++k) {
        if (k < native.size() && native.at(k) != '/')
            continue;
        if (native.at(k - 1) == '/')
            continue;
        if (::mkdir(native.left(k).constData(), 0777) != 0 && errno != EEXIST)
            ThrowWriteError(errno, DecodeFileName(native.left(k)));
    }
}

QString IndexName(long long index) { return QStringLiteral("%1.png").arg(index, 6, 10, QLatin1Char('0')); }

bool IsExportName(const QByteArray& name)
{
    QByteArray finalName;
    if (CSafeFile::IsTemporaryName(name, &finalName))
        return IsFinalName(finalName);
    // The sizeof counts the closing NUL, hence the - 1: ".000001.png.part" loses its dot and five
    // bytes of suffix, leaving "000001.png".
    if (name.startsWith('.') && name.endsWith(kLegacyTemporarySuffix))
        return IsFinalName(name.mid(1, name.size() - 1 - qsizetype(sizeof kLegacyTemporarySuffix - 1)));
    return IsFinalName(name);
}

QString InFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool PrepareExportFolder(const QString& folder, bool force, const CFileIdentities& inputs)
{
    const QByteArray native = EncodeFileName(folder);
    struct stat st { };
    if (::stat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        Error(Translate("ExportFolder", "%1 exists and is not a folder").arg(DisplayFileName(folder)));
        return false;
    }
    MakeFolders(folder);

    const std::unique_ptr<DIR, DirCloser> dir(::opendir(native.constData()));
    if (!dir)
        ThrowWriteError(errno, folder);
    std::vector<QByteArray> ours;
    bool holdsFiles = false;
    // readdir returns null both at the end and on failure; errno, cleared first, tells them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        holdsFiles = true;
        if (IsExportName(name))
            ours.push_back(name);
    }
    if (errno != 0)
        ThrowWriteError(errno, folder);
    // Any entry counts here, even a subfolder or a hidden file. Nothing has been deleted yet, so a
    // refusal leaves the contents as they were.
    if (holdsFiles && !force) {
        Error(Translate("ExportFolder", "%1 already holds files; use --force to write into it anyway")
                  .arg(DisplayFileName(folder)));
        return false;
    }
    // What an earlier export left would otherwise stay beside the new files, and samples.jsonl
    // would no longer describe the folder.
    const int fd = ::dirfd(dir.get());
    for (const QByteArray& name : ours) {
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // A name that vanished since the listing is already gone, as wanted.
            if (errno == ENOENT)
                continue;
            ThrowWriteError(errno, InFolder(folder, DecodeFileName(name)));
        }
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            continue; // not a file we wrote; writing that name will be refused
        if (inputs.Contains(st))
            continue; // a file being exported; writing that name will be refused
        if (::unlinkat(fd, name.constData(), 0) != 0 && errno != ENOENT)
            ThrowWriteError(errno, InFolder(folder, DecodeFileName(name)));
    }
    return true;
}

} // namespace tool
