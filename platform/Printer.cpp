/*
 * Tells whether a QPrinter has somewhere to send its output, switches it to an installed printer
 * by name, and shifts a painter so that its origin falls on a whole printer dot.
 */
#include "platform/Printer.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

bool AfxCanPrintOn(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid() && !printer.printerName().isEmpty();
}

bool AfxSelectPrinter(QPrinter& printer, const QString& strPrinterName)
{
    // Checked before anything is set, so an unknown name leaves the printer unchanged.
    if (QPrinterInfo::printerInfo(strPrinterName).isNull())
        return false;
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(strPrinterName);
    return printer.printerName() == strPrinterName;
}

void AfxAlignToPrinterDots(QPainter& painter, const QPrinter& printer)
{
    if (printer.fullPage())
        return;
    constexpr qreal kPointsPerInch = 72;
    const QPointF corner =
        printer.pageLayout().paintRect(QPageLayout::Point).topLeft() * printer.resolution() / kPointsPerInch;
    // A corner a rounding error past a whole dot is on that dot.
    constexpr qreal kTolerance = 1e-6;
    // A corner at 12.3 dots gives 13 - 12.3, a shift of 0.7 towards the inside of the page.
    const auto toWholeDot = [](qreal dots) { return std::ceil(dots - kTolerance) - dots; };
    painter.translate(toWholeDot(corner.x()), toWholeDot(corner.y()));
}
