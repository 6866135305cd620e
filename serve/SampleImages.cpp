/*
 * Reads single records and whole pages of TCS files back from the disk and encodes them as PNG
 * bytes. The readers and the encoder are thread_local, so calls on different threads share none of
 * them and take no lock here. A picture that cannot be made comes back as an empty array, a record
 * that cannot be read as nullopt.
 */
#include "SampleImages.h"

#include "PagePng.h"
#include "PngEncoder.h"

#include "PagePicture.h"

#include <QImage>

#include <map>
#include <memory>

namespace serve {

namespace {

/// This thread's reader of the file: opened once, then one seek and one read a record.
CPageReader* ReaderOf(const QString& path)
{
    // A failed open leaves a null entry behind, so the next call for that path tries again. An
    // opened reader stays until its thread ends.
    thread_local std::map<QString, std::unique_ptr<CPageReader>> readers;
    auto& reader = readers[path];
    if (!reader) {
        auto made = std::make_unique<CPageReader>();
        if (!made->OpenTcsFileHeader(path))
            return nullptr;
        reader = std::move(made);
    }
    return reader.get();
}

CPngEncoder& ThreadEncoder()
{
    thread_local CPngEncoder encoder;
    return encoder;
}

// Copies the bytes out, because the thread's next picture uses the same encoder.
QByteArray EncodedBytes(const CPngEncoder& encoder)
{
    return QByteArray(reinterpret_cast<const char*>(encoder.Data()), static_cast<qsizetype>(encoder.Size()));
}

} // namespace

std::optional<CTcsSample> ReadServedSample(const QString& path, const CServedSample& sample)
{
    CPageReader* reader = ReaderOf(path);
    if (!reader || !reader->ReadRecordAt(sample.nOffset, sample.nRecord, sample.nSize))
        return std::nullopt;
    return CTcsSample(reader->Sample(0));
}

std::optional<CSha256> ServedRecordSha256(const QString& path, const CServedSample& sample)
{
    CPageReader* reader = ReaderOf(path);
    if (!reader)
        return std::nullopt;
    // A read error becomes nullopt here, so callers need no handler of their own.
    try {
        return Sha256OfFileBytes(reader->m_file, sample.nOffset, sample.nSize);
    } catch (const CFileException&) {
        return std::nullopt;
    }
}

QByteArray GrayImagePng(const CSampleRef& sample)
{
    CPngEncoder& encoder = ThreadEncoder();
    // The last argument is the distance between rows: it equals the width, as the rows follow one
    // another without padding.
    if (sample.pixels.empty() ||
        !encoder.EncodeGray(sample.pixels.data(), sample.nWidth, sample.nHeight, static_cast<size_t>(sample.nWidth)))
        return QByteArray();
    return EncodedBytes(encoder);
}

QByteArray DrawnSamplePng(const CSampleRef& sample, const QString& title)
{
    const QImage image = DrawnOnWhite(std::span<const CSampleRef>(&sample, 1), title);
    if (image.isNull())
        return QByteArray();
    CPngEncoder& encoder = ThreadEncoder();
    if (!encoder.Encode(image))
        return QByteArray();
    return EncodedBytes(encoder);
}

QByteArray PagePng(const QString& path, const std::vector<uint64_t>& pageStarts, int64_t page)
{
    // With 3 page starts, pages 1 to 3 pass and 0 or 4 give an empty array. The INT32_MAX test
    // keeps the cast below from changing the number.
    if (page < 1 || page > static_cast<int64_t>(pageStarts.size()) || page > INT32_MAX)
        return QByteArray();
    // A reader of its own for pages: the one for records leaves its page state alone, this one
    // goes straight to a page through the starts the index found.
    thread_local std::map<QString, std::unique_ptr<CPageReader>> readers;
    auto& reader = readers[path];
    if (!reader) {
        auto made = std::make_unique<CPageReader>();
        if (!made->OpenTcsFileHeader(path))
            return QByteArray();
        reader = std::move(made);
    }
    reader->InstallPageStarts(pageStarts);
    if (!reader->ReadPageAt(static_cast<int32_t>(page)) || reader->m_nSamples == 0)
        return QByteArray();
    // The PNG arrives in pieces; when writing fails midway, the pieces gathered so far are thrown
    // away.
    QByteArray png;
    if (!WritePagePng(*reader, [&png](const char* data, size_t size) { png.append(data, static_cast<qsizetype>(size)); }))
        return QByteArray();
    return png;
}

} // namespace serve
