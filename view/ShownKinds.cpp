/*
 * Builds the test for each kind that the marks tell, in one of two forms. Dropped, changed and
 * flagged samples become a sorted list of record numbers to search; differing ones become a map of
 * predictions that are aligned with the label when a sample is tested. The desks are read only
 * while MarkedKeeps runs, so a test already made does not follow later changes of the marks.
 */
#include "ShownKinds.h"

#include "Alignment.h"
#include "CurationDesk.h"
#include "LabelText.h"
#include "PredictionsDesk.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The binary search needs the sorting. Records 7, 3, 7 become 3, 7, and an empty list gives a test
// that refuses every sample.
CShownSamples::Keeps RecordsKeeps(std::vector<int64_t> records)
{
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    return [records = std::make_shared<const std::vector<int64_t>>(std::move(records))](const CSampleRef& sample) {
        return std::binary_search(records->begin(), records->end(), sample.nRecord);
    };
}

/// A prediction and the label it is judged against when the label has been corrected.
struct CPredicted {
    std::u32string text;
    std::optional<std::u32string> correctedLabel;
};

} // namespace

CShownSamples::Keeps MarkedKeeps(CShowChoice::Kind kind, const CCurationDesk& desk, const CPredictionsDesk& predictions)
{
    const CChangeFold::CRecords* folded = desk.FoldedRecords();
    std::vector<int64_t> records;
    switch (kind) {
    case CShowChoice::Dropped:
    case CShowChoice::Changed:
        // Without folded records the list stays empty, which yields a test that refuses all, not a
        // null one.
        if (folded)
            for (const auto& [nRecord, record] : *folded)
                if (kind == CShowChoice::Dropped ? record.bDropped : record.label.has_value() || record.lines.has_value())
                    records.push_back(nRecord);
        return RecordsKeeps(std::move(records));
    case CShowChoice::Flagged:
        if (folded)
            for (const auto& [nRecord, record] : *folded)
                if (record.Flagged())
                    records.push_back(nRecord);
        // A record flagged in both places is now listed twice; RecordsKeeps removes the repeat.
        records.insert(records.end(), predictions.ReviewFlags().begin(), predictions.ReviewFlags().end());
        return RecordsKeeps(std::move(records));
    case CShowChoice::Differing: {
        auto predicted = std::make_shared<std::map<int64_t, CPredicted>>();
        for (const auto& [nRecord, text] : predictions.Predictions()) {
            CPredicted entry{text, std::nullopt};
            if (const CFoldedRecord* record = desk.Folded(nRecord); record && record->label)
                entry.correctedLabel = record->label->toStdU32String();
            predicted->emplace(nRecord, std::move(entry));
        }
        return [predicted = std::shared_ptr<const std::map<int64_t, CPredicted>>(std::move(predicted))](
                   const CSampleRef& sample) {
            const auto found = predicted->find(sample.nRecord);
            if (found == predicted->end())
                return false;
            // The correction takes precedence over the label in the file: with "cat" in the file,
            // corrected to "cut", a prediction of "cut" has no errors and the sample is not shown.
            const std::u32string truth = found->second.correctedLabel.value_or(
                LabelToText(sample.label.data(), sample.label.size()).toStdU32String());
            return Align(truth, found->second.text).Errors() > 0;
        };
    }
    default:
        return {};
    }
}
