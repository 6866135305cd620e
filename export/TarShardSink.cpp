#include "TarShardSink.h"

#include "ExportFolder.h"
#include "InputFiles.h"

#include "FileName.h"
#include "Translation.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace tool {

QString ShardName(long long shard)
{
    return QStringLiteral("shard-%1.tar").arg(shard, 6, 10, QLatin1Char('0'));
}

QStringList KeyTitles(const QStringList& shownNames)
{
    // UniqueTitles takes the title from a file name: each name given as TITLE.tcs, its title's
    // dots already gone, so that two titles that differ only there are still told apart.
    QStringList names;
    names.reserve(shownNames.size());
    for (const QString& shown : shownNames) {
        const qsizetype slash = shown.lastIndexOf(QLatin1Char('/'));
        QString title = shown.mid(slash + 1);
        const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
        if (dot > 0)
            title.truncate(dot);
        title.replace(QLatin1Char('.'), QLatin1Char('_'));
        names << title + QStringLiteral(".tcs");
    }
    return UniqueTitles(names);
}

CTarShardSink::CTarShardSink(
    std::shared_ptr<const CWriteFolder> folder, long long shardSize, const CFileIdentities& inputs)
    : m_folder(std::move(folder)), m_shardSize(std::max(1LL, shardSize)), m_inputs(inputs)
{
}

CTarShardSink::~CTarShardSink()
{
    if (!m_done)
        Abandon();
}

QString CTarShardSink::SampleKey(long long, const QString& title, long long record) const
{
    // The record number has no '-', so the last '-' parts a key into a title and a record: keys
    // of different samples differ, as the titles of different files do.
    return QStringLiteral("%1-%2").arg(title).arg(record, 6, 10, QLatin1Char('0'));
}

QString CTarShardSink::ImageName(const QString& key) const { return key + QStringLiteral(".png"); }

long CTarShardSink::WriteToFile(struct archive*, void* self, const void* data, size_t size)
{
    auto* sink = static_cast<CTarShardSink*>(self);
    // No exception may pass through libarchive: it is kept and thrown once libarchive returns
    // (Check). libarchive is told every write succeeded: one that fails puts it in a state where
    // it no longer frees its buffers, and the shard is abandoned anyway.
    if (sink->m_writeFailure || !sink->m_file)
        return static_cast<long>(size);
    try {
        sink->m_file->Write(static_cast<const char*>(data), size);
    } catch (...) {
        sink->m_writeFailure = std::current_exception();
    }
    return static_cast<long>(size);
}

void CTarShardSink::StartShard()
{
    m_file =
        std::make_unique<CSafeFile>(*m_folder, ShardName(static_cast<long long>(m_counts.size())), m_inputs);
    m_archive = ::archive_write_new();
    m_entry = ::archive_entry_new();
    if (!m_archive || !m_entry)
        throw std::bad_alloc();
    // POSIX tar: plain ustar headers, with a pax header only for a name ustar cannot hold.
    if (::archive_write_set_format_pax_restricted(m_archive) != ARCHIVE_OK ||
        ::archive_write_open2(m_archive, this, nullptr, &CTarShardSink::WriteToFile, nullptr, nullptr) !=
            ARCHIVE_OK)
        Fail();
    m_inShard = 0;
}

void CTarShardSink::AddMember(const std::string& name, std::string_view bytes)
{
    ::archive_entry_clear(m_entry);
    ::archive_entry_set_pathname_utf8(m_entry, name.c_str());
    ::archive_entry_set_filetype(m_entry, AE_IFREG);
    ::archive_entry_set_perm(m_entry, 0644);
    ::archive_entry_set_size(m_entry, static_cast<la_int64_t>(bytes.size()));
    // Every member of the same time, so that the same export gives the same bytes.
    ::archive_entry_set_mtime(m_entry, 0, 0);
    if (::archive_write_header(m_archive, m_entry) != ARCHIVE_OK || m_writeFailure)
        Fail();
    if (!bytes.empty() &&
        (::archive_write_data(m_archive, bytes.data(), bytes.size()) !=
                static_cast<la_ssize_t>(bytes.size()) ||
            m_writeFailure))
        Fail();
}

void CTarShardSink::Add(std::span<const CSinkSample> samples)
{
    for (const CSinkSample& s : samples) {
        if (!m_archive)
            StartShard();
        const std::string key(s.key);
        AddMember(key + ".png", s.png);
        AddMember(key + ".txt", s.label);
        AddMember(key + ".json", s.json);
        if (++m_inShard == m_shardSize)
            EndShard();
    }
}

void CTarShardSink::EndShard()
{
    if (::archive_write_close(m_archive) != ARCHIVE_OK || m_writeFailure)
        Fail();
    FreeArchive();
    m_file->Commit();
    m_file.reset();
    m_counts.push_back(m_inShard);
}

void CTarShardSink::Commit()
{
    if (m_archive)
        EndShard();
    QByteArray list;
    for (size_t k = 0; k < m_counts.size(); ++k)
        list +=
            ShardName(static_cast<long long>(k)).toLatin1() + ' ' + QByteArray::number(m_counts[k]) + '\n';
    CSafeFile file(*m_folder, QString::fromLatin1(kShardListName), m_inputs);
    file.Write(list);
    file.Commit();
    m_done = true;
}

void CTarShardSink::Abandon() noexcept
{
    // The archive's last blocks go nowhere once the file is abandoned.
    if (m_file)
        m_file->Abandon();
    m_file.reset();
    FreeArchive();
    for (size_t k = 0; k < m_counts.size(); ++k)
        ::unlinkat(m_folder->Fd(), ShardName(static_cast<long long>(k)).toLatin1().constData(), 0);
    m_counts.clear();
    m_done = true;
}

void CTarShardSink::FreeArchive() noexcept
{
    if (m_archive)
        ::archive_write_free(m_archive); // closes it first, when it is open
    if (m_entry)
        ::archive_entry_free(m_entry);
    m_archive = nullptr;
    m_entry = nullptr;
}

void CTarShardSink::Fail()
{
    if (m_writeFailure)
        std::rethrow_exception(m_writeFailure);
    const char* message = m_archive ? ::archive_error_string(m_archive) : nullptr;
    throw std::runtime_error(Translate("TarShardSink", "cannot write %1: %2")
                                 .arg(DisplayFileName(m_file ? m_file->Target() : m_folder->Path()),
                                     QString::fromUtf8(message ? message : "libarchive failed"))
                                 .toStdString());
}

} // namespace tool
