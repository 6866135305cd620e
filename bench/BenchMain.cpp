// quorlin-bench DATA_DIR [reader|draw|export|grid|navigation|making|curation|hostile|serve|eval|python]: runs every measure (or one
// group) on its input files in DATA_DIR, writing those that are missing first (bench/Inputs.cpp).
#include "Inputs.h"
#include "Measures.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

// Runs the chosen groups one after another in this process and adds up the missed targets they
// return. The exit status tells three outcomes apart: 0 when no target was missed, 1 when at least
// one was, 2 for wrong usage or an exception, which also skips the groups still to come.
int main(int argc, char** argv)
{
    try {
        // Tested before the count of arguments, since the switch would otherwise pass for DATA_DIR
        // and its operand for a group.
        if (argc == 3 && !std::strcmp(argv[1], "--memory-probe"))
            return bench::MemoryProbe(argv[2]);
        if (argc != 2 && argc != 3) {
            std::fputs(
                "usage: quorlin-bench DATA_DIR [reader|draw|export|grid|navigation|making|curation|hostile|serve|eval|python]\n",
                stderr);
            return 2;
        }
        const std::string dir = argv[1];
        // Not told which group was asked for, so a run of one group prepares the same inputs as a
        // full run.
        const bench::Files files = bench::MakeInputs(dir, MAKE_TCS_PATH);
        // Labels need fonts, which need a GUI application; no display is needed.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Qt picks its platform in this constructor, so the variable has to be set by now.
        QGuiApplication app(argc, argv);
        constexpr int kRepetitions = 5;
        // Stays empty when only DATA_DIR is given, which lets every test below pass.
        const std::string only = argc == 3 ? argv[2] : "";
        int misses = 0;
        if (only.empty() || only == "reader")
            misses += bench::ReaderMeasures(files, kRepetitions);
        if (only.empty() || only == "draw")
            misses += bench::DrawMeasures(files, kRepetitions);
        if (only.empty() || only == "export")
            misses += bench::ExportMeasures(files, kRepetitions);
        if (only.empty() || only == "grid")
            misses += bench::GridMeasures(files, kRepetitions);
        if (only.empty() || only == "navigation")
            misses += bench::NavigationMeasures(files, kRepetitions);
        if (only.empty() || only == "making")
            misses += bench::MakingMeasures(files, kRepetitions);
        if (only.empty() || only == "curation")
            misses += bench::CurationMeasures(files, kRepetitions);
        if (only.empty() || only == "hostile")
            misses += bench::HostileMeasures(files);
        if (only.empty() || only == "serve")
            misses += bench::ServeMeasures(files);
        if (only.empty() || only == "eval")
            misses += bench::EvalMeasures(files, kRepetitions);
#ifdef QUORLIN_PYTHON
        if (only.empty() || only == "python")
            misses += bench::PythonMeasures(files);
#endif
        std::printf("%s\n", misses ? "some measures MISS their target" : "all measures PASS");
        // The count itself would not do as a status: a parent sees only the low eight bits, so 256
        // misses would read as 0.
        return misses ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorlin-bench: %s\n", e.what());
        return 2;
    }
}
