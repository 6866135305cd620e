// A sample's lines edited a step at a time, without a window: which end or line a point is on
// at the scale a surface shows it, and the new list after an end moved, a line added (up to the
// most a record holds, with the reason past it) or a line taken out.
#include "ChangesFile.h"
#include "LineEdits.h"

#include <gtest/gtest.h>

namespace {

// Two lines meeting at (50, 10), and one apart.
const std::vector<CGroundTruthLine> kLines = {{10, 10, 50, 10}, {50, 10, 50, 40}, {80, 5, 90, 45}};

// Each case gives a point, a scale and the hit expected. The grip is measured on the surface, not
// in the image, so the same offset can hit at one scale and miss at another.
TEST(LineEdits, APointIsOnTheNearestEndWithinTheGripElseOnTheNearestLine)
{
    struct Case {
        QPointF at; // sample coordinates
        QSizeF scale; // surface pixels an image pixel
        std::optional<size_t> line; // none: on nothing
        std::optional<CLineEnd> end;
        const char* why;
    };
    const Case cases[] = {
        {{11, 12}, {1, 1}, 0, CLineEnd::First, "near the first end"},
        {{50, 11}, {1, 1}, 1, CLineEnd::First, "the ends meet: the later line's, drawn over the other"},
        {{50, 15}, {1, 1}, 1, CLineEnd::First, "an end within the grip before a line nearer"},
        {{30, 14}, {1, 1}, 0, std::nullopt, "on the first line, far from its ends"},
        {{30, 17}, {1, 1}, std::nullopt, std::nullopt, "7 pixels off: on nothing"},
        {{30, 11.4}, {4, 4}, 0, std::nullopt, "zoomed in: 1.4 image pixels are 5.6 on the surface"},
        {{30, 11.6}, {4, 4}, std::nullopt, std::nullopt, "zoomed in: 1.6 image pixels are 6.4 on the surface"},
        {{30, 26}, {0.25, 0.25}, 0, std::nullopt, "zoomed out: 16 image pixels are 4 on the surface"},
        {{10, 20}, {2, 0.5}, 0, CLineEnd::First, "each axis at its own scale: 10 down are 5 on the surface"},
        {{15, 10}, {2, 0.5}, 0, std::nullopt, "each axis at its own scale: 5 across are 10 on the surface"},
        {{85, 25}, {1, 1}, 2, std::nullopt, "the line apart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<CLineHit> hit = HitLine(kLines, c.at, c.scale);
        // Stops the test on a mismatch, so that past the check below both optionals hold a value
        // and can be dereferenced.
        ASSERT_EQ(hit.has_value(), c.line.has_value());
        if (!hit)
            continue;
        EXPECT_EQ(hit->nLine, *c.line);
        // Compares two optionals: a hit away from the ends must report no end at all.
        EXPECT_EQ(hit->end, c.end);
        EXPECT_LE(hit->distance, kLineGrip);
    }
    EXPECT_FALSE(HitLine({}, QPointF(0, 0), QSizeF(1, 1)));
}

TEST(LineEdits, AMovedEndAnAddedAndARemovedLineGiveTheWholeNewList)
{
    const std::vector<CGroundTruthLine> moved = WithLineEndMoved(kLines, 1, CLineEnd::Second, QPoint(60, 45));
    EXPECT_EQ(moved, (std::vector<CGroundTruthLine>{{10, 10, 50, 10}, {50, 10, 60, 45}, {80, 5, 90, 45}}));
    // Each coordinate is clamped by itself, -5 to 0 and 70000 to 65535, while the other end stays
    // at (50, 10).
    EXPECT_EQ(WithLineEndMoved(kLines, 0, CLineEnd::First, QPoint(-5, 70000))[0], (CGroundTruthLine{0, 65535, 50, 10}))
        << "held to what a line holds";
    EXPECT_EQ(WithLineEndMoved(kLines, 3, CLineEnd::First, QPoint(1, 1)), kLines) << "no line 3";

    // kLines is const and each call returns a new list, so every step here starts from the same
    // three lines.
    const CLinesStep added = WithLineAdded(kLines, {1, 2, 3, 4});
    EXPECT_FALSE(added.problem);
    ASSERT_EQ(added.lines.size(), 4u);
    EXPECT_EQ(added.lines.back(), (CGroundTruthLine{1, 2, 3, 4}));
    EXPECT_EQ(WithLineAdded({}, {0, 0, 5, 5}).lines, (std::vector<CGroundTruthLine>{{0, 0, 5, 5}}));

    EXPECT_EQ(WithLineRemoved(kLines, 0), (std::vector<CGroundTruthLine>{{50, 10, 50, 40}, {80, 5, 90, 45}}));
    EXPECT_EQ(WithLineRemoved(kLines, 2), (std::vector<CGroundTruthLine>{{10, 10, 50, 10}, {50, 10, 50, 40}}));
    EXPECT_EQ(WithLineRemoved(kLines, 3), kLines) << "no line 3";
    EXPECT_TRUE(WithLineRemoved(std::vector<CGroundTruthLine>{{1, 1, 2, 2}}, 0).empty());
}

TEST(LineEdits, ALineIsAddedUpToTheMostARecordHoldsAndRefusedWithTheReasonPastIt)
{
    // One line short of the limit, so the next addition is the last one accepted.
    const std::vector<CGroundTruthLine> almost(kMaxChangeLines - 1, CGroundTruthLine{1, 1, 5, 5});
    const CLinesStep last = WithLineAdded(almost, {2, 2, 6, 6});
    EXPECT_FALSE(last.problem);
    // The literal 20 pins the limit: changing kMaxChangeLines fails here and in the message
    // checked below.
    ASSERT_EQ(last.lines.size(), 20u);

    const CLinesStep refused = WithLineAdded(last.lines, {3, 3, 7, 7});
    ASSERT_TRUE(refused.problem);
    EXPECT_EQ(refused.lines, last.lines) << "the lines as they were";
    EXPECT_TRUE(refused.problem->English().contains(QStringLiteral("at most 20 lines"))) << refused.problem->English().toStdString();
    EXPECT_FALSE(refused.problem->Shown().isEmpty());
}

} // namespace
