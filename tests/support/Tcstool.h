#pragma once
// tcstool as the tool tests run it (TCSTOOL_PATH is set by the test target), and its JSON.
#include "support/RunTool.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

inline ToolRun Tcstool(const QStringList& arguments)
{
    return RunProgram(QStringLiteral(TCSTOOL_PATH), arguments);
}

/// The JSON object in bytes; a parse failure fails the test and shows the bytes.
inline QJsonObject Json(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << bytes.toStdString();
    return doc.object();
}

inline QJsonObject Json(const ToolRun& run) { return Json(run.out); }

/// The JSON object of each line of a JSON Lines file (a changes, sources or samples file).
inline std::vector<QJsonObject> JsonLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<QJsonObject> lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines.push_back(Json(line));
    return lines;
}
