// The reader on small fixtures: each way of stating the digit format or leaving it out, each
// construct, and the shapes of lines that real files have.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "excellon/excellon.h"

namespace kaltrovin::excellon {
namespace {

// Half of the last digit of metric 3.3 (0.001 mm), so a hole one count off in that format fails.
// One count of inch 2.5 is finer, 0.000254 mm, and passes.
constexpr double kTolerance = 0.0005;  // mm

// A hole as the reader must give it: millimetres whatever units the file is in, and the number of
// the tool after any renumbering.
struct ExpectedHole {
  double x;
  double y;
  int tool;
};

// Compares in drilling order, so the same holes in another order fail. The fatal size check keeps
// the loop inside both lists; it ends this helper but not the test that called it.
void ExpectHoles(const Drill& drill, const std::vector<ExpectedHole>& expected) {
  ASSERT_EQ(drill.holes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(drill.holes[i].x, expected[i].x, kTolerance) << "hole " << i;
    EXPECT_NEAR(drill.holes[i].y, expected[i].y, kTolerance) << "hole " << i;
    EXPECT_EQ(drill.holes[i].tool, expected[i].tool) << "hole " << i;
  }
}

// Comments are findings too, so they are dropped here to let a fixture carry them without listing
// them. A folded finding gives one entry, however many lines it stands for.
std::vector<FindingKind> KindsOf(const Drill& drill) {
  std::vector<FindingKind> kinds;
  for (const Finding& finding : drill.findings) {
    if (finding.kind != FindingKind::Comment) {
      kinds.push_back(finding.kind);
    }
  }
  return kinds;
}

// Each way a file states its digit format, or leaves it to be inferred.
struct FormatCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  std::string text;
  Units units;
  Zeros zeros;
  DigitFormat format;
  // Tells a right format that was read from the file from one that was only guessed right.
  Basis formatBasis;
  // Only the first hole is compared; the others in the text are there to give the inference
  // something to work on.
  ExpectedHole first;
};

// Holes on a 0.1 inch grid, written in the given way: a row of five pins and a second row.
std::string PinRows(const std::vector<std::string>& coordinates) {
  // Every coordinate gets its own newline, the last one too, so text added behind the rows starts
  // on a fresh line.
  std::string body;
  for (const std::string& coordinate : coordinates) {
    body += coordinate + "\n";
  }
  return body;
}

// Zeros names the zeros that are kept, hence the side the digits are counted from. Trailing counts
// from the right: X25679 in 3.3 is 25.679. Leading counts from the left: X06558 in 2.5 is 06.558.
// The word in the "Format  : 3.3 / ... / Leading" comment names the zeros left out instead, so
// that case expects Trailing: X2550 is 2.550 mm, where counting from the left would give 255 mm.
// For the undeclared cases the wrong split shows as a factor of ten: X11000 is 1.1 inch in 2.4 but
// 0.11 inch in 2.5.
const FormatCase kFormatCases[] = {
    {"MetricTemplate",
     "M48\nFMAT,2\nMETRIC,TZ,000.000\nT1C0.813\n%\nG90\nT1\nX25679Y9449\nM30\n",
     Units::Millimetre,
     Zeros::Trailing,
     {3, 3},
     Basis::Stated,
     {25.679, 9.449, 1}},
    {"FileFormatComment",
     "M48\n;FILE_FORMAT=2:5\nINCH,LZ\nT1F00S00C0.01575\n%\nT01\nX06558Y0203\nM30\n",
     Units::Inch,
     Zeros::Leading,
     {2, 5},
     Basis::Stated,
     {6.558 * 25.4, 2.03 * 25.4, 1}},
    {"KicadBracedFormat",
     "M48\n;FORMAT={2:4/ absolute / inch / keep zeros}\nFMAT,2\nINCH,TZ\nT1C0.015\n%\nT1\n"
     "X001600Y021800\nM30\n",
     Units::Inch,
     Zeros::Trailing,
     {2, 4},
     Basis::Stated,
     {0.16 * 25.4, 2.18 * 25.4, 1}},
    {"MentorFormatComment",
     "; Format  : 3.3 / Absolute / MM / Leading\nM48\nMETRIC\nT03C0.8000\n%\nT03\n"
     "X2550Y80000\nM30\n",
     Units::Millimetre,
     Zeros::Trailing,
     {3, 3},
     Basis::Stated,
     {2.55, 80.0, 3}},
    {"TemplateWithoutZeros",
     "%\nM48\nMETRIC,000.000\nT01C3.20\n%\nT01\nX019018Y003481\nX024017Y063481\n",
     Units::Millimetre,
     Zeros::Leading,
     {3, 3},
     Basis::Stated,
     {19.018, 3.481, 1}},
    {"DecimalPointsNeedNoFormat",
     "M48\nMETRIC\nT1C0.300\n%\nG90\nG05\nT1\nX41.7Y-51.7\nX55.Y-52.375\n",
     Units::Millimetre,
     Zeros::Trailing,
     {3, 3},
     Basis::Default,
     {41.7, -51.7, 1}},
    // Eagle states neither zeros nor format: 2.5 here, the decimals of its tool diameters and
    // the 0.1 inch steps between the pins say so.
    {"EagleUndeclared",
     "%\nM48\nM72\nT01C0.04000\n%\nT01\n" +
         PinRows({"X110000Y50000", "X120000Y50000", "X130000Y50000", "X140000Y50000",
                  "X150000Y50000", "X150000Y80000", "X140000Y80000", "X130000Y80000"}) +
         "M30\n",
     Units::Inch,
     Zeros::Trailing,
     {2, 5},
     Basis::Inferred,
     {1.1 * 25.4, 0.5 * 25.4, 1}},
    // Older Eagle: 2.4, with tool diameters of 4 decimals.
    {"OlderEagleUndeclared",
     "%\nM48\nM72\nT01C0.0400\n%\nT01\n" +
         PinRows({"X11000Y5000", "X12000Y5000", "X13000Y5000", "X14000Y5000", "X15000Y5000",
                  "X15000Y8000", "X14000Y8000"}) +
         "M30\n",
     Units::Inch,
     Zeros::Trailing,
     {2, 4},
     Basis::Inferred,
     {1.1 * 25.4, 0.5 * 25.4, 1}},
    // DipTrace: INCH alone, signed coordinates of six digits with leading zeros.
    {"SignedDigitsUndeclared",
     "M48\nINCH\nT01C0.0217\n%\nT01\n" +
         PinRows({"X+006900Y+025600", "X+006900Y+025100", "X+006900Y+024600", "X+006900Y+024100",
                  "X+007400Y+024100"}) +
         "M30\n",
     Units::Inch,
     Zeros::Leading,
     {2, 4},
     Basis::Inferred,
     {0.69 * 25.4, 2.56 * 25.4, 1}},
    // Leading zeros kept, trailing ones left out: read from the left.
    {"LeadingZerosInferred",
     "M48\nMETRIC\nT1C0.5\n%\nT1\n" +
         PinRows({"X0127Y0254", "X01397Y0254", "X01524Y0254", "X01651Y0254", "X01778Y0254"}),
     Units::Millimetre,
     Zeros::Leading,
     {3, 3},
     Basis::Inferred,
     {12.7, 25.4, 1}},
    // No units at all (PADS, OrCAD): tool diameters below 0.3 are inches. Every coordinate has
    // five digits: the format is named 2.3.
    {"UnitsFromToolSizes",
     "%\nT1C.015F095S3\n" +
         PinRows({"X01100Y01000", "X01200Y01000", "X01300Y01000", "X01400Y01000", "X01500Y01000"}),
     Units::Inch,
     Zeros::Leading,
     {2, 3},
     Basis::Inferred,
     {1.1 * 25.4, 1.0 * 25.4, 1}},
    // A large mounting hole among them does not make them millimetres.
    {"UnitsFromTheMiddleToolSize",
     "%\nT1C.015\nT2C.028\nT3C.315\nT1\n" +
         PinRows({"X01100Y01000", "X01200Y01000", "X01300Y01000", "X01400Y01000", "X01500Y01000"}),
     Units::Inch,
     Zeros::Leading,
     {2, 3},
     Basis::Inferred,
     {1.1 * 25.4, 1.0 * 25.4, 1}},
    {"MetricFromToolSizes",
     "%\nT1C0.8\nT2C1.0\nT1\n" +
         PinRows({"X012700Y010000", "X015240Y010000", "X017780Y010000", "X020320Y010000"}),
     Units::Millimetre,
     Zeros::Leading,
     {3, 3},
     Basis::Inferred,
     {12.7, 10.0, 1}},
};

// Carries the case and no state of its own. The plain tests further down can use the same suite
// name, because the cases run under the prefix Formats/.
class FormatTest : public testing::TestWithParam<FormatCase> {};

// Checks the reading before the hole, so a failure shows whether the units, the zeros or the
// format went wrong, and not just that a hole is misplaced.
TEST_P(FormatTest, ReadsAsTheFileMeansIt) {
  const FormatCase& c = GetParam();
  Drill drill = ReadExcellon(std::string_view(c.text));
  EXPECT_EQ(drill.reading.units.value, c.units);
  EXPECT_EQ(drill.reading.zeros.value, c.zeros);
  EXPECT_EQ(drill.reading.format.value, c.format);
  EXPECT_EQ(drill.reading.format.basis, c.formatBasis);
  // Evidence is required for every basis in the table, also where the format is inferred or a
  // default.
  EXPECT_FALSE(drill.reading.format.evidence.empty());
  // Fatal, since the lines below index the first hole.
  ASSERT_FALSE(drill.holes.empty());
  EXPECT_NEAR(drill.holes[0].x, c.first.x, kTolerance);
  EXPECT_NEAR(drill.holes[0].y, c.first.y, kTolerance);
  EXPECT_EQ(drill.holes[0].tool, c.first.tool);
}

// The generator puts the case's name in the test's name; without it the cases would be told apart
// by their index alone.
INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                           return std::string(info.param.name);
                         });

// Lines count from 1, with M48 as the first. The evidence is the comment's text without its
// semicolon. The file ends at its header, so the reading has to be filled in without a single
// coordinate.
TEST(FormatTest, StatedPartsNameTheirLine) {
  Drill drill = ReadExcellon(std::string_view("M48\n;FILE_FORMAT=2:4\nINCH,LZ\n%\n"));
  EXPECT_EQ(drill.reading.units.basis, Basis::Stated);
  EXPECT_EQ(drill.reading.units.line, 3u);
  EXPECT_EQ(drill.reading.format.line, 2u);
  EXPECT_EQ(drill.reading.format.evidence, "FILE_FORMAT=2:4");
}

// KiCad's "keep zeros" writes every digit: the zeros are stated, whichever way they are read.
TEST(FormatTest, KeptZerosAreStated) {
  // Six digits fill 3.3 completely, the minus sign not counting as one: X142000 is 142.000 from
  // either side. The positions therefore cannot show how the zeros were read, and the test asks
  // for the basis instead.
  Drill drill = ReadExcellon(
      std::string_view("M48\n;FORMAT={3:3/ absolute / metric / keep zeros}\nMETRIC\nT1C0.8\n%\nT1\n"
                       "X142000Y-115000\nM30\n"));
  EXPECT_EQ(drill.reading.zeros.basis, Basis::Stated);
  EXPECT_EQ(drill.reading.zeros.line, 2u);
  ASSERT_EQ(drill.holes.size(), 1u);
  EXPECT_DOUBLE_EQ(drill.holes[0].x, 142.0);
  EXPECT_DOUBLE_EQ(drill.holes[0].y, -115.0);
}

// Where the format is stated and every coordinate has all its digits, the zeros change nothing;
// one shorter coordinate, and they must be inferred.
TEST(FormatTest, AllDigitsWrittenNeedNoZeros) {
  // All the numbers have the six digits of 2.4 except X0, which is zero from either side and so
  // must not make the zeros a question.
  Drill full = ReadExcellon(std::string_view(
      "M48\nINCH,00.0000\nT1C0.03\n%\nT1\nX012500Y003000\nX-013000Y100000\nX0Y000000\n"));
  EXPECT_EQ(full.reading.zeros.basis, Basis::Stated);
  // The line of the 00.0000 template: it gives the digit count that makes the zeros irrelevant, so
  // it serves as their statement.
  EXPECT_EQ(full.reading.zeros.line, 2u);
  ExpectHoles(full, {{1.25 * 25.4, 0.3 * 25.4, 1}, {-1.3 * 25.4, 10 * 25.4, 1}, {0, 0, 1}});
  // Y0030 has four of the six digits: 0.3 inch counted from the left, 0.003 inch from the right.
  // The expected hole needs the left.
  Drill shorter =
      ReadExcellon(std::string_view("M48\nINCH,00.0000\nT1C0.03\n%\nT1\nX012500Y0030\n"));
  EXPECT_EQ(shorter.reading.zeros.basis, Basis::Inferred);
  ExpectHoles(shorter, {{1.25 * 25.4, 0.3 * 25.4, 1}});
}

// What the user says on the command line goes ahead of the file and of what is inferred.
TEST(FormatTest, OverridesWin) {
  // Each override contradicts the file, so any one that is ignored moves the hole. From the left
  // in 3.3, X0125 is 012.5 mm and Y01 is 010 mm; by the file's own INCH,TZ and 2:4, X0125 would be
  // 0.0125 inch.
  ReadOptions options;
  options.format = DigitFormat{3, 3};
  options.units = Units::Millimetre;
  options.zeros = Zeros::Leading;
  Drill drill = ReadExcellon(
      std::string_view("M48\nINCH,TZ\n;FILE_FORMAT=2:4\nT1C0.8\n%\nT1\nX0125Y01\n"), options);
  EXPECT_EQ(drill.reading.units.basis, Basis::Override);
  EXPECT_EQ(drill.reading.zeros.basis, Basis::Override);
  EXPECT_EQ(drill.reading.format.basis, Basis::Override);
  ExpectHoles(drill, {{12.5, 10.0, 1}});
  ASSERT_EQ(drill.tools.size(), 1u);
  // The units override covers tool sizes as well: 0.8 stays 0.8 mm, where the file's INCH would
  // make it 20.32 mm.
  EXPECT_DOUBLE_EQ(drill.tools[0].diameter, 0.8);
}

// A companion report states what the file leaves out.
struct ReportCase {
  const char* name;
  std::string drill;
  std::string report;
  Units units;
  DigitFormat format;
  ExpectedHole first;
  // The complete list expected, in the order of the tool numbers, as it is compared entry by
  // entry.
  std::vector<std::pair<int, double>> tools;  // number, diameter in mm
};

// The reports give sizes in several units: 12.0000 in the log is mils, so 0.3048 mm. Where a line
// gives a size twice, 16mil (0.4mm), the expected diameter is the exact 0.4064 and not the rounded
// 0.4. "1/100000 Inch" stands for five decimals, hence 2.5. The last report also lists a T02 that
// its drill file never selects, and that tool must not appear in the result.
const ReportCase kReportCases[] = {
    {"EagleDri",
     "%\nM48\nM72\nT01C0.0860\n%\nT01\nX219333Y59000\nX249333Y74000\nM30\n",
     " Device            : Excellon drill station, coordinate format 2.5 inch\n"
     " Units             : 1/100000 Inch\n T01   0.0860inch     4\n",
     Units::Inch,
     {2, 5},
     {2.19333 * 25.4, 0.59 * 25.4, 1},
     {{1, 0.086 * 25.4}}},
    {"EagleDriUnitsOnly",
     "%\nM48\nM72\nT01C0.0860\n%\nT01\nX219333Y59000\n",
     "Drill File Info:\n Units             : 1/100000 Inch\n",
     Units::Inch,
     {2, 5},
     {2.19333 * 25.4, 0.59 * 25.4, 1},
     {{1, 0.086 * 25.4}}},
    {"AllegroLog",
     ";T01 Holesize 1. = 12.000000 Tolerance = +0.000000/-0.000000 PLATED MILS Quantity = 1\n"
     "%\nG90\nT01\nX004450Y000200\nT02\nX009874Y002026\nM30\n",
     " FORMAT   \t\t2.4\n OUTPUT-UNITS\t\tENGLISH\n"
     "     T01    1.  12.0000    0.0000/  0.0000      PLATED        241\n"
     "     T02    2.  30.0000    0.0000/  0.0000      PLATED          3\n",
     Units::Inch,
     {2, 4},
     {0.445 * 25.4, 0.02 * 25.4, 1},
     {{1, 0.3048}, {2, 0.762}}},
    {"AltiumDrr",
     "M48\nINCH,LZ\n%\nT01\nX06558Y0203\nM30\n",
     "T1      16mil (0.4mm)                      Round             1      PTH\n",
     Units::Inch,
     {2, 4},
     {6.558 * 25.4, 2.03 * 25.4, 1},
     {{1, 0.4064}}},
    {"AllegroToolFile",
     "M48\nMETRIC\n%\nT01\nX008380Y002380\nM30\n",
     "      0.50  P  T01    0.000000    0.000000\n      3.20  P  T02    0.000000    0.000000\n",
     Units::Millimetre,
     {3, 3},
     {8.38, 2.38, 1},
     {{1, 0.5}}},
};

// Holds no state; each case passes its own report through the options.
class ReportTest : public testing::TestWithParam<ReportCase> {};

// Reads the drill file together with its report and checks that the gaps are filled without a
// finding.
TEST_P(ReportTest, FillsWhatTheFileLeavesOut) {
  const ReportCase& c = GetParam();
  ReadOptions options;
  options.reportText = c.report;
  Drill drill = ReadExcellon(std::string_view(c.drill), options);
  EXPECT_EQ(drill.reading.units.value, c.units);
  EXPECT_EQ(drill.reading.format.value, c.format);
  ASSERT_FALSE(drill.holes.empty());
  EXPECT_NEAR(drill.holes[0].x, c.first.x, kTolerance);
  EXPECT_NEAR(drill.holes[0].y, c.first.y, kTolerance);
  // The sizes must match before the loop indexes both lists; this is also what fails if a tool
  // known only from the report is added.
  ASSERT_EQ(drill.tools.size(), c.tools.size());
  for (std::size_t i = 0; i < c.tools.size(); ++i) {
    EXPECT_EQ(drill.tools[i].number, c.tools[i].first);
    // Much tighter than for holes: a diameter is a written decimal times a unit factor, with no
    // digit format to round it.
    EXPECT_NEAR(drill.tools[i].diameter, c.tools[i].second, 1e-9);
  }
  // A tool whose size stands only in the report, as T01 in AltiumDrr, must not be told as
  // undefined.
  EXPECT_TRUE(KindsOf(drill).empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportTest, testing::ValuesIn(kReportCases),
                         [](const testing::TestParamInfo<ReportCase>& info) {
                           return std::string(info.param.name);
                         });

// The drill file gives units and a tool size but no digit format, so the basis has to be the
// report, and the evidence has to quote the part of it that settled the format.
TEST(ReportTest, FormatFromTheReportSaysSo) {
  ReadOptions options;
  options.reportText = " Units             : 1/100000 Inch\n";
  Drill drill =
      ReadExcellon(std::string_view("%\nM48\nM72\nT01C0.086\n%\nT01\nX219333Y59000\n"), options);
  EXPECT_EQ(drill.reading.format.basis, Basis::Report);
  EXPECT_NE(drill.reading.format.evidence.find("1/100000"), std::string::npos);
}

// Allegro's parameters name the zeros it leaves out.
TEST(ReportTest, ZerosFromTheParameters) {
  // Leading zeros suppressed means trailing ones kept, so the digits count from the right: X4450
  // in 2.4 is 0.4450 inch. From the left it would be 44.5 inch.
  ReadOptions options;
  options.reportText = "FORMAT                  2.4\nSUPPRESS-LEAD-ZEROES    YES\n";
  Drill drill = ReadExcellon(std::string_view("%\nG90\nT01\nX4450Y200\n"), options);
  EXPECT_EQ(drill.reading.zeros.value, Zeros::Trailing);
  EXPECT_EQ(drill.reading.zeros.basis, Basis::Report);
  ExpectHoles(drill, {{0.445 * 25.4, 0.02 * 25.4, 1}});
}

// Each construct: the holes it makes and what it leaves as findings.
struct ConstructCase {
  const char* name;
  std::string text;
  // The complete list in drilling order, so a hole too many fails as well as one too few.
  std::vector<ExpectedHole> holes;
  std::vector<FindingKind> findings;  // all but comments, in the order of their lines
  // Cases about what happens when slots are left out set Leave; the others need not name a mode.
  SlotMode slots = SlotMode::Drill;
};

constexpr const char* kMetricHeader = "M48\nMETRIC,TZ,000.000\nT1C0.8\nT2C1.0\n%\n";

// Puts a body behind the shared header; line numbers expected in tests that use it count the
// header's five lines.
std::string Metric(const std::string& body) {
  return kMetricHeader + body;
}

// Expected positions follow from the last position and the mode. R3X2000 from X1 drills at 3, 5
// and 7. G93X10000 adds 10 mm, so X1000 lands at 11. A slot that is left out still moves the
// position: after one ending at X3, a bare Y2000 drills at (3, 2). A line with an unknown code
// does not: after G84X2000Y2000, X3000 keeps Y1. Redefining T1 once it has drilled gives the new
// size the next free number, 3, and later T1 selections mean 3. Units may switch mid-file, but the
// 3.3 split stays: X1000 under M72 is 1 inch.
const ConstructCase kConstructCases[] = {
    {"CommentsWithLettersDrillNothing",
     Metric(";TYPE=PLATED\nT1\n; Job : D:\\X200\\board.pcb\nX1000Y2000\n"),
     {{1, 2, 1}},
     {}},
    {"ModalCoordinates",
     Metric("T1\nX1000Y2000\nX3000\nY4000\n"),
     {{1, 2, 1}, {3, 2, 1}, {3, 4, 1}},
     {}},
    {"RepeatCodesStepFromTheLastHole",
     Metric("T1\nX1000Y1000\nR3X2000\nR2Y-500\n"),
     {{1, 1, 1}, {3, 1, 1}, {5, 1, 1}, {7, 1, 1}, {7, 0.5, 1}, {7, 0, 1}},
     {FindingKind::Repeat, FindingKind::Repeat}},
    {"IncrementalMadeAbsolute",
     Metric("T1\nX1000Y1000\nG91\nX500Y500\nX500\nG90\nX1000Y1000\n"),
     {{1, 1, 1}, {1.5, 1.5, 1}, {2, 1.5, 1}, {1, 1, 1}},
     {FindingKind::Incremental}},
    {"ZeroSetShiftsTheHoles",
     Metric("G93X10000Y20000\nT1\nX1000Y1000\n"),
     {{11, 21, 1}},
     {FindingKind::ZeroSet}},
    {"SlotsAreLeftOut",
     Metric("T1\nX1000Y1000\nX2000Y1000G85X3000Y1000\nG05\nY2000\n"),
     {{1, 1, 1}, {3, 2, 1}},
     {FindingKind::Slot},
     SlotMode::Leave},
    {"RoutedPathsAreLeftOut",
     Metric("T2\nG00X1000Y1000\nM15\nG01X2000\nG03X3000Y2000I1000J0\nM16\nM17\nG05\nX5000Y5000\n"),
     {{5, 5, 2}},
     {FindingKind::Route},
     SlotMode::Leave},
    {"ArcsWithoutModeAreRoutes",
     Metric("T1\nG02X2500Y2500A2500\nG05\nX1000Y1000\n"),
     {{1, 1, 1}},
     {FindingKind::Route},
     SlotMode::Leave},
    {"UnitsSwitchMidFile",
     Metric("T1\nX1000Y1000\nM72\nX1000Y1000\nM71\nX2000Y2000\n"),
     {{1, 1, 1}, {25.4, 25.4, 1}, {2, 2, 1}},
     {}},
    {"RewindStopInTheBody",
     Metric("T1\nX1000Y1000\n%\nX2000Y1000\nM30\n"),
     {{1, 1, 1}, {2, 1, 1}},
     {}},
    {"ToolDefinedInTheBodyIsSelected",
     "M48\nINCH,TZ\n%\nT1C.01\nX001000Y002000\n",
     {{2.54, 5.08, 1}},
     {}},
    // Defined again at each selection with the same size, a tool stays one tool.
    {"ToolDefinedAgainAlike",
     Metric("T1C0.8\nX1000Y1000\nT2\nX2000Y1000\nT1C0.8\nX3000Y1000\n"),
     {{1, 1, 1}, {2, 1, 2}, {3, 1, 1}},
     {}},
    // Defined again with another size before it drills, the tool has that size alone.
    {"ToolDefinedAgainBeforeDrilling", Metric("T1C0.5\nX1000Y1000\n"), {{1, 1, 1}}, {}},
    {"ToolDefinedAgainAfterDrilling",
     Metric("T1\nX1000Y1000\nT1C0.5\nX2000Y1000\nT2\nX3000Y1000\nT1\nX4000Y1000\n"),
     {{1, 1, 1}, {2, 1, 3}, {3, 1, 2}, {4, 1, 3}},
     {FindingKind::RedefinedTool}},
    {"UndefinedToolIsAFinding",
     Metric("T9\nX1000Y1000\nX2000Y1000\n"),
     {{1, 1, 9}, {2, 1, 9}},
     {FindingKind::UndefinedTool}},
    {"UnknownConstructIsAFinding",
     Metric("T1\nG04 pause\nX1000Y1000\nQ77\n"),
     {{1, 1, 1}},
     {FindingKind::Unknown, FindingKind::Unknown}},
    {"LowercaseAndBlanks",
     "m48\nmetric,tz,000.000\nt1c0.8\n%\nt1\n  x1000 y2000  \n",
     {{1, 2, 1}},
     {}},
    {"BlanksBetweenLettersAndNumbers",
     "M48\nMETRIC\nT1 C0.8\n%\nT 1\nX 10.0 Y 20.0\nX\t12.54\n",
     {{10, 20, 1}, {12.54, 20, 1}},
     {}},
    {"CarriageReturnsAndNoFinalNewline",
     std::string(kMetricHeader) + "T1\r\nX1000Y1000\rX2000Y1000\r\nX3000Y1000",
     {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}},
     {}},
    {"HeaderLineOutsideTheHeader",
     "INCH,TZ\n%\nM48\nM72\nT01C0.0200\n%\nT01\nX7536Y4995\n",
     {{0.7536 * 25.4, 0.4995 * 25.4, 1}},
     {}},
    {"ProgramEndOnACoordinateLine",
     "M48\nINCH,LZ\nT13C0.05\n%\nT13\nX001Y03M30\n",
     {{2.54, 76.2, 13}},
     {}},
    {"CommentBehindTheWords", Metric("T1 ; first tool\nX1000Y2000;hole X9Y9\n"), {{1, 2, 1}}, {}},
    {"MachineSettingsAndMessages",
     "M48\nVER,1\nBLKD,1\nSBK,ON\nMETRIC,TZ,000.000\nT1C0.8\n%\nM47,ALIGN X0Y0\nT1\nX1000Y2000\n",
     {{1, 2, 1}},
     {}},
    // Step and repeat is told, line by line; the pattern's holes are drilled once, and a
    // repeat's offset is no hole.
    {"PatternsAreFindingsAndDrillOnce",
     Metric("T1\nM25\nX1000Y1000\nM01\nM02X5000Y0\nM02X0Y5000M70\nR2M02X1000Y0\nM08\n"),
     {{1, 1, 1}},
     {FindingKind::Pattern, FindingKind::Pattern, FindingKind::Pattern, FindingKind::Pattern,
      FindingKind::Pattern, FindingKind::Pattern}},
    {"UnknownCodeLinePlacesNothing",
     Metric("T1\nX1000Y1000\nG84X2000Y2000\nX3000\n"),
     {{1, 1, 1}, {3, 1, 1}},
     {FindingKind::Unknown}},
    {"IncrementalInputSetting",
     Metric("ICI,ON\nT1\nX1000Y1000\nX1000\n"),
     {{1, 1, 1}, {2, 1, 1}},
     {FindingKind::Incremental}},
    {"ByteOrderMark",
     "\xEF\xBB\xBFM48\nMETRIC,TZ,000.000\nT1C0.8\n%\nT1\nX1000Y2000\n",
     {{1, 2, 1}},
     {}},
    {"OlderUnitCodes",
     Metric("T1\nG70\nX1000Y1000\nG71\nX1000Y1000\n"),
     {{25.4, 25.4, 1}, {1, 1, 1}},
     {}},
};

// Stateless; the slot mode comes from the case.
class ConstructTest : public testing::TestWithParam<ConstructCase> {};

TEST_P(ConstructTest, HolesAndFindings) {
  const ConstructCase& c = GetParam();
  ReadOptions options;
  options.slots = c.slots;
  Drill drill = ReadExcellon(std::string_view(c.text), options);
  ExpectHoles(drill, c.holes);
  // An exact comparison of the whole list, so an extra finding fails too, and a case with an empty
  // list demands that its construct is read without any.
  EXPECT_EQ(KindsOf(drill), c.findings);
}

INSTANTIATE_TEST_SUITE_P(Constructs, ConstructTest, testing::ValuesIn(kConstructCases),
                         [](const testing::TestParamInfo<ConstructCase>& info) {
                           return std::string(info.param.name);
                         });

// Tool definitions in the shapes the EDA tools write, in any order and with any numbers.
TEST(ToolTest, DefinitionsInEveryShape) {
  // Feed and speed may stand before or after the size, and the size may lack its leading zero, as
  // in C.5. T6 comes first in the file to show that the list is sorted by number and not by order
  // of definition.
  Drill drill = ReadExcellon(std::string_view(
      "M48\nMETRIC\nT6C0.200\nT01F00S00C0.3810\nT3C.5\nT101C0.89\nT2C1.016F200S100\n%\nT101\n"
      "X1.0Y1.0\n"));
  std::vector<std::pair<int, double>> tools;
  for (const Tool& tool : drill.tools) {
    tools.emplace_back(tool.number, tool.diameter);
  }
  // Compared with ==, without a tolerance: metric sizes must come through as the very doubles of
  // these literals.
  EXPECT_EQ(tools, (std::vector<std::pair<int, double>>{
                       {1, 0.381}, {2, 1.016}, {3, 0.5}, {6, 0.2}, {101, 0.89}}));
  EXPECT_EQ(drill.tools[0].line, 4u);
  ExpectHoles(drill, {{1, 1, 101}});
}

// Two drill files run together (plated, then not plated), each numbering its tools from 1: the
// holes of each keep the diameter their own header gives.
TEST(ToolTest, SecondHeaderDefiningATool) {
  Drill drill = ReadExcellon(std::string_view(
      "M48\nMETRIC\nT1C0.400\nT2C1.000\n%\nT1\nX130.0Y-90.0\nT2\nX125.08Y-83.81\nM30\n"
      "M48\nINCH\nT1C0.1260\n%\nT1\nX5.0Y-3.5\nM30\n"));
  ExpectHoles(drill, {{130, -90, 1}, {125.08, -83.81, 2}, {127, -88.9, 3}});
  std::vector<std::pair<int, double>> tools;
  for (const Tool& tool : drill.tools) {
    tools.emplace_back(tool.number, tool.diameter);
  }
  EXPECT_EQ(tools, (std::vector<std::pair<int, double>>{{1, 0.4}, {2, 1.0}, {3, 0.126 * 25.4}}));
  EXPECT_EQ(drill.tools[2].line, 13u);
  ASSERT_EQ(KindsOf(drill), std::vector<FindingKind>{FindingKind::RedefinedTool});
  // The finding has to name the new number, or a reader of the result could not connect tool 3
  // with the T1 in the file.
  EXPECT_NE(drill.findings.back().text.find("T3"), std::string::npos);
}

TEST(ToolTest, InchDiametersInMillimetres) {
  // 0.0315 * 25.4 is 0.8001 mm. The tool is listed although no hole uses it.
  Drill drill = ReadExcellon(std::string_view("M48\nINCH\nT1C0.0315\n%\n"));
  ASSERT_EQ(drill.tools.size(), 1u);
  EXPECT_NEAR(drill.tools[0].diameter, 0.8001, 1e-9);
}

// Allegro gives the sizes only in comments, in mils: these are the file's own diameters.
TEST(ToolTest, HolesizeCommentsGiveDiameters) {
  // Each comment's own unit applies to its size: 8 MILS is 0.2032 mm, while 0.5 MM stays as it is.
  // With no C sizes in the file, these comments are also what keeps the tools from being told as
  // undefined.
  Drill drill = ReadExcellon(std::string_view(
      ";T01 Holesize 1. = 8.000000 Tolerance = +3.000000/-3.000000 PLATED MILS Quantity = 1\n"
      ";T02 Holesize 2. = 0.500000 Tolerance = +0.000000/-0.000000 PLATED MM Quantity = 1\n"
      "%\nG90\nT01\nX00130500Y00184500\nT02\nX00133000Y001955\n"));
  ASSERT_EQ(drill.tools.size(), 2u);
  EXPECT_NEAR(drill.tools[0].diameter, 0.2032, 1e-9);
  EXPECT_NEAR(drill.tools[1].diameter, 0.5, 1e-9);
  EXPECT_EQ(drill.reading.units.value, Units::Inch);
  EXPECT_TRUE(KindsOf(drill).empty());
}

TEST(ToolTest, MetricHolesizeCommentsMeanMetricCoordinates) {
  // No line states the units of the coordinates; the MM in the comment decides them. X008380 is
  // then 8.380 mm in 3.3, where inches would place the hole far outside.
  Drill drill = ReadExcellon(std::string_view(
      ";T01 Holesize 1. = 0.500000 Tolerance = +0.000000/-0.000000 PLATED MM Quantity = 1\n"
      "%\nG90\nT01\nX008380Y002380\n"));
  EXPECT_EQ(drill.reading.units.value, Units::Millimetre);
  ExpectHoles(drill, {{8.38, 2.38, 1}});
}

// Digits alone among numbers with decimal points: whole numbers, as a few writers leave them.
TEST(FormatTest, DigitsAmongDecimalPointsAreWholeNumbers) {
  // Y20 must be 20 mm. Counted from the right in 3.3 it would be 0.020 mm, a plausible number that
  // raises no complaint, hence the check that the decimals are 0.
  Drill drill = ReadExcellon(std::string_view(
      "M48\nMETRIC\nT1C0.8\n%\nT1\nX10.5Y20\nX12Y20\nX13.27Y20\nX14.54Y20\nX15.81Y20\n"));
  EXPECT_EQ(drill.reading.format.value.decimals, 0);
  ExpectHoles(drill, {{10.5, 20, 1}, {12, 20, 1}, {13.27, 20, 1}, {14.54, 20, 1}, {15.81, 20, 1}});
}

TEST(FormatTest, ZerosOnALineOfTheirOwn) {
  // LZ must be recognised apart from INCH. X01 counted from the left, with two digits before the
  // point, is 1 inch; counted from the right it would be the smallest step of the format.
  Drill drill = ReadExcellon(std::string_view("M48\nINCH\nLZ\nT1C0.03\n%\nT1\nX01Y02\n"));
  EXPECT_EQ(drill.reading.zeros.basis, Basis::Stated);
  ExpectHoles(drill, {{25.4, 50.8, 1}});
}

// Findings are folded, so that a file of any size keeps a few of them.
TEST(FindingTest, FoldedByKindAndText) {
  std::string text = Metric("T1\n");
  for (int i = 0; i < 100; ++i) {
    // The remainder gives 40 different comment texts, more than are kept, while the slot line is
    // the same all 100 times.
    text += ";comment " + std::to_string(i % 40) + "\nX1000Y1000G85X2000Y1000\n";
  }
  ReadOptions leave;
  // Drilled slots would make hits instead of Slot findings, and there would be nothing to fold.
  leave.slots = SlotMode::Leave;
  Drill drill = ReadExcellon(std::string_view(text), leave);
  std::size_t comments = 0, commentLines = 0, slots = 0;
  for (const Finding& finding : drill.findings) {
    if (finding.kind == FindingKind::Comment) {
      ++comments;
      commentLines += finding.count;
    } else if (finding.kind == FindingKind::Slot) {
      ++slots;
      EXPECT_EQ(finding.count, 100u);
      // A folded finding keeps the line where it first occurred.
      EXPECT_EQ(finding.line, 8u);
    }
  }
  EXPECT_EQ(slots, 1u);
  // At most 16 entries for 40 different texts, yet the counts below must still add up to all 100
  // lines: a comment too many for a place of its own is counted, not lost.
  EXPECT_LE(comments, 16u);
  EXPECT_EQ(commentLines, 100u);
}

TEST(StreamTest, ReadsAStreamAsItsText) {
  // Windows line ends, so that a reader which takes CR and LF for two line ends is caught by the
  // line number below.
  const std::string text = Metric("T1\r\nX1000Y2000\r\nR2X1000\r\n");
  // A temporary file is opened in binary mode, so the carriage returns reach the reader unchanged,
  // and it is removed when closed.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  // Writing leaves the position at the end; C also requires a repositioning between writing to a
  // stream and reading from it.
  std::rewind(file);
  Drill fromStream = ReadExcellon(file);
  // The test opened the stream and closes it; the result is still used afterwards, so it must not
  // depend on the open file.
  std::fclose(file);
  Drill fromText = ReadExcellon(std::string_view(text));
  // Both results are held against the written list and not just against each other, so the same
  // mistake in both would not pass.
  ExpectHoles(fromStream, {{1, 2, 1}, {2, 2, 1}, {3, 2, 1}});
  ExpectHoles(fromText, {{1, 2, 1}, {2, 2, 1}, {3, 2, 1}});
  EXPECT_EQ(fromStream.lines, fromText.lines);
  EXPECT_EQ(fromStream.holes[2].line, 8u);
}

}  // namespace
}  // namespace kaltrovin::excellon

namespace kaltrovin::excellon {
namespace {

// Which zeros a file keeps is no question where either reading places every hole alike: all
// digits written. Where a number is short, it is.
TEST(ReaderZeros, TellsWhereTheKeptZerosChangeNoHole) {
  // The flag is true only where the zeros are an open question and the answer moves no hole.
  // X010000 has all six digits of 2.4 and reads as 1 inch from either side; X0125 is 1.25 inch
  // from the left and 0.0125 from the right. False therefore covers three situations: the zeros
  // matter, they are stated, or the numbers carry decimal points.
  const struct {
    const char* drill;
    bool changesNothing;
  } cases[] = {
      {"INCH\nT1C0.03\nX010000Y020000\nX012500Y022500\n", true},
      {"INCH\nT1C0.03\nX010000Y020000\nX0125Y0225\n", false},
      {"INCH,LZ\nT1C0.03\nX010000Y020000\nX012500Y022500\n", false},  // stated: not asked
      {"METRIC\nT1C0.8\nX1.5Y2.5\n", false},                          // decimal points
  };
  // The message prints the drill text, as the cases have no names.
  for (const auto& c : cases) {
    EXPECT_EQ(ReadExcellon(std::string_view(c.drill)).reading.zerosChangeNothing, c.changesNothing)
        << c.drill;
  }
}

}  // namespace
}  // namespace kaltrovin::excellon
