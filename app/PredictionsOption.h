#pragma once
// --predictions P.jsonl (or --predictions=P.jsonl) on the command line: the predictions shown
// beside the labels of the file the command line opens. Taken out of the arguments before the
// framework's command line reads them.

#include <QString>
#include <QStringList>

/// Takes the option out of `arguments` (only before "--") and gives its file; empty when it is
/// not there. A --predictions with no file after it is taken out too, with *pbMissing set.
QString TakePredictionsOption(QStringList& arguments, bool* pbMissing = nullptr);
