#pragma once
// The groups of measures that `make bench` runs, and the files they use.
#include <string>

namespace bench {

struct Files {
    std::string dir;
    std::string big; ///< at least 1 GiB of realistic strings
    std::string small; ///< 1 MiB of the same kind
    std::string pages; ///< more than 10000 pages of small strings
    std::string wide; ///< pages of five 2000 x 300 strings
    std::string smallStrings; ///< 30000 samples of about 80 x 50 pixels
    int smallSamples = 30000;
    std::string render; ///< 120 pages of realistic strings
    std::string hostile; ///< one sample of the largest size, 32767 x 32767
    std::string labels; ///< 1,000,000 small samples whose labels eval is measured on
    std::string labelsSome; ///< the first 100,000 of the same kind, for the Python script
    std::string smallGiB; ///< 1 GiB of small samples (272,500 of about 80 x 50 pixels)
    std::string million; ///< 1,000,000 samples of about 80 x 50 pixels (about 3.7 GiB), for serve
};

/// Each returns the number of measures that missed their target.
int ReaderMeasures(const Files& files, int repetitions);
int DrawMeasures(const Files& files, int repetitions);
int ExportMeasures(const Files& files, int repetitions);
int NavigationMeasures(const Files& files, int repetitions);
/// A grid page of 100 samples turned, against one frame at 60 Hz; its drawing against plain Qt.
int GridMeasures(const Files& files, int repetitions);
/// What one sample of the largest size costs each tcstool command, time and peak memory.
int HostileMeasures(const Files& files);
/// tcstool cat, split and select against cp, and their peak memory.
int MakingMeasures(const Files& files, int repetitions);
/// tcstool eval of a million predictions against its budget and a plain Python script.
int EvalMeasures(const Files& files, int repetitions);
/// cat with and without its sources file and with checksums (against sha256sum), and apply of
/// 10,000 changes against cat.
int CurationMeasures(const Files& files, int repetitions);
/// The Python package against plain reading and a numpy parser (bench/python_bench.py).
int PythonMeasures(const Files& files);
int ServeMeasures(const Files& files);

/// Child-process entry point: opens the file, pages through it and prints the resident memory
/// after the open, the peak, and the largest page's pixel bytes.
int MemoryProbe(const std::string& path);

} // namespace bench
