#pragma once
// tcstool export --format webdataset: tar shards (POSIX tar, written by libarchive) of a fixed
// number of samples, shard-000000.tar, shard-000001.tar, ..., each sample as KEY.png, KEY.txt
// (the label in UTF-8) and KEY.json (its metadata) side by side; and shards.txt, a line for each
// shard with its name and its number of samples. KEY is the file's title and the record number
// ("hwdb-000012"). Each shard is written whole or not at all (CSafeFile); an export that fails or
// is interrupted removes the shards it wrote, and shards.txt is written last.

#include "SampleSink.h"

#include "SafeWrite.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <vector>

struct archive;
struct archive_entry;

namespace tool {

/// "shard-000000.tar" for shard 0.
QString ShardName(long long shard);

/// The titles that keys begin with, one for each file (named as messages show them): the name
/// without folder and extension, its dots made underscores (a reader of shards takes everything
/// after the first dot of a member's name as its kind), made unique across the files.
QStringList KeyTitles(const QStringList& shownNames);

class CTarShardSink : public CSampleSink {
public:
    /// folder: opened and prepared (empty, or cleared with --force).
    CTarShardSink(
        std::shared_ptr<const CWriteFolder> folder, long long shardSize, const CFileIdentities& inputs);
    ~CTarShardSink() override;

    QString SampleKey(long long position, const QString& title, long long record) const override;
    QString ImageName(const QString& key) const override;
    void Add(std::span<const CSinkSample> samples) override;
    void Commit() override;
    void Abandon() noexcept override;
    QString Name() const override { return m_folder->Path(); }

private:
    void StartShard();
    void EndShard();
    void AddMember(const std::string& name, std::string_view bytes);
    /// Throws what the writer met: the safe file's failure, or libarchive's message.
    [[noreturn]] void Fail();
    static long WriteToFile(struct archive*, void* self, const void* data, size_t size);
    void FreeArchive() noexcept;

    const std::shared_ptr<const CWriteFolder> m_folder;
    const long long m_shardSize;
    const CFileIdentities m_inputs;
    std::unique_ptr<CSafeFile> m_file; // the shard being written
    struct archive* m_archive = nullptr;
    struct archive_entry* m_entry = nullptr;
    std::exception_ptr m_writeFailure;
    long long m_inShard = 0;
    std::vector<long long> m_counts; // the samples of each shard written whole
    bool m_done = false;
};

} // namespace tool
