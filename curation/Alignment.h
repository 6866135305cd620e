#pragma once
// The alignment of a predicted text with the true one, character by character, from which the
// recognition rates are counted. Substituting, deleting (a true character the prediction lacks)
// and inserting (a predicted character that is not in the truth) cost one each, and the
// alignment taken is one of least cost. Where several are least, they differ in what they count
// as correct ("ab" read as "ba": two substitutions, or a deletion, one correct character and an
// insertion), so the one taken is chosen by a fixed rule:
//  1. of the least-cost alignments, one with the most correct characters;
//  2. of those, reading both texts from their start, the one that pairs two characters
//     (correct or substituted) wherever it can, and else deletes before it inserts.
// Rule 1 makes the correct rate as high as a least-cost alignment allows; the accurate rate,
// which counts every edit, is the same for all of them.

#include <cstdint>
#include <string_view>
#include <vector>

struct CAlignmentCounts {
    int32_t nTruth = 0; ///< characters of the true text
    int32_t nSubstituted = 0;
    int32_t nDeleted = 0;
    int32_t nInserted = 0;

    int32_t Correct() const { return nTruth - nSubstituted - nDeleted; }
    int32_t Errors() const { return nSubstituted + nDeleted + nInserted; }
};

/// One edit of an alignment. A deletion has no predicted character (0), an insertion no true
/// one (0).
struct CEdit {
    char32_t truth = 0;
    char32_t predicted = 0;

    bool operator==(const CEdit&) const = default;
};

/// Aligns the two texts as above. When `edits` is given, the edits of the alignment taken are
/// appended to it, in the order of the texts. Costs (1 + truth's length) x (1 + predicted's
/// length) steps and as many 32-bit cells of memory, kept from call to call on each thread.
CAlignmentCounts Align(
    std::u32string_view truth, std::u32string_view predicted, std::vector<CEdit>* edits = nullptr);

/// The alignment taken, for showing it: which predicted characters are not correct ones
/// (substituted or inserted), and before which predicted character (0 to its length) each
/// deleted true character was, in order.
struct CAlignmentMarks {
    std::vector<bool> predictedDiffers;
    std::vector<int32_t> deletedBefore;
};
CAlignmentMarks MarkAlignment(std::u32string_view truth, std::u32string_view predicted);
