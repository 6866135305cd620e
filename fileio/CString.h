#pragma once
// The string type of the page state and the document: Qt's string, UTF-16 inside.
#include <QString>
using CString = QString;
