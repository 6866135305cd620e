/*
 * Looks up a record's prediction by binary search and compares it with the label, both folded to
 * one width form first. Differs gives the yes or no that a filter needs, while Show also runs the
 * alignment for the marks and the error count. Nothing changes after construction.
 */
#include "ServePredictions.h"

#include "Alignment.h"
#include "WidthForms.h"

#include <algorithm>
#include <thread>

namespace serve {

// The thread count may be reported as 0 when unknown; the clamp makes that 1 and stops at 8.
CServePredictions::CServePredictions(const QString& path, const QStringList& files)
    : m_loaded(true),
      m_predictions(ReadPredictions(path, files, static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u))))
{
}

std::optional<std::u32string_view> CServePredictions::Find(int file, int64_t record) const
{
    const auto& items = m_predictions.items;
    const auto at = std::lower_bound(items.begin(), items.end(), std::pair<uint32_t, int64_t>(file, record),
        [](const CPrediction& p, const std::pair<uint32_t, int64_t>& key) {
            return p.nFile != key.first ? p.nFile < key.first : p.nRecord < key.second;
        });
    // The search stops at the first item not below the key, which may belong to another record.
    if (at == items.end() || at->nFile != static_cast<uint32_t>(file) || at->nRecord != record)
        return std::nullopt;
    return m_predictions.Text(*at);
}

bool CServePredictions::Differs(int file, int64_t record, const QString& label) const
{
    const std::optional<std::u32string_view> predicted = Find(file, record);
    return predicted && FoldWidth(std::u32string(*predicted)) != FoldWidth(label.toStdU32String());
}

std::optional<CServePredictions::CShown> CServePredictions::Show(int file, int64_t record, const QString& label) const
{
    const std::optional<std::u32string_view> predicted = Find(file, record);
    if (!predicted)
        return std::nullopt;
    const std::u32string truth = FoldWidth(label.toStdU32String());
    const std::u32string folded = FoldWidth(std::u32string(*predicted));
    CShown shown;
    // The text is shown as predicted; only the comparison uses the folded forms.
    shown.text = QString::fromStdU32String(std::u32string(*predicted));
    shown.differs = MarkAlignment(truth, folded).predictedDiffers;
    shown.errors = Align(truth, folded).Errors();
    return shown;
}

} // namespace serve
