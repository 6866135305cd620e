// quorlin-bench DATA_DIR: runs every measure on the files that `make bench` wrote into DATA_DIR.
#include "bench/Measures.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv)
{
    try {
        if (argc == 3 && !std::strcmp(argv[1], "--memory-probe"))
            return bench::MemoryProbe(argv[2]);
        if (argc != 2) {
            std::fputs("usage: quorlin-bench DATA_DIR\n", stderr);
            return 2;
        }
        const std::string dir = argv[1];
        const bench::Files files{dir, dir + "/big.tcs", dir + "/small.tcs", dir + "/pages.tcs"};
        constexpr int kRepetitions = 5;
        int misses = bench::ReaderMeasures(files, kRepetitions);
        std::printf("%s\n", misses ? "some measures MISS their target" : "all measures PASS");
        return misses ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorlin-bench: %s\n", e.what());
        return 2;
    }
}
