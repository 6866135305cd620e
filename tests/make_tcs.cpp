// make-tcs: writes TCS files for the demo, the fuzzer's seed corpus and the benchmarks.
//
//   make-tcs demo OUT.tcs                    a few pages of handwriting-like strings
//   make-tcs bench OUT.tcs --mib N           realistic strings until the file holds N MiB
//   make-tcs pages OUT.tcs --pages N         N full pages of small strings
//   make-tcs wide OUT.tcs --pages N          N full pages of 2000 x 300 strings
//   make-tcs small OUT.tcs --count N         N strings of one to three characters, about 80 x 50 pixels
//   make-tcs seeds DIR                       small sound and damaged files
//   make-tcs hostile OUT.tcs                 one sample of the largest size, 32767 x 32767 (1 GiB)
//
// Everything is drawn from a fixed random seed, so the same command writes the same bytes.
#include "support/TcsBytes.h"
#ifdef MAKE_TCS_WRITTEN_STRINGS
#include "support/WrittenStrings.h"

#include <QGuiApplication>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

namespace {

using Random = std::mt19937;

int Uniform(Random& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

/// A GB 2312 level-1 hanzi (rows 16 to 55), as stored: two bytes, first byte first.
void AddHanzi(Random& rng, std::vector<uint8_t>& label)
{
    const int row = Uniform(rng, 16, 55);
    const int col = Uniform(rng, 1, row == 55 ? 89 : 94);
    label.push_back(static_cast<uint8_t>(0xA0 + row));
    label.push_back(static_cast<uint8_t>(0xA0 + col));
}

/// Draws one pen stroke, a thick segment with soft edges, darkening what is there.
void Stroke(std::vector<uint8_t>& img, int w, int h, double x0, double y0, double x1, double y1,
    double radius, int ink)
{
    const int left = std::max(0, static_cast<int>(std::min(x0, x1) - radius - 1));
    const int right = std::min(w - 1, static_cast<int>(std::max(x0, x1) + radius + 1));
    const int top = std::max(0, static_cast<int>(std::min(y0, y1) - radius - 1));
    const int bottom = std::min(h - 1, static_cast<int>(std::max(y0, y1) + radius + 1));
    const double dx = x1 - x0, dy = y1 - y0;
    const double len2 = std::max(1e-9, dx * dx + dy * dy);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0, 1.0);
            const double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
            const double d = std::sqrt(ex * ex + ey * ey);
            if (d >= radius + 1)
                continue;
            const double cover = std::clamp(radius + 1 - d, 0.0, 1.0);
            const int value = static_cast<int>(255 - cover * (255 - ink));
            uint8_t& p = img[static_cast<size_t>(y) * w + x];
            p = static_cast<uint8_t>(std::min<int>(p, value));
        }
    }
}

/// A string of `chars` touching characters: strokes in cells that overlap a little, a label
/// of hanzi and digits, and one ground-truth line at each boundary between characters.
tcs::Record MakeString(Random& rng, int chars, int height, int width)
{
    tcs::Record r;
    r.wordA = static_cast<uint16_t>(Uniform(rng, 0, 65535));
    r.wordB = static_cast<uint16_t>(Uniform(rng, 0, 65535));
    r.width = static_cast<int16_t>(width);
    r.height = static_cast<int16_t>(height);
    r.pixels.assign(static_cast<size_t>(width) * height, 255);
    const double cell = static_cast<double>(width) / chars;
    for (int c = 0; c < chars; ++c) {
        const bool digit = Uniform(rng, 0, 4) == 0;
        if (digit) {
            r.label.push_back(static_cast<uint8_t>('0' + Uniform(rng, 0, 9)));
            r.label.push_back(0);
        } else {
            AddHanzi(rng, r.label);
        }
        const int strokes = digit ? Uniform(rng, 1, 3) : Uniform(rng, 3, 9);
        for (int s = 0; s < strokes; ++s) {
            const double cx = c * cell, margin = height * 0.12;
            const double x0 = cx + Uniform(rng, -8, static_cast<int>(cell) + 8);
            const double y0 = margin + Uniform(rng, 0, static_cast<int>(height - 2 * margin));
            const double x1 = std::clamp(
                x0 + Uniform(rng, -static_cast<int>(cell / 2), static_cast<int>(cell / 2)), 0.0, width - 1.0);
            const double y1 = std::clamp(y0 + Uniform(rng, -height / 3, height / 3), 0.0, height - 1.0);
            Stroke(r.pixels, width, height, x0, y0, x1, y1, Uniform(rng, 15, 35) / 10.0, Uniform(rng, 0, 90));
        }
        if (c > 0) {
            const int x = static_cast<int>(c * cell);
            r.lines.push_back({static_cast<uint16_t>(std::max(0, x + Uniform(rng, -6, 6))), 0,
                static_cast<uint16_t>(std::max(0, x + Uniform(rng, -6, 6))),
                static_cast<uint16_t>(height - 1)});
        }
    }
    // A little paper noise, so the black-and-white copy shows what "not pure white" means.
    for (int k = 0; k < width * height / 400; ++k)
        r.pixels[static_cast<size_t>(Uniform(rng, 0, width * height - 1))] =
            static_cast<uint8_t>(Uniform(rng, 225, 254));
    return r;
}

int Demo(const std::string& out)
{
    Random rng(20261215);
    tcs::Writer w;
    w.Header(40);
#ifdef MAKE_TCS_WRITTEN_STRINGS
    // Characters drawn from the CJK font need a GUI application; no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "make-tcs";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    for (int k = 0; k < 23; ++k)
        w.Add(tcs::MakeWrittenString(rng, Uniform(rng, 2, 7), Uniform(rng, 56, 96)));
#else
    for (int k = 0; k < 23; ++k) {
        const int chars = Uniform(rng, 2, 7);
        w.Add(MakeString(rng, chars, Uniform(rng, 60, 110), chars * Uniform(rng, 45, 80)));
    }
#endif
    w.Save(out);
    return 0;
}

/// Writes a header, then records picked at random from `pool` while more(records, bytes) says
/// so: a file of any size from a few strings drawn once, written as it goes.
template <class More>
int WritePooled(const std::string& out, Random& rng, const std::vector<tcs::Record>& pool, More more)
{
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    tcs::Writer w;
    w.Header(40);
    uint64_t written = 0;
    for (long records = 0;; ++records) {
        file.write(
            reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
        written += w.bytes.size();
        if (!more(records, written))
            break;
        w.bytes.clear();
        w.Add(pool[static_cast<size_t>(Uniform(rng, 0, static_cast<int>(pool.size()) - 1))]);
    }
    return file ? 0 : 1;
}

int Bench(const std::string& out, long mib)
{
    Random rng(7);
    const uint64_t target = static_cast<uint64_t>(mib) << 20;
    // A few hundred distinct strings, repeated with fresh labels and lines: drawing every
    // sample anew would make the file slowly, and the reader does not care.
    std::vector<tcs::Record> pool;
    for (int k = 0; k < 64; ++k) {
        const int chars = Uniform(rng, 3, 12);
        pool.push_back(MakeString(
            rng, chars, Uniform(rng, 100, 300), std::clamp(chars * Uniform(rng, 80, 210), 300, 2500)));
    }
    return WritePooled(out, rng, pool, [target](long, uint64_t written) { return written < target; });
}

int Pages(const std::string& out, long pages)
{
    Random rng(11);
    tcs::Writer w;
    w.Header(40);
    const tcs::Record small = MakeString(rng, 2, 24, 48);
    for (long k = 0; k < pages * tcs::kRecordsPerPage; ++k)
        w.Add(small);
    w.Save(out);
    return 0;
}

int Wide(const std::string& out, long pages)
{
    Random rng(13);
    tcs::Writer w;
    w.Header(40);
    for (long k = 0; k < pages * tcs::kRecordsPerPage; ++k)
        w.Add(MakeString(rng, 10, 300, 2000));
    w.Save(out);
    return 0;
}

/// Strings of one to three characters at low resolution, the size of single-string scans. A
/// pool of strings drawn once is written again and again, so that a file of tens of thousands is
/// made in moments; each record is still a whole record of its own.
int Small(const std::string& out, long count)
{
    Random rng(17);
    std::vector<tcs::Record> pool;
    for (int k = 0; k < 256; ++k) {
        const int chars = Uniform(rng, 1, 3);
        pool.push_back(
            MakeString(rng, chars, Uniform(rng, 40, 60), std::clamp(chars * Uniform(rng, 30, 45), 60, 100)));
    }
    return WritePooled(out, rng, pool, [count](long records, uint64_t) { return records < count; });
}

/// Samples for judging predictions: labels of 1 to 25 characters (hanzi, and digits stored as
/// single-byte units), each on a tiny image, so that a million of them is a small file.
int Labels(const std::string& out, long count)
{
    Random rng(23);
    std::vector<tcs::Record> pool;
    for (int k = 0; k < 4096; ++k) {
        tcs::Record r;
        r.width = 4;
        r.height = 2;
        r.pixels.assign(8, 255);
        const int chars = Uniform(rng, 1, 25);
        for (int c = 0; c < chars; ++c) {
            if (Uniform(rng, 0, 4) == 0) {
                r.label.push_back(static_cast<uint8_t>('0' + Uniform(rng, 0, 9)));
                r.label.push_back(0);
            } else {
                AddHanzi(rng, r.label);
            }
        }
        pool.push_back(std::move(r));
    }
    return WritePooled(out, rng, pool, [count](long records, uint64_t) { return records < count; });
}

/// One sample of the largest size the format allows, as an attacker would send it to a file
/// manager's thumbnailer: 32767 x 32767 pixels, a gigabyte, of pen strokes on paper noise. The
/// rows are made and written one at a time.
int Hostile(const std::string& out)
{
    constexpr int16_t kSide = INT16_MAX;
    Random rng(19);
    tcs::Writer w;
    w.Header(40);
    tcs::Record fields;
    fields.width = kSide;
    fields.height = kSide;
    for (int k = 0; k < 4; ++k)
        AddHanzi(rng, fields.label);
    for (int k = 1; k < 4; ++k)
        fields.lines.push_back({static_cast<uint16_t>(k * kSide / 4), 0, static_cast<uint16_t>(k * kSide / 4),
            static_cast<uint16_t>(kSide - 1)});
    w.Add(fields); // no pixels: they follow
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
    std::vector<uint8_t> row(static_cast<size_t>(kSide));
    uint32_t noise = 23;
    for (int y = 0; y < kSide && file; ++y) {
        for (int x = 0; x < kSide; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // Diagonal strokes 24 pixels wide, one every 512, on paper that is not quite white.
            const bool ink = (x + y) % 512 < 24 || (x - y + 32768) % 700 < 16;
            row[static_cast<size_t>(x)] = ink ? static_cast<uint8_t>(20 + (noise >> 28))
                                              : static_cast<uint8_t>((noise >> 24) < 8 ? 230 : 255);
        }
        file.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    return file ? 0 : 1;
}

int Seeds(const std::string& dir)
{
    Random rng(3);
    const auto save = [&](const tcs::Writer& w, const char* name) { w.Save(dir + "/" + name); };
    tcs::Writer sound;
    sound.Header(40);
    for (int k = 0; k < 7; ++k)
        sound.Add(MakeString(rng, 2, 12, 16 + k));
    save(sound, "sound.tcs");

    tcs::Writer lines;
    lines.Header(36);
    tcs::Record many = tcs::MakeRecord(3, 3, "~ A");
    many.lines.assign(22, {1, 2, 65535, 4});
    lines.Add(many);
    save(lines, "many-lines.tcs");

    tcs::Writer negative;
    negative.Header(136);
    tcs::Record neg = tcs::MakeRecord(2, 2);
    neg.overrideLabelLength = true;
    neg.labelLength = -1;
    negative.Add(tcs::MakeRecord(2, 2)).Add(neg);
    save(negative, "negative-label.tcs");

    tcs::Writer cut = sound;
    cut.bytes.resize(cut.bytes.size() - 100);
    save(cut, "cut.tcs");

    // A damaged record between sound ones, on the second page.
    tcs::Writer middle;
    middle.Header(40);
    for (int k = 0; k < 12; ++k) {
        tcs::Record r = MakeString(rng, 2, 10, 14 + k);
        if (k == 6)
            r.lines.assign(21, {3, 1, 4, 9});
        middle.Add(r);
    }
    save(middle, "damaged-middle.tcs");

    tcs::Writer badHeader;
    badHeader.Header(200);
    save(badHeader, "bad-header.tcs");
    return 0;
}

int Usage()
{
    std::fputs(
        "usage: make-tcs demo OUT.tcs | make-tcs bench OUT.tcs --mib N | make-tcs pages|wide OUT.tcs "
        "--pages N | make-tcs small|labels OUT.tcs --count N | make-tcs seeds DIR | make-tcs hostile OUT.tcs\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    try {
        if (command == "demo")
            return Demo(argv[2]);
        if (command == "seeds")
            return Seeds(argv[2]);
        if (command == "hostile")
            return Hostile(argv[2]);
        if (command == "bench" && argc == 5 && std::strcmp(argv[3], "--mib") == 0)
            return Bench(argv[2], std::strtol(argv[4], nullptr, 10));
        if (command == "pages" && argc == 5 && std::strcmp(argv[3], "--pages") == 0)
            return Pages(argv[2], std::strtol(argv[4], nullptr, 10));
        if (command == "small" && argc == 5 && std::strcmp(argv[3], "--count") == 0)
            return Small(argv[2], std::strtol(argv[4], nullptr, 10));
        if (command == "labels" && argc == 5 && std::strcmp(argv[3], "--count") == 0)
            return Labels(argv[2], std::strtol(argv[4], nullptr, 10));
        if (command == "wide" && argc == 5 && std::strcmp(argv[3], "--pages") == 0)
            return Wide(argv[2], std::strtol(argv[4], nullptr, 10));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-tcs: %s\n", e.what());
        return 1;
    }
    return Usage();
}
