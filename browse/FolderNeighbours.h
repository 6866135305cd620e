#pragma once
// The TCS files beside the one shown: File > Next File and Previous File step through the
// *.tcs files of its folder (the extension in any case) in name order, the order of the
// names' bytes, as tcstool takes a folder. Names are listed as bytes, so a file whose name is
// not UTF-8 is found and opened like any other.

#include <QString>
#include <QStringList>

/// The names (not paths) of the *.tcs regular files in the folder, in name order; none when
/// the folder cannot be read.
QStringList TcsFileNamesIn(const QString& strFolder);

/// The path of the next (nDirection 1) or the previous (-1) TCS file of the file's folder in
/// name order, found whether or not the file itself is still there; empty when there is none.
QString NeighbourTcsFile(const QString& strPathName, int nDirection);
