/*
 * Folds a list of changes into one state for each record, keyed by file and then record number.
 * The constructor feeds its list through Add in order, so a later change overrides an earlier one,
 * and Records and Find read the result. The fold keeps indexes, so the caller's list must keep its
 * order.
 */
#include "ChangeFold.h"

CChangeFold::CChangeFold(std::span<const CChange> changes)
{
    for (size_t k = 0; k < changes.size(); ++k)
        Add(changes[k], k);
}

void CChangeFold::Add(const CChange& change, size_t index)
{
    auto [file, isNew] = m_files.try_emplace(change.file);
    if (isNew)
        m_order.append(change.file);
    CFoldedRecord& record = file->second[change.nRecord];
    record.changes.push_back(index);
    switch (change.op) {
    case CChangeOp::Drop:
        record.bDropped = true;
        break;
    case CChangeOp::Restore:
        record.bDropped = false;
        break;
    case CChangeOp::Relabel:
        record.label = change.label;
        break;
    case CChangeOp::Lines:
        // An empty list still sets the optional, so taking all lines away counts as a data change.
        record.lines = change.lines;
        break;
    case CChangeOp::Flag:
        record.flags.push_back(index);
        // Flags "blurred" then "cleared" leave this false, with both indexes kept.
        record.bFlagged = change.flag != QLatin1String(kClearedFlag);
        break;
    case CChangeOp::Note:
        record.notes.push_back(index);
        break;
    }
}

const CChangeFold::CRecords* CChangeFold::Records(const QString& file) const
{
    const auto found = m_files.find(file);
    return found == m_files.end() ? nullptr : &found->second;
}

const CFoldedRecord* CChangeFold::Find(const QString& file, int64_t record) const
{
    const CRecords* records = Records(file);
    if (!records)
        return nullptr;
    const auto found = records->find(record);
    return found == records->end() ? nullptr : &found->second;
}
