// The command line: how arguments are read, and what start-up does with each command.
#include "FileName.h"
#include "RecentFileList.h"
#include "support/ShellFixture.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

// Checks how argument lists are parsed, then runs the application from start-up to exit with
// various command lines. The parsing test walks a table and compares the resulting command, names,
// flag and leftover lists with each row. The start-up tests go through Start, whose result tells
// whether the program goes on, and Stop, which gives its exit code; windows, messages and standard
// error are looked at around them. Settings on disk outlive a run, so some tests stop the program
// and then read the file or start again. Answers to message boxes are queued in m_modals before
// the call that opens the box.
struct ParseCase {
    QStringList arguments;
    CCommandLineInfo::ShellCommand command;
    QString fileName;
    QStringList printTo; // printer, driver, port
    // The members from here on have defaults, so a row gives them only when it expects something
    // else. Rows are filled by position: one that expects extra arguments must also spell out the
    // flag and the unknown switches before them, as the /P row does with false and {}.
    bool embedded = false;
    QStringList unknownSwitches = {};
    QStringList extraArguments = {};
};

TEST(CommandLine, ArgumentsAsSwitchesAndFileNames)
{
    using C = CCommandLineInfo;
    // Position gives the values in a row their meaning: arguments, command, file name, printer
    // names, then the optional members. A member put in the middle of the struct would shift the
    // values of the rows.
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
        {{QStringLiteral("/P"), QStringLiteral("a.tcs")}, C::FileOpen, QStringLiteral("/P"), {}, false, {},
            {QStringLiteral("a.tcs")}},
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
        {{QStringLiteral("a.tcs"), QStringLiteral("b.tcs"), QStringLiteral("c.tcs")}, C::FileOpen,
            QStringLiteral("a.tcs"), {}, false, {}, {QStringLiteral("b.tcs"), QStringLiteral("c.tcs")}},
        {{QStringLiteral("/p"), QStringLiteral("a.tcs"), QStringLiteral("b.tcs")}, C::FilePrint,
            QStringLiteral("a.tcs"), {}, false, {}, {QStringLiteral("b.tcs")}},
        {{QStringLiteral("/pt"), QStringLiteral("a.tcs"), QStringLiteral("P"), QStringLiteral("D"),
             QStringLiteral("O"), QStringLiteral("b.tcs")},
            C::FilePrintTo, QStringLiteral("a.tcs"),
            {QStringLiteral("P"), QStringLiteral("D"), QStringLiteral("O")}, false, {},
            {QStringLiteral("b.tcs")}},
        // Any other argument that begins with '-' is a switch that is ignored.
        {{QStringLiteral("-odd.tcs")}, C::FileNew, {}, {}, false, {QStringLiteral("-odd.tcs")}},
        {{QStringLiteral("--verbose"), QStringLiteral("a.tcs"), QStringLiteral("-P")}, C::FileOpen,
            QStringLiteral("a.tcs"), {}, false, {QStringLiteral("--verbose"), QStringLiteral("-P")}},
        // "--" ends the switches: what follows is plain, whatever it begins with.
        {{QStringLiteral("--"), QStringLiteral("-odd.tcs")}, C::FileOpen, QStringLiteral("-odd.tcs"), {}},
        {{QStringLiteral("/p"), QStringLiteral("--"), QStringLiteral("-odd.tcs")}, C::FilePrint,
            QStringLiteral("-odd.tcs"), {}},
        {{QStringLiteral("--"), QStringLiteral("/p"), QStringLiteral("--")}, C::FileOpen,
            QStringLiteral("/p"), {}, false, {}, {QStringLiteral("--")}},
        {{QStringLiteral("a.tcs"), QStringLiteral("--")}, C::FileOpen, QStringLiteral("a.tcs"), {}},
    };
    for (const ParseCase& c : cases) {
        // Names the row in a failure message, since the expectations below are shared by the whole
        // table.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // A fresh object for each row, so that nothing parsed from one argument list can be taken
        // for a result of the next.
        CCommandLineInfo info;
        AfxParseCommandLine(c.arguments, info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.fileName);
        // The list compared below has three entries whatever was parsed. A row without printer
        // names therefore stands for three empty strings; its empty list would not be equal to
        // them.
        const QStringList printTo =
            c.printTo.isEmpty() ? QStringList{QString(), QString(), QString()} : c.printTo;
        EXPECT_EQ((QStringList{info.m_strPrinterName, info.m_strDriverName, info.m_strPortName}), printTo);
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
        EXPECT_EQ(info.m_unknownSwitches, c.unknownSwitches);
        EXPECT_EQ(info.m_extraArguments, c.extraArguments);
    }
}

using StartUpTest = ShellTest;

TEST_F(StartUpTest, AFileNamedOnTheCommandLineIsShown)
{
    // Seven samples are more than a page takes: the view below reports page 1 with 5 samples, so
    // m_nSamples counts the page and not the file.
    const QString path = m_files.Save(TcsFile(7), "sample01.tcs");
    ASSERT_TRUE(Start({path}));
    EXPECT_EQ(Caption(), QStringLiteral("sample01 - Quorlin"));
    EXPECT_EQ(Doc()->GetPathName(), path);
    EXPECT_TRUE(View()->m_bFileOpen);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(View()->m_nSamples, 5);
    EXPECT_EQ(View()->m_strFileName, QStringLiteral("sample01"));
    EXPECT_EQ(Stop(), 0);
    // Looked up in the stored settings after the program has ended, which shows that the name
    // would be there for a later run.
    EXPECT_EQ(StoredSettings().value(QStringLiteral("Recent File List/File1")).toString(), path);
}

TEST_F(StartUpTest, AFileThatCannotBeOpenedIsReportedAndEndsTheProgramWithAFailure)
{
    const QString path = m_files.QPath("missing.tcs");
    ShownMessage shown;
    // The answer is queued before Start because the box opens inside that call and waits there to
    // be closed.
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
    // This first run is there to leave a settings file behind. Without it, the missing file at the
    // end would prove nothing about /Unregister.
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
    // Still the 1 from the run before: no answer was queued for this start, and no further message
    // came.
    EXPECT_EQ(shown.count, 1);
}

TEST_F(StartUpTest, RegisterEndsAtOnceWithoutWritingTheSettings)
{
    EXPECT_FALSE(Start({QStringLiteral("/Register")}));
    EXPECT_EQ(Frame(), nullptr);
    // Gives the program something to store before it stops, so the missing file below shows that
    // the settings are left unwritten and not merely that there was nothing to write.
    m_app->AddToRecentFileList(QStringLiteral("/d/a.tcs"));
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(QFileInfo::exists(ConfigFile()));
}

TEST_F(StartUpTest, DdeEndsQuietlyForThereIsNoWindowToWaitFor)
{
    // False does not mean failure here. It says that the program does not go on, and the 0 from
    // Stop says that it ended well.
    EXPECT_FALSE(Start({QStringLiteral("/dde")}));
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(Stop(), 0);
}

TEST_F(StartUpTest, PrintOpensTheFileInAHiddenFrameAndEnds)
{
    const QString path = m_files.Save(TcsFile(3), "sample01.tcs");
    EXPECT_FALSE(Start({QStringLiteral("/p"), path}));
    // The frame exists although Start gave false: the file is loaded into a real document and
    // view, but the window stays hidden. The test must end here if there is no frame, since the
    // next lines use it.
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(View()->m_nSamples, 3);
    EXPECT_EQ(Stop(), 0);
}

TEST_F(StartUpTest, WhatTheCommandLineLeavesOutIsNamedOnStandardError)
{
    const QString path = m_files.Save(TcsFile(3), "sample01.tcs");
    // The byte FF cannot occur in UTF-8. The name must still come out readable in the message, as
    // the text \xFF.
    const QString odd = DecodeFileName(QByteArray("c\xff.tcs"));
    ::testing::internal::CaptureStderr();
    // The result is kept and asserted only after the captured text has been fetched. An assertion
    // that failed in between would leave the test with standard error still captured, and the next
    // capture could not begin.
    const bool bStarted = Start({QStringLiteral("-x"), path, QStringLiteral("b.tcs"), odd});
    const QString err = QString::fromStdString(::testing::internal::GetCapturedStderr());
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(Caption(), QStringLiteral("sample01 - Quorlin"));
    // The C library's name of the running program without its folder; the expected messages begin
    // with it.
    const QString program = QString::fromLocal8Bit(program_invocation_short_name);
    // One message for each argument left out: the switch, and the two file names that follow the
    // first. The file opened, sample01.tcs, has none.
    for (const QString& line :
        {QStringLiteral(": unknown switch -x ignored (put -- before a file name that begins with '-')\n"),
            QStringLiteral(": only the first file is opened, not b.tcs\n"),
            QStringLiteral(": only the first file is opened, not c\\xFF.tcs\n")})
        EXPECT_TRUE(err.contains(program + line)) << err.toStdString();
}

TEST_F(StartUpTest, PrintingFromTheCommandLineThatPrintsNothingEndsWithAFailure)
{
    const QString path = m_files.Save(TcsFile(3), "sample01.tcs");
    const struct {
        QStringList arguments;
        bool bPrintToPdf;
        QString message;
    } cases[] = {
        // The printer that the application finds: none, so a PDF file that nobody named.
        {{QStringLiteral("/p"), path}, false,
            QStringLiteral("No printer is installed. Choose Print... to print to a PDF file.")},
        {{QStringLiteral("/pt"), path, QStringLiteral("quorlin-test-no-such-printer"),
             QStringLiteral("driver"), QStringLiteral("port")},
            true, QStringLiteral("The printer \"quorlin-test-no-such-printer\" is not installed.")},
        {{QStringLiteral("/p"), m_files.QPath("missing.tcs")}, true,
            QStringLiteral("No such file or directory")},
    };
    // Nobody may be there to close a message box: the message goes to standard error (a box
    // would fail the test as a modal window that no step is left for).
    const QString program = QString::fromLocal8Bit(program_invocation_short_name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // Set before the start, which is when printing is tried. Only the first row has false, and
        // it is the one that expects to hear that no printer is installed.
        m_bPrintToPdf = c.bPrintToPdf;
        ::testing::internal::CaptureStderr();
        const bool bStarted = Start(c.arguments);
        const QString err = QString::fromStdString(::testing::internal::GetCapturedStderr());
        EXPECT_FALSE(bStarted);
        EXPECT_TRUE(err.startsWith(program + QStringLiteral(": "))) << err.toStdString();
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
        // A run that fails must not leave a printed file behind either.
        EXPECT_FALSE(QFileInfo::exists(PrintedFile()));
        // Checks the exit code and also ends this run before the next row starts the program
        // again.
        EXPECT_EQ(Stop(), 1);
    }
}

TEST_F(StartUpTest, AFileWhoseNameIsNotUtf8OpensAndStaysInTheRecentFileList)
{
    // Beside it lies the file that its name becomes when the stray bytes turn into U+FFFD.
    const QByteArray native = QByteArray::fromStdString(m_files.Path("bad\xff\xfe.tcs"));
    // The two files differ in their number of samples, 3 and 5, so the count in the view tells
    // which of them was opened.
    TcsFile(3).Save(native.toStdString());
    TcsFile(5).Save(m_files.Path("bad\xef\xbf\xbd\xef\xbf\xbd.tcs"));
    const QString path = DecodeFileName(native);

    // Named relative to the current folder, as usual on a command line.
    const QString cwd = QDir::currentPath();
    // Changes the folder of the whole test process. It is set back before the start's result is
    // asserted, so a failed start does not leave later tests in the scratch folder.
    ASSERT_TRUE(QDir::setCurrent(m_files.QPath("")));
    const bool bStarted = Start({DecodeFileName(QByteArray("bad\xff\xfe.tcs"))});
    QDir::setCurrent(cwd);
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(View()->m_nSamples, 3);
    // The argument was relative, but the document holds the full path, with the stray bytes
    // intact.
    EXPECT_EQ(Doc()->GetPathName(), path);
    // The caption takes on its page number when the view paints; before that it would show the
    // file's name alone.
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("bad\\xFF\\xFE--Page 1 - Quorlin"));
    EXPECT_EQ(Stop(), 0);
    QFile stored(ConfigFile());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The text searched for is a backslash, an x and two lower-case digits for each byte, as the
    // settings file spells it. The caption and the menu use upper case, \xFF.
    EXPECT_TRUE(stored.readAll().contains("bad\\xff\\xfe.tcs")) << "the name's own bytes are stored";

    // Started without arguments, so the one entry in the list can only come from the stored
    // settings.
    ASSERT_TRUE(Start());
    ASSERT_EQ(m_app->m_pRecentFileList->GetCount(), 1);
    EXPECT_EQ((*m_app->m_pRecentFileList)[0], path);
    const QString menuText = m_app->m_pRecentFileList->MenuText(0);
    EXPECT_TRUE(menuText.endsWith(QStringLiteral("/bad\\xFF\\xFE.tcs"))) << menuText.toStdString();
    // Opens the entry through its menu command. Three samples again mean that the name survived
    // storing and loading and did not turn into that of the neighbour with 5.
    Command(ID_FILE_MRU_FILE1);
    EXPECT_EQ(View()->m_nSamples, 3);
    EXPECT_EQ(Doc()->GetPathName(), path);

    // A name that is not there is reported as the user can read it.
    ShownMessage shown;
    m_modals.Then(AcceptMessage(&shown));
    EXPECT_FALSE(Start({DecodeFileName(QByteArray::fromStdString(m_files.Path("gone\xff.tcs")))}));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("gone\\xFF.tcs: No such file")))
        << shown.text.toStdString();
}

/// A frame whose creation fails, as when its bars cannot be made.
class BrokenFrame : public CMainFrame {
protected:
    // In MFC, -1 from OnCreate makes the creation of the window fail. The base class is not
    // called, so its own set-up does not run.
    int OnCreate(CCreateContext*) override { return -1; }
};

// An application with its own start-up, in which the document template makes a BrokenFrame where
// the main frame would be.
class BrokenFrameApp : public CQuorlinApp {
public:
    bool InitInstance() override
    {
        // The key comes before the settings are loaded, as it decides where they are read from.
        // The template must likewise be added before the command is processed, since a new
        // document is made through it.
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
    // This application is made by the test itself, so InitInstance and ExitInstance are called
    // directly where other tests use Start and Stop.
    BrokenFrameApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(shown.text, QStringLiteral("Failed to create empty document."));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_NE(app.ExitInstance(), 0);
}

} // namespace
