/*
 * Fills a Files with the path of each benchmark input and runs make-tcs for those that are absent
 * or empty. MakeInputs walks a table that pairs a member of Files with a file name and the
 * generator's arguments, then sees to the cluster folder. A file that is already there is kept
 * without a look inside, so changed arguments take effect only once the old file is deleted.
 */
#include "Inputs.h"

#include "Harness.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

// Used both for the generator's --count and for Files::smallSamples, so the two agree.
constexpr int kSmallSamples = 30000;
constexpr int kClusterFiles = 500;

/// One input: where Files keeps its path, its name in the data folder and what make-tcs is
/// told to write.
struct Input {
    // A pointer to member, so one loop can set a different field of Files for each row.
    std::string Files::*path;
    const char* name;
    std::vector<std::string> makeTcs;
};

const std::vector<Input>& InputList()
{
    static const std::vector<Input> inputs = {
        {&Files::big, "big.tcs", {"bench", "--mib", "1024"}},
        {&Files::small, "small.tcs", {"bench", "--mib", "1"}},
        {&Files::pages, "pages.tcs", {"pages", "--pages", "10100"}},
        {&Files::wide, "wide.tcs", {"wide", "--pages", "8"}},
        {&Files::smallStrings, "small-samples.tcs", {"small", "--count", std::to_string(kSmallSamples)}},
        {&Files::render, "render.tcs", {"bench", "--mib", "128"}},
        {&Files::hostile, "hostile.tcs", {"hostile"}},
        {&Files::labels, "labels.tcs", {"labels", "--count", "1000000"}},
        {&Files::labelsSome, "labels-100k.tcs", {"labels", "--count", "100000"}},
        {&Files::smallGiB, "small-1g.tcs", {"small", "--count", "272500"}},
        {&Files::million, "million.tcs", {"small", "--count", "1000000"}},
    };
    return inputs;
}

bool Present(const std::string& path)
{
    // On failure file_size returns the largest uintmax_t, which is above 0, so the error code has
    // to be tested too.
    std::error_code error;
    return std::filesystem::file_size(path, error) > 0 && !error;
}

/// Runs make-tcs KIND PATH ARGUMENTS... unless the file is there already.
void Make(const std::string& makeTcs, const std::string& path, const std::vector<std::string>& what)
{
    if (Present(path))
        return;
    std::fprintf(stderr, "quorlin-bench: writing %s\n", path.c_str());
    // The path goes right after the kind: {"bench", "--mib", "1"} becomes bench PATH --mib 1.
    std::vector<std::string> arguments{what.front(), path};
    arguments.insert(arguments.end(), what.begin() + 1, what.end());
    if (RunProgram(makeTcs, arguments, "") != 0)
        throw std::runtime_error("make-tcs could not write " + path);
}

} // namespace

Files MakeInputs(const std::string& dir, const std::string& makeTcs)
{
    std::filesystem::create_directories(dir + "/cluster");
    Files files;
    files.dir = dir;
    files.smallSamples = kSmallSamples;
    for (const Input& input : InputList()) {
        files.*input.path = dir + "/" + input.name;
        Make(makeTcs, files.*input.path, input.makeTcs);
    }
    // The cluster measures read 500 copies of one file of small samples.
    char last[32];
    std::snprintf(last, sizeof last, "/cluster/part-%03d.tcs", kClusterFiles - 1);
    // Copies are made in ascending order, so part-499, the last one, stands for the whole set.
    if (!Present(dir + last)) {
        const std::string first = dir + "/cluster/part-000.tcs";
        Make(makeTcs, first, {"small", "--count", "545"});
        for (int k = 1; k < kClusterFiles; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "/cluster/part-%03d.tcs", k);
            if (RunProgram("/bin/cp", {first, dir + name}, "") != 0)
                throw std::runtime_error("could not copy " + first);
        }
    }
    return files;
}

} // namespace bench
