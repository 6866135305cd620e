#pragma once
// The printers that print jobs and previews go to: the system's printers through Qt, and a PDF
// file when the Print dialog chooses one (or no printer is installed).

#include <QString>

class QPrinter;

/// Whether a job can start on the printer: an installed printer, or a PDF file to write.
bool AfxCanPrintOn(const QPrinter& printer);

/// Makes the installed printer of this name the one the printer prints on. False when no such
/// printer is installed; the printer is then left as it was.
bool AfxSelectPrinter(QPrinter& printer, const QString& strPrinterName);
