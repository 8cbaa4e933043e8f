/*
 * Checks the translation at three depths: decoding one coordinate's text, finding the letters in a
 * line, and whole runs over small files in a temporary directory. The runs are judged by the
 * target's bytes, by the boxes and failures a recording platform collects, or by the events an
 * observer gathers. Passing one ModuleState to several runs shows what outlives a run.
 */
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "run/run.h"
#include "support/recording_platform.h"
#include "support/test_files.h"
#include "text/scan.h"
#include "translate/drill_line.h"

namespace kaltrovin {
namespace {

TEST(DecodeCoord, FreeFormAndFixedWidth) {
  struct Case {
    std::string text;
    int16_t drillCoordFix;
    double value;
    std::size_t length;
  };
  // Width 0 reads free form, and the length counts a leading blank: " 2e1Y" gives 20 and length 4.
  // Any other width takes digits only and pads with zeros on the right: at width 3, "12" becomes
  // 120 with length 2, "1234" is cut to 123, "1.5" becomes 100, and a leading sign or blank leaves
  // 0 with length 0.
  const Case cases[] = {
      {"12Y5", 0, 12, 2},    {"-1.5Y2", 0, -1.5, 4}, {"", 0, 0, 0},       {"Y", 0, 0, 0},
      {" 2e1Y", 0, 20, 4},   {"12Y5", 3, 120, 2},    {"1234", 3, 123, 3}, {"-5", 3, 0, 0},
      {"", 3, 0, 0},         {" 12", 3, 0, 0},       {"1.5", 3, 100, 1},  {"012345", 6, 12345, 6},
      {"0123", 6, 12300, 4}, {"7", 1, 7, 1},
  };
  for (const Case& c : cases) {
    std::string digitBuf(static_cast<size_t>(c.drillCoordFix) + 1, '\0');
    const Coord coord = DecodeCoord(c.text, c.drillCoordFix, digitBuf);
    EXPECT_EQ(coord.value, c.value) << c.text << " with " << c.drillCoordFix;
    EXPECT_EQ(coord.length, c.length) << c.text << " with " << c.drillCoordFix;
  }
}

TEST(DecodeCoord, FixedWidthReadsAsItsPaddedDecimalText) {
  // Whatever the width, the value is that of the padded digits read as a decimal number: up to
  // the widths where even one digit overflows to infinity, and beyond the longest line.
  std::vector<int16_t> widths = {30, 199, 250, 300, 307, 308, 309, 320, 1000, 32767};
  for (int16_t width = 1; width <= 25; ++width) {
    widths.push_back(width);
  }
  std::mt19937_64 random(7);
  for (int16_t width : widths) {
    for (int i = 0; i < 500; ++i) {
      std::string text;
      // Texts have up to 199 characters for the wide widths and up to 29 for the others, and about
      // one character in eight is a Y, which ends the digits.
      for (auto n = random() % (width > 25 ? 200 : 30); n > 0; --n) {
        text += random() % 8 == 0 ? 'Y' : static_cast<char>('0' + random() % 10);
      }
      // The expected value is built step by step: at width 5, "12Y" keeps 12, becomes 12000 and is
      // read by LeadingDecimal. The comparison is exact, so DecodeCoord must round the same way;
      // two infinities compare equal.
      std::string padded = text.substr(0, KeptDigits(text, static_cast<size_t>(width)));
      padded.resize(static_cast<size_t>(width), '0');
      std::string digitBuf(static_cast<size_t>(width) + 1, '\0');
      ASSERT_EQ(DecodeCoord(text, width, digitBuf).value, LeadingDecimal(padded))
          << text << " with " << width;
    }
  }
}

TEST(DecodeCoord, WideFixedWidthOverflowsToInfinity) {
  // Padding makes this a 1 followed by 4463 zeros, far above the largest double of about 1.8e308.
  std::string digitBuf(4465, '\0');
  EXPECT_TRUE(std::isinf(DecodeCoord("1", 4464, digitBuf).value));
}

// Records the events of a run.
class Events : public RunObserver {
 public:
  void ToolDefined(int32_t toolNo, double radius) override { defined.emplace_back(toolNo, radius); }
  void ToolLine(int32_t toolNo, double radius) override { tools.emplace_back(toolNo, radius); }
  void CoordinateLine(double x, double y, bool letterWithoutNumber,
                      std::size_t sourceLine) override {
    // These three lists grow together, so one index means the same coordinate line in each.
    coords.emplace_back(x, y);
    withoutNumber.push_back(letterWithoutNumber);
    sourceLines.push_back(sourceLine);
  }
  void SlotOrPathLine(std::size_t sourceLine) override { slotOrPathLines.push_back(sourceLine); }
  std::vector<std::pair<int32_t, double>> defined, tools;
  std::vector<std::pair<double, double>> coords;
  std::vector<bool> withoutNumber;
  std::vector<std::size_t> sourceLines;
  std::vector<std::size_t> slotOrPathLines;
};

TEST(Run, ObserverSeesWhatTheProgramSays) {
  test::TempDir dir;
  test::RecordingPlatform platform;
  std::string drill = dir.Write("d.drl", "T1\nX100Y200\n\r\nT200\n%\nY-100\n");
  std::string tools = dir.Write("t.txt", "T1 0.8\nT2 1.6\n");
  std::string settings = dir.Write("s.ini", "[Drill]\nunit=0.01\nofs=1 2\nddmUnit=2\n");
  ModuleState state;
  Events events;
  kaltrovin::Run({drill.c_str(), dir.File("o.plv").c_str(), tools.c_str(), settings.c_str()},
                 platform, state, &events);
  using ToolEvents = std::vector<std::pair<int32_t, double>>;
  EXPECT_EQ(events.defined, (ToolEvents{{1, 0.8}, {2, 1.6}}));
  // Tool 200 is not in the table; it is told with radius 0 and raises no box.
  EXPECT_EQ(events.tools, (ToolEvents{{1, 0.8}, {200, 0.0}}));
  EXPECT_EQ(events.coords,
            (std::vector<std::pair<double, double>>{{100 * 0.01 + 1, 200 * 0.01 + 2},
                                                    {100 * 0.01 + 1, -100 * 0.01 + 2}}));
  EXPECT_EQ(events.sourceLines, (std::vector<std::size_t>{2, 6}));  // every line counts
  EXPECT_TRUE(platform.boxes.empty());
}

// A slot or a routed move is one hole in the program; the observer learns which lines they are,
// and a drill mode, a canned drill or a G code with more digits is no such line.
TEST(Run, ObserverLearnsOfLinesThatCutASlotOrAPath) {
  test::TempDir dir;
  test::RecordingPlatform platform;
  std::string drill = dir.Write("d.drl",
                                "T1\nX1Y2G85X3Y4\nG05\nG00X5Y5\nM15\nG01X6Y6\nX7Y7\nG03X8Y8A1\n"
                                "G81X8Y8\nG90X1Y1\nG05X2Y2\nG013X1\nG1Y3\n");
  ModuleState state;
  Events events;
  kaltrovin::Run({drill.c_str(), dir.File("o.plv").c_str(), dir.Write("t.txt", "").c_str(),
                  dir.Write("s.ini", "[Drill]\n").c_str()},
                 platform, state, &events);
  EXPECT_EQ(events.slotOrPathLines, (std::vector<std::size_t>{2, 4, 6, 8, 13}));
}

TEST(Run, ObserverLearnsOfCoordinateLettersWithoutANumber) {
  // With drillCoordFix 6 a sign is no digit, so the X of X+006937 has no number; in free form the
  // Y of Y+01 has one.
  const struct {
    std::string line;
    int drillCoordFix;
    bool withoutNumber;
  } cases[] = {
      {"X1Y2", 0, false},        {"Y-1.5", 0, false}, {";TYPE=PLATED", 0, true},
      {"X5Y", 0, true},          {"X", 6, true},      {"X+006937Y001", 6, true},
      {"X006937Y+01", 0, false}, {"XY1", 0, false},   {"T1X.5", 0, false},
  };
  test::TempDir dir;
  test::RecordingPlatform platform;
  std::string tools = dir.Write("t.txt", "");
  for (const auto& c : cases) {
    std::string drill = dir.Write("d.drl", "X1Y1\n" + c.line + "\n");
    std::string settings =
        dir.Write("s.ini", "[Drill]\ndrillCoordFix=" + std::to_string(c.drillCoordFix) + "\n");
    ModuleState state;
    Events events;
    kaltrovin::Run({drill.c_str(), dir.File("o.plv").c_str(), tools.c_str(), settings.c_str()},
                   platform, state, &events);
    std::vector<bool> expected{false};
    // XY1 gives no coordinate event at all, so only the entry of the leading X1Y1 is expected.
    if (c.line != "XY1") {
      expected.push_back(c.withoutNumber);
    }
    EXPECT_EQ(events.withoutNumber, expected) << c.line;
  }
}

TEST(Run, ModalStateStartsAnewButRadiiCarryOver) {
  test::TempDir dir;
  test::RecordingPlatform platform;
  std::string settings = dir.Write("s.ini",
                                   "[Drill]\nfmtHead=\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"
                                   "fmtTool=T%d R%.1f|\nfmtLine=X%.0f Y%.0f|\nunit=1\n");
  std::string target = dir.File("o.plv");
  ModuleState state;
  kaltrovin::Run({dir.Write("a.drl", "T4\nX5Y6\n").c_str(), target.c_str(),
                  dir.Write("t.txt", "T4 3\n").c_str(), settings.c_str()},
                 platform, state);
  EXPECT_EQ(test::ReadBytes(target), "T4 R1.5|X5 Y6|");
  kaltrovin::Run({dir.Write("b.drl", "X7\nT\n").c_str(), target.c_str(),
                  dir.Write("e.txt", "").c_str(), settings.c_str()},
                 platform, state);
  // Position and tool start at zero again: Y is 0, not the 6 of the first run, and a T without a
  // number yields tool 0, not 4.
  EXPECT_EQ(test::ReadBytes(target), "X7 Y0|T0 R0.0|");
  kaltrovin::Run({dir.Write("c.drl", "T4\n").c_str(), target.c_str(), dir.File("e.txt").c_str(),
                  settings.c_str()},
                 platform, state);
  // The empty e.txt, written for the second run, sets no radius, so tool 4 keeps the 3 / 2 = 1.5
  // of the first run's table.
  EXPECT_EQ(test::ReadBytes(target), "T4 R1.5|");
}

TEST(Run, FailuresAreToldWithTheirKind) {
  test::TempDir dir;
  test::RecordingPlatform platform;
  ModuleState state;
  std::string tools = dir.Write("t.txt", "T101 1\n");
  kaltrovin::Run(
      {dir.Write("d.drl", "").c_str(), dir.File("o.plv").c_str(), tools.c_str(), nullptr}, platform,
      state);
  kaltrovin::Run(
      {dir.File("missing.drl").c_str(), dir.File("o.plv").c_str(), tools.c_str(), nullptr},
      platform, state);
  // The second run names the same table, yet adds FileAccess alone: the missing drill file ends it
  // before tool 101 is told again.
  EXPECT_EQ(platform.failures, (std::vector<Failure>{Failure::ToolTable, Failure::FileAccess}));
  EXPECT_EQ(platform.boxes[0], "Zu viele Bohrdurchmesser! (max. 100)");
}

TEST(FindLineLetters, FindsWhatTheTranslationTakes) {
  constexpr size_t npos = std::string_view::npos;
  struct Case {
    std::string line;
    size_t tool;
    std::optional<int32_t> toolNo;
    size_t x, y;
  };
  // A letter can be found without a number behind it: the T of METRIC is at 2 with no toolNo. The
  // time's T at 11 gives tool 3, as the number stops at the colon. In G93XY neither X nor Y is
  // taken.
  const Case cases[] = {
      {"T3", 0, 3, npos, npos},
      {"X1Y2", npos, std::nullopt, 0, 2},
      {"Y2X1", npos, std::nullopt, 2, 0},
      {"METRIC,TZ", 2, std::nullopt, npos, npos},
      {";2024-09-13T03:07:37", 11, 3, npos, npos},
      {"T 7X1", 0, 7, 3, npos},
      {"G93XY T2", 6, 2, npos, npos},
      {";TYPE=PLATED", 1, std::nullopt, npos, 2},
  };
  for (const Case& c : cases) {
    LineLetters letters = FindLineLetters(c.line);
    EXPECT_EQ(letters.tool, c.tool) << c.line;
    EXPECT_EQ(letters.toolNo, c.toolNo) << c.line;
    EXPECT_EQ(letters.x, c.x) << c.line;
    EXPECT_EQ(letters.y, c.y) << c.line;
  }
}

}  // namespace
}  // namespace kaltrovin
