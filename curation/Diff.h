#pragma once
// The changes that make one TCS file from another: applied to A (Apply.h), they give B byte for
// byte. B's records are matched to A's through B's sources file when it names A's records, or
// else by their bytes in order; a record of A that B does not hold is dropped, one B holds with
// another label or other lines is relabelled or re-lined.

#include "ChangesFile.h"
#include "CurationReport.h"

#include <QString>

#include <stdexcept>
#include <vector>

/// B cannot be made from A by changes (a record that is not one of A's, records in another
/// order, or a difference a change cannot make); the message, in the user's language, names
/// B's first such record.
class CDiffImpossible : public std::runtime_error {
public:
    CDiffImpossible(const QString& what, const QString& english);
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

/// The changes, each naming A by `aName` (the path as given) and carrying the sha256 of A's
/// record, author and time filled in. Throws CDiffImpossible, or CFileException.
std::vector<CChange> DiffFiles(const QString& aName, const QString& bName, const CCurationReport& report);
