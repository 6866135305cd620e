// The menu of a sample on the right button: Copy Image puts the gray image on the clipboard at
// its own size, pixel for pixel; Copy Label the label as the page shows it; Copy Details what
// the status bar says of the sample. Off the samples there is no menu.
#include "support/ShellFixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

class SampleMenuTest : public StartedShellTest {
protected:
    /// The right button at a device point of the view: the menu shown, or null.
    QMenu* RightClick(QPointF devicePoint)
    {
        const QPointF at = devicePoint / View()->viewport()->devicePixelRatio();
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, at.toPoint(), View()->viewport()->mapToGlobal(at.toPoint()));
        QCoreApplication::sendEvent(View()->viewport(), &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    /// Chooses the item of the menu that has this text.
    static void Choose(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                ASSERT_TRUE(action->isEnabled()) << text.toStdString();
                action->trigger();
                menu->close();
                return;
            }
        ADD_FAILURE() << "no item " << text.toStdString();
    }
};

TEST_F(SampleMenuTest, CopiesTheImageTheLabelAndTheDetailsOfTheSampleClicked)
{
    // A second sample with every gray level in it, and lines over it that must not be copied.
    tcs::Record second = tcs::MakeRecord(37, 11, "A8", {{0, 0, 36, 10}});
    for (size_t k = 0; k < second.pixels.size(); ++k)
        second.pixels[k] = static_cast<uint8_t>((k * 7) % 256);
    tcs::Writer w;
    w.Header().Add(tcs::MakeRecord(100, 50)).Add(second);
    Open(m_files.Save(w));
    Paint();
    // The second sample: 40 + 50 + 40 down, at the left margin.
    QMenu* menu = RightClick(QPointF(25, 135));
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* action : menu->actions())
        items.append(action->text());
    EXPECT_EQ(items,
        (QStringList{
            QStringLiteral("Copy &Image"), QStringLiteral("Copy &Label"), QStringLiteral("Copy &Details")}));

    Choose(menu, QStringLiteral("Copy &Image"));
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(37, 11));
    int differ = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x) {
            const int level = second.pixels[static_cast<size_t>(y) * 37 + x];
            if (copied.pixel(x, y) != qRgb(level, level, level) && differ++ < 3)
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << qGray(copied.pixel(x, y))
                              << ", the file holds " << level;
        }
    EXPECT_EQ(differ, 0);

    Choose(RightClick(QPointF(25, 135)), QStringLiteral("Copy &Label"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\uff21\uff18"));
    Choose(RightClick(QPointF(25, 135)), QStringLiteral("Copy &Details"));
    const QString details = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(details.startsWith(QStringLiteral("Record 2, at byte "))) << details.toStdString();
    EXPECT_TRUE(
        details.endsWith(QStringLiteral(": 37 \u00d7 11 pixels, 1 line, label \u201c\uff21\uff18\u201d")))
        << details.toStdString();

    // Zoomed in, the first sample lies twice as far in; the margin has no menu.
    Keys(Qt::CTRL | Qt::Key_Equal);
    Paint();
    EXPECT_EQ(RightClick(QPointF(20, 20)), nullptr);
    Choose(RightClick(QPointF(60, 100)), QStringLiteral("Copy &Image"));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(100, 50));
}

TEST_F(SampleMenuTest, NoMenuWithoutAFile) { EXPECT_EQ(RightClick(QPointF(30, 50)), nullptr); }

} // namespace
