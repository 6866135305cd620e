#pragma once
// A scratch folder for one test, removed at its end.
#include "FileName.h"
#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include <cstdio>
#include <ftw.h>

#include "support/TcsBytes.h"

class ScratchDir {
public:
    ScratchDir() { m_dir.setAutoRemove(false); } // removed below, bytes and all
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir()
    {
        // Through the system's own walk: Qt's would lose the bytes of names that are not
        // UTF-8 and leave such files (and the folder) behind.
        ::nftw(
            EncodeFileName(m_dir.path()).constData(),
            [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }

    std::string Path(const std::string& name) const
    {
        return (m_dir.path() + QLatin1Char('/')).toStdString() + name;
    }
    QString QPath(const std::string& name) const { return QString::fromStdString(Path(name)); }
    /// Writes the file and returns its path.
    QString Save(const tcs::Writer& writer, const std::string& name = "sample01.tcs") const
    {
        writer.Save(Path(name));
        return QPath(name);
    }

private:
    QTemporaryDir m_dir;
};
