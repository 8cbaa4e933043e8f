// Slots and routed paths: each form the files write read into slots, and the hits that drill
// them; the hits' geometry for random slots and tools.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "excellon/excellon.h"
#include "excellon/numbers.h"
#include "excellon/program.h"
#include "excellon/slot_geometry.h"

namespace kaltrovin::excellon {
namespace {

constexpr double kTolerance = 0.0005;  // mm

struct ExpectedSlot {
  int tool;
  Point start;
  Point end;
  std::size_t line;
  std::size_t path;
  std::size_t hits;
  bool arc = false;
  Point centre = {};
  bool clockwise = false;
};

struct SlotCase {
  const char* name;
  std::string text;
  std::vector<ExpectedSlot> slots;
  std::size_t holes;                       // round holes and hits
  std::vector<FindingKind> findings = {};  // all but comments
  SlotMode mode = SlotMode::Drill;
};

// T2 is 1.0 mm: with the default cusp it steps at most 0.224 mm, so a slot of 1 mm takes 5
// intervals (6 hits), one of 2 mm takes 9 (10 hits). Lines of the body count from 6.
std::string Metric(const std::string& body) {
  return "M48\nMETRIC,TZ,000.000\nT1C0.8\nT2C1.0\n%\n" + body;
}

const SlotCase kSlotCases[] = {
    {"CannedSlotTrailingZeros",
     Metric("T2\nX1000Y1000G85X3000Y1000\n"),
     {{2, {1, 1}, {3, 1}, 7, 0, 10}},
     10},
    {"CannedSlotLeadingZeros",
     "M48\nMETRIC,LZ\n;FILE_FORMAT=3:3\nT2C1.0\n%\nT2\nX001000Y001000G85X001000Y002000\n",
     {{2, {1, 1}, {1, 2}, 7, 0, 6}},
     6},
    // A 0.0394 inch tool (1.0008 mm) over 0.1 inch: 12 intervals.
    {"CannedSlotDecimalInches",
     "M48\nINCH\nT1C0.0394\n%\nT1\nX0.1Y0.1G85X0.2Y0.1\n",
     {{1, {2.54, 2.54}, {5.08, 2.54}, 6, 0, 13}},
     13},
    // The start takes X from the hole before, the end Y from the start.
    {"CannedSlotModalCoordinates",
     Metric("T2\nX1000Y1000\nY2000G85X2000\n"),
     {{2, {1, 2}, {2, 2}, 8, 0, 6}},
     7},
    // The start steps from the hole before, the end from the start.
    {"CannedSlotIncremental",
     Metric("T2\nX1000Y1000\nG91\nX1000G85X1000\nG90\n"),
     {{2, {2, 1}, {3, 1}, 9, 0, 6}},
     7,
     {FindingKind::Incremental}},
    {"ZeroLengthSlotIsOneHole",
     Metric("T2\nX1000Y1000G85X1000Y1000\n"),
     {{2, {1, 1}, {1, 1}, 7, 0, 1}},
     1},
    {"TinySlotIsOneHit",
     Metric("T2\nX1000Y1000G85X1005Y1000\n"),
     {{2, {1, 1}, {1.005, 1}, 7, 0, 1}},
     1},
    // The corner is hit once; a bare coordinate line goes on cutting; G05 drills again.
    {"RoutedPathHitsEveryCorner",
     Metric("T2\nG00X1000Y1000\nM15\nG01X2000\nY3000\nM16\nG05\nX5000Y5000\n"),
     {{2, {1, 1}, {2, 1}, 9, 0, 6}, {2, {2, 1}, {2, 3}, 10, 0, 9}},
     16},
    // Down after a rapid move, a line without a G code cuts straight.
    {"PlungedBareLineCuts",
     Metric("T2\nG00X1000Y1000\nM15\nX2000Y1000\nM16\nX5000Y5000\n"),
     {{2, {1, 1}, {2, 1}, 9, 0, 6}},
     6},
    // G01 on a line of its own, and no M15: the lines behind it cut, and are told; behind M16
    // a line without a G code moves.
    {"ModalCutWithoutPlungeIsCutAndTold",
     Metric("T2\nG00X1000Y1000\nG01\nX2000\nM16\nX5000\n"),
     {{2, {1, 1}, {2, 1}, 9, 0, 6}},
     6,
     {FindingKind::Unplunged}},
    // Down and up where it stands, the router drills a hole: a slot of no length.
    {"PlungeAloneIsOneHole",
     Metric("T2\nG00X1000Y1000\nM15\nM16\nG00X2000Y1000\nM15\nG01X2000Y1000\nM16\n"),
     {{2, {1, 1}, {1, 1}, 9, 0, 1}, {2, {2, 1}, {2, 1}, 12, 1, 1}},
     2},
    {"PathsEndedByM17",
     Metric("T2\nG00X1000Y1000\nM15\nG01X2000\nM17\nG00X1000Y3000\nM15\nG01X2000\nM16\n"),
     {{2, {1, 1}, {2, 1}, 9, 0, 6}, {2, {1, 3}, {2, 3}, 13, 1, 6}},
     12},
    // Back over itself: the hits of the way back are those of the way there.
    {"PathOverItselfHitsOnce",
     Metric("T2\nG00X1000Y1000\nM15\nG01X2000\nX1000\nM16\n"),
     {{2, {1, 1}, {2, 1}, 9, 0, 6}, {2, {2, 1}, {1, 1}, 10, 0, 0}},
     6},
    // Radius 2 mm, a quarter: 16 intervals.
    {"ArcByRadiusAnticlockwise",
     Metric("T2\nG00X0Y0\nM15\nG03X2000Y2000A2000\nM16\n"),
     {{2, {0, 0}, {2, 2}, 9, 0, 17, true, {0, 2}, false}},
     17},
    {"ArcByRadiusClockwise",
     Metric("T2\nG00X0Y0\nM15\nG02X2000Y2000A2000\nM16\n"),
     {{2, {0, 0}, {2, 2}, 9, 0, 17, true, {2, 0}, true}},
     17},
    // Radius 1 mm, a half circle: 18 intervals.
    {"ArcByCentre",
     Metric("T2\nG00X0Y0\nM15\nG02X2000Y0I1000J0\nM16\n"),
     {{2, {0, 0}, {2, 0}, 9, 0, 19, true, {1, 0}, true}},
     19},
    // Back where it started: a full circle, whose last hit is a step short of its first.
    {"FullCircleByCentre",
     Metric("T2\nG00X0Y0\nM15\nG02X0Y0I1000J0\nM16\n"),
     {{2, {0, 0}, {0, 0}, 9, 0, 35, true, {1, 0}, true}},
     35},
    {"CutWithoutPlungeIsCutAndTold",
     Metric("T2\nG00X0Y0\nG02X2000Y2000A2000\nG00X5000Y0\n"),
     {{2, {0, 0}, {2, 2}, 8, 0, 17, true, {2, 0}, true}},
     17,
     {FindingKind::Unplunged}},
    {"LeftOutWhenAsked",
     Metric("T2\nX1000Y1000G85X3000Y1000\n"),
     {{2, {1, 1}, {3, 1}, 7, 0, 0}},
     0,
     {FindingKind::Slot},
     SlotMode::Leave},
};

void ExpectPoint(Point got, Point want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kTolerance) << what;
  EXPECT_NEAR(got.y, want.y, kTolerance) << what;
}

class SlotFormTest : public testing::TestWithParam<SlotCase> {};

TEST_P(SlotFormTest, SlotsAndTheirHits) {
  const SlotCase& c = GetParam();
  ReadOptions options;
  options.slots = c.mode;
  const Drill drill = ReadExcellon(std::string_view(c.text), options);
  ASSERT_EQ(drill.slots.size(), c.slots.size());
  EXPECT_EQ(drill.holes.size(), c.holes);
  for (std::size_t i = 0; i < c.slots.size(); ++i) {
    const Slot& got = drill.slots[i];
    const ExpectedSlot& want = c.slots[i];
    const std::string what = "slot " + std::to_string(i);
    EXPECT_EQ(got.tool, want.tool) << what;
    ExpectPoint(got.start, want.start, what + " start");
    ExpectPoint(got.end, want.end, what + " end");
    EXPECT_EQ(got.line, want.line) << what;
    EXPECT_EQ(got.path, want.path) << what;
    EXPECT_EQ(got.hits, want.hits) << what;
    EXPECT_EQ(got.arc, want.arc) << what;
    if (want.arc) {
      ExpectPoint(got.centre, want.centre, what + " centre");
      EXPECT_EQ(got.clockwise, want.clockwise) << what;
    }
  }
  // Each slot's hits: together, in order, the first at a path's start, the last at the end.
  std::size_t hole = 0;
  for (std::size_t i = 0; i < drill.slots.size(); ++i) {
    const Slot& slot = drill.slots[i];
    while (hole < drill.holes.size() && drill.holes[hole].slot != i &&
           drill.holes[hole].slot == kNoSlot) {
      ++hole;
    }
    if (slot.hits == 0) {
      continue;
    }
    ASSERT_LT(hole + slot.hits, drill.holes.size() + 1);
    if (slot.path == i) {
      ExpectPoint({drill.holes[hole].x, drill.holes[hole].y}, slot.start, "first hit");
    }
    for (std::size_t k = 0; k < slot.hits; ++k) {
      EXPECT_EQ(drill.holes[hole + k].slot, i);
      EXPECT_EQ(drill.holes[hole + k].tool, slot.tool);
      EXPECT_EQ(drill.holes[hole + k].line, slot.line);
    }
    const Hole& last = drill.holes[hole + slot.hits - 1];
    if (!slot.arc || std::abs(ArcSweep(slot)) < 2 * std::numbers::pi) {
      ExpectPoint({last.x, last.y}, CentreLineLength(slot) < kShortestSlot ? slot.start : slot.end,
                  "last hit");
    }
    hole += slot.hits;
  }
  std::vector<FindingKind> kinds;
  for (const Finding& finding : drill.findings) {
    if (finding.kind != FindingKind::Comment) {
      kinds.push_back(finding.kind);
    }
  }
  EXPECT_EQ(kinds, c.findings);
}

INSTANTIATE_TEST_SUITE_P(Forms, SlotFormTest, testing::ValuesIn(kSlotCases),
                         [](const testing::TestParamInfo<SlotCase>& info) {
                           return std::string(info.param.name);
                         });

// A larger cusp takes fewer hits: at the tool's radius, the hits just touch.
TEST(SlotCusp, TheLimitSetsTheSpacing) {
  const std::string text = Metric("T2\nX1000Y1000G85X3000Y1000\n");
  for (const auto& [cusp, hits] : {std::pair{0.0127, 10u}, {0.05, 6u}, {0.5, 3u}, {2.0, 3u}}) {
    ReadOptions options;
    options.slotCusp = cusp;
    EXPECT_EQ(ReadExcellon(std::string_view(text), options).holes.size(), hits) << cusp;
  }
}

// A hostile slot kilometres long with a fine tool is left out and told, not drilled as
// millions of hits.
TEST(SlotCusp, ASlotTooLongForHitsIsLeftOut) {
  const Drill drill =
      ReadExcellon(std::string_view("M48\nMETRIC\nT1C0.1\n%\nT1\nX0Y0G85X9000000.0Y0\nX1.0Y1.0\n"));
  ASSERT_EQ(drill.holes.size(), 1u);
  ASSERT_EQ(drill.findings.size(), 1u);
  EXPECT_EQ(drill.findings[0].kind, FindingKind::Slot);
  EXPECT_EQ(drill.findings[0].line, 6u);
}

// The most holes a placing may make counts the hits: a slot stops where the limit is reached,
// and nothing behind it is placed.
TEST(PlaceDrill, HitsCountAgainstTheLimit) {
  const auto millimetres = [](std::string_view text) {
    Number number;
    ScanNumber(text.data(), text.data() + text.size(), number);
    return number;
  };
  Motions motions;
  motions.push_back({MotionKind::Move, StatedUnits::Millimetre, false, Turn::None, 0, 1, 0, 1,
                     millimetres("1.0"), millimetres("1.0")});
  motions.push_back({MotionKind::Cut, StatedUnits::Millimetre, false, Turn::None, 0, 1, 0, 1,
                     millimetres("3.0"), millimetres("1.0")});
  motions.push_back({MotionKind::Drill, StatedUnits::Millimetre, false, Turn::None, 0, 1, 0, 2,
                     millimetres("5.0"), millimetres("5.0")});
  const NumberReading reading;
  const SlotDrilling drilling{SlotMode::Drill, kDefaultSlotCusp, {{1, 1.0}}};
  EXPECT_EQ(PlaceDrill(motions, {}, reading, drilling).holes.size(), 11u);
  const PlacedDrill limited = PlaceDrill(motions, {}, reading, drilling, 4);
  ASSERT_EQ(limited.holes.size(), 4u);
  EXPECT_EQ(limited.holes.back().slot, 0u);
  EXPECT_NEAR(limited.holes.back().x, 1 + 3 * 2.0 / 9, 1e-12);
  // Left out, slots place no hits, and the round hole is all there is.
  EXPECT_EQ(PlaceHoles(motions, reading).size(), 1u);
}

// The hits of random slots and tools: on the centre line, the ends hit, equally spaced, the
// cusp within the limit, and one interval fewer would break it.
TEST(SlotHitsProperty, OnTheCentreLineEndsHitCuspHeld) {
  std::mt19937 random(20270103);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  std::uniform_real_distribution<double> diameter(0.1, 6.0);
  std::uniform_real_distribution<double> cusp(0.001, 0.05);
  std::uniform_real_distribution<double> radius(0.3, 20);
  for (int trial = 0; trial < 2000; ++trial) {
    Slot slot;
    slot.start = {coordinate(random), coordinate(random)};
    const bool arc = trial % 2 == 1;
    if (arc) {
      slot.arc = true;
      slot.clockwise = trial % 4 == 1;
      slot.centre = {coordinate(random), coordinate(random)};
      const double r = std::min(radius(random), 50.0);
      const double a = std::atan2(slot.start.y, slot.start.x);
      slot.centre = {slot.start.x - r * std::cos(a), slot.start.y - r * std::sin(a)};
      const double b = a + coordinate(random) / 10;
      slot.end = {slot.centre.x + r * std::cos(b), slot.centre.y + r * std::sin(b)};
    } else {
      slot.end = {coordinate(random), coordinate(random)};
    }
    const double d = diameter(random);
    const double c = cusp(random);
    const std::vector<Point> hits = SlotHits(slot, d, c);
    const std::string what = "trial " + std::to_string(trial);
    ASSERT_EQ(hits.size(), SlotHitCount(slot, d, c)) << what;
    ASSERT_GE(hits.size(), 1u) << what;
    EXPECT_EQ(hits.front().x, slot.start.x) << what;
    EXPECT_EQ(hits.front().y, slot.start.y) << what;
    if (CentreLineLength(slot) < kShortestSlot) {
      EXPECT_EQ(hits.size(), 1u) << what;
      continue;
    }
    EXPECT_EQ(hits.back().x, slot.end.x) << what;
    EXPECT_EQ(hits.back().y, slot.end.y) << what;
    const double radiusOfArc =
        std::hypot(slot.start.x - slot.centre.x, slot.start.y - slot.centre.y);
    const double intervals = static_cast<double>(hits.size() - 1);
    const double step =
        slot.arc ? std::abs(ArcSweep(slot)) / intervals : CentreLineLength(slot) / intervals;
    for (std::size_t i = 0; i < hits.size(); ++i) {
      const Point& hit = hits[i];
      if (slot.arc) {
        EXPECT_NEAR(std::hypot(hit.x - slot.centre.x, hit.y - slot.centre.y), radiusOfArc, 1e-9)
            << what;
      } else {
        // On the line: no distance across it.
        const double dx = slot.end.x - slot.start.x, dy = slot.end.y - slot.start.y;
        const double across =
            ((hit.x - slot.start.x) * dy - (hit.y - slot.start.y) * dx) / std::hypot(dx, dy);
        EXPECT_NEAR(across, 0, 1e-9) << what;
      }
      if (i > 0) {
        const double apart = std::hypot(hit.x - hits[i - 1].x, hit.y - hits[i - 1].y);
        const double chord = slot.arc ? 2 * radiusOfArc * std::sin(step / 2) : step;
        EXPECT_NEAR(apart, chord, 1e-9) << what;  // equally spaced
      }
    }
    const double centreRadius = slot.arc ? radiusOfArc : 0;
    EXPECT_LE(Cusp(d, centreRadius, step), c * (1 + 1e-9)) << what;
    if (hits.size() > 2) {
      const double fewer = step * intervals / (intervals - 1);
      EXPECT_GT(Cusp(d, centreRadius, fewer), c) << what;
    }
  }
}

// The centre of an arc given by its radius turns by 180 degrees or less, each way.
TEST(ArcCentre, TheShorterArcEachWay) {
  struct Case {
    Point start, end;
    double radius;
    bool clockwise;
    Point centre;
    double sweep;
  };
  const double quarter = std::numbers::pi / 2;
  const Case cases[] = {
      {{0, 0}, {2, 2}, 2, false, {0, 2}, quarter},
      {{0, 0}, {2, 2}, 2, true, {2, 0}, -quarter},
      {{2, 2}, {0, 0}, 2, false, {2, 0}, quarter},
      // A radius short of half the chord gives the half circle.
      {{0, 0}, {2, 0}, 0.5, false, {1, 0}, std::numbers::pi},
  };
  for (const Case& c : cases) {
    Slot slot;
    slot.start = c.start;
    slot.end = c.end;
    slot.arc = true;
    slot.clockwise = c.clockwise;
    slot.centre = ArcCentre(c.start, c.end, c.radius, c.clockwise);
    EXPECT_NEAR(slot.centre.x, c.centre.x, 1e-12);
    EXPECT_NEAR(slot.centre.y, c.centre.y, 1e-12);
    EXPECT_NEAR(ArcSweep(slot), c.sweep, 1e-12);
  }
}

}  // namespace
}  // namespace kaltrovin::excellon
