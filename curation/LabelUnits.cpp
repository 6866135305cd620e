/*
 * Checks whether a label given as text fits a record, and turns it into two-byte units. The text
 * is split into characters, each of which becomes a single-byte unit (the character, then 0) or a
 * GB 2312 code. LabelProblem has to come first: RelabelUnits throws std::invalid_argument for a
 * character without a unit and does not check the number of characters. ShownLabel goes the other
 * way, from units to text.
 */
#include "LabelUnits.h"

#include "ChangesFile.h"
#include "Iconv.h"
#include "LabelText.h"
#include "TcsFormat.h"
#include "TcsRecord.h"

#include <array>

namespace {

using CUnit = std::array<unsigned char, 2>;

/// The GB 2312 code of one character (a UTF-16 unit or pair), or false.
bool Gb2312CodeOf(QStringView character, CUnit* unit)
{
    // Each thread opens its own converter once and keeps it, as an iconv descriptor holds
    // conversion state that threads must not share.
    thread_local CIconv converter("GB2312", "UTF-16LE");
    if (!converter.IsOpen())
        return false;
    QByteArray out;
    bool failed = false;
    converter.ConvertAll(reinterpret_cast<const char*>(character.utf16()), static_cast<size_t>(character.size()) * 2,
        [&](const char* bytes, size_t size) { out.append(bytes, static_cast<qsizetype>(size)); },
        [&](const char*, size_t left) {
            failed = true;
            return left;
        });
    // iconv gives ASCII as one byte, so a space, which IsSingleByteCharacter leaves out, is
    // refused here by its length.
    if (failed || out.size() != 2)
        return false;
    (*unit)[0] = static_cast<unsigned char>(out[0]);
    (*unit)[1] = static_cast<unsigned char>(out[1]);
    return IsGb2312Code((*unit)[0], (*unit)[1]);
}

bool IsSingleByteCharacter(char16_t c) { return c >= 0x21 && c <= 0x7E; }

/// The unit as the reader shows it.
CUnit Normalized(CUnit unit)
{
    tcs::NormalizeLabelUnit(unit[0], unit[1]);
    return unit;
}

/// The characters of a label, a surrogate pair as one.
std::vector<QStringView> Characters(const QString& label)
{
    std::vector<QStringView> characters;
    for (qsizetype k = 0; k < label.size(); ++k) {
        const qsizetype length =
            label[k].isHighSurrogate() && k + 1 < label.size() && label[k + 1].isLowSurrogate() ? 2 : 1;
        characters.push_back(QStringView(label).mid(k, length));
        k += length - 1;
    }
    return characters;
}

} // namespace

std::optional<CCurationText> LabelProblem(const QString& label)
{
    const std::vector<QStringView> characters = Characters(label);
    if (characters.size() > static_cast<size_t>(kMaxChangeLabelCharacters))
        return CCurationText(QT_TRANSLATE_NOOP("Curation", "%1 characters; a label holds at most %2"))
            .Arg(static_cast<long long>(characters.size()))
            .Arg(kMaxChangeLabelCharacters);
    for (size_t k = 0; k < characters.size(); ++k) {
        CUnit unit{};
        const QStringView c = characters[k];
        if ((c.size() == 1 && IsSingleByteCharacter(c[0].unicode())) || Gb2312CodeOf(c, &unit))
            continue;
        return CCurationText(QT_TRANSLATE_NOOP("Curation", "character %1, '%2' (U+%3), has no GB 2312 code"))
            .Arg(static_cast<long long>(k + 1))
            .Arg(c.toString())
            .Arg(QStringLiteral("%1").arg(c.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper());
    }
    return std::nullopt;
}

std::vector<unsigned char> RelabelUnits(const QString& label, std::span<const unsigned char> storedUnits)
{
    const size_t stored = storedUnits.size() / 2;
    auto storedUnit = [&](size_t k) { return CUnit{storedUnits[2 * k], storedUnits[2 * k + 1]}; };
    std::vector<unsigned char> units;
    const std::vector<QStringView> characters = Characters(label);
    for (size_t k = 0; k < characters.size(); ++k) {
        const QStringView c = characters[k];
        CUnit unit{};
        if (c.size() == 1 && IsSingleByteCharacter(c[0].unicode()))
            unit = {static_cast<unsigned char>(c[0].unicode()), 0};
        else if (!Gb2312CodeOf(c, &unit))
            throw std::invalid_argument("RelabelUnits: a label the format cannot hold");
        // Units are compared as shown, so a single-byte A (41 00) and a full-width A (A3 C1) count
        // as the same character. An A typed where the record has A3 C1 therefore leaves A3 C1 in
        // place.
        const CUnit shown = Normalized(unit);
        if (k < stored && Normalized(storedUnit(k)) == shown) {
            unit = storedUnit(k);
        } else if (unit[1] != 0) {
            // Take stored units 41 00 B0 A1 and a label with the two shown characters swapped: the
            // first place gets B0 A1, and the second, a full-width A, finds 41 00 here, giving B0
            // A1 41 00.
            for (size_t j = 0; j < stored; ++j)
                if (storedUnit(j)[1] == 0 && Normalized(storedUnit(j)) == shown) {
                    unit = storedUnit(j);
                    break;
                }
        }
        units.push_back(unit[0]);
        units.push_back(unit[1]);
    }
    return units;
}

QString ShownLabel(std::span<const unsigned char> units)
{
    std::vector<unsigned char> normalized(units.begin(), units.end());
    normalized.push_back(0);
    // NormalizeLabel writes in place, hence the copy. An odd last byte is no unit, so of 5 bytes
    // only 4 are normalized.
    CPageReader::NormalizeLabel(static_cast<int>(units.size() & ~size_t{1}), normalized.data());
    return LabelToText(normalized.data(), normalized.size());
}
