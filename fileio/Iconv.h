#pragma once
// glibc's iconv for one pair of encodings. It converts as far as it can and says where it
// stopped; what a byte that cannot be converted becomes is the caller's choice (a file name
// keeps it escaped, a label shows a replacement character). A descriptor keeps state between
// calls: one CIconv a thread.

#include <cstddef>

class CIconv {
public:
    /// A converter from `from` to `to` (iconv_open's names); IsOpen() false when the system has
    /// none for the pair.
    CIconv(const char* to, const char* from);
    ~CIconv();
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    bool IsOpen() const;

    /// Converts `length` bytes. The converted bytes are handed to `emit(const char*, size_t)` as
    /// they come, whole characters of the target encoding each time. At bytes that cannot be
    /// converted, or a character cut off at the end, `skip(const char* at, size_t left)` is
    /// called: it adds what stands for them and returns how many bytes to pass over (at least
    /// one). Stops at any other failure. Needs IsOpen(). errno is left as it was: names are
    /// decoded while a failure is reported, between the failed call and the reading of errno.
    template <typename Emit, typename Skip>
    void ConvertAll(const char* in, size_t length, Emit&& emit, Skip&& skip) const
    {
        const int savedErrno = SaveErrno();
        Reset();
        alignas(char32_t) char out[1024]; // whole UTF-16 and UTF-32 units
        while (length > 0) {
            const CStep step = Convert(in, length, out, sizeof out);
            emit(static_cast<const char*>(out), step.produced);
            in += step.consumed;
            length -= step.consumed;
            if (step.stop == CStep::Stop::Unconvertible && length > 0) {
                const size_t passed = skip(in, length);
                const size_t skipped = passed == 0 ? 1 : passed < length ? passed : length;
                in += skipped;
                length -= skipped;
                Reset();
            } else if (step.stop == CStep::Stop::Failed) {
                break;
            }
        }
        RestoreErrno(savedErrno);
    }

private:
    struct CStep {
        enum class Stop { None, OutputFull, Unconvertible, Failed };
        size_t consumed = 0;
        size_t produced = 0;
        Stop stop = Stop::None;
    };
    /// One call of iconv: as much of `in` as fits into `out`.
    CStep Convert(const char* in, size_t length, char* out, size_t room) const;
    /// Back to the initial shift state.
    void Reset() const;
    static int SaveErrno();
    static void RestoreErrno(int saved);

    void* m_cd;
};
