/*
 * Drives a pixel-skipping page reader through a file and hands each page to a callback. Either
 * open call forgets that a header was read; the header is then read once, when first needed,
 * before page starts are installed or pages read.
 */
#include "ForwardPass.h"

#include <algorithm>
#include <climits>

CForwardPass::CForwardPass(Mode mode)
    : m_reader(CReaderMode{
          .bSkipPixels = true, .bForwardOnly = mode == Mode::ForwardOnly, .bReadsOnAtOnce = true})
{
}

bool CForwardPass::Open(const QString& path, CFileException* pError)
{
    m_bHeaderRead = false;
    m_reader.m_bFileOpen = m_reader.m_file.Open(path, CFile::modeRead, pError);
    return m_reader.m_bFileOpen;
}

bool CForwardPass::OpenDuplicate(const CFile& file, CFileException* pError)
{
    m_bHeaderRead = false;
    m_reader.m_bFileOpen = m_reader.m_file.OpenDuplicate(file, pError);
    return m_reader.m_bFileOpen;
}

void CForwardPass::ReadHeader()
{
    if (m_bHeaderRead)
        return;
    // The flag is set only after this returns, so a header read that throws is tried again.
    m_reader.ReadHeader();
    m_bHeaderRead = true;
}

void CForwardPass::InstallPageStarts(const std::vector<uint64_t>& pageStarts)
{
    ReadHeader();
    m_reader.InstallPageStarts(pageStarts);
}

bool CForwardPass::Run(const PageCallback& onPage, int64_t nFromPage)
{
    ReadHeader();
    const auto known = static_cast<int64_t>(std::min<size_t>(m_reader.m_pageStart.size(), INT32_MAX));
    // With 3 starts known, page 7 begins at 3 and page 0 at 1.
    if (known == 0 || !m_reader.ReadPageAt(static_cast<int32_t>(std::clamp<int64_t>(nFromPage, 1, known))))
        m_reader.ReadPage();
    for (; m_reader.m_nSamples > 0; m_reader.ReadPage()) {
        const bool goOn = onPage(m_reader);
        // Cleared even when the callback stops the pass, so no problem is handed over twice.
        m_reader.m_problems.clear();
        if (!goOn)
            return false;
    }
    return true;
}
