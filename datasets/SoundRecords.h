#pragma once
// The one pass of the commands that make TCS files (cat, split, select): the input files one
// after another, in order, each read without its pixels; every sound record is handed on with
// the open file it lies in, so that its bytes can be copied as they stand, and every problem is
// named on standard error (a damaged record is left out).

#include "PageReader.h"
#include "SourcesFile.h"

#include <QStringList>

#include <cstdint>
#include <functional>

namespace tool {

/// A sound record met on the way.
struct CSoundRecord {
    size_t nFile; ///< which of the files
    const CFile& source; ///< that file, open for reading
    const CSampleRef& sample; ///< its fields; no pixels
};

struct CSoundRecordTally {
    int64_t nSound = 0; ///< records handed on
    int64_t nProblems = 0; ///< problems named (damaged records among them)
};

/// Reads every record of the files (progress on a terminal under `progressLabel`, a text marked
/// with QT_TRANSLATE_NOOP("Progress", ...)); calls onRecord for each sound record, and
/// onFileEnd(nFile, source) after each file's last one, while it is still open. A file that
/// cannot be opened or read throws CFileException.
CSoundRecordTally ForEachSoundRecord(const QStringList& files, const char* progressLabel,
    const std::function<void(const CSoundRecord&)>& onRecord,
    const std::function<void(size_t nFile, const CFile& source)>& onFileEnd);

/// The commands that make one file (cat, select): the sound records of the files that `keep`
/// takes, copied into `output` (its header chosen as ChosenHeader chooses), which appears only
/// when whole. inputs: every file read, which the output may not be. Returns the tally of the
/// pass and the records written.
struct CCopyResult {
    CSoundRecordTally tally;
    int64_t nWritten = 0;
};
/// With `sources`, the output gets its sources file (with each record's sha256 when
/// `checksums`); without, one left there by an earlier run is removed.
CCopyResult CopySoundRecords(const QString& output, const QStringList& inputs, const QString& headerFile,
    const QStringList& files, const char* progressLabel, const std::function<bool(const CSoundRecord&)>& keep,
    bool sources = true, bool checksums = false);

/// Where the records of each file came from (their sources files followed); a sources file
/// that cannot be used is named on standard error, and its file then names its own records.
std::vector<CSourceChain> InputSourceChains(const QStringList& files);
/// After the last record of file nFile (its last record number `records`): throws
/// std::runtime_error, in the user's language, when the file's sources file, followed, turns out
/// not to describe it (the origins handed out for it were wrong).
void CheckSourceChain(CSourceChain& chain, int64_t records);

/// The header that the new file gets: the one of the file `headerFile` when it is given, else
/// that of the first of the files, byte for byte. Throws CFileException when it cannot be read,
/// std::runtime_error (in the user's language) when that file has no usable header.
QByteArray ChosenHeader(const QString& headerFile, const QStringList& files);

} // namespace tool
