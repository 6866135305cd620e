#pragma once
// What the viewer tells the user about a damaged TCS file: the first problem met in a file in a
// message box, later ones in the status bar.

#include "PageReader.h"

#include <QString>

/// "The file NAME is damaged." and where and what: the message box text.
QString DamageMessage(const QString& strFileName, const CTcsProblem& problem);

/// "NAME is damaged: record N, at byte B: what.": the status bar text.
QString DamageStatusText(const QString& strFileName, const CTcsProblem& problem);
