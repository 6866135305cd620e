#pragma once
// What a folder holds, name by name as bytes (Qt's listing skips names that are not UTF-8): the
// kind of each entry, and the bytes of a file or the target of a link. Two states compare equal
// when nothing in the folder was added, removed or changed.
#include <QByteArray>

#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using FolderState = std::map<QByteArray, QByteArray>;

inline QByteArray ReadBytes(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

inline FolderState StateOf(const QByteArray& folder)
{
    FolderState state;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return state;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + (folder.endsWith('/') ? "" : "/") + name;
        struct stat st { };
        if (::lstat(path.constData(), &st) != 0)
            continue;
        QByteArray& what = state[name];
        if (S_ISREG(st.st_mode)) {
            what = "file " + QByteArray::number(st.st_mode & 07777, 8) + ' ' + ReadBytes(path);
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            what = "link " + QByteArray(target, n > 0 ? n : 0);
        } else if (S_ISDIR(st.st_mode)) {
            what = "folder";
        } else if (S_ISFIFO(st.st_mode)) {
            what = "fifo";
        } else {
            what = "device " + QByteArray::number(major(st.st_rdev)) + ',' +
                QByteArray::number(minor(st.st_rdev));
        }
    }
    ::closedir(dir);
    return state;
}

/// The names in a state, for messages.
inline std::string NamesOf(const FolderState& state)
{
    std::string names;
    for (const auto& entry : state)
        names += entry.first.toStdString() + ' ';
    return names;
}
