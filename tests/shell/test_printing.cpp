// Printing and print preview. The application's printer is a PDF file (ShellFixture), which
// poppler's tools read back: one page, drawn at one dot per layout unit from the corner of
// the printable area.
#include "PreviewView.h"
#include "support/Pixels.h"
#include "support/RunTool.h"
#include "support/ShellFixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTest>

namespace {

// Drives the print, print setup and preview commands of the running application and checks what
// reaches the PDF file. Typically a test saves a file built by tcs::Writer, opens it, queues its
// answers to dialogs in m_modals and then sends the command. The queueing comes first because the
// dialogs run before the command returns. PdfInfo then reads back page count, title and paper
// size, and Rasterize the dots themselves. Choices that outlast a job are checked through a later
// job, the next dialog or the settings stored at exit.
constexpr int kPrinterDpi = 1200;

/// A field of pdfinfo's report on the file ("Pages", "Title", "Page size").
QString PdfInfo(const QString& pdf, const QString& field)
{
    // A failed run is recorded as a test failure but does not stop the function, so the caller
    // then compares whatever was found, possibly an empty string.
    const ToolRun run = RunProgram(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_EQ(run.status, 0) << "pdfinfo (poppler-utils) on " << pdf.toStdString() << ": "
                             << run.err.toStdString();
    for (const QString& line : QString::fromUtf8(run.out).split(QLatin1Char('\n'))) {
        // The colon is part of the match, so asking for "Page" would not pick up the line for
        // "Pages".
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    // A field missing from the report gives an empty string, which fails the comparisons made
    // here.
    return {};
}

/// The part of the file's first page at the printer's resolution, in dots from the page's
/// top-left corner. pdftocairo puts an image that lies on whole dots on whole pixels;
/// pdftoppm's renderer widens such an image by a pixel and resamples it.
QImage Rasterize(const QString& pdf, const QRect& area, int dpi = kPrinterDpi)
{
    // The image goes beside the PDF under a fixed name, so a second call for a PDF in the same
    // folder replaces the first image. The QImage returned is already loaded and does not depend
    // on the file.
    const QString base = QFileInfo(pdf).absolutePath() + QStringLiteral("/raster");
    // With -singlefile the output is base plus ".png", with no page number added, which is the
    // name loaded below. The -x, -y, -W and -H values are pixels at the resolution given by -r, so
    // area has to be in units of dpi, not of kPrinterDpi, when the two differ.
    const ToolRun run = RunProgram(QStringLiteral("pdftocairo"),
        {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
            QString::number(dpi), QStringLiteral("-x"), QString::number(area.x()), QStringLiteral("-y"),
            QString::number(area.y()), QStringLiteral("-W"), QString::number(area.width()),
            QStringLiteral("-H"), QString::number(area.height()), pdf, base});
    EXPECT_EQ(run.status, 0) << "pdftocairo (poppler-utils): " << run.err.toStdString();
    // If no image was written the result is a null QImage of size 0 by 0. The fixed format gives
    // the callers one pixel layout whatever depth the PNG has.
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

class PrintTest : public StartedShellTest {
protected:
    // Tells that the file exists, not which job wrote it: after one job in a test it stays true,
    // so it can show that nothing was printed just before the first job.
    bool Printed() const { return QFileInfo::exists(PrintedFile()); }
    // Null when no preview is open, so tests assert on it before using the result.
    CPreviewView* Preview() const { return dynamic_cast<CPreviewView*>(Frame()->GetPreview()); }
};

TEST_F(PrintTest, OnePageUnscaledFromTheCornerOfThePrintableAreaWhateverTheScrollPosition)
{
    // The page puts the gray copy at (20, 40) and the black-and-white copy 20 units to its right:
    // for a width of 100 that is x = 20 + 100 + 20 = 140.
    const tcs::Record first = tcs::MakeRecord(100, 50);
    tcs::Writer w;
    // The second, larger record makes the page exceed the 400 by 300 frame, so that there is
    // something to scroll.
    w.Header().Add(first).Add(tcs::MakeRecord(900, 700));
    Frame()->resize(400, 300);
    Open(m_files.Save(w));
    Paint();
    QCoreApplication::processEvents();
    View()->ScrollToPosition(QPoint(100000, 100000));
    // Without a real scroll offset the test could not show that printing ignores it.
    ASSERT_NE(View()->GetDeviceScrollPosition(), QPoint(0, 0));

    Command(ID_FILE_PRINT_DIRECT);
    ASSERT_TRUE(Printed());
    EXPECT_EQ(PdfInfo(PrintedFile(), QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(PdfInfo(PrintedFile(), QStringLiteral("Title")), QStringLiteral("sample01--Page 1"));

    // The printable area, in dots from the page's corner.
    const QPrinter* printer = m_app->GetPrinter();
    ASSERT_EQ(printer->resolution(), kPrinterDpi);
    const QPoint corner = printer->pageLayout().paintRectPixels(kPrinterDpi).topLeft();
    ASSERT_NE(corner, QPoint(0, 0)) << "a page with margins shows where the printable area starts";
    // 300 by 150 dots take in both copies of the first record, which span x 20 to 119 and 140 to
    // 239, and y 40 to 89.
    const QImage printed = Rasterize(PrintedFile(), QRect(corner, QSize(300, 150)));
    ASSERT_EQ(printed.size(), QSize(300, 150));
    EXPECT_EQ(GrayCopyDifference(printed, QPoint(20, 40), first), "");
    // Nothing of it before (20, 40), and not a dot wider or higher than the image.
    EXPECT_EQ(printed.pixel(19, 40), kWhite);
    EXPECT_EQ(printed.pixel(20, 39), kWhite);
    EXPECT_EQ(printed.pixel(20 + 100, 40), kWhite);
    EXPECT_EQ(printed.pixel(20, 40 + 50), kWhite);
    EXPECT_EQ(printed.pixel(140, 40), Gray(0)) << "the black-and-white copy";
}

TEST_F(PrintTest, PrintAsksWithThePrintDialogAndCancelPrintsNothingAndSaysNothing)
{
    // Open goes through the Open dialog and so uses up one scripted step, which later step counts
    // include.
    Open(m_files.Save(TcsFile(3)));
    m_modals.Then(CloseWindow());
    Command(ID_FILE_PRINT);
    EXPECT_EQ(m_modals.StepsDone(), 2u) << "the Open dialog, then the Print dialog";
    EXPECT_FALSE(Printed());

    // Stays empty if the dialog step does not run or stops at its assertion, since an ASSERT
    // inside the lambda leaves just the lambda. The check after the key press catches both.
    QString caption;
    m_modals.Then([&caption](QWidget* widget) {
        auto* dialog = qobject_cast<QPrintDialog*>(widget);
        ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
        caption = dialog->windowTitle();
        ModalScript::Later(dialog, [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    });
    // Qt matches shortcuts against the active window, so without this Ctrl+P might not reach the
    // Print command.
    QApplication::setActiveWindow(Frame());
    QTest::keyClick(View(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(caption.isEmpty()) << "no Print dialog for Ctrl+P";
    ASSERT_TRUE(Printed());
    EXPECT_EQ(PdfInfo(PrintedFile(), QStringLiteral("Pages")), QStringLiteral("1"));
}

TEST_F(PrintTest, PrintDirectWithNoPrinterSaysSoAndPrintsNothing)
{
    // No printer installed: the printer is a PDF file that nobody has named.
    m_app->GetPrinter()->setOutputFileName({});
    Open(m_files.Save(TcsFile(3)));
    ShownMessage shown;
    m_modals.Then(AcceptMessage(&shown));
    Command(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(shown.text, QStringLiteral("No printer is installed. Choose Print... to print to a PDF file."));
    EXPECT_EQ(shown.caption, QStringLiteral("Quorlin"));
    EXPECT_FALSE(Printed());
}

TEST_F(PrintTest, WithoutSamplesAJobHoldsOneBlankPage)
{
    Command(ID_FILE_PRINT_DIRECT);
    ASSERT_TRUE(Printed());
    EXPECT_EQ(PdfInfo(PrintedFile(), QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(PdfInfo(PrintedFile(), QStringLiteral("Title")), QStringLiteral("Untitled"));
    // Starts at the corner of the paper, not of the printable area, and covers half an inch each
    // way at 1200 dots per inch.
    const QImage printed = Rasterize(PrintedFile(), QRect(0, 0, 600, 600));
    // Taking size and format from the raster leaves the pixels as the thing compared.
    QImage blank(printed.size(), printed.format());
    blank.fill(Qt::white);
    EXPECT_EQ(FirstDifference(printed, blank), "");
}

TEST_F(PrintTest, TheCommandLinePrintsThePageOfItsFileInAHiddenFrame)
{
    const QString path = m_files.Save(TcsFile(3), "sample01.tcs");
    // False means that there is no session to go on with, unlike the plain Start() of the preview
    // test.
    EXPECT_FALSE(Start({QStringLiteral("/p"), path}));
    EXPECT_FALSE(Frame()->isVisible());
    ASSERT_TRUE(Printed());
    EXPECT_EQ(PdfInfo(PrintedFile(), QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(PdfInfo(PrintedFile(), QStringLiteral("Title")), QStringLiteral("sample01")); // never painted
}

TEST_F(PrintTest, ANamedPrinterThatIsNotInstalledIsReported)
{
    const QString path = m_files.Save(TcsFile(3), "sample01.tcs");
    // On standard error: from the command line no box is shown that nobody may be there to close.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Start({QStringLiteral("/pt"), path, QStringLiteral("quorlin-test-no-such-printer"),
        QStringLiteral("driver"), QStringLiteral("port")}));
    // Ends the capture, so it has to follow Start and come before anything else is to appear on
    // standard error.
    const QString err = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(
        err.endsWith(QStringLiteral(": The printer \"quorlin-test-no-such-printer\" is not installed.\n")))
        << err.toStdString();
    EXPECT_FALSE(Printed());
}

// Its button that looks for a PDF file's name opens Qt's file dialog, which would write its state
// into QtProject.conf, the settings file that every Qt program shares.
TEST_F(PrintTest, ThePrintDialogsFileBrowserWritesNoSettingsOfItsOwn)
{
    // Shared by both steps: the second has to close the Print dialog that the first one saw. A
    // QPointer turns null if that dialog is deleted meanwhile.
    QPointer<QWidget> print;
    m_modals
        .Then([&print](QWidget* widget) {
            print = widget;
            auto* browse = widget->findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
            ASSERT_NE(browse, nullptr) << "no button to look for the file";
            ASSERT_TRUE(browse->isEnabled());
            // The click is put off until the step has returned, because it opens a second dialog
            // that the next step has to answer.
            ModalScript::Later(browse, [](QWidget* w) { static_cast<QAbstractButton*>(w)->click(); });
        })
        .Then([&print](QWidget* widget) {
            EXPECT_NE(qobject_cast<QFileDialog*>(widget), nullptr) << widget->metaObject()->className();
            // The dialogs are closed from the inside out: the file dialog is rejected first, and
            // the Print dialog that opened it is rejected in a later call.
            ModalScript::Later(widget, [&print](QWidget* w) {
                static_cast<QDialog*>(w)->reject();
                ModalScript::Later(print, [](QWidget* p) { static_cast<QDialog*>(p)->reject(); });
            });
        });
    Command(ID_FILE_PRINT);
    // No file is opened here, so the two steps are the Print dialog and the file dialog.
    EXPECT_EQ(m_modals.StepsDone(), 2u);
    EXPECT_FALSE(Printed());
    EXPECT_FALSE(QFileInfo::exists(m_config.path() + QStringLiteral("/QtProject.conf")));
}

TEST_F(PrintTest, PrintSetupChoosesThePaperOfLaterJobs)
{
    Open(m_files.Save(TcsFile(3)));
    // The first setup dialog is cancelled to show that this leaves the command usable; the second
    // one makes the change.
    m_modals.Then(CloseWindow());
    Command(ID_FILE_PRINT_SETUP);
    m_modals.Then([](QWidget* widget) {
        auto* dialog = qobject_cast<QPageSetupDialog*>(widget);
        ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
        for (QRadioButton* button : dialog->findChildren<QRadioButton*>()) {
            // The button is found by its visible text, so the test depends on the dialog being in
            // English.
            if (button->text() == QStringLiteral("Landscape"))
                button->click();
        }
        ModalScript::Later(dialog, [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    });
    Command(ID_FILE_PRINT_SETUP);
    // The Open dialog, the cancelled setup and the accepted one.
    EXPECT_EQ(m_modals.StepsDone(), 3u);
    Command(ID_FILE_PRINT_DIRECT);
    // A4 is 595 by 842 points upright, so the swapped numbers show that the orientation reached
    // the job.
    EXPECT_TRUE(PdfInfo(PrintedFile(), QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")))
        << PdfInfo(PrintedFile(), QStringLiteral("Page size")).toStdString();
}

TEST_F(PrintTest, PreviewTakesTheViewsPlaceAndClosingBringsItBackUnchanged)
{
    tcs::Writer w;
    w.Header().Add(tcs::MakeRecord(900, 700));
    Frame()->resize(400, 300);
    Open(m_files.Save(w, "sample01.tcs"));
    Paint();
    QCoreApplication::processEvents();
    const QPoint position(50, 60);
    View()->ScrollToPosition(position);
    ASSERT_EQ(View()->GetDeviceScrollPosition(), position);
    // A marker title: finding the page's title again after the preview opens proves that the
    // drawing pass ran.
    Doc()->SetTitle(QStringLiteral("changed"));
    QWidget* toolBar = Frame()->GetControlBar(AFX_IDW_TOOLBAR);
    QWidget* statusBar = Frame()->GetControlBar(AFX_IDW_STATUS_BAR);

    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(Frame()->centralWidget(), preview);
    EXPECT_FALSE(View()->isVisible());
    EXPECT_FALSE(Frame()->menuBar()->isVisible());
    EXPECT_FALSE(toolBar->isVisible());
    EXPECT_TRUE(statusBar->isVisible());
    // The number of pages in the job, which stays apart from GetPages, the number shown side by
    // side.
    EXPECT_EQ(preview->GetPreviewWidget()->pageCount(), 1);
    EXPECT_EQ(Doc()->GetTitle(), QStringLiteral("sample01--Page 1")) << "the preview runs the drawing pass";
    EXPECT_EQ(preview->GetPages(), 1);

    // The frame takes no commands meanwhile: no Open dialog comes.
    Command(ID_FILE_OPEN);

    preview->m_pNumPageAction->trigger();
    EXPECT_EQ(preview->GetPages(), 2);
    EXPECT_EQ(preview->m_pNumPageAction->text(), QStringLiteral("&One Page"));
    EXPECT_EQ(m_app->m_nNumPreviewPages, 2);

    preview->m_pCloseAction->trigger();
    EXPECT_EQ(Frame()->GetPreview(), nullptr);
    EXPECT_EQ(Frame()->centralWidget(), View());
    EXPECT_TRUE(View()->isVisible());
    EXPECT_TRUE(Frame()->menuBar()->isVisible());
    EXPECT_TRUE(toolBar->isVisible());
    EXPECT_EQ(View()->GetDeviceScrollPosition(), position);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(Caption(), QStringLiteral("sample01--Page 1 - Quorlin"));

    // The page count is stored at exit, and the next preview starts with it.
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(StoredSettings().value(QStringLiteral("Settings/PreviewPages")).toInt(), 2);
    // A second run without a file open: the preview still comes, and its page count can come just
    // from the stored settings.
    ASSERT_TRUE(Start());
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    EXPECT_EQ(Preview()->GetPages(), 2);
}

TEST_F(PrintTest, EscapeClosesThePreviewAndItsPrintButtonPrintsWithTheDialog)
{
    Open(m_files.Save(TcsFile(3)));
    QApplication::setActiveWindow(Frame());
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    QTest::keyClick(Preview()->GetPreviewWidget(), Qt::Key_Escape);
    EXPECT_EQ(Frame()->GetPreview(), nullptr);

    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    m_modals.Then(CloseWindow());
    Preview()->m_pPrintAction->trigger();
    EXPECT_EQ(m_modals.StepsDone(), 2u) << "the Print dialog";
    // The preview has closed even though the Print dialog was cancelled; cancelling does not bring
    // it back.
    EXPECT_EQ(Frame()->GetPreview(), nullptr);
    EXPECT_FALSE(Printed());
}

TEST_F(PrintTest, InFullScreenEscapeClosesThePreviewFirstAndThenLeavesFullScreen)
{
    Open(m_files.Save(TcsFile(3)));
    // The window is made active before each key press, and the events are processed afterwards so
    // that the change has taken effect when the caller checks it.
    const auto escape = [this](QWidget* target) {
        QApplication::setActiveWindow(Frame());
        QTest::keyClick(target, Qt::Key_Escape);
        QCoreApplication::processEvents();
    };
    Command(ID_VIEW_FULL_SCREEN);
    ASSERT_TRUE(Frame()->isFullScreen());
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    escape(Preview()->GetPreviewWidget());
    EXPECT_EQ(Frame()->GetPreview(), nullptr) << "Esc closes the preview";
    EXPECT_TRUE(Frame()->isFullScreen()) << "and only the preview";
    escape(View());
    EXPECT_FALSE(Frame()->isFullScreen()) << "the next Esc leaves full screen";
}

TEST_F(PrintTest, AtScreenSizeAnImagePixelIsANinetySixthOfAnInch)
{
    const tcs::Record first = tcs::MakeRecord(100, 50);
    tcs::Writer w;
    w.Header().Add(first);
    Open(m_files.Save(w));
    QAction* item = Frame()->GetCommandAction(ID_FILE_PRINT_SCREEN_SIZE);
    // The check mark is brought up to date in idle processing, so OnIdle has to run before the
    // action is looked at.
    m_app->OnIdle();
    EXPECT_FALSE(item->isChecked()) << "one printer dot per pixel stays the default";
    Command(ID_FILE_PRINT_SCREEN_SIZE);
    m_app->OnIdle();
    EXPECT_TRUE(item->isChecked());

    Command(ID_FILE_PRINT_DIRECT);
    ASSERT_TRUE(Printed());
    const QPoint corner = m_app->GetPrinter()->pageLayout().paintRectPixels(kPrinterDpi).topLeft();
    // Wide enough to reach the second copy, which starts at 140 * 12.5 = 1750 dots.
    const QImage printed = Rasterize(PrintedFile(), QRect(corner, QSize(1800, 1200)));
    // 12.5 dots a pixel: the gray copy from (250, 500), 1250 by 625 dots.
    constexpr double kDots = kPrinterDpi / 96.0;
    // Steps of 7 and 3 thin out the samples yet still reach the last row, 49, and the last column,
    // 99.
    for (int y = 0; y < first.height; y += 7)
        for (int x = 0; x < first.width; x += 3) {
            // The middle of the enlarged pixel, away from edges where neighbours may blend. Pixel
            // (0, 0) gives 250 + 6.25 and 500 + 6.25, cut to dot (256, 506).
            const QPoint centre(static_cast<int>(20 * kDots + (x + 0.5) * kDots),
                static_cast<int>(40 * kDots + (y + 0.5) * kDots));
            const int level = first.pixels[static_cast<size_t>(y) * first.width + x];
            ASSERT_NEAR(qGray(printed.pixel(centre)), level, 2) << x << ", " << y;
        }
    // Five dots outside the copy, which spans x 250 to 1500; the row, 600, lies within its height
    // of 500 to 1125.
    EXPECT_EQ(printed.pixel(245, 600), kWhite) << "nothing left of the gray copy";
    EXPECT_EQ(printed.pixel(1505, 600), kWhite) << "nothing right of it";
    // The copy's first pixel covers 12.5 dots from (1750, 500), so this dot lies inside it.
    EXPECT_EQ(printed.pixel(1760, 510), Gray(0)) << "the black-and-white copy at 140 pixels";

    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(StoredSettings().value(QStringLiteral("Settings/PrintAtScreenSize")).toInt(), 1);
}

TEST_F(PrintTest, AtScreenSizeAPageWiderThanThePaperIsMadeToFitItsWidth)
{
    tcs::Writer w;
    // At screen size this page would need (40 + 2 * 2000) * 12.5 = 50500 dots, about 42 inches.
    w.Header().Add(tcs::MakeRecord(2000, 40));
    Open(m_files.Save(w));
    Command(ID_FILE_PRINT_SCREEN_SIZE);
    Command(ID_FILE_PRINT_DIRECT);
    ASSERT_TRUE(Printed());
    // At 150 dpi, a dot of the raster is 8 printer dots.
    const QRect printable = m_app->GetPrinter()->pageLayout().paintRectPixels(kPrinterDpi);
    // The 40 extra pixels on the right would show an image that runs past the printable area.
    const QImage page = Rasterize(PrintedFile(), QRect(0, 0, printable.right() / 8 + 40, 600), 150);
    // The black-and-white copy ends at the right edge of the printable area.
    const double scale = static_cast<double>(printable.width()) / (40 + 2 * 2000);
    // Halfway down the image: 40 units to its top plus half of its height of 40, scaled to dots
    // and then divided by 8 for the raster.
    const int row = static_cast<int>((printable.top() + (40 + 20) * scale) / 8);
    // Remains -1 if the row holds nothing dark, which fails both checks below.
    int rightmostDark = -1;
    for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, row)) < 128)
            rightmostDark = x;
    EXPECT_NEAR(rightmostDark, printable.right() / 8, 2);
    EXPECT_GT(rightmostDark, printable.left() / 8 + (2 * 2000) * scale / 8 * 0.9);
}

TEST_F(PrintTest, ThePrintDialogOffersPrintingAtScreenSizeAndKeepsTheChoice)
{
    Open(m_files.Save(TcsFile(3)));
    m_modals.Then([](QWidget* widget) {
        auto* dialog = qobject_cast<QPrintDialog*>(widget);
        ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("printAtScreenSize"));
        ASSERT_NE(box, nullptr) << "the option among the dialog's options";
        // The box starts from the application's current choice, which is off by default; the
        // second dialog below finds it on.
        EXPECT_FALSE(box->isChecked());
        box->setChecked(true);
        ModalScript::Later(dialog, [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    });
    Command(ID_FILE_PRINT);
    ASSERT_TRUE(Printed());
    m_app->OnIdle();
    EXPECT_TRUE(Frame()->GetCommandAction(ID_FILE_PRINT_SCREEN_SIZE)->isChecked());

    // Cancelled, the dialog changes nothing.
    m_modals.Then([](QWidget* widget) {
        auto* box = widget->findChild<QCheckBox*>(QStringLiteral("printAtScreenSize"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        box->setChecked(false);
        ModalScript::Later(widget, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    });
    // The PDF of the first job still exists, so the check after this looks at the menu item
    // instead of the file.
    Command(ID_FILE_PRINT);
    m_app->OnIdle();
    EXPECT_TRUE(Frame()->GetCommandAction(ID_FILE_PRINT_SCREEN_SIZE)->isChecked());
}

} // namespace
