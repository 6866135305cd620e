#pragma once
// One record with a new label or new lines, as apply writes it and diff foresees it: every
// other byte as it stood.

#include "TcsSample.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

/// The bytes of `sample` (a sound record whose `bytes` as they stand in its file are given)
/// with `label` (LabelUnits.h) and `lines` where given. The stored line count is kept when no
/// lines are given, and when the new lines are none and it was negative (no lines either way).
/// CTcsValueError when the format cannot hold the result.
std::vector<unsigned char> EditedRecordBytes(const CSampleRef& sample, std::span<const unsigned char> bytes,
    const std::optional<QString>& label, const std::optional<std::vector<CGroundTruthLine>>& lines);
