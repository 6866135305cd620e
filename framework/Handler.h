#pragma once
// The one place where an exception that leaves a command or window-message handler ends.
// Qt's event loop must never see an exception, so every handler of the program runs through
// AfxCallHandler (commands, keys, dialogs) or AfxCallPaintHandler (painting).

#include <exception>
#include <functional>

/// Runs the handler. An exception that leaves it ends the handler there and is reported to
/// the user in a message box: a file error with the file's name and cause, a failed
/// allocation as "Out of memory.", anything else with what it says about itself.
void AfxCallHandler(const std::function<void()>& handler);

/// The same while painting: an exception is dropped without a message, because a message box
/// over a window that is being painted would only cause it to be painted again.
void AfxCallPaintHandler(const std::function<void()>& handler);

/// Reports the exception in flight (call from a catch block only).
void AfxReportCurrentException();
