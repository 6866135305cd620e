// libFuzzer target: any bytes, read as a TCS file by the viewer's reader, paged through to the
// end and back. Every pixel, label and line held is touched, so the sanitizers see any read
// outside what the reader allocated.
#include "view/LabelText.h"
#include "view/PageReader.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void CheckPage(const CPageReader& r)
{
    if (r.m_nSamples < 0 || r.m_nSamples > r.m_nSamplesPerPage)
        std::abort();
    unsigned sum = 0;
    for (int k = 0; k < r.m_nSamples; ++k) {
        if (r.m_nWidth[k] < 0 || r.m_nHeight[k] < 0 || !r.m_pImage[k] != r.m_bSkipPixels)
            std::abort();
        const size_t bytes =
            r.m_bSkipPixels ? 0 : static_cast<size_t>(r.m_nWidth[k]) * static_cast<size_t>(r.m_nHeight[k]);
        for (size_t b = 0; b < bytes; ++b)
            sum += r.m_pImage[k][b];
        if (r.m_label[k][CPageReader::kLabelBytes - 1] != 0)
            std::abort();
        sum += static_cast<unsigned>(LabelToText(r.m_label[k], CPageReader::kLabelBytes).size());
        const int held =
            r.m_nLineCount[k] < CPageReader::kMaxLines ? r.m_nLineCount[k] : CPageReader::kMaxLines;
        for (int j = 0; j < held; ++j)
            if (r.m_line[k][j].x1 < 0 || r.m_line[k][j].x1 > 65535)
                std::abort();
    }
    // Keep the sum alive.
    static volatile unsigned sink;
    sink = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("tcs", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);

    // Every other input is read the way tcstool info reads, passing over the pixels.
    CPageReader reader;
    reader.m_bSkipPixels = size % 2 == 1;
    if (!reader.OpenTcsFile(path))
        return 0;
    CheckPage(reader);
    for (int steps = 0; reader.m_nSamples > 0 && steps < 1000; ++steps) {
        reader.ReadPage();
        CheckPage(reader);
    }
    for (int k = 0; k < 3; ++k) {
        reader.ReadPreviousPage();
        CheckPage(reader);
    }
    return 0;
}
