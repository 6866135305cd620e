#pragma once
// Files of very large samples that take no room on the disk, and tcstool run in a memory too
// small to hold them, for the tests of what such a file costs.
#include "support/RunTool.h"
#include "support/TcsBytes.h"

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUORLIN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORLIN_TEST_ASAN 1
#endif
#endif

/// AddressSanitizer reserves terabytes of address space for itself: a program built with it
/// cannot run under an address-space limit at all.
#ifdef QUORLIN_TEST_ASAN
constexpr bool kAddressSpaceLimitsWork = false;
#else
constexpr bool kAddressSpaceLimitsWork = true;
#endif

/// Writes `samples` records of width x height black pixels, no lines, label "12": the header and each
/// record's fields are written, the pixels are left as holes, so a file of gigabytes takes no room. False
/// when it cannot be written.
inline bool SaveBlackSamples(const std::string& path, int16_t width, int16_t height, int samples)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    tcs::Writer header;
    header.Header(40);
    bool written =
        ::write(fd, header.bytes.data(), header.bytes.size()) == static_cast<ssize_t>(header.bytes.size());
    off_t offset = static_cast<off_t>(header.bytes.size());
    for (int k = 0; k < samples && written; ++k) {
        tcs::Record r = tcs::MakeRecord(0, 0, "12");
        r.width = width;
        r.height = height;
        tcs::Writer fields;
        fields.Add(r);
        written = ::pwrite(fd, fields.bytes.data(), fields.bytes.size(), offset) ==
            static_cast<ssize_t>(fields.bytes.size());
        offset += static_cast<off_t>(fields.bytes.size()) + static_cast<off_t>(width) * height;
    }
    written = written && ::ftruncate(fd, offset) == 0;
    return ::close(fd) == 0 && written;
}

/// The address-space limit that the child of RunProgramBytes(..., LimitChildAddressSpace) runs
/// under: an allocation past it fails, as when the memory runs out.
inline rlim_t g_childAddressSpaceLimit = RLIM_INFINITY;
inline void LimitChildAddressSpace()
{
    const rlimit limit{g_childAddressSpaceLimit, g_childAddressSpaceLimit};
    ::setrlimit(RLIMIT_AS, &limit);
}

/// Runs tcstool with the arguments under an address-space limit.
inline ToolRun TcstoolWithin(rlim_t bytes, const QList<QByteArray>& arguments)
{
    g_childAddressSpaceLimit = bytes;
    return RunProgramBytes(TCSTOOL_PATH, arguments, LimitChildAddressSpace);
}

/// The smallest limit (to 4 MiB) under which succeeds(limit) is true, searched up to `most`.
inline rlim_t SmallestWorkingLimit(const std::function<bool(rlim_t)>& succeeds, rlim_t most = rlim_t{4} << 30)
{
    constexpr rlim_t kStep = rlim_t{4} << 20;
    rlim_t failing = 0;
    rlim_t working = most;
    while (working - failing > kStep) {
        const rlim_t middle = failing + (working - failing) / 2;
        (succeeds(middle) ? working : failing) = middle;
    }
    return working;
}
