/*
 * Turns a list of records into either sets of numbers for each named file or ranges that hold in
 * every file. The first line that is not blank decides how the whole file is read: one beginning
 * with '{' sends it to the sources or changes reader, anything else to the plain parser here. So a
 * result has ofFile or everyFile filled, not both, and an empty file fills neither.
 */
#include "NamedRecords.h"

#include "ChangesFile.h"
#include "CurationText.h"
#include "JsonLines.h"
#include "SourcesFile.h"

#include <QFile>

namespace {

/// The first line that is not blank, to tell what kind of list the file is.
QByteArray FirstLine(const QString& path)
{
    const CJsonLinesReader probe(path); // opens as the readers do: a regular file only
    QByteArray line;
    {
        QFile input(path);
        if (!input.open(QIODevice::ReadOnly))
            return line;
        while (!input.atEnd()) {
            line = input.readLine(CJsonLinesReader::kMaxLineBytes).trimmed();
            if (!line.isEmpty())
                break;
        }
    }
    return line;
}

// Takes a number from 1 up. The '+' that toLongLong would accept is refused, and *value is left
// alone on failure.
bool ParseWhole(QByteArrayView text, int64_t* value)
{
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok || number < 1 || text.startsWith('+'))
        return false;
    *value = number;
    return true;
}

} // namespace

CNamedRecords ReadNamedRecords(const QString& path)
{
    CNamedRecords named;
    const QByteArray first = FirstLine(path);
    if (first.startsWith('{')) {
        // The key's text anywhere in the first line is enough to choose the sources reader.
        if (first.contains("\"source_record\"")) {
            for (const CSourceLine& line : ReadSourcesFile(path))
                named.ofFile[line.origin.file].insert(line.origin.nRecord);
        } else {
            for (const CChange& change : ReadChangesFile(path).changes)
                named.ofFile[change.file].insert(change.nRecord);
        }
        return named;
    }
    // Plain numbers: read through the JSON Lines reader's line handling would refuse them, so a
    // line at a time here, with the same limit on a line.
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        throw CJsonLineError(path, 0, input.errorString(), input.errorString());
    int64_t lineNumber = 0;
    while (!input.atEnd()) {
        // One byte over the limit is asked for, so that a line too long shows by its size.
        QByteArray line = input.readLine(CJsonLinesReader::kMaxLineBytes + 1);
        ++lineNumber;
        if (line.size() > CJsonLinesReader::kMaxLineBytes) {
            const CCurationText what = CCurationText(QT_TRANSLATE_NOOP("Curation", "the line is longer than %1 bytes"))
                                           .Arg(static_cast<long long>(CJsonLinesReader::kMaxLineBytes));
            throw CJsonLineError(path, lineNumber, what.Shown(), what.English());
        }
        // "12 # good" is cut to "12"; a line with a comment alone becomes empty and is passed
        // over, though still counted.
        const qsizetype comment = line.indexOf('#');
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype dash = line.indexOf('-');
        int64_t from = 0;
        int64_t to = 0;
        // "12" gives the range (12, 12) and "40-45" gives (40, 45); "45-40" is refused, and so is
        // "-5", whose left side is empty.
        const bool ok = dash < 0 ? ParseWhole(line, &from) && (to = from, true)
                                 : ParseWhole(line.left(dash).trimmed(), &from) &&
                ParseWhole(line.mid(dash + 1).trimmed(), &to) && from <= to;
        if (!ok) {
            const CCurationText what =
                CCurationText(QT_TRANSLATE_NOOP("Curation", "not a record number (from 1) or a range A-B: %1"))
                    .Arg(QString::fromUtf8(line.left(80)));
            throw CJsonLineError(path, lineNumber, what.Shown(), what.English());
        }
        named.everyFile.emplace_back(from, to);
    }
    return named;
}
