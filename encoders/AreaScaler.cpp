#include "AreaScaler.h"

#include <algorithm>
#include <new>

// Positions are counted in whole numbers: across, in 1/targetWidth of a source pixel, so that
// target column t covers [t x sourceWidth, (t + 1) x sourceWidth) and source column x covers
// [x x targetWidth, (x + 1) x targetWidth); down, the same with the heights. Every share is then
// exact, an image scaled to its own size comes out unchanged, and the results do not depend on
// rounding of fractions.

CAreaScaler::CAreaScaler(int32_t width, int32_t height, QSize target)
    : m_sourceWidth(width), m_sourceHeight(height), m_targetWidth(target.width()),
      m_targetHeight(target.height()), m_target(target, QImage::Format_Grayscale8),
      m_rowSums(static_cast<size_t>(std::max(0, m_targetWidth)))
{
    if (m_target.isNull())
        throw std::bad_alloc();
    m_target.fill(255);
}

void CAreaScaler::AddRow(const unsigned char* row)
{
    if (m_nextRow >= m_sourceHeight)
        return;
    const int64_t sw = m_sourceWidth;
    const int64_t tw = m_targetWidth;
    for (int64_t t = 0; t < tw; ++t) {
        const int64_t begin = t * sw;
        const int64_t end = begin + sw;
        const int64_t first = begin / tw;
        const int64_t last = (end - 1) / tw;
        int64_t sum = 0;
        if (first == last) {
            sum = sw * row[first];
        } else {
            sum = ((first + 1) * tw - begin) * row[first] + (end - last * tw) * row[last];
            int64_t inner = 0;
            for (int64_t x = first + 1; x < last; ++x)
                inner += row[x];
            sum += inner * tw;
        }
        m_rowSums[static_cast<size_t>(t)] = sum;
    }

    // The target rows this source row lies in, and the share of it in each.
    const int64_t sh = m_sourceHeight;
    const int64_t th = m_targetHeight;
    const int64_t top = m_nextRow * th;
    const int64_t bottom = top + th;
    const auto lastRow = static_cast<int32_t>((bottom - 1) / sh);
    for (int32_t r = static_cast<int32_t>(top / sh); r <= lastRow; ++r) {
        const int64_t share = std::min(bottom, (r + 1) * sh) - std::max(top, r * sh);
        while (m_firstOpenRow + static_cast<int32_t>(m_openRows.size()) <= r)
            m_openRows.emplace_back(static_cast<size_t>(m_targetWidth), 0);
        std::vector<int64_t>& sums = m_openRows[static_cast<size_t>(r - m_firstOpenRow)];
        for (size_t t = 0; t < sums.size(); ++t)
            sums[t] += share * m_rowSums[t];
    }
    ++m_nextRow;
    // The rows that end with this source row are complete.
    while (!m_openRows.empty() && (m_firstOpenRow + 1) * sh <= m_nextRow * th) {
        FinishRow(m_firstOpenRow);
        m_openRows.pop_front();
        ++m_firstOpenRow;
    }
}

void CAreaScaler::FinishRow(int32_t row)
{
    // Each target pixel covers sourceWidth x sourceHeight units of area.
    const int64_t area = static_cast<int64_t>(m_sourceWidth) * m_sourceHeight;
    const std::vector<int64_t>& sums = m_openRows.front();
    uchar* out = m_target.scanLine(row);
    for (size_t t = 0; t < sums.size(); ++t)
        out[t] = static_cast<uchar>(std::clamp<int64_t>((sums[t] + area / 2) / area, 0, 255));
}

QImage CAreaScaler::Take() { return std::move(m_target); }
