#pragma once
// Records named in a file, for choosing records by a list (select --records-from and
// --exclude-from): a plain list of record numbers and ranges ("12", "40-45", one a line, '#'
// starting a comment) that count within every file, or the records a changes file or a sources
// file names, each of its own file.

#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

struct CNamedRecords {
    /// Ranges of record numbers (from, to, both included) within every file.
    std::vector<std::pair<int64_t, int64_t>> everyFile;
    /// Record numbers of named files, the names as the file gives them.
    std::map<QString, std::set<int64_t>> ofFile;
};

/// Reads the list: a changes file (its lines hold "op"), a sources file ("source_record": the
/// original records), or plain numbers. Throws CJsonLineError naming the line that is none of
/// these, CFileException when the file cannot be read.
CNamedRecords ReadNamedRecords(const QString& path);
