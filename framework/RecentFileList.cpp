#include "RecentFileList.h"

#include "CmdTarget.h"
#include "CommandIds.h"
#include "FileName.h"
#include "FrameWnd.h"
#include "Profile.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

CRecentFileList::CRecentFileList(const QString& strSection, const QString& strEntryFormat, int nSize)
    : m_strSection(strSection), m_strEntryFormat(strEntryFormat), m_nSize(nSize)
{
}

void CRecentFileList::Add(const QString& strPathName)
{
    const QString path = AbsoluteFileName(strPathName);
    // Removing the path first makes a known file move instead of appearing twice: with size 3,
    // adding C to A, B, C gives C, A, B, and adding D then drops B.
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > m_nSize)
        m_files.removeLast();
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex >= 0 && nIndex < m_files.size())
        m_files.removeAt(nIndex);
}

void CRecentFileList::Remove(const QString& strPathName) { m_files.removeAll(AbsoluteFileName(strPathName)); }

void CRecentFileList::ReadList(const CProfile& profile)
{
    m_files.clear();
    for (int k = 1; k <= m_nSize; ++k) {
        const QString path = profile.GetPathName(m_strSection, m_strEntryFormat.arg(k));
        // Empty and repeated entries are skipped, so the files after a gap move up.
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
}

void CRecentFileList::WriteList(CProfile& profile) const
{
    // Past the end of the list value() gives an empty string, which removes the entry, so a
    // shorter list leaves no old files behind.
    for (int k = 1; k <= m_nSize; ++k)
        profile.WritePathName(m_strSection, m_strEntryFormat.arg(k), m_files.value(k - 1));
}

namespace {

/// Where a cut at position `at` would split a byte shown as \xHH: the start of that escape,
/// or `at` itself.
qsizetype EscapeStartAround(const QString& text, qsizetype at)
{
    for (qsizetype k = at - 1; k >= 0 && k > at - 4; --k)
        if (text.mid(k, 2) == QLatin1String("\\x"))
            return k;
    return at;
}

/// A name longer than nMaxLength, its middle put as "...": its start and its end (the
/// extension) stay readable, and a byte shown as \xHH is kept whole or left out.
QString ShortenedFileName(const QString& name, int nMaxLength)
{
    const QString ellipsis = QStringLiteral("...");
    const qsizetype keep = std::max<qsizetype>(nMaxLength - ellipsis.size(), 0);
    qsizetype head = keep - keep / 2;
    qsizetype tail = name.size() - keep / 2;
    head = EscapeStartAround(name, head);
    if (const qsizetype start = EscapeStartAround(name, tail); start != tail)
        tail = start + 4;
    return name.left(head) + ellipsis + name.mid(tail);
}

} // namespace

QString AfxAbbreviateName(const QString& strPath, int nMaxLength)
{
    if (strPath.size() <= nMaxLength)
        return strPath;
    const qsizetype nameStart = strPath.lastIndexOf(QLatin1Char('/')) + 1;
    const QString root = strPath.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const QString ellipsis = QStringLiteral("...");
    if (root.size() + ellipsis.size() + 1 + (strPath.size() - nameStart) > nMaxLength) {
        // The file's own name alone, itself shortened when it is too long: a name of 200
        // characters would make the File menu as wide as the screen.
        const QString name = strPath.mid(nameStart);
        return name.size() <= nMaxLength ? name : ShortenedFileName(name, nMaxLength);
    }
    // Drop whole folders from the front until what is left fits behind "/...".
    qsizetype cut = 0;
    while (root.size() + ellipsis.size() + (strPath.size() - cut) > nMaxLength)
        cut = strPath.indexOf(QLatin1Char('/'), cut + 1);
    return root + ellipsis + strPath.mid(cut);
}

QString CRecentFileList::MenuText(int nIndex) const
{
    const QString path = m_files.value(nIndex);
    QString name = path;
    QString folder = CurrentFolderName();
    // The closing slash keeps the folder "/data/pro" from matching a file in "/data/projects".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!folder.isEmpty() && path.startsWith(folder) && path.size() > folder.size())
        name = path.mid(folder.size());
    name = AfxAbbreviateName(DisplayFileName(name), kMaxDisplayLength);
    // Doubling comes after shortening, so the limit counts the characters shown and no "&&" pair
    // is cut apart.
    name.replace(QLatin1Char('&'), QLatin1String("&&"));
    // The name is filled in last, so a "%1" inside it is not replaced.
    return QStringLiteral("&%1 %2").arg(nIndex + 1).arg(name);
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    QMenu* menu = pCmdUI->m_pMenu;
    QAction* placeholder = pCmdUI->m_pAction;
    if (!menu || !placeholder || !pCmdUI->m_pFrame)
        return;
    // The original text is saved once, before the first file's name overwrites it below; it is
    // needed again when the list becomes empty.
    if (m_strPlaceholderText.isNull())
        m_strPlaceholderText = placeholder->text();

    // The items of the last update, after the placeholder, go first.
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        const unsigned nID = action->data().toUInt();
        if (action != placeholder && IsRecentFileCommand(nID)) {
            menu->removeAction(action);
            delete action;
        }
    }

    if (m_files.isEmpty()) {
        pCmdUI->SetText(m_strPlaceholderText);
        pCmdUI->Enable(false);
        return;
    }
    pCmdUI->SetText(MenuText(0));
    pCmdUI->Enable(true);
    const QList<QAction*> after = menu->actions();
    const qsizetype at = after.indexOf(placeholder) + 1;
    // Each new item goes in before this same action, which keeps them in list order; null appends
    // them at the menu's end.
    QAction* before = at < after.size() ? after[at] : nullptr;
    for (int k = 1; k < GetCount() && ID_FILE_MRU_FILE1 + k <= ID_FILE_MRU_FILE16; ++k) {
        QAction* item = pCmdUI->m_pFrame->CreateCommandAction(ID_FILE_MRU_FILE1 + k, MenuText(k));
        menu->insertAction(before, item);
    }
}
