/*
 * Lists a folder's TCS files and finds the one before or after a given path. NeighbourTcsFile
 * splits the path at its last slash, lists that folder anew through TcsFileNamesIn and searches
 * the sorted names, so files added or removed since the last step are taken into account. The
 * names are turned back into bytes for that search, because they were sorted as bytes.
 */
#include "FolderNeighbours.h"

#include "FileName.h"

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// More than four bytes are asked for, so a file named just ".tcs" does not count.
bool HasTcsExtension(const QByteArray& name) { return name.size() > 4 && name.right(4).toLower() == ".tcs"; }

bool IsRegularFile(const QByteArray& path)
{
    // stat follows links, so a link to a regular file counts and one that leads nowhere does not.
    struct stat status { };
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QByteArray FolderBytes(const QString& strFolder)
{
    QByteArray folder = EncodeFileName(strFolder.isEmpty() ? QStringLiteral(".") : strFolder);
    if (!folder.endsWith('/'))
        folder.append('/');
    return folder;
}

} // namespace

QStringList TcsFileNamesIn(const QString& strFolder)
{
    const QByteArray folder = FolderBytes(strFolder);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return {};
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (HasTcsExtension(name) && IsRegularFile(folder + name))
            names.push_back(name);
    }
    // QByteArray compares as unsigned bytes: the order of the names' bytes.
    std::sort(names.begin(), names.end());
    QStringList decoded;
    for (const QByteArray& name : names)
        decoded.append(DecodeFileName(name));
    return decoded;
}

QString NeighbourTcsFile(const QString& strPathName, int nDirection)
{
    const QString path = AbsoluteFileName(strPathName);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || nDirection == 0)
        return {};
    const QString folder = path.left(slash + 1);
    const QByteArray own = EncodeFileName(path.mid(slash + 1));
    std::vector<QByteArray> names;
    for (const QString& name : TcsFileNamesIn(folder))
        names.push_back(EncodeFileName(name));
    if (nDirection > 0) {
        // The file's own name need not be in the list: with a.tcs and c.tcs there, b.tcs is
        // followed by c.tcs and preceded by a.tcs. When it is there, upper_bound steps past it.
        const auto next = std::upper_bound(names.begin(), names.end(), own);
        return next == names.end() ? QString() : folder + DecodeFileName(*next);
    }
    const auto at = std::lower_bound(names.begin(), names.end(), own);
    return at == names.begin() ? QString() : folder + DecodeFileName(*std::prev(at));
}
