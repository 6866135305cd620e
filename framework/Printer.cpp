/*
 * Checks whether a QPrinter has a destination for a job, and switches one to an installed printer
 * by name.
 */
#include "Printer.h"

#include <QPrinter>
#include <QPrinterInfo>

bool AfxCanPrintOn(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid() && !printer.printerName().isEmpty();
}

bool AfxSelectPrinter(QPrinter& printer, const QString& strPrinterName)
{
    if (QPrinterInfo::printerInfo(strPrinterName).isNull())
        return false;
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(strPrinterName);
    // Reading the name back tells whether Qt accepted it.
    return printer.printerName() == strPrinterName;
}
