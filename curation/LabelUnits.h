#pragma once
// A label given as text (a relabel's), and the units a record stores for it.

#include "CurationText.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

/// Why the format cannot hold `label` as a record's label, or nothing when it can: at most 25
/// characters, each printable ASCII (stored as a single-byte unit) or a GB 2312 character.
std::optional<CCurationText> LabelProblem(const QString& label);

/// The label units (two bytes each) that a relabel to `label` stores in a record whose units
/// now are `storedUnits`. A GB 2312 character is stored as its code and a printable ASCII
/// character as a single-byte unit; but where the record shows the same character at the same
/// place, its unit stays as it is, and a character the record stores as a single-byte unit
/// elsewhere is stored so again. Relabelling a record to the text it shows therefore changes no
/// byte of it. `label` must be one LabelProblem accepts.
std::vector<unsigned char> RelabelUnits(const QString& label, std::span<const unsigned char> storedUnits);

/// The label that `units` show, as the reader shows it (single-byte units in their full-width
/// form).
QString ShownLabel(std::span<const unsigned char> units);
