// Files that state neither their units nor their digit format, as Allegro and OrCAD write them
// without a header: the reader tries every reading and lets the holes choose. The fixtures are
// two small boards of through-hole parts, one laid out in inches and one in millimetres, written
// in each EDA tool's habit and in several digit formats.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "excellon/excellon.h"

namespace kaltrovin::excellon {
namespace {

constexpr double kTolerance = 0.001;  // mm
constexpr double kInch = 25.4;
constexpr double kPitch = 2.54;

struct BoardHole {
  double x;  // mm
  double y;
  int tool;
};

struct Board {
  std::vector<BoardHole> holes;
  double diameters[2];  // of tools 1 and 2, mm
};

// A row of pins at 2.54 mm from (x, y) along X.
void AddRow(std::vector<BoardHole>& holes, double x, double y, int pins) {
  for (int i = 0; i < pins; ++i) {
    holes.push_back({x + i * kPitch, y, 1});
  }
}

// An eight-pin header, a DIP-14 (two rows 7.62 mm apart) and four mounting holes.
Board ThroughHoleBoard(double headerX, double headerY, double dipX, double dipY,
                       const std::vector<std::pair<double, double>>& corners) {
  Board board{{}, {1.0, 3.2}};
  AddRow(board.holes, headerX, headerY, 8);
  AddRow(board.holes, dipX, dipY, 7);
  AddRow(board.holes, dipX, dipY + 3 * kPitch, 7);
  for (const auto& [x, y] : corners) {
    board.holes.push_back({x, y, 2});
  }
  return board;
}

// Laid out in inches: parts on a 0.1 inch grid, a board of 2 x 1.5 inch.
const Board kInchBoard = ThroughHoleBoard(0.5 * kInch, 0.3 * kInch, 1.0 * kInch, 0.8 * kInch,
                                          {{0.125 * kInch, 0.125 * kInch},
                                           {1.875 * kInch, 0.125 * kInch},
                                           {0.125 * kInch, 1.375 * kInch},
                                           {1.875 * kInch, 1.375 * kInch}});
// Laid out in millimetres: the same parts at round millimetre places, a board of 50 x 40 mm.
const Board kMetricBoard =
    ThroughHoleBoard(10.0, 8.0, 22.0, 20.0, {{3.5, 3.5}, {46.5, 3.5}, {3.5, 36.5}, {46.5, 36.5}});

// How the coordinates are written: with leading zeros kept either every digit of the format
// (as Allegro and OrCAD do) or without the trailing zeros; with trailing zeros kept, without the
// leading ones.
struct Writing {
  Units units;
  Zeros zeros;
  DigitFormat format;
  bool everyDigit = true;
};

enum class Style {
  Allegro,  // ;LEADER and ;HEADER comments, hole sizes in comments, T01 selections
  OrCad,    // tools defined where first selected: T1C0.0394F200S100
  Bare,     // tool selections alone
};

std::string Digits(double millimetres, const Writing& writing) {
  const long long value = std::llround(millimetres / MillimetresPer(writing.units) *
                                       std::pow(10, writing.format.decimals));
  std::string digits = std::to_string(value);
  if (writing.zeros == Zeros::Leading) {
    const std::size_t width = writing.format.integers + writing.format.decimals;
    digits.insert(0, width > digits.size() ? width - digits.size() : 0, '0');
    while (!writing.everyDigit && digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
    }
  }
  return digits;
}

std::string Diameter(double millimetres, const Writing& writing, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, millimetres / MillimetresPer(writing.units));
  return text;
}

std::string Written(const Board& board, const Writing& writing, Style style) {
  const bool inch = writing.units == Units::Inch;
  std::string text;
  if (style == Style::Allegro) {
    text =
        ";LEADER: 12\n;HEADER:\n;CODE  : ASCII\n;FILE  : board.drl for ... layers TOP and BOTTOM\n";
    for (int tool = 1; tool <= 2; ++tool) {
      text += ";T0" + std::to_string(tool) + " Holesize " + std::to_string(tool) +
              ". = " + Diameter(board.diameters[tool - 1] * (inch ? 1000 : 1), writing, "%f") +
              " Tolerance = +0.000000/-0.000000 PLATED " + (inch ? "MILS" : "MM") + "\n";
    }
    text += "%\nG90\n";
  } else {
    text = "%\n";
  }
  int tool = 0;
  for (const BoardHole& hole : board.holes) {
    if (hole.tool != tool) {
      tool = hole.tool;
      text += style == Style::Allegro ? "T0" + std::to_string(tool) : "T" + std::to_string(tool);
      if (style == Style::OrCad) {
        text +=
            "C" + Diameter(board.diameters[tool - 1], writing, inch ? "%.4f" : "%.3f") + "F200S100";
      }
      text += "\n";
    }
    text += "X" + Digits(hole.x, writing) + "Y" + Digits(hole.y, writing) + "\n";
  }
  return text + "M30\n";
}

void ExpectBoard(const Drill& drill, const Board& board) {
  ASSERT_EQ(drill.holes.size(), board.holes.size());
  for (std::size_t i = 0; i < board.holes.size(); ++i) {
    EXPECT_NEAR(drill.holes[i].x, board.holes[i].x, kTolerance) << "hole " << i;
    EXPECT_NEAR(drill.holes[i].y, board.holes[i].y, kTolerance) << "hole " << i;
  }
}

std::string Told(const Reading& reading) {
  std::string text = ChoiceText({reading.units.value, reading.zeros.value, reading.format.value},
                                reading.digitsOnly) +
                     ": " + reading.evidence;
  if (reading.runnerUp) {
    text += (reading.undecided ? " | as well: " : " | next: ") +
            ChoiceText(*reading.runnerUp, reading.digitsOnly) + ": " + reading.runnerUpEvidence;
  }
  return text;
}

struct ChoiceCase {
  const char* name;
  const Board* board;
  Writing writing;
  Style style;
};

class ChosenReadingTest : public testing::TestWithParam<ChoiceCase> {};

// The holes choose the reading the file was written in, and the board comes out as laid out.
TEST_P(ChosenReadingTest, PlacesTheBoardAsLaidOut) {
  const ChoiceCase& c = GetParam();
  const Drill drill = ReadExcellon(Written(*c.board, c.writing, c.style));
  const Reading& reading = drill.reading;
  SCOPED_TRACE(Told(reading));
  EXPECT_TRUE(reading.fromHoles);
  EXPECT_FALSE(reading.undecided);
  EXPECT_EQ(reading.units.value, c.writing.units);
  if (c.writing.everyDigit || c.writing.zeros == Zeros::Trailing) {
    // Without trailing zeros, digits kept from the left tell the integers alone.
    EXPECT_EQ(reading.format.value, c.writing.format);
  }
  EXPECT_EQ(reading.units.basis, Basis::Inferred);
  EXPECT_EQ(reading.format.basis, Basis::Inferred);
  ExpectBoard(drill, *c.board);
}

constexpr DigitFormat k24{2, 4};
constexpr DigitFormat k23{2, 3};
constexpr DigitFormat k25{2, 5};
constexpr DigitFormat k35{3, 5};
constexpr DigitFormat k33{3, 3};
constexpr DigitFormat k32{3, 2};
constexpr DigitFormat k44{4, 4};

INSTANTIATE_TEST_SUITE_P(
    Boards, ChosenReadingTest,
    testing::Values(
        ChoiceCase{
            "AllegroInch24", &kInchBoard, {Units::Inch, Zeros::Leading, k24}, Style::Allegro},
        ChoiceCase{
            "AllegroInch35", &kInchBoard, {Units::Inch, Zeros::Leading, k35}, Style::Allegro},
        ChoiceCase{"AllegroInch25WithoutTrailingZeros",
                   &kInchBoard,
                   {Units::Inch, Zeros::Leading, k25, false},
                   Style::Allegro},
        ChoiceCase{"AllegroMetric33",
                   &kMetricBoard,
                   {Units::Millimetre, Zeros::Leading, k33},
                   Style::Allegro},
        ChoiceCase{"AllegroMetric44",
                   &kMetricBoard,
                   {Units::Millimetre, Zeros::Leading, k44},
                   Style::Allegro},
        ChoiceCase{"OrCadInch24", &kInchBoard, {Units::Inch, Zeros::Leading, k24}, Style::OrCad},
        ChoiceCase{"OrCadInch23", &kInchBoard, {Units::Inch, Zeros::Leading, k23}, Style::OrCad},
        ChoiceCase{"OrCadInch23WithoutLeadingZeros",
                   &kInchBoard,
                   {Units::Inch, Zeros::Trailing, k23},
                   Style::OrCad},
        ChoiceCase{
            "OrCadMetric33", &kMetricBoard, {Units::Millimetre, Zeros::Leading, k33}, Style::OrCad},
        ChoiceCase{"OrCadMetric32WithoutLeadingZeros",
                   &kMetricBoard,
                   {Units::Millimetre, Zeros::Trailing, k32},
                   Style::OrCad},
        // Without any tool size, the pins on 2.54 mm at millimetre places tell millimetres.
        ChoiceCase{
            "BareMetric33", &kMetricBoard, {Units::Millimetre, Zeros::Leading, k33}, Style::Bare},
        ChoiceCase{"BareMetric33WithoutTrailingZeros",
                   &kMetricBoard,
                   {Units::Millimetre, Zeros::Leading, k33, false},
                   Style::Bare},
        ChoiceCase{"BareMetric33WithoutLeadingZeros",
                   &kMetricBoard,
                   {Units::Millimetre, Zeros::Trailing, k33},
                   Style::Bare}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// Eight pins on 0.1 inch, without tool sizes: as well 1 mm apart in millimetres.
const std::string kUndecidedRow =
    "%\nT1\nX005000Y003000\nX006000Y003000\nX007000Y003000\nX008000Y003000\nX009000Y003000\n"
    "X010000Y003000\nX011000Y003000\nX012000Y003000\nM30\n";

TEST(UnstatedReadingTest, UndecidedWhereTheHolesFitTwoReadingsAlike) {
  {
    const Reading reading = ReadExcellon(kUndecidedRow).reading;
    SCOPED_TRACE(Told(reading));
    EXPECT_TRUE(reading.undecided);
    ASSERT_TRUE(reading.runnerUp);
    EXPECT_EQ(reading.units.value, Units::Inch);
    EXPECT_EQ(reading.runnerUp->units, Units::Millimetre);
    const std::string told = UndecidedText(reading);
    EXPECT_NE(told.find("the holes fit inch 2.4 with leading zeros kept (100 % of"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("as well as mm 3.3 with leading zeros kept (0 % of"), std::string::npos)
        << told;
    EXPECT_NE(told.find(": --units inch --format 2.4 --zeros lz or --units mm --format 3.3 "
                        "--zeros lz decides"),
              std::string::npos)
        << told;
  }
  // A whole board whose rows step 0.1 inch: read as millimetres its rows would step 1 mm, which
  // no part's pins do, and that decides where the few steps of one row above do not.
  const Reading board =
      ReadExcellon(Written(kInchBoard, {Units::Inch, Zeros::Leading, k24}, Style::Bare)).reading;
  EXPECT_FALSE(board.undecided) << Told(board);
  EXPECT_EQ(board.units.value, Units::Inch);
  ASSERT_TRUE(board.runnerUp) << Told(board);
  EXPECT_EQ(board.runnerUp->units, Units::Millimetre);
  // The units given decide, and the digit format follows from the holes as for any file.
  ReadOptions inches;
  inches.units = Units::Inch;
  const Drill given = ReadExcellon(kUndecidedRow, inches);
  EXPECT_FALSE(given.reading.fromHoles);
  EXPECT_FALSE(given.reading.undecided);
  ASSERT_EQ(given.holes.size(), 8u);
  EXPECT_NEAR(given.holes[1].x - given.holes[0].x, kPitch, kTolerance);
  // So do tool sizes: the same pins with a 0.04 inch drill.
  const Drill sized = ReadExcellon("T1C0.0400" + kUndecidedRow.substr(4));
  EXPECT_FALSE(sized.reading.undecided) << Told(sized.reading);
  EXPECT_EQ(sized.reading.units.value, Units::Inch);
}

TEST(UnstatedReadingTest, ARunnerUpThatComesCloseIsTold) {
  // Five pins of a header in millimetres: the pitch tells, but from four steps alone.
  Board header = kMetricBoard;
  header.holes.resize(5);
  const Drill drill =
      ReadExcellon(Written(header, {Units::Millimetre, Zeros::Leading, k33}, Style::Bare));
  SCOPED_TRACE(Told(drill.reading));
  EXPECT_FALSE(drill.reading.undecided);
  ASSERT_TRUE(drill.reading.runnerUp);
  EXPECT_EQ(drill.reading.runnerUp->units, Units::Inch);
  EXPECT_NE(drill.reading.evidence.find("100 % of 4 steps between neighbouring holes are whole "
                                        "multiples of 2.54 or 1.27 mm"),
            std::string::npos);
  ExpectBoard(drill, header);
  // With every pin of the board there is no runner-up to tell.
  const Drill board =
      ReadExcellon(Written(kMetricBoard, {Units::Millimetre, Zeros::Leading, k33}, Style::Bare));
  EXPECT_FALSE(board.reading.runnerUp) << Told(board.reading);
}

// A file of slots alone (some exports put them in a file of their own) is judged by the slot
// ends: here four slots in a row, each 2.54 mm long and 2.54 mm from the next.
TEST(UnstatedReadingTest, SlotEndsCountAsHoles) {
  const Reading reading =
      ReadExcellon(
          "T1\nX010000Y008000G85X012540Y008000\nX015080Y008000G85X017620Y008000\n"
          "X020160Y008000G85X022700Y008000\nX025240Y008000G85X027780Y008000\n")
          .reading;
  SCOPED_TRACE(Told(reading));
  EXPECT_TRUE(reading.fromHoles);
  EXPECT_FALSE(reading.undecided);
  EXPECT_EQ(reading.units.value, Units::Millimetre);
  EXPECT_EQ(reading.format.value, k33);
}

// Holes in one column and on one spot, which no neighbour search along one axis takes in
// stride: a column of 100 pins on 2.54 mm and 2000 holes at one place read as millimetres.
TEST(UnstatedReadingTest, AColumnAndASpotOfHoles) {
  std::string text = "%\nT1\n";
  char line[32];
  for (int i = 0; i < 100; ++i) {
    std::snprintf(line, sizeof line, "X001000Y%06d\n", 10000 + i * 2540);
    text += line;
  }
  text += "T2\n";
  for (int i = 0; i < 2000; ++i) {
    text += "X002000Y002000\n";
  }
  const Drill drill = ReadExcellon(text);
  SCOPED_TRACE(Told(drill.reading));
  EXPECT_EQ(drill.holes.size(), 2100u);
  EXPECT_EQ(drill.reading.units.value, Units::Millimetre);
  EXPECT_FALSE(drill.reading.undecided);
  EXPECT_NEAR(drill.holes[1].y - drill.holes[0].y, kPitch, kTolerance);
}

// Coordinates with decimal points need no digit format: the holes choose the units alone.
TEST(UnstatedReadingTest, DecimalPointsLeaveTheUnitsAlone) {
  const Reading header =
      ReadExcellon("T1\nX10.0Y8.0\nX12.54Y8.0\nX15.08Y8.0\nX17.62Y8.0\nX20.16Y8.0\n").reading;
  SCOPED_TRACE(Told(header));
  EXPECT_TRUE(header.fromHoles);
  EXPECT_FALSE(header.digitsOnly);
  EXPECT_EQ(header.units.value, Units::Millimetre);
  // Eight holes a whole unit apart are an inch as well as a millimetre (a row 1 mm apart, which
  // no part's pins make, counts a little against millimetres).
  const Reading row = ReadExcellon(
                          "T1\nX1.0Y1.0\nX2.0Y1.0\nX3.0Y1.0\nX4.0Y1.0\nX5.0Y1.0\nX6.0Y1.0\nX7.0Y1.0"
                          "\nX8.0Y1.0\n")
                          .reading;
  ASSERT_TRUE(row.undecided) << Told(row);
  const std::string told = UndecidedText(row);
  EXPECT_NE(told.find("the holes fit inch ("), std::string::npos) << told;
  EXPECT_NE(told.find(") as well as mm ("), std::string::npos) << told;
  EXPECT_NE(told.find("): --units inch or --units mm decides"), std::string::npos) << told;
}

// A file that states its units keeps the reading it had: the holes choose only what nothing
// states, and a report, where one is named, speaks first.
TEST(UnstatedReadingTest, OnlyWhereNothingStatesTheUnits) {
  const std::string row = kUndecidedRow.substr(2);
  const Reading stated = ReadExcellon("INCH\n" + row).reading;
  EXPECT_FALSE(stated.fromHoles);
  EXPECT_EQ(stated.units.basis, Basis::Stated);
  ReadOptions withReport;
  withReport.reportText = "OUTPUT-UNITS METRIC\nFORMAT 3.3\n";
  const Reading reported = ReadExcellon(row, withReport).reading;
  EXPECT_FALSE(reported.fromHoles);
  EXPECT_EQ(reported.units.value, Units::Millimetre);
  EXPECT_EQ(reported.units.basis, Basis::Report);
}

}  // namespace
}  // namespace kaltrovin::excellon
