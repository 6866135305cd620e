#pragma once
// A model's predictions beside the labels: File > Open Predictions (or --predictions on the
// command line) reads a predictions file (Predictions.h) for the file shown; each sample's
// predicted text shows under its label, the characters that are not the label's marked (by the
// alignment that evaluation counts with). F8 and Shift+F8 go to the next and the previous
// sample whose prediction differs from its label, or that is flagged (a changes file of flags,
// as tcstool eval --worst writes, is opened with Open Predictions too and reviewed so).

#include "CmdTarget.h"
#include "GridPicture.h"
#include "PageReader.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CCurationDesk;
class CPageNavigator;
class CSampleGrid;
class CViewHost;
class QPainter;

class CPredictionsDesk : public CCmdTarget {
public:
    using MessageMap = CMessageMap<CPredictionsDesk>;
    static const MessageMap::Entry kMessageMap[];

    CPredictionsDesk(CViewHost& view, CPageNavigator& navigator, CSampleGrid& grid, CCurationDesk& desk);

    /// Where F8 starts from: the record selected, 0 for none.
    void SetSelectedRecord(std::function<int64_t()> selected) { m_selected = std::move(selected); }

    /// Reads the predictions (or the flags) of the file for the file shown; false, after saying
    /// why, when it cannot be read or holds nothing for the file shown.
    bool Open(const QString& strPath);
    /// The view holds another file: its predictions are not this one's.
    void OnFileChanged();
    bool HasPredictions() const { return !m_predictions.empty(); }
    /// Whether a changes file opened here flags the record for review.
    bool IsFlaggedForReview(int64_t nRecord) const;

    /// The predictions of the file shown, by record, and the records flagged for review (in order).
    const std::map<int64_t, std::u32string>& Predictions() const { return m_predictions; }
    const std::vector<int64_t>& ReviewFlags() const { return m_reviewFlags; }
    /// The prediction for a record, if any.
    std::optional<QString> Prediction(int64_t nRecord) const;
    /// Which of the prediction's characters are not the label's; empty when they agree.
    std::vector<bool> Differs(const QString& label, const QString& prediction) const;
    /// Whether a sample's prediction differs from the label it shows now.
    bool DiffersFor(const CSampleRef& sample) const;
    /// The prediction and its marks put into a grid mark.
    void AddTo(CGridMark& mark, const CSampleRef& sample) const;
    /// Draws each sample's prediction under its label on the page shown (layout units).
    void PaintPagePredictions(QPainter& painter) const;

    /// Goes to the next (or previous) sample after the one selected whose prediction differs or
    /// that is flagged; false when there is none.
    bool GoToNext(bool bForward);

    void OnOpenPredictions();
    void OnNext();
    void OnPrevious();
    void OnUpdateOpen(CCmdUI* pCmdUI);
    void OnUpdateNext(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

private:
    /// The label a record shows now (its correction, or as read), read without its pixels.
    std::optional<QString> LabelOfRecord(int64_t nRecord);

    CViewHost& m_view;
    CPageNavigator& m_navigator;
    CSampleGrid& m_grid;
    CCurationDesk& m_desk;
    std::function<int64_t()> m_selected;
    std::map<int64_t, std::u32string> m_predictions; // by record of the file shown
    std::vector<int64_t> m_reviewFlags; // records flagged by a changes file opened here, in order
    QString m_strPath;
    QString m_strKey; // the file they are of, as its changes name it
    CPageReader m_reader{CReaderMode{true, false}}; // labels of records away from the page, no pixels
};
