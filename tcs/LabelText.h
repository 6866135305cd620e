#pragma once
// A label as the user reads it. Labels are GB 2312 byte strings (EUC-CN form), ended by the
// first zero byte of their slot; every reader of a label (the drawing pass, tcstool) goes
// through these two functions so the same bytes always give the same text.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

/// The label bytes before the first zero byte (at most maxBytes), decoded from GB 2312 by the
/// system's converter. Bytes that are not GB 2312 become U+FFFD: one for a byte below 0x80,
/// one for a two-byte unit otherwise. Nothing is dropped.
QString LabelToText(const unsigned char* label, size_t maxBytes);

/// Many labels as LabelToText gives each, decoded in one call of the converter where that gives
/// the same text (a call for each costs more than the decoding): `joined` holds each label's
/// bytes before its first zero byte, each followed by one zero byte. Returns each label's text
/// followed by a zero character, in the same order.
QString LabelsToText(const QByteArray& joined);

/// The label bytes before the first zero byte (at most maxBytes) in lowercase hexadecimal.
std::string LabelToHex(const unsigned char* label, size_t maxBytes);

/// True when the two bytes are a GB 2312 character in its EUC-CN form: one of the 7445 codes
/// that the system's GB 2312 converter turns into a character (first byte 0xA1 to 0xF7, second
/// 0xA1 to 0xFE, unassigned places excluded). Without a converter, every code of that range
/// counts.
bool IsGb2312Code(unsigned char first, unsigned char second);

/// The label units as stored in a record (before normalization) that a sound file never holds:
/// a unit whose second byte is not zero must be a GB 2312 code (IsGb2312Code); a unit whose
/// second byte is zero is a single-byte character, whatever its first byte. Units are counted
/// from 0.
struct CLabelUnitCheck {
    int nBadUnits = 0; ///< units that are neither
    int nFirstBad = -1; ///< the first of them, or -1
    int nTextEnd = -1; ///< the first unit whose zero first byte ends the label's text, or -1
};
CLabelUnitCheck CheckLabelUnits(const unsigned char* units, int nBytes);
