#pragma once
// A label as the user reads it. Labels are GB 2312 byte strings (EUC-CN form), ended by the
// first zero byte of their slot; every reader of a label (the drawing pass, tcstool) goes
// through these two functions so the same bytes always give the same text.

#include <QString>

#include <cstddef>
#include <string>

/// The label bytes before the first zero byte (at most maxBytes), decoded from GB 2312 by the
/// system's converter. Bytes that are not GB 2312 become U+FFFD: one for a byte below 0x80,
/// one for a two-byte unit otherwise. Nothing is dropped.
QString LabelToText(const unsigned char* label, size_t maxBytes);

/// The label bytes before the first zero byte (at most maxBytes) in lowercase hexadecimal.
std::string LabelToHex(const unsigned char* label, size_t maxBytes);
