#include "ShowOnly.h"

#include "Handler.h"
#include "Resource.h"
#include "SampleFilter.h"
#include "SampleGrid.h"

#include <memory>
#include <stdexcept>

const CShowOnly::MessageMap::Entry CShowOnly::kMessageMap[] = {
    MessageMap::OnCommand(ID_VIEW_SHOW, &CShowOnly::OnShow),
    MessageMap::OnUpdateCommandUI(ID_VIEW_SHOW, &CShowOnly::OnUpdateShow),
};

namespace {

/// The filter of the choice, as tcstool select reads its options; std::invalid_argument with
/// the reason for one that does not read.
tool::CSampleFilter FilterOf(const CShowChoice& choice)
{
    tool::CSampleFilter filter;
    if (!choice.width.isEmpty())
        filter.width = tool::ParseSizeRange(QStringLiteral("width"), choice.width);
    if (!choice.height.isEmpty())
        filter.height = tool::ParseSizeRange(QStringLiteral("height"), choice.height);
    if (!choice.lines.isEmpty())
        filter.lines = tool::ParseSizeRange(QStringLiteral("lines"), choice.lines);
    if (!choice.labelLength.isEmpty())
        filter.labelLength = tool::ParseSizeRange(QStringLiteral("label-length"), choice.labelLength);
    if (!choice.labelHas.isEmpty())
        filter.SetLabelHas(choice.labelHas);
    if (!choice.labelMatches.isEmpty())
        filter.SetLabelMatches(choice.labelMatches);
    return filter;
}

} // namespace

bool CShowOnly::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

bool CShowOnly::Show(const CShowChoice& choice, QString* pProblem)
{
    std::function<bool(const CSampleRef&)> keeps;
    try {
        switch (choice.nKind) {
        case CShowChoice::All:
            break;
        case CShowChoice::Damaged:
            keeps = [](const CSampleRef& sample) { return sample.pProblem != nullptr; };
            break;
        case CShowChoice::Filtered:
            keeps = [filter = std::make_shared<tool::CSampleFilter>(FilterOf(choice))](
                        const CSampleRef& sample) { return filter->Keeps(sample); };
            break;
        default:
            keeps = [test = m_markTest, kind = static_cast<CShowChoice::Kind>(choice.nKind)](
                        const CSampleRef& sample) { return test && test(sample, kind); };
            break;
        }
    } catch (const std::invalid_argument& e) {
        if (pProblem)
            *pProblem = QString::fromUtf8(e.what());
        return false;
    }
    m_choice = choice;
    if (keeps && !m_grid.IsOn())
        m_grid.OnGrid();
    m_grid.SetKeeps(std::move(keeps));
    return true;
}

void CShowOnly::OnShow()
{
    CShowDlg dialog([](const CShowChoice& choice) {
        if (choice.nKind != CShowChoice::Filtered)
            return QString();
        try {
            FilterOf(choice);
        } catch (const std::invalid_argument& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    });
    dialog.m_choice = m_choice;
    // The grid left, it shows every sample again; the filter typed stays for the next time.
    if (m_grid.ShowsAll())
        dialog.m_choice.nKind = CShowChoice::All;
    if (dialog.DoModal() == IDOK)
        Show(dialog.m_choice);
}

void CShowOnly::OnUpdateShow(CCmdUI* pCmdUI) { pCmdUI->Enable(true); }
