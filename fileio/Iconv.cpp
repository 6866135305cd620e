/*
 * Wraps one iconv descriptor for ConvertAll, whose loop relies on each step reporting how far it
 * got and why it stopped.
 */
#include "Iconv.h"

#include <cerrno>
#include <iconv.h>

namespace {
// iconv_open signals failure with this value, not with null.
const iconv_t kNotOpen = reinterpret_cast<iconv_t>(-1);
}

CIconv::CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) { }

CIconv::~CIconv()
{
    if (IsOpen())
        iconv_close(static_cast<iconv_t>(m_cd));
}

bool CIconv::IsOpen() const { return static_cast<iconv_t>(m_cd) != kNotOpen; }

CIconv::CStep CIconv::Convert(const char* in, size_t length, char* out, size_t room) const
{
    char* inPtr = const_cast<char*>(in); // iconv's interface; the input is only read
    size_t inLeft = length;
    char* outPtr = out;
    size_t outLeft = room;
    const size_t result = iconv(static_cast<iconv_t>(m_cd), &inPtr, &inLeft, &outPtr, &outLeft);
    CStep step;
    // iconv updates the counts even when it stops early: 10 bytes in with 4 left gives 6 consumed.
    step.consumed = length - inLeft;
    step.produced = room - outLeft;
    if (result == static_cast<size_t>(-1)) {
        const int error = errno;
        // EILSEQ is an invalid sequence, EINVAL one cut off at the input's end; both stop at its
        // first byte, where `skip` takes over.
        step.stop = error == E2BIG               ? CStep::Stop::OutputFull
            : error == EILSEQ || error == EINVAL ? CStep::Stop::Unconvertible
                                                 : CStep::Stop::Failed;
    }
    return step;
}

void CIconv::Reset() const { iconv(static_cast<iconv_t>(m_cd), nullptr, nullptr, nullptr, nullptr); }

int CIconv::SaveErrno() { return errno; }

void CIconv::RestoreErrno(int saved) { errno = saved; }
