#pragma once
// One record of a TCS file as the reader gives it: CSampleRef, the cheap view of a sample the
// reader holds, valid until its next read; and CTcsSample, the same sample as a value of its own
// that can be copied, moved, kept after the reader has moved on and handed to another thread.
// Drawing and output code take a CSampleRef, which both give.

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

/// A ground-truth line segment in pixels of its sample's image, origin at the top-left corner.
struct CGroundTruthLine {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;

    bool operator==(const CGroundTruthLine&) const = default;
};

/// Something wrong that the reader met in a file, and what it did about it.
struct CTcsProblem {
    int64_t nRecord = 0; ///< record number counted from 1; 0 for the header or a place between records
    uint64_t nOffset = 0; ///< byte offset of the record, or of that place (0 for the header)
    QString strWhat; ///< what is wrong, in words: in English, as JSON and other files keep it
    QString strWhatShown; ///< the same in the user's language, as messages show it

    bool operator==(const CTcsProblem&) const = default;
};

/// One sample, as everything outside the reader sees it. Given by the reader, it is valid until
/// the reader's next read or its end; given by a CTcsSample, as long as that value is unchanged.
struct CSampleRef {
    int64_t nRecord = 0; ///< record number, counted from 1
    int64_t nPage = 0; ///< the page of five records it belongs to, counted from 1
    uint64_t nOffset = 0; ///< byte offset of the record in the file
    int32_t nWidth = 0;
    int32_t nHeight = 0; ///< the rows held: fewer than declared when the record is cut short
    int32_t nLineCount = 0; ///< as read: may be negative, or above the lines held
    std::span<const CGroundTruthLine> lines; ///< the lines held, at most 20
    std::span<const unsigned char> label; ///< the normalized label bytes up to the first zero
    std::span<const unsigned char> pixels; ///< nWidth x nHeight, rows top first; empty when skipped
    bool bCutShort = false; ///< the file ends inside the record
    /// The record as it stands in the file, for copying it: its two record words, its label units
    /// before normalization (up to 25, two bytes each) and the bytes it takes in the file (for a
    /// record cut short, the bytes the file holds of it).
    uint16_t wRecordA = 0;
    uint16_t wRecordB = 0;
    std::span<const unsigned char> labelUnits;
    uint64_t nSize = 0;
    const CTcsProblem* pProblem = nullptr; ///< the first problem met in the record; null when sound
};

/// A sample that owns what it holds: its fields, lines, label and pixels, and a copy of its
/// problem. Made from any CSampleRef; View() gives it back as one.
struct CTcsSample {
    int64_t nRecord = 0;
    int64_t nPage = 0;
    uint64_t nOffset = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nLineCount = 0; ///< as read, as CSampleRef::nLineCount
    std::vector<CGroundTruthLine> lines;
    std::vector<unsigned char> label; ///< without a terminating zero
    std::vector<unsigned char> pixels; ///< empty when the view held none
    bool bCutShort = false;
    uint16_t wRecordA = 0;
    uint16_t wRecordB = 0;
    std::vector<unsigned char> labelUnits; ///< as stored, before normalization
    uint64_t nSize = 0;
    std::optional<CTcsProblem> problem;

    CTcsSample() = default;
    explicit CTcsSample(const CSampleRef& view) { Assign(view); }

    /// Makes this sample a copy of the view, keeping the memory it holds already where that is
    /// large enough (a run of samples copied into the same value allocates once).
    void Assign(const CSampleRef& view);

    /// The sample as a view; valid as long as this value is neither changed nor destroyed.
    CSampleRef View() const;

    bool operator==(const CTcsSample&) const = default;
};
