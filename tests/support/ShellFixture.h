#pragma once
// Runs the viewer in the test's own process: CQuorlinApp started with a command line, with
// settings in a scratch folder of the test's own, ended as the message loop would end it.
// Its printer is a PDF file in the test's scratch folder, and the system's printers are hidden,
// so no test ever reaches a real printer.

#include "CommandIds.h"
#include "DocTemplate.h"
#include "MainFrame.h"
#include "QuorlinApp.h"
#include "QuorlinDoc.h"
#include "QuorlinView.h"
#include "Resource.h"
#include "StatusBar.h"
#include "ToolBar.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    void TearDown() override
    {
        Stop();
        EXPECT_EQ(m_modals.StepsLeft(), 0u) << "modal windows that never appeared";
    }

    /// Makes the application and runs InitInstance with this command line.
    bool Start(const QStringList& arguments = {})
    {
        Stop();
        m_app = std::make_unique<CQuorlinApp>();
        m_app->m_arguments = arguments;
        if (m_bPrintToPdf) {
            QPrinter* printer = m_app->GetPrinter();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(PrintedFile());
        }
        return m_app->InitInstance();
    }

    /// Ends the application: the main window is closed and gone, then ExitInstance. Returns
    /// the exit status.
    int Stop()
    {
        if (!m_app)
            return 0;
        if (m_app->m_pMainWnd)
            m_app->m_pMainWnd->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int status = m_app->ExitInstance();
        m_app.reset();
        return status;
    }

    CMainFrame* Frame() const { return m_app ? static_cast<CMainFrame*>(m_app->m_pMainWnd.data()) : nullptr; }
    CQuorlinView* View() const
    {
        return Frame() ? dynamic_cast<CQuorlinView*>(Frame()->GetActiveView()) : nullptr;
    }
    CQuorlinDoc* Doc() const { return View() ? View()->GetDocument() : nullptr; }
    QString Caption() const { return Frame() ? Frame()->windowTitle() : QString(); }

    /// Paints the view now, as the window system does when the view is shown, uncovered or
    /// invalidated, and returns what it shows, in device pixels. The title follows the page at
    /// each painting.
    QImage Paint() const { return View()->viewport()->grab().toImage(); }

    /// Carries out a command as its menu item, button or accelerator would.
    void Command(unsigned nID) { Frame()->OnCommand(nID); }

    /// The PDF file that the application prints to.
    QString PrintedFile() const { return m_files.QPath("printed.pdf"); }

    /// The settings file that the application writes.
    QString ConfigFile() const
    {
        return m_config.path() + QStringLiteral("/") + QString::fromLatin1(CQuorlinApp::kRegistryKey) +
            QStringLiteral("/Quorlin.conf");
    }
    QSettings StoredSettings() const { return QSettings(ConfigFile(), QSettings::IniFormat); }

    /// False: the application keeps the printer that it finds, which is none, since the
    /// tests hide the system's printers (GuiTestMain).
    bool m_bPrintToPdf = true;
    QTemporaryDir m_config;
    ScratchDir m_files;
    ModalScript m_modals;
    std::unique_ptr<CQuorlinApp> m_app;
};

/// The viewer started with no command line; files come in through the Open command's dialog.
class StartedShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
    }

    /// Opens the file with the Open command, choosing it in the file dialog.
    void Open(const QString& path, ShownFileDialog* shown = nullptr)
    {
        m_modals.Then(ChooseFile(path, shown));
        Command(ID_FILE_OPEN);
    }

    /// Presses a key in the view.
    void Key(Qt::Key key) { QTest::keyEvent(QTest::Press, View(), key, Qt::NoModifier); }

    /// Presses keys as the user does, accelerators included: the frame is the active window.
    void Keys(QKeyCombination keys)
    {
        QApplication::setActiveWindow(Frame());
        // Accelerators reach only the active window; on a busy machine it may take a moment.
        (void)QTest::qWaitFor([this] { return Frame()->isActiveWindow(); }, 2000);
        QTest::keyClick(View(), keys.key(), keys.keyboardModifiers());
    }

    /// Waits until the totals pass has counted the whole file and its news has reached the
    /// window.
    CFileTotals WaitForTotals()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return View()->Navigator().Totals().bComplete; }, 20000));
        QCoreApplication::processEvents();
        return View()->Navigator().Totals();
    }

    /// The status-bar pane that tells where in the file the page shown is, as the idle
    /// update leaves it.
    QString LocationPane() const
    {
        m_app->OnIdle();
        const CStatusBar* bar = Frame()->GetStatusBar();
        for (int k = 0; k < bar->GetCount(); ++k)
            if (bar->GetItemID(k) == ID_INDICATOR_LOCATION)
                return bar->GetPaneText(k);
        ADD_FAILURE() << "no location pane";
        return {};
    }

    /// The status-bar pane of this ID as the program's own updates leave it, with no idle
    /// update of the test's.
    QString PaneShown(unsigned nID) const
    {
        const CStatusBar* bar = Frame()->GetStatusBar();
        for (int k = 0; k < bar->GetCount(); ++k)
            if (bar->GetItemID(k) == nID)
                return bar->GetPaneText(k);
        ADD_FAILURE() << "no pane " << nID;
        return {};
    }

    /// The message pane of the status bar.
    QString StatusText() const { return Frame()->GetMessageText(); }
};

/// A TCS file of `records` small records.
inline tcs::Writer TcsFile(int records)
{
    tcs::Writer w;
    w.Header(40);
    for (int k = 0; k < records; ++k)
        w.Add(tcs::MakeRecord(static_cast<int16_t>(8 + k), 3));
    return w;
}
