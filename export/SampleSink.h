#pragma once
// Where tcstool export puts its samples when they go into one container rather than a folder of
// PNG files: an LMDB database or tar shards. Worker threads encode each sample and ask the sink
// for the sample's key and image name; the reading thread hands the encoded samples over in
// export order, a batch at a time. Nothing the sink writes is in place until Commit; a sink
// destroyed before that removes what it wrote.

#include <QString>

#include <span>
#include <string_view>

namespace tool {

/// One encoded sample, in export order.
struct CSinkSample {
    long long position = 0; ///< from 1, in the order of export
    std::string_view key; ///< UTF-8, as SampleKey gave it
    std::string_view png; ///< the encoded image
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
