#include "Alignment.h"

#include <algorithm>
#include <stdexcept>

namespace {

enum class Step { Pair, Deletion, Insertion };

/// Finds the alignment taken and calls visit(step, i, j) for each of its steps, in the order of
/// the texts: i and j are the places in the true and the predicted text where the step begins.
template <class Visit> void Walk(std::u32string_view truth, std::u32string_view predicted, Visit visit)
{
    const size_t n = truth.size(), m = predicted.size();
    // Each cell holds cost x weight - correct characters, over the rest of both texts from
    // (i, j) on: the least such value is a least-cost alignment and, of those, one with the
    // most correct characters, since there are fewer than `weight` of them.
    const int64_t weight = static_cast<int64_t>(std::min(n, m)) + 1;
    if (static_cast<double>(n + m + 1) * static_cast<double>(weight) > INT32_MAX)
        throw std::length_error("texts too long to align");
    const int32_t w = static_cast<int32_t>(weight);
    const size_t stride = m + 1;
    thread_local std::vector<int32_t> cells;
    if (cells.size() < (n + 1) * stride)
        cells.resize((n + 1) * stride);
    int32_t* c = cells.data();
    auto at = [c, stride](size_t i, size_t j) -> int32_t& { return c[i * stride + j]; };

    for (size_t j = 0; j <= m; ++j)
        at(n, j) = static_cast<int32_t>(m - j) * w;
    for (size_t i = n; i-- > 0;) {
        int32_t* row = &at(i, 0);
        const int32_t* below = &at(i + 1, 0);
        row[m] = static_cast<int32_t>(n - i) * w;
        const char32_t t = truth[i];
        for (size_t j = m; j-- > 0;) {
            const int32_t pair = below[j + 1] + (t == predicted[j] ? -1 : w);
            const int32_t other = std::min(below[j], row[j + 1]) + w;
            row[j] = std::min(pair, other);
        }
    }

    // From the start: a pair where it keeps the least value, else a deletion, else an insertion.
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && at(i, j) == at(i + 1, j + 1) + (truth[i] == predicted[j] ? -1 : w)) {
            visit(Step::Pair, i++, j++);
        } else if (i < n && at(i, j) == at(i + 1, j) + w) {
            visit(Step::Deletion, i++, j);
        } else {
            visit(Step::Insertion, i, j++);
        }
    }
}

} // namespace

CAlignmentCounts Align(std::u32string_view truth, std::u32string_view predicted, std::vector<CEdit>* edits)
{
    CAlignmentCounts counts;
    counts.nTruth = static_cast<int32_t>(truth.size());
    Walk(truth, predicted, [&](Step step, size_t i, size_t j) {
        switch (step) {
        case Step::Pair:
            if (truth[i] != predicted[j]) {
                ++counts.nSubstituted;
                if (edits)
                    edits->push_back({truth[i], predicted[j]});
            }
            break;
        case Step::Deletion:
            ++counts.nDeleted;
            if (edits)
                edits->push_back({truth[i], 0});
            break;
        case Step::Insertion:
            ++counts.nInserted;
            if (edits)
                edits->push_back({0, predicted[j]});
            break;
        }
    });
    return counts;
}

CAlignmentMarks MarkAlignment(std::u32string_view truth, std::u32string_view predicted)
{
    CAlignmentMarks marks;
    marks.predictedDiffers.assign(predicted.size(), false);
    Walk(truth, predicted, [&](Step step, size_t i, size_t j) {
        if (step == Step::Deletion)
            marks.deletedBefore.push_back(static_cast<int32_t>(j));
        else if (step == Step::Insertion || truth[i] != predicted[j])
            marks.predictedDiffers[j] = true;
    });
    return marks;
}
