#pragma once
// Where tcstool export puts its samples: a folder of PNG files with samples.jsonl
// (CPngFolderSink), an LMDB database (CLmdbSink) or tar shards (CTarShardSink). Worker threads
// encode each sample and ask the sink for the sample's key and image name, and a sink that keeps
// its images apart writes them there; the reading thread hands the encoded samples over in
// export order, a batch at a time. Nothing the sink writes is in place until Commit; a sink
// destroyed before that removes what it wrote (a folder's PNG files, each whole, stay).

#include <QString>

#include <memory>
#include <span>
#include <string_view>

class CWriteFolder;

namespace tool {

/// Where the samples of one TCS file go, and how their metadata names them.
struct CExportTarget {
    /// The folder of its PNG files, opened once; kept open by the batches that write into it.
    /// None when the samples go into one container.
    std::shared_ptr<const CWriteFolder> folder;
    QString file; ///< the "file" field of its lines; none when empty
    /// What its samples' keys begin with: the file's title in a container (KeyTitles), the
    /// folder of its PNG files under the output folder ("title/"), or nothing.
    QString title;
};

/// One encoded sample, in export order.
struct CSinkSample {
    long long position = 0; ///< from 1, in the order of export
    std::string_view key; ///< UTF-8, as SampleKey gave it
    std::string_view png; ///< the encoded image; empty when the sink wrote it, or there is none
    std::string_view label; ///< the label as shown, in UTF-8
    std::string_view json; ///< the sample's JSON object, as a line of samples.jsonl holds it
};

class CSampleSink {
public:
    virtual ~CSampleSink() = default;
    /// The key of the sample at `position` (from 1) of record `record` of the file whose title
    /// is `title`. Called on worker threads.
    virtual QString SampleKey(long long position, const QString& title, long long record) const = 0;
    /// What the sample's metadata names its image by. Called on worker threads.
    virtual QString ImageName(const QString& key) const = 0;
    /// A sink whose images are files of their own writes the encoded image of the sample of
    /// record `record` of `target` here, on the worker thread that encoded it, and returns true;
    /// the image is then not handed over. Others return false.
    virtual bool WriteImage(const CExportTarget& target, long long record, std::string_view png) const
    {
        (void)target;
        (void)record;
        (void)png;
        return false;
    }
    /// True when a sample without pixels is handed over too, with no image (a folder's
    /// samples.jsonl lists it); otherwise it is left out.
    virtual bool TakesSamplesWithoutPixels() const { return false; }
    /// Adds samples that follow on from those added before. A failure throws.
    virtual void Add(std::span<const CSinkSample> samples) = 0;
    /// Makes the output whole and puts it in place under its name. A failure throws.
    virtual void Commit() = 0;
    /// Removes what was written; the name holds what it held before.
    virtual void Abandon() noexcept = 0;
    /// The output's name, for messages.
    virtual QString Name() const = 0;
};

} // namespace tool
