#pragma once
// The worst samples of an evaluation as changes of the kind "flag", for review (in the viewer,
// or by tcstool apply once someone has decided): one change a sample, naming its file (made
// absolute, so that a changes file read from another folder names the same file), its record
// and the SHA-256 of its bytes as they stand now, with what the model read as the reason.

#include "ChangesFile.h"
#include "Evaluation.h"

#include <QString>
#include <QStringList>

#include <vector>

/// The word the flags carry.
extern const char kEvalFlag[];

/// A flag for each of evaluation.worst, the worst first. Reads each record's bytes for its
/// digest: CFileException when a file cannot be read, or no longer holds the record.
std::vector<CChange> WorstAsFlags(const CEvaluation& evaluation, const QStringList& files);

/// Whether the changes file `target` is one of the files an evaluation reads (a TCS file, or the
/// predictions): lines appended to one would damage it, so it is refused.
bool IsReadByEvaluation(const QString& target, const QStringList& files, const QString& predictionsPath);
