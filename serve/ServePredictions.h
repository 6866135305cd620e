#pragma once
// A model's predictions beside the served samples (--predictions): read once, with every line
// checked, by the predictions reader tcstool eval uses; compared with the labels as eval compares
// them (full-width and ASCII forms alike), and aligned by eval's alignment for the marks.

#include "Predictions.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace serve {

class CServePredictions {
public:
    /// No predictions.
    CServePredictions() = default;
    /// Reads the predictions file for the served files. CPredictionError for a line that is not
    /// a prediction, CFileException when it cannot be read.
    CServePredictions(const QString& path, const QStringList& files);

    bool Loaded() const { return m_loaded; }
    /// The prediction for the record, as code points; nullopt when there is none.
    std::optional<std::u32string_view> Find(int file, int64_t record) const;
    /// True when there is a prediction for the record and it is not the label as eval reads it.
    bool Differs(int file, int64_t record, const QString& label) const;

    struct CShown {
        QString text;
        std::vector<bool> differs; ///< a mark for each predicted character that is not correct
        int errors = 0;
    };
    /// The prediction with its characters marked against the label.
    std::optional<CShown> Show(int file, int64_t record, const QString& label) const;

private:
    bool m_loaded = false;
    CPredictions m_predictions;
};

} // namespace serve
