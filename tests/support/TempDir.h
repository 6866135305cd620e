#pragma once
// A scratch folder for one test, removed at its end.
#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "tests/support/TcsWriter.h"

class ScratchDir {
public:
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
