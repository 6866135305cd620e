/*
 * Stops exceptions at the edge of a handler and turns them into message boxes, or drops them while
 * painting. The reporter rethrows the exception in flight to sort it by type.
 */
#include "Handler.h"

#include "CommandIds.h"
#include "File.h"
#include "MessageBox.h"
#include "Resources.h"

#include <QCoreApplication>
#include <QString>

#include <new>

void AfxReportCurrentException()
{
    try {
        // With no exception in flight, this ends the program through std::terminate.
        // std::bad_alloc derives from std::exception, so its clause must come first.
        throw;
    } catch (const CFileException& e) {
        AfxMessageBox(e.ErrorMessage());
    } catch (const std::bad_alloc&) {
        AfxMessageBox(AFX_IDP_FAILED_MEMORY_ALLOC);
    } catch (const std::exception& e) {
        AfxMessageBox(AfxLoadString(AFX_IDP_INTERNAL_FAILURE).arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        AfxMessageBox(AfxLoadString(AFX_IDP_INTERNAL_FAILURE)
                          .arg(QCoreApplication::translate("FrameworkStrings", "unknown exception")));
    }
}

void AfxCallHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        try {
            AfxReportCurrentException();
        } catch (...) {
            // Showing the message failed too (no memory left for the box): nothing more to do.
        }
    }
}

void AfxCallPaintHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
    }
}
