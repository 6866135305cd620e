// tcstool is two programs: tcstool, without the GUI libraries, and the program of the commands
// that draw or encode images, which tcstool runs for those from the place it is installed at.
#include "support/Tcstool.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

/// What the dynamic loader would load for the program, one file name a line; the program
/// itself does not run.
QByteArray LoadedLibraries(const QString& program)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(program, {});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    return process.readAllStandardOutput();
}

ToolRun RunIn(const QString& folder, const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QProcessEnvironment EnvironmentWith(const char* name, const QString& value)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(name), value);
    return environment;
}

tcs::Writer SmallFile()
{
    tcs::Writer w;
    w.Header(40);
    for (int k = 0; k < 3; ++k)
        w.Add(tcs::MakeRecord(12, 6, "1", {{1, 1, 4, 10}}));
    return w;
}

} // namespace

// The window-free commands start fast because tcstool loads no GUI, font, image or server
// library: those come only with the program of the drawing commands.
TEST(ToolPrograms, TcstoolLoadsNoGuiLibrary)
{
    const QByteArray libraries = LoadedLibraries(QStringLiteral(TCSTOOL_PATH));
    ASSERT_TRUE(libraries.contains("libQt6Core.so")) << libraries.toStdString();
    // libcrypto neither: it is opened by the commands that make digests, when they make one.
    for (const char* drawing : {"libQt6Gui.so", "libQt6Svg.so", "libQt6DBus.so", "libfontconfig.so",
             "libfreetype.so", "libharfbuzz.so", "libpng16.so", "libEGL.so", "libX11.so", "libxkbcommon.so",
             "libdeflate.so", "liblmdb.so", "libarchive.so", "libmicrohttpd.so", "libgnutls.so", "libcrypto.so"})
        EXPECT_FALSE(libraries.contains(drawing)) << drawing << " in:\n" << libraries.toStdString();
}

// tcstool on PATH is often a symbolic link to the installed file: the drawing commands are
// found beside the file it leads to.
TEST(ToolPrograms, DrawingCommandsRunThroughALinkToTcstool)
{
    ScratchDir dir;
    const QString path = dir.Save(SmallFile());
    const QString link = dir.QPath("tcstool");
    ASSERT_TRUE(QFile::link(QStringLiteral(TCSTOOL_PATH), link));
    const ToolRun run = RunProgram(link, {QStringLiteral("render"), path, QStringLiteral("1"),
                                              QStringLiteral("-o"), dir.QPath("page.png")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QFile png(dir.QPath("page.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_TRUE(png.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
}

// Without the drawing program where the installation puts it, the drawing commands say so and
// end as for a file that cannot be read; the other commands work as ever. A program of that name
// in the working folder's tree or on PATH is never taken for it.
TEST(ToolPrograms, WithoutTheDrawingProgramOnlyTheDrawingCommandsFail)
{
    ScratchDir dir;
    const QString path = dir.Save(SmallFile());
    ASSERT_TRUE(QDir().mkpath(dir.QPath("bin")));
    const QString copy = dir.QPath("bin/tcstool");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TCSTOOL_PATH), copy));
    // A planted program that leaves a mark, where the working folder or PATH would lead.
    const QString work = dir.QPath("work/bin");
    const QString marker = dir.QPath("planted-program-ran");
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QDir().mkpath(dir.QPath("work/libexec/quorlin")));
    for (const char* place : {"work/libexec/quorlin/tcstool-drawing", "work/bin/tcstool-drawing"}) {
        QFile planted(dir.QPath(place));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        planted.close();
        ASSERT_TRUE(planted.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), work + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));

    const QString out = dir.QPath("out");
    const QStringList drawing[] = {
        {QStringLiteral("render"), path, QStringLiteral("1"), QStringLiteral("-o"), out + QStringLiteral(".png")},
        {QStringLiteral("thumbnail"), path, QStringLiteral("-o"), out + QStringLiteral(".png")},
        {QStringLiteral("export"), path, QStringLiteral("-o"), out},
        {QStringLiteral("stats"), path},
        {QStringLiteral("serve"), path, QStringLiteral("--port"), QStringLiteral("0")},
        {QStringLiteral("render"), QStringLiteral("--help")},
    };
    for (const QStringList& arguments : drawing) {
        const ToolRun run = RunIn(work, copy, arguments, environment);
        EXPECT_EQ(run.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.startsWith(
            "tcstool: cannot run the program of the drawing commands, " + dir.QPath("bin/").toUtf8()))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_FALSE(QFileInfo::exists(out)) << "nothing written";

    const QStringList windowFree[] = {
        {QStringLiteral("info"), path},
        {QStringLiteral("page"), path, QStringLiteral("1"), QStringLiteral("--json")},
        {QStringLiteral("cat"), QStringLiteral("--help")},
        {QStringLiteral("--help")},
    };
    for (const QStringList& arguments : windowFree) {
        const ToolRun run = RunIn(work, copy, arguments, environment);
        EXPECT_EQ(run.status, 0) << arguments.join(QLatin1Char(' ')).toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, Tcstool(arguments).out) << arguments.join(QLatin1Char(' ')).toStdString();
    }
}

// Only a command that makes a record's digest opens libcrypto, when it makes the first one; the
// dynamic loader's own account of the files it loads shows which did.
TEST(ToolPrograms, OnlyTheCommandsThatMakeDigestsOpenLibcrypto)
{
    ScratchDir dir;
    const QString path = dir.Save(SmallFile());
    const QString copy = dir.QPath("copy.tcs");
    ASSERT_EQ(Tcstool({QStringLiteral("cat"), path, QStringLiteral("-o"), copy}).status, 0); // and its sources file
    const struct {
        QStringList arguments;
        bool bDigests;
    } cases[] = {
        {{QStringLiteral("--version")}, false},
        {{QStringLiteral("info"), path}, false},
        {{QStringLiteral("page"), path, QStringLiteral("1"), QStringLiteral("--json")}, false},
        {{QStringLiteral("cat"), path, QStringLiteral("-o"), dir.QPath("plain.tcs")}, false},
        {{QStringLiteral("verify"), copy}, true},
        {{QStringLiteral("diff"), path, copy, QStringLiteral("-o"), dir.QPath("changes.jsonl")}, true},
        {{QStringLiteral("cat"), path, QStringLiteral("--checksums"), QStringLiteral("-o"), dir.QPath("summed.tcs")},
            true},
    };
    const QByteArray opened = "file=" QUORLIN_LIBCRYPTO_SONAME " [0];";
    for (const auto& c : cases) {
        const ToolRun run = RunIn(dir.QPath(""), QStringLiteral(TCSTOOL_PATH), c.arguments,
            EnvironmentWith("LD_DEBUG", QStringLiteral("files")));
        const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.status, 0) << what << ": " << run.err.toStdString();
        EXPECT_EQ(run.err.contains(opened), c.bDigests) << what << ":\n" << run.err.toStdString();
    }
}

// Where libcrypto cannot be loaded, the commands that make digests say which library they lack
// and write nothing, and every other command works as ever (a linked libcrypto would have kept
// the program from starting at all).
TEST(ToolPrograms, WithoutLibcryptoOnlyTheCommandsThatMakeDigestsFail)
{
    ScratchDir dir;
    const QString path = dir.Save(SmallFile());
    const QString copy = dir.QPath("copy.tcs");
    ASSERT_EQ(Tcstool({QStringLiteral("cat"), path, QStringLiteral("-o"), copy}).status, 0);
    // The loader looks in LD_LIBRARY_PATH first, and finds a file of the library's name that is
    // no library.
    ASSERT_TRUE(QDir().mkpath(dir.QPath("lib")));
    QFile broken(dir.QPath("lib/" QUORLIN_LIBCRYPTO_SONAME));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library\n");
    broken.close();
    const QProcessEnvironment environment = EnvironmentWith("LD_LIBRARY_PATH", dir.QPath("lib"));

    const QString out = dir.QPath("out");
    const QStringList digesting[] = {
        {QStringLiteral("verify"), copy},
        {QStringLiteral("diff"), path, copy, QStringLiteral("-o"), out},
        {QStringLiteral("cat"), path, QStringLiteral("--checksums"), QStringLiteral("-o"), out},
    };
    for (const QStringList& arguments : digesting) {
        const ToolRun run = RunIn(dir.QPath(""), QStringLiteral(TCSTOOL_PATH), arguments, environment);
        EXPECT_EQ(run.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains("tcstool: cannot open " QUORLIN_LIBCRYPTO_SONAME
                                     ", the library that computes SHA-256 digests: "))
            << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out)) << arguments.join(QLatin1Char(' ')).toStdString();
    }

    const QStringList others[] = {
        {QStringLiteral("info"), path},
        {QStringLiteral("page"), path, QStringLiteral("1"), QStringLiteral("--json")},
        {QStringLiteral("select"), path, QStringLiteral("--label-has"), QStringLiteral("1"), QStringLiteral("-o"), out},
    };
    for (const QStringList& arguments : others) {
        const ToolRun run = RunIn(dir.QPath(""), QStringLiteral(TCSTOOL_PATH), arguments, environment);
        EXPECT_EQ(run.status, 0) << arguments.join(QLatin1Char(' ')).toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, Tcstool(arguments).out) << arguments.join(QLatin1Char(' ')).toStdString();
    }
}
