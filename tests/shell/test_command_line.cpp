// The command line: how arguments are read, and what start-up does with each command.
#include "tests/support/ShellFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct ParseCase {
    QStringList arguments;
    CCommandLineInfo::ShellCommand command;
    QString fileName;
    QStringList printTo; // printer, driver, port
    bool embedded = false;
};

TEST(CommandLine, ArgumentsAsSwitchesAndFileNames)
{
    using C = CCommandLineInfo;
    const ParseCase cases[] = {
        {{}, C::FileNew, {}, {}},
        {{QStringLiteral("sample01.tcs")}, C::FileOpen, QStringLiteral("sample01.tcs"), {}},
        {{QStringLiteral("/home/u/sample01.tcs")}, C::FileOpen, QStringLiteral("/home/u/sample01.tcs"), {}},
        // A path that happens to be a single word after '/' is still a path.
        {{QStringLiteral("/p.tcs")}, C::FileOpen, QStringLiteral("/p.tcs"), {}},
        {{QStringLiteral("/x")}, C::FileOpen, QStringLiteral("/x"), {}},
        {{QStringLiteral("-")}, C::FileOpen, QStringLiteral("-"), {}},
        {{QStringLiteral("/p"), QStringLiteral("a.tcs")}, C::FilePrint, QStringLiteral("a.tcs"), {}},
        {{QStringLiteral("a.tcs"), QStringLiteral("-p")}, C::FilePrint, QStringLiteral("a.tcs"), {}},
        // p, pt and dde are compared with regard to case.
        {{QStringLiteral("/P"), QStringLiteral("a.tcs")}, C::FileOpen, QStringLiteral("/P"), {}},
        {{QStringLiteral("/pt"), QStringLiteral("a.tcs"), QStringLiteral("Office"), QStringLiteral("drv"),
             QStringLiteral("lp0")},
            C::FilePrintTo, QStringLiteral("a.tcs"),
            {QStringLiteral("Office"), QStringLiteral("drv"), QStringLiteral("lp0")}},
        {{QStringLiteral("/dde")}, C::FileDDE, {}, {}},
        {{QStringLiteral("/DDE")}, C::FileOpen, QStringLiteral("/DDE"), {}},
        // The registration words, Embedding and Automation, without regard to case.
        {{QStringLiteral("/Unregister")}, C::AppUnregister, {}, {}},
        {{QStringLiteral("-unregserver")}, C::AppUnregister, {}, {}},
        {{QStringLiteral("/UNREGISTERPERUSER")}, C::AppUnregister, {}, {}},
        {{QStringLiteral("/Register")}, C::AppRegister, {}, {}},
        {{QStringLiteral("-regserverperuser")}, C::AppRegister, {}, {}},
        {{QStringLiteral("/embedding")}, C::FileNew, {}, {}, true},
        {{QStringLiteral("/Automation"), QStringLiteral("a.tcs")}, C::FileOpen, QStringLiteral("a.tcs"), {}},
        // The first plain argument is the file; later ones are not printer names without /pt.
        {{QStringLiteral("a.tcs"), QStringLiteral("b.tcs")}, C::FileOpen, QStringLiteral("a.tcs"), {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        CCommandLineInfo info;
        AfxParseCommandLine(c.arguments, info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.fileName);
        const QStringList printTo =
            c.printTo.isEmpty() ? QStringList{QString(), QString(), QString()} : c.printTo;
        EXPECT_EQ((QStringList{info.m_strPrinterName, info.m_strDriverName, info.m_strPortName}), printTo);
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
    }
}

using StartUpTest = ShellTest;

TEST_F(StartUpTest, AFileNamedOnTheCommandLineIsShown)
{
    const QString path = m_files.Save(TcsFile(7), "sample01.tcs");
    ASSERT_TRUE(Start({path}));
    EXPECT_EQ(Caption(), QStringLiteral("sample01 - Quorlin"));
    EXPECT_EQ(Doc()->GetPathName(), path);
    EXPECT_TRUE(View()->m_bFileOpen);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(View()->m_nSamples, 5);
    EXPECT_EQ(View()->m_strFileName, QStringLiteral("sample01"));
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(StoredSettings().value(QStringLiteral("Recent File List/File1")).toString(), path);
}

TEST_F(StartUpTest, AFileThatCannotBeOpenedIsReportedAndEndsTheProgramWithAFailure)
{
    const QString path = m_files.QPath("missing.tcs");
    ShownMessage shown;
    m_modals.Then(AcceptMessage(&shown));
    EXPECT_FALSE(Start({path}));
    EXPECT_EQ(shown.count, 1);
    EXPECT_TRUE(shown.text.contains(path)) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("No such file"))) << shown.text.toStdString();
    EXPECT_EQ(shown.caption, QStringLiteral("Quorlin"));
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_NE(Stop(), 0);
}

TEST_F(StartUpTest, UnregisterRemovesTheSettingsAndEndsWithoutAWindow)
{
    ASSERT_TRUE(Start());
    m_app->AddToRecentFileList(QStringLiteral("/d/a.tcs"));
    Stop();
    ASSERT_TRUE(QFileInfo::exists(ConfigFile()));

    ShownMessage shown;
    m_modals.Then(AcceptMessage(&shown));
    EXPECT_FALSE(Start({QStringLiteral("/Unregister")}));
    EXPECT_EQ(shown.text,
        QStringLiteral("System registry entries have been removed and the INI file (if any) was deleted."));
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(QFileInfo::exists(ConfigFile()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(ConfigFile()).path())) << "the company folder held nothing else";

    // With /Embedding the settings go without a message.
    EXPECT_FALSE(Start({QStringLiteral("/Unregserver"), QStringLiteral("/Embedding")}));
    EXPECT_EQ(shown.count, 1);
}

TEST_F(StartUpTest, RegisterEndsAtOnceWithoutWritingTheSettings)
{
    EXPECT_FALSE(Start({QStringLiteral("/Register")}));
    EXPECT_EQ(Frame(), nullptr);
    m_app->AddToRecentFileList(QStringLiteral("/d/a.tcs"));
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(QFileInfo::exists(ConfigFile()));
}

TEST_F(StartUpTest, DdeEndsQuietlyForThereIsNoWindowToWaitFor)
{
    EXPECT_FALSE(Start({QStringLiteral("/dde")}));
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(Stop(), 0);
}

TEST_F(StartUpTest, PrintOpensTheFileInAHiddenFrameAndEnds)
{
    const QString path = m_files.Save(TcsFile(3), "sample01.tcs");
    EXPECT_FALSE(Start({QStringLiteral("/p"), path}));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(View()->m_nSamples, 3);
    EXPECT_EQ(Stop(), 0);
}

/// A frame whose creation fails, as when its bars cannot be made.
class BrokenFrame : public CMainFrame {
protected:
    int OnCreate(CCreateContext*) override { return -1; }
};

class BrokenFrameApp : public CQuorlinApp {
public:
    bool InitInstance() override
    {
        SetRegistryKey(QString::fromLatin1(kRegistryKey));
        LoadStdProfileSettings(kRecentFiles);
        AddDocTemplate(CSingleDocTemplate::Create<CQuorlinDoc, BrokenFrame, CQuorlinView>(128));
        CCommandLineInfo cmdInfo;
        ParseCommandLine(cmdInfo);
        return ProcessShellCommand(cmdInfo);
    }
};

TEST_F(StartUpTest, AFrameThatCannotBeMadeIsReported)
{
    ShownMessage shown;
    m_modals.Then(AcceptMessage(&shown));
    BrokenFrameApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(shown.text, QStringLiteral("Failed to create empty document."));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_NE(app.ExitInstance(), 0);
}

} // namespace
