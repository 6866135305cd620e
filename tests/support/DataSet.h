#pragma once
// A small data set for the commands that take many files: a folder of three TCS files, one
// sound (7 records 8 to 14 pixels wide, 4 high), one damaged (3 records of 6 x 5, the last cut
// short) and one with a header and no records, and beside them a file that is not a TCS file.
#include "support/TcsBytes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

struct DataSet {
    ScratchDir scratch;
    QString folder;
    DataSet()
    {
        folder = scratch.QPath("set");
        QDir().mkpath(folder);
        tcs::Writer sound;
        sound.Header(40);
        for (int k = 0; k < 7; ++k)
            sound.Add(tcs::MakeRecord(static_cast<int16_t>(8 + k), 4, "12"));
        sound.Save(scratch.Path("set/a-sound.tcs"));
        tcs::Writer damaged;
        damaged.Header(40);
        for (int k = 0; k < 3; ++k)
            damaged.Add(tcs::MakeRecord(6, 5, "3"));
        damaged.bytes.resize(damaged.bytes.size() - 4);
        damaged.Save(scratch.Path("set/b-damaged.tcs"));
        tcs::Writer empty;
        empty.Header(40);
        empty.Save(scratch.Path("set/c-empty.tcs"));
        QFile notes(scratch.QPath("set/notes.txt")); // not a TCS file: left out
        EXPECT_TRUE(notes.open(QIODevice::WriteOnly));
    }
    QString File(const char* name) const { return scratch.QPath(std::string("set/") + name); }
};
