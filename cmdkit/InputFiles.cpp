/*
 * Turns command-line arguments into a flat list of files and gives output names that do not clash.
 * ExpandInputs passes plain names through and sends folders to CFolderLister, which reads one
 * folder completely, sorts it, then adds files and descends in that order. Files and failure
 * messages gather in one shared CInputFiles, so a folder that fails does not stop the others.
 */
#include "InputFiles.h"

#include "FileName.h"
#include "Translation.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace tool {

namespace {

QString Cause(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray Join(const QByteArray& folder, const QByteArray& name)
{
    // A folder given as "data/" or "/" gets no second slash.
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

class CFolderLister {
public:
    CFolderLister(bool recursive, CInputFiles& out) : m_recursive(recursive), m_out(out) { }

    /// Adds the folder's TCS files (and its sub-folders' when recursive) to the list.
    void List(const QByteArray& folder)
    {
        DIR* dir = ::opendir(folder.constData());
        if (!dir) {
            const int error = errno; // before anything that makes the name
            m_out.failures << Translate("InputFiles", "cannot read the folder %1: %2")
                                  .arg(DisplayFileName(DecodeFileName(folder)), Cause(error));
            return;
        }
        struct Entry {
            QByteArray name;
            bool folder;
        };
        std::vector<Entry> entries;
        for (;;) {
            // readdir returns null both at the end and on an error, and only errno tells them
            // apart. It is cleared before every call because lstat and stat below may have set it.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry)
                break;
            const QByteArray name(entry->d_name);
            // This also drops "." and "..", which would send a recursive listing round in circles.
            if (name.startsWith('.'))
                continue;
            // d_type may be unknown on some file systems; lstat tells then. Links to files are
            // followed (the file is read), links to folders are not.
            unsigned char type = entry->d_type;
            // A broken link, or an entry that cannot be examined, ends up as DT_REG and so is
            // listed when its name fits.
            if (type == DT_UNKNOWN || type == DT_LNK) {
                struct stat st { };
                const QByteArray path = Join(folder, name);
                // lstat describes the entry itself, so only a real folder passes here; a link goes
                // on to stat, which describes its target.
                if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                    type = DT_DIR;
                else if (::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                    continue; // a link to a folder
                else
                    type = DT_REG;
            }
            if (type == DT_DIR) {
                // Without recursion the folder is dropped here, so one named "a.tcs" is never
                // taken for a file.
                if (m_recursive)
                    entries.push_back({name, true});
            } else if (HasTcsExtension(name)) {
                entries.push_back({name, false});
            }
        }
        // Saved first, as closedir may change errno.
        const int readError = errno;
        ::closedir(dir);
        // Entries read before the error are still sorted and listed below.
        if (readError != 0)
            m_out.failures << Translate("InputFiles", "cannot read the folder %1: %2")
                                  .arg(DisplayFileName(DecodeFileName(folder)), Cause(readError));

        // Name order is byte order: the same on every machine, whatever the locale.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            // Where char is signed, byte 0xC3 would sort before "a"; compared as unsigned it comes
            // after.
            return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
        });
        for (const Entry& e : entries) {
            const QByteArray path = Join(folder, e.name);
            // The directory stream is closed by now, so deep nesting does not pile up open
            // descriptors. Entries "a.tcs", "b" and "c.tcs" give a.tcs, then what b holds, then
            // c.tcs.
            if (e.folder)
                List(path);
            else
                m_out.files << DecodeFileName(path);
        }
    }

private:
    bool m_recursive;
    // Refers to the caller's object, which must outlive the lister.
    CInputFiles& m_out;
};

} // namespace

QStringList UniqueTitles(const QStringList& files, const QStringList& reserved)
{
    QSet<QString> taken(reserved.begin(), reserved.end());
    // For each title, the suffix to try next: counting again from 2 for each file that shares a
    // title would make naming n such files take n² steps.
    QHash<QString, int> nextSuffix;
    QStringList titles;
    titles.reserve(files.size());
    for (const QString& file : files) {
        // Only the last extension goes: "a.b.tcs" gives "a.b".
        QString title = QFileInfo(file).completeBaseName();
        if (title.isEmpty() || title == QLatin1String(".") || title == QLatin1String(".."))
            title = QStringLiteral("file");
        QString unique = title;
        if (taken.contains(unique)) {
            auto next = nextSuffix.find(title);
            if (next == nextSuffix.end())
                next = nextSuffix.insert(title, 2);
            // A reference into the hash, so the raised number is kept for the next file with this
            // title. Titles a, a-2, a, a become a, a-2, a-3, a-4: the third tries 2, finds it
            // taken and leaves 4 behind.
            int& n = next.value();
            do
                unique = QStringLiteral("%1-%2").arg(title).arg(n++);
            while (taken.contains(unique));
        }
        // Suffixed names are recorded too, so a later file really titled "a-3" cannot clash with
        // one made here.
        taken.insert(unique);
        titles << unique;
    }
    return titles;
}

bool IsFolder(const QString& path)
{
    struct stat st { };
    // stat follows links; a name that cannot be looked up counts as no folder.
    return ::stat(EncodeFileName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The length test rules out a name that is nothing but ".tcs".
bool HasTcsExtension(const QByteArray& name) { return name.size() > 4 && name.right(4).toLower() == ".tcs"; }

CInputFiles ExpandInputs(const QStringList& arguments, bool recursive)
{
    CInputFiles out;
    CFolderLister lister(recursive, out);
    for (const QString& argument : arguments) {
        const QByteArray native = EncodeFileName(argument);
        struct stat st { };
        // A name that stat cannot find is kept as a file too. Nothing is merged: a file named
        // twice is listed twice.
        if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            out.files << argument;
            continue;
        }
        // The lists hold earlier arguments' entries as well, so only growth shows what this folder
        // gave. One whose listing failed already has its message and is not also called empty.
        const qsizetype before = out.files.size();
        const qsizetype failuresBefore = out.failures.size();
        lister.List(native);
        if (out.files.size() == before && out.failures.size() == failuresBefore)
            out.failures << (recursive
                    ? Translate("InputFiles", "the folder %1 holds no .tcs files")
                    : Translate("InputFiles",
                          "the folder %1 holds no .tcs files (--recursive looks in its sub-folders)"))
                                .arg(DisplayFileName(argument));
    }
    return out;
}

} // namespace tool
