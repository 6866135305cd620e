#pragma once
// tcstool export --format lmdb: one LMDB environment (a folder holding data.mdb and lock.mdb) in
// the convention text-recognition training code reads: image-%09d the PNG, label-%09d the label
// in UTF-8, num-samples the count as decimal text, indices from 1; and meta-%09d the sample's
// JSON object, which readers that do not know it pass over. The environment is written in a
// hidden folder beside the target (".NAME.XXXXXX.part") and renamed into place once whole, so an
// export that fails or is interrupted leaves no database; into a folder that cannot be renamed
// (a mount point, "."), the hidden folder is made inside it and the environment's files are
// moved into place. The map grows as the data does.

#include "SampleSink.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct MDB_env;
class CFileIdentities;

namespace tool {

class CLmdbSink : public CSampleSink {
public:
    /// Checks the target and opens the temporary environment beside it. Null after reporting a
    /// usage error: the name is a link, or holds something other than a folder that is empty or
    /// (with `force`) holds an earlier database only, or a file of it is being read. A system
    /// failure throws CFileWriteException.
    static std::unique_ptr<CLmdbSink> Create(const QString& path, bool force, const CFileIdentities& inputs);
    ~CLmdbSink() override;

    QString SampleKey(long long position, const QString& title, long long record) const override;
    QString ImageName(const QString& key) const override;
    void Add(std::span<const CSinkSample> samples) override;
    void Commit() override;
    void Abandon() noexcept override;
    QString Name() const override { return m_path; }

private:
    enum class Target {
        Missing,
        EmptyFolder,
        EarlierDatabase,
        // A folder that cannot be renamed (a mount point, "."): the environment is written in a
        // temporary folder inside it, and its files moved into it once whole.
        InsideEmptyFolder,
        InsideEarlierDatabase,
    };
    bool Inside() const
    {
        return m_target == Target::InsideEmptyFolder || m_target == Target::InsideEarlierDatabase;
    }
    /// Moves the files of the whole environment into the target folder (Inside()).
    void MoveFilesIn();
    CLmdbSink(const QString& path, Target target);
    void Open();
    /// Writes the pairs of `samples` (and num-samples when `count` is given) in one transaction,
    /// growing the map and starting again when it is full.
    void WriteTransaction(std::span<const CSinkSample> samples, long long count);
    void CloseEnvironment() noexcept;
    void RemoveTemporary() noexcept;
    /// The system's cause of a write that LMDB tells as an input/output error: EFBIG or ENOSPC
    /// when one more page cannot be written either, else EIO.
    int CauseOfFailedWrite() const noexcept;
    [[noreturn]] void Fail(int code) const;

    const QString m_path;
    const QByteArray m_native;
    const Target m_target;
    QByteArray m_temporary; // the folder being written, beside the target
    MDB_env* m_env = nullptr;
    unsigned m_dbi = 0;
    size_t m_mapSize = 0;
    long long m_count = 0;
    bool m_done = false;
};

} // namespace tool
