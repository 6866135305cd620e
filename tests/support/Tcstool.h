#pragma once
// tcstool as the tool tests run it (TCSTOOL_PATH is set by the test target), and its JSON.
#include "support/RunTool.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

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
