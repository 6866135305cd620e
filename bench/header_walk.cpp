// header-walk FILE: what tcstool info counts (records, pages, those without pixels, the ranges
// of width and height), from a walk over the record heads alone: the baseline of info.
#include "HeaderWalk.h"

#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: header-walk FILE\n", stderr);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    long long empty = 0;
    int minWidth = INT_MAX, maxWidth = 0, minHeight = INT_MAX, maxHeight = 0;
    const long long records = bench::WalkRecordHeads(fd, static_cast<uint64_t>(st.st_size), [&](const bench::RecordHead& r) {
        if (r.width == 0 || r.height == 0) {
            ++empty;
            return true;
        }
        minWidth = std::min<int>(minWidth, r.width);
        maxWidth = std::max<int>(maxWidth, r.width);
        minHeight = std::min<int>(minHeight, r.height);
        maxHeight = std::max<int>(maxHeight, r.height);
        return true;
    });
    std::printf("Records: %lld\nEmpty: %lld\nPages: %lld\nWidth: %d to %d\nHeight: %d to %d\n", records, empty,
        (records + 4) / 5, minWidth, maxWidth, minHeight, maxHeight);
    return 0;
}
