// A board from several drill files: the rack, the plating, the panel, the order of the tools.
#include <algorithm>
#include <cmath>
#include <tuple>

#include <gtest/gtest.h>

#include "cli/prepare/board.h"
#include "cli/prepare/prepare.h"

namespace kaltrovin::prepare {
namespace {

using excellon::Hole;

struct RackCase {
  const char* text;
  std::vector<std::tuple<double, int, std::size_t>> drills;  // diameter, number, line
  std::string error;
};

TEST(ReadRack, ReadsDrillsWithAndWithoutNumbers) {
  const RackCase cases[] = {
      {"# our rack\n0.8\n1.0   # the usual\n\n3.175\n",
       {{0.8, 1, 2}, {1.0, 2, 3}, {3.175, 3, 5}},
       ""},
      {"T4 0.8\r\n0.125 inch T12\r\nT01  0.61mm\r\n0.040in T2\r\n20 mil T3\r\n",
       {{0.8, 4, 1}, {3.175, 12, 2}, {0.61, 1, 3}, {1.016, 2, 4}, {0.508, 3, 5}},
       ""},
      {"0.8\nT3 1.0\n", {}, "rack.txt:2: the rack gives tool numbers to some drills, not to all"},
      {"T3 0.8\n1.0\n", {}, "rack.txt:2: the rack gives tool numbers to some drills, not to all"},
      {"T3 0.8\nT3 1.0\n", {}, "rack.txt:2: tool number 3 given twice"},
      {"0.8\n0,9 mm\n",
       {},
       "rack.txt:2: the tool number is not 1 to 100 (a diameter takes a decimal point, not a "
       "comma): '0,9 mm'"},
      {"0.8\nabc\n", {}, "rack.txt:2: 'abc' is neither a diameter nor a tool number (T12): 'abc'"},
      // A whole number beside a diameter is its tool number, in either order.
      {"0.80 4\n12 1.0\n0.125 inch 7\n3 5\n",
       {{0.8, 4, 1}, {1.0, 12, 2}, {3.175, 7, 3}, {3, 5, 4}},
       ""},
      {"0.8 1.0\n", {}, "rack.txt:1: two diameters and no tool number: '0.8 1.0'"},
      {"0.8 T3 4\n", {}, "rack.txt:1: more numbers than a diameter and a tool number: '0.8 T3 4'"},
      {"0.8 0\n", {}, "rack.txt:1: the tool number is not 1 to 100: '0.8 0'"},
      {"T0 0.8\n", {}, "rack.txt:1: the tool number is not 1 to 100: 'T0 0.8'"},
      {"T101 0.8\n", {}, "rack.txt:1: the tool number is not 1 to 100: 'T101 0.8'"},
      {"T1\n", {}, "rack.txt:1: no diameter: 'T1'"},
      {"0\n", {}, "rack.txt:1: the diameter is not above 0: '0'"},
      {"inch 0.8\n", {}, "rack.txt:1: 'inch' stands behind no diameter: 'inch 0.8'"},
      {"0.8 cm\n", {}, "rack.txt:1: 'cm' is neither a diameter nor a tool number (T12): '0.8 cm'"},
      {"# nothing\n\n", {}, "rack.txt: the rack holds no drill"},
  };
  for (const RackCase& c : cases) {
    const RackReading reading = ReadRack(c.text, "rack.txt");
    EXPECT_EQ(reading.error, c.error) << c.text;
    ASSERT_EQ(reading.rack.size(), c.drills.size()) << c.text;
    for (std::size_t i = 0; i < c.drills.size(); ++i) {
      const auto& [diameter, number, line] = c.drills[i];
      EXPECT_NEAR(reading.rack[i].diameter, diameter, 1e-12) << c.text << " " << i;
      EXPECT_EQ(reading.rack[i].number, number) << c.text << " " << i;
      EXPECT_EQ(reading.rack[i].line, line) << c.text << " " << i;
    }
  }
}

struct FitCase {
  double size;
  Tolerance tolerance;
  std::optional<double> drill;  // the diameter of the drill chosen
  std::optional<double> below;
  std::optional<double> above;
};

TEST(FitDrill, TheSmallestDrillWithinTheTolerances) {
  const Rack rack = {{1.0, 1, 1}, {0.8, 2, 2}, {0.85, 3, 3}, {0.6, 4, 4}};
  const FitCase cases[] = {
      {0.8, {}, 0.8, 0.6, 1.0},
      {0.75, {}, 0.8, 0.6, 0.85},
      // Just inside and just outside the oversize of 0.05 mm.
      {0.751, {}, 0.8, 0.6, 0.85},
      {0.749, {}, std::nullopt, 0.6, 0.8},
      // Just inside and just outside an undersize.
      {0.82, {0.02, 0.0}, 0.8, 0.6, 0.85},
      {0.822, {0.02, 0.0}, std::nullopt, 0.8, 0.85},
      // No undersize by default: a drill smaller than the hole never fits.
      {0.801, {}, 0.85, 0.8, 1.0},
      // A size given in inches (0.0315 inch) is one with the millimetre drill it means.
      {0.8001, {}, 0.8, 0.6, 0.85},
      {2.0, {}, std::nullopt, 1.0, std::nullopt},
      {0.1, {}, std::nullopt, std::nullopt, 0.6},
  };
  auto diameter = [&](const std::optional<std::size_t>& index) {
    return index ? std::optional<double>(rack[*index].diameter) : std::nullopt;
  };
  for (const FitCase& c : cases) {
    const RackFit fit = FitDrill(rack, c.size, c.tolerance);
    EXPECT_EQ(diameter(fit.drill), c.drill) << c.size;
    if (!fit.drill) {
      EXPECT_EQ(diameter(fit.below), c.below) << c.size;
      EXPECT_EQ(diameter(fit.above), c.above) << c.size;
    }
  }
}

TEST(FilePlating, StatedBeforeTheToolsForOneToolOrByTheName) {
  // The plating of a drill file's tools, as reading it gives it.
  const auto platingOf = [](const char* name, const char* text) {
    return ReadBoardText(name, text, {})->plating;
  };
  const FilePlating kicad =
      platingOf("board.drl",
                "M48\n; #@! TA.AperFunction,Plated,PTH,ViaDrill\nT1C0.600\n"
                "; #@! TA.AperFunction,NonPlated,NPTH,ComponentDrill\nT2C3.200\nT3C1.000\n%\n");
  EXPECT_EQ(kicad.Of(1).plating, Plating::Plated);
  EXPECT_EQ(kicad.Of(1).line, 2u);
  EXPECT_EQ(kicad.Of(2).plating, Plating::NonPlated);
  EXPECT_EQ(kicad.Of(3).plating, Plating::NonPlated);
  EXPECT_EQ(kicad.Of(9).plating, Plating::Unknown);

  const FilePlating allegro =
      platingOf("ncdrill-1-4.drl",
                ";T01 Holesize 1. = 12.0 PLATED MILS\n;T02 Holesize 2. = 30.0 "
                "NON_PLATED MILS\n%\nT01\nX1Y1\n");
  EXPECT_EQ(allegro.Of(1).plating, Plating::Plated);
  EXPECT_EQ(allegro.Of(2).plating, Plating::NonPlated);
  EXPECT_EQ(allegro.Of(2).line, 2u);

  // The name speaks only where the text does not.
  const FilePlating named = platingOf("dir/board-NPTH.drl", "M48\n;TYPE=PLATED\nT1C0.8\n%\n");
  EXPECT_EQ(named.Of(1).plating, Plating::Plated);
  EXPECT_EQ(named.Of(2).plating, Plating::NonPlated);
  EXPECT_EQ(PlatingText(named.Of(2)), "non-plated (by the file's name)");
  EXPECT_EQ(PlatingText(named.Of(1)), "plated (stated on line 2)");

  const std::pair<const char*, Plating> names[] = {
      {"board-PTH.drl", Plating::Plated},
      {"board-NPTH.drl", Plating::NonPlated},
      {"Drill_PTH_Through.DRL", Plating::Plated},
      {"Drill_NPTH_Through.DRL", Plating::NonPlated},
      {"Drill_PTH_Through_Via.DRL", Plating::Plated},
      {"hellboard.plated-drill.cnc", Plating::Plated},
      {"hellboard.unplated-drill.cnc", Plating::NonPlated},
      {"x-NonPlated.TXT", Plating::NonPlated},
      {"80101_0125_F200_ThruHolePlated.ncd", Plating::Plated},
      {"depth.drl", Plating::Unknown},
      {"pth/board.drl", Plating::Unknown},  // a folder's name says nothing of the file
      {"board.drd", Plating::Unknown},
  };
  for (const auto& [name, plating] : names) {
    EXPECT_EQ(PlatingOfName(name), plating) << name;
  }
}

// A board of two files: plated holes in inches, unplated ones in millimetres, one place drilled
// by both.
std::vector<BoardFile> TwoFileBoard() {
  std::vector<BoardFile> files;
  files.push_back(
      *ReadBoardText("plated.drl",
                     "M48\n;TYPE=PLATED\nINCH,TZ\n;FILE_FORMAT=2:4\nT1C0.0315\nT2C0.0400\n%\n"
                     "T1\nX1000Y1000\nX5000Y1000\nT2\nX3000Y4000\nM30\n",
                     {}));
  files.push_back(*ReadBoardText(
      "holes-NPTH.drl",
      "M48\nMETRIC\nT1C3.0\nT2C0.8\nT3C0.8\n%\nT1\nX2.54Y10.16\nT2\nX12.7Y2.54\nT3\nX20Y20\nM30\n",
      {}));
  return files;
}

// The program's holes as (tool, x, y), in their order.
std::vector<std::tuple<int, double, double>> ProgramHoles(const PreparedBoard& board) {
  std::vector<std::tuple<int, double, double>> holes;
  for (const Hole& hole : board.program.holes) {
    holes.emplace_back(hole.tool, std::round(hole.x * 1000) / 1000,
                       std::round(hole.y * 1000) / 1000);
  }
  return holes;
}

TEST(PrepareBoard, MergesToolsOfOneSizeAndKindKeepsPlatingApartWarnsOfSharedHoles) {
  const PreparedBoard board = PrepareBoard(TwoFileBoard(), {}, {});
  ASSERT_TRUE(board.preparation.files) << board.preparation.failure;
  // 0.8 mm unplated twice in the second file: one tool; 0.0315 inch plated: apart from it, and
  // first, being plated; then 1.016 mm and 3 mm. Several files: numbered 1, 2, ... as drilled.
  EXPECT_EQ(ProgramHoles(board), (std::vector<std::tuple<int, double, double>>{{1, 2.54, 2.54},
                                                                               {1, 12.7, 2.54},
                                                                               {2, 12.7, 2.54},
                                                                               {2, 20, 20},
                                                                               {3, 7.62, 10.16},
                                                                               {4, 2.54, 10.16}}));
  EXPECT_EQ(board.preparation.files->toolTable, "T1 0.8001\r\nT2 0.8\r\nT3 1.016\r\nT4 3\r\n");
  ASSERT_EQ(board.warnings.size(), 1u);
  EXPECT_EQ(board.warnings[0],
            "kaltrovin: warning: holes-NPTH.drl:10: the hole at X 12.700 mm, Y 2.540 mm is "
            "drilled by plated.drl:10 as well, with another tool: both are drilled\n");

  BoardOptions merged;
  merged.mergePlating = true;
  const PreparedBoard one = PrepareBoard(TwoFileBoard(), {}, merged);
  ASSERT_TRUE(one.preparation.files);
  EXPECT_EQ(one.preparation.files->toolTable, "T1 0.8001\r\nT2 1.016\r\nT3 3\r\n");
  EXPECT_EQ(one.tools[0].plating, Plating::Mixed);
  EXPECT_EQ(one.tools[0].holes, 3u);  // the place both files drill, once
}

TEST(PrepareBoard, ThePlatingAllowanceIsAddedToPlatedHolesOnly) {
  BoardOptions options;
  options.platingAllowance = 0.1;
  const PreparedBoard board = PrepareBoard(TwoFileBoard(), {}, options);
  ASSERT_TRUE(board.preparation.files) << board.preparation.failure;
  EXPECT_EQ(board.preparation.files->toolTable, "T1 0.8\r\nT2 0.9001\r\nT3 1.116\r\nT4 3\r\n");
}

TEST(PrepareBoard, TheRacksDrillsAndNumbers) {
  BoardOptions options;
  options.rack = ReadRack("0.8 T4\n1.0 T7\n3.0 T2\n", "rack.txt").rack;
  options.tolerance.undersize = 0.02;  // 1.016 mm to the 1.0 mm drill
  const PreparedBoard board = PrepareBoard(TwoFileBoard(), {}, options);
  ASSERT_TRUE(board.preparation.files) << board.preparation.failure;
  // One drill for plated and unplated 0.8 mm: the plated pass first, then the unplated one; the
  // place both files drill with it is drilled once.
  EXPECT_EQ(
      ProgramHoles(board),
      (std::vector<std::tuple<int, double, double>>{
          {4, 2.54, 2.54}, {4, 12.7, 2.54}, {4, 20, 20}, {7, 7.62, 10.16}, {2, 2.54, 10.16}}));
  EXPECT_EQ(board.preparation.files->toolTable, "T2 3\r\nT4 0.8\r\nT7 1\r\n");
  EXPECT_EQ(board.warnings,
            std::vector<std::string>{
                "kaltrovin: warning: holes-NPTH.drl:10: the hole at X 12.700 mm, Y 2.540 mm is "
                "drilled by plated.drl:10 as well, with the same tool: it is drilled once\n"});

  // The plating allowance first: 0.8001 + 0.2 mm to the 1.0 mm drill, 1.016 + 0.2 mm to the
  // 1.2 mm one with the undersize; the unplated holes as they are.
  BoardOptions plating = options;
  plating.rack->push_back({1.2, 9, 4});
  plating.platingAllowance = 0.2;
  const PreparedBoard plated = PrepareBoard(TwoFileBoard(), {}, plating);
  ASSERT_TRUE(plated.preparation.files) << plated.preparation.failure;
  EXPECT_EQ(std::vector<int>({plated.tools[0].number, plated.tools[1].number,
                              plated.tools[2].number, plated.tools[3].number}),
            std::vector<int>({7, 9, 2, 4}));

  options.order = ToolOrder::Rack;
  EXPECT_EQ(std::get<0>(ProgramHoles(PrepareBoard(TwoFileBoard(), {}, options)).back()), 2);
  options.order = ToolOrder::File;
  const auto byFile = ProgramHoles(PrepareBoard(TwoFileBoard(), {}, options));
  EXPECT_EQ(std::get<0>(byFile[2]), 7);
  EXPECT_EQ(std::get<0>(byFile[3]), 2);
}

TEST(PrepareBoard, AToolNoDrillFitsFailsNamingItOrIsLeftOut) {
  BoardOptions options;
  options.rack = ReadRack("0.8 T4\n3.0 T2\n", "rack.txt").rack;
  const PreparedBoard failed = PrepareBoard(TwoFileBoard(), {}, options);
  EXPECT_FALSE(failed.preparation.files);
  EXPECT_EQ(failed.preparation.failure,
            "plated.drl:12: tool T2 (1.016 mm) fits no drill of the rack from 1.016 mm to 1.066 "
            "mm; the nearest are T4 0.800 mm below and T2 3.000 mm above (--rack-missing leave "
            "leaves such holes out)");

  options.rackMissing = RackMissing::Leave;
  const PreparedBoard left = PrepareBoard(TwoFileBoard(), {}, options);
  ASSERT_TRUE(left.preparation.files) << left.preparation.failure;
  EXPECT_EQ(left.program.holes.size(), 4u);  // less the 1.016 mm hole and the one drilled twice
  ASSERT_EQ(left.warnings.size(), 2u);
  EXPECT_EQ(left.warnings[0],
            "kaltrovin: warning: plated.drl:12: tool T2 (1.016 mm) fits no drill of the rack from "
            "1.016 mm to 1.066 mm; the nearest are T4 0.800 mm below and T2 3.000 mm above: its "
            "1 hole left out\n");
}

TEST(PrepareBoard, APanelRepeatsThePlacedBoardAndDrillsEachToolAcrossIt) {
  std::vector<BoardFile> files;
  files.push_back(
      {"b.drl",
       excellon::ReadExcellon(std::string_view(
           "M48\nMETRIC\nT1C1.0\nT2C0.5\n%\nT1\nX10.0Y5.0\nX20.0Y5.0\nT2\nX20.0Y10.0\nM30\n")),
       {}});
  BoardOptions options;
  options.panel = {2, 3, 2, std::nullopt};
  options.placement.mirror = Mirror::X;  // the board is mirrored, then repeated
  const PreparedBoard board = PrepareBoard(files, {}, options);
  ASSERT_TRUE(board.preparation.files) << board.preparation.failure;
  ASSERT_TRUE(board.pitch);
  // The extent of the holes, 10 by 5 mm, and the gap of 2 mm.
  EXPECT_EQ(std::pair(board.pitch->x, board.pitch->y), std::pair(12.0, 7.0));
  const auto holes = ProgramHoles(board);
  ASSERT_EQ(holes.size(), 18u);
  // The smallest drill across all six boards first, the boards row by row and back.
  const std::vector<std::tuple<int, double, double>> small = {
      {2, -20, 10}, {2, -8, 10}, {2, -8, 17}, {2, -20, 17}, {2, -20, 24}, {2, -8, 24}};
  EXPECT_TRUE(std::equal(small.begin(), small.end(), holes.begin()));
  EXPECT_EQ(std::count_if(holes.begin(), holes.end(), [](auto& h) { return std::get<0>(h) == 1; }),
            12);
  EXPECT_EQ(holes[6], std::tuple(1, -10.0, 5.0));

  options.panel.pitch = PanelPitch{50, 40};
  options.optimise = true;
  const PreparedBoard pitched = PrepareBoard(files, {}, options);
  const auto far = ProgramHoles(pitched);
  EXPECT_NE(std::find(far.begin(), far.end(), std::tuple(2, 30.0, 90.0)), far.end());
  ASSERT_TRUE(pitched.travel);
  EXPECT_LE(pitched.travel->after, pitched.travel->before);

  options.panel = {100, 100, 2, std::nullopt};
  files[0].drill.holes.resize(5001, files[0].drill.holes.front());
  EXPECT_EQ(PrepareBoard(files, {}, options).preparation.failure,
            "b.drl: a panel of 10,000 boards of 5,001 holes holds more than 50,000,000 holes");
}

// A slot's hits in a panel: each board's its own slot, drilled together and in order along it,
// apart from the round holes of the same diameter.
TEST(PrepareBoard, EachBoardOfAPanelHasItsOwnSlots) {
  std::vector<BoardFile> files;
  files.push_back({"s.drl",
                   excellon::ReadExcellon(std::string_view(
                       "M48\nMETRIC\nT1C1.0\nT2C1.0\n%\nT1\nX0.0Y0.0\nX10.0Y0.0\nT2\n"
                       "X2.0Y1.0G85X3.0Y1.0\nM30\n")),
                   {}});
  BoardOptions options;
  options.panel = {2, 1, 2, std::nullopt};
  options.optimise = true;
  const PreparedBoard board = PrepareBoard(files, {}, options);
  ASSERT_TRUE(board.preparation.files) << board.preparation.failure;
  const std::size_t perBoard = files[0].drill.slots.size();
  ASSERT_EQ(board.program.slots.size(), 2 * perBoard);
  // The round holes first (T1), then each board's hits along its slot, as one run per board.
  std::vector<std::uint32_t> runs;
  for (const Hole& hole : board.program.holes) {
    if (hole.slot == excellon::kNoSlot) {
      EXPECT_EQ(hole.tool, 1);
      EXPECT_TRUE(runs.empty()) << "a round hole among the hits";
      continue;
    }
    EXPECT_EQ(hole.tool, 2);
    const std::uint32_t path = static_cast<std::uint32_t>(board.program.slots[hole.slot].path);
    if (runs.empty() || runs.back() != path) {
      runs.push_back(path);
    }
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NE(runs[0], runs[1]);
  // Each run goes along its slot: X rises or falls by equal steps, on one board's copy.
  for (std::size_t i = 1; i < board.program.holes.size(); ++i) {
    const Hole& a = board.program.holes[i - 1];
    const Hole& b = board.program.holes[i];
    if (a.slot != excellon::kNoSlot && a.slot == b.slot) {
      EXPECT_LE(std::abs(b.x - a.x), 1.0) << i;
      EXPECT_EQ(a.y, b.y);
    }
  }
}

}  // namespace
}  // namespace kaltrovin::prepare
