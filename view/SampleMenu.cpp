/*
 * Builds the right-button menu of a sample. Show finds the sample under the mouse on the page held
 * and passes it to ShowFor, which can also be given a sample directly. The image, label and
 * details are made before the menu opens, and its actions keep copies of them.
 */
#include "SampleMenu.h"

#include "LabelText.h"
#include "SampleDetails.h"
#include "ViewHost.h"
#include "ViewZoom.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>

#include <cstring>

QImage CSampleMenu::SampleImage(const CPageReader& page, int i) { return SampleImage(page.Sample(i)); }

QImage CSampleMenu::SampleImage(const CSampleRef& sample)
{
    // A negative size counts as 0. With no pixels, or fewer held than the size needs, the image is
    // null and ShowFor disables Copy Image.
    const size_t nPixels = static_cast<size_t>(std::max(sample.nWidth, 0)) * std::max(sample.nHeight, 0);
    if (nPixels == 0 || sample.pixels.size() < nPixels)
        return {};
    QImage image(sample.nWidth, sample.nHeight, QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    // Copied row by row, as QImage pads its lines to 4 bytes while the sample's rows are packed: a
    // width of 30 takes 32 bytes there.
    for (int y = 0; y < sample.nHeight; ++y)
        std::memcpy(image.scanLine(y), sample.pixels.data() + static_cast<size_t>(y) * sample.nWidth,
            static_cast<size_t>(sample.nWidth));
    return image;
}

QString CSampleMenu::SampleLabel(const CPageReader& page, int i)
{
    const CSampleRef sample = page.Sample(i);
    return LabelToText(sample.label.data(), sample.label.size());
}

bool CSampleMenu::Show(QPointF windowDevicePoint, QPoint globalPos)
{
    const CPageReader& page = m_view.Page();
    const int slot = SampleAt(page, m_view.Zoom().ToLayout(windowDevicePoint.toPoint()));
    if (slot < 0)
        return false;
    ShowFor(page.Sample(slot), globalPos, windowDevicePoint);
    return true;
}

void CSampleMenu::ShowFor(const CSampleRef& sample, QPoint globalPos, QPointF windowDevicePoint)
{
    const QImage image = SampleImage(sample);
    const QString label = LabelToText(sample.label.data(), sample.label.size());
    const QString details = SampleDetailsText(sample);

    auto* menu = new QMenu(&m_view.Window());
    // popup returns while the menu is still open, so the menu is on the heap and deletes itself
    // when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copyImage = menu->addAction(QCoreApplication::translate("CSampleMenu", "Copy &Image"),
        [image] { QGuiApplication::clipboard()->setImage(image); });
    copyImage->setEnabled(!image.isNull());
    menu->addAction(QCoreApplication::translate("CSampleMenu", "Copy &Label"),
        [label] { QGuiApplication::clipboard()->setText(label); });
    menu->addAction(QCoreApplication::translate("CSampleMenu", "Copy &Details"),
        [details] { QGuiApplication::clipboard()->setText(details); });
    if (m_more)
        m_more(*menu, sample, windowDevicePoint);
    menu->popup(globalPos);
}
