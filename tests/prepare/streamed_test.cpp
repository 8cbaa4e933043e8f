// A drill file prepared as its holes are placed, its text and holes never kept, beside the same
// file read whole: the same two files, the same summary, warnings and notes, the same failures.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/common/decimal_text.h"
#include "cli/prepare/prepare.h"
#include "cli/prepare/streamed_drill.h"
#include "support/drill_fixtures.h"
#include "support/test_files.h"

namespace kaltrovin::prepare {
namespace {

// What a preparation tells and writes, or why it fails.
struct Outcome {
  // Stays empty where the preparation fails, which the random rounds use to count the boards that
  // were written.
  std::string drill;
  std::string toolTable;
  std::string told;  // the summary, the notes and the warnings
  std::string failure;
  // Keeps this default on success, so a streamed success beside a whole failure differs here as
  // well as in the text of the failure.
  Situation failedAs = Situation::AllRight;
};

// Flattens a prepared board into plain values that can be compared. A failed board fills only the
// failure and its situation; a written one fills the two files and what is told, under fixed
// output names, so both ways of reading give the same words.
Outcome OutcomeOf(const PreparedBoard& board, const MachineProfile& profile,
                  const BoardOptions& options) {
  if (!board.preparation.files) {
    return {{}, {}, {}, board.preparation.failure, board.failedAs};
  }
  const PreparedFiles& files = *board.preparation.files;
  const PrepareReport report{board.files, board, files, profile, options};
  Outcome outcome;
  outcome.drill = files.drill;
  outcome.toolTable = files.toolTable;
  outcome.told = FormatPrepareSummary(report, "out.drl", "out.txt");
  // Notes come before warnings and the lines run together without separators; the text only has to
  // be equal on both sides, not readable.
  for (const std::vector<std::string>& lines : {PrepareNotes(report), PrepareWarnings(report)}) {
    for (const std::string& line : lines) {
      outcome.told += line;
    }
  }
  return outcome;
}

// Uses EXPECT throughout, so one run shows every part that differs rather than the first alone.
void ExpectSame(const Outcome& streamed, const Outcome& whole) {
  EXPECT_EQ(streamed.drill, whole.drill);
  EXPECT_EQ(streamed.toolTable, whole.toolTable);
  EXPECT_EQ(streamed.told, whole.told);
  EXPECT_EQ(streamed.failure, whole.failure);
  EXPECT_EQ(streamed.failedAs, whole.failedAs);
}

// Gives the reference outcome: the text is read from memory in one go and prepared by
// PrepareBoard. The file's name is passed along because it belongs in the messages that are
// compared.
Outcome ReadWhole(const std::string& file, const std::string& text,
                  const excellon::ReadOptions& reading, const MachineProfile& profile,
                  const BoardOptions& options) {
  // No value is taken to mean that the text holds more holes than reading.maxHoles, so the
  // expected message and situation are built here by hand.
  std::optional<BoardFile> read = ReadBoardText(file, text, reading);
  if (!read) {
    return {
        {}, {}, {}, file + ": " + excellon::HoleLimitText(reading.maxHoles), Situation::FileFailed};
  }
  // The vector is filled by push_back because an initialiser list would copy the board instead of
  // moving it.
  std::vector<BoardFile> files;
  files.push_back(std::move(*read));
  return OutcomeOf(PrepareBoard(std::move(files), profile, options), profile, options);
}

// One row of kCases; an empty brace for the options, the profile or the reading means its
// defaults.
struct Case {
  std::string name;
  std::string text;
  BoardOptions options;
  MachineProfile profile;
  excellon::ReadOptions reading;
};

BoardOptions WithRack(Rack rack, RackMissing missing) {
  BoardOptions options;
  options.rack = std::move(rack);
  options.rackMissing = missing;
  return options;
}

BoardOptions Placed(Mirror mirror, int rotation, double x, double y) {
  BoardOptions options;
  options.placement = {mirror, rotation, {false, x, y}};
  return options;
}

BoardOptions InFileOrder() {
  BoardOptions options;
  options.order = ToolOrder::File;
  return options;
}

// Eight holes whose tools come back after others have been used: T1 has three, T2 and T3 two each,
// T4 one. T1 and T3 are both 1.0, so merging them makes one group of five holes from three
// separate places in the file. T4's hole lies at X-0.0, so the sign of a zero has to come out the
// same both ways.
constexpr char kRevisited[] =
    "M48\nMETRIC\nT1C1.0\nT2C0.5\nT3C1.0\nT4C0.3\n%\n"
    "T1\nX1.0Y1.0\nX2.0Y1.0\nT2\nX3.0Y1.0\nT3\nX4.0Y4.0\nT1\nX5.0Y1.0\nT4\nX-0.0Y7.0\n"
    "T2\nX6.0Y1.0\nT3\nX7.0Y7.0\nM30\n";

// Each row must be a file that can be streamed, since the test asserts it; rows whose preparation
// fails belong here too, as their failures are compared. Files that fall back to the whole reading
// go in ReadsWholeWhatItCannotStream.
const Case kCases[] = {
    {"tools in order", test::kStatedInchBoard, {}, {}, {}},
    {"tools revisited, two of one size merged", kRevisited, {}, {}, {}},
    {"tools revisited, in the file's order", kRevisited, InFileOrder(), {}, {}},
    {"mirrored, turned and moved", kRevisited, Placed(Mirror::X, 90, 1.5, -2), {}, {}},
    {"a rack that leaves a tool out",
     kRevisited,
     WithRack({{1.0, 7, 1}, {0.5, 3, 2}}, RackMissing::Leave),
     {},
     {}},
    {"a rack that fits no drill to a tool",
     kRevisited,
     WithRack({{1.0, 7, 1}}, RackMissing::Fail),
     {},
     {}},
    {"slots and routed paths drilled as hits",
     "M48\nMETRIC\nT1C0.8\nT2C1.0\n%\nT1\nX1.0Y1.0\nT2\nX0.0Y0.0G85X5.0Y0.0\n"
     "G00X10.0Y10.0\nM15\nG01X15.0Y10.0\nG02X20.0Y15.0A5.0\nM16\nT1\nX2.0Y2.0\nM30\n",
     {},
     {},
     {}},
    {"repeats and incremental steps",
     "M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0Y1.0\nR5X0.5\nG91\nX1.0Y1.0\nX1.0Y-1.0\nG90\nM30\n",
     {},
     {},
     {}},
    {"zeros neither stated nor given, and tools without a diameter",
     "M48\n;FILE_FORMAT=3:3\nMETRIC\nT1C0.8\n%\nT1\nX012345Y001000\nT5\nX020000Y002000\nM30\n",
     {},
     {},
     {}},
    {"a tool defined again with another diameter",
     "M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0Y1.0\nT1C1.2\nX2.0Y2.0\nM30\n",
     {},
     {},
     {}},
    {"holes beyond two metres",
     "M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0Y1.0\nX2500.0Y0\nX0Y-2500.0\n",
     {},
     {},
     {}},
    {"holes the profile cannot carry",
     kRevisited,
     {},
     {0.001, 3, 1, excellon::Units::Millimetre},
     {}},
    {"a slot of more hits than the limit",
     "M48\nMETRIC\nT1C0.5\n%\nT1\nX0.0Y0.0G85X50.0Y0.0\nM30\n",
     {},
     {},
     [] {
       excellon::ReadOptions reading;
       reading.maxHoles = 318;
       return reading;
     }()},
    {"a reading from the report",
     "M48\nT1C0.0320\n%\nT1\nX012700Y025400\nX15240Y25400\nM30\n",
     {},
     {},
     [] {
       excellon::ReadOptions reading;
       // The header names no units, so they come from this report: in steps of 1/10000 inch,
       // X012700 is 1.27 inch.
       reading.reportText =
           "Drill File Info:\n\n Data Mode         : Absolute\n Units : 1/10000 inch\n";
       return reading;
     }()},
    {"a file prepare wrote",
     "M71\r\n;kaltrovin prepare unit=1 drillCoordFix=0 "
     "machine=mm\r\nT1\r\nX1.5Y2\r\nT2\r\nX3Y4\r\n",
     {},
     {1, 0, 1, excellon::Units::Millimetre},
     {}},
};

// Every case reuses the name board.drl. The streamed side reads it from disk while the whole side
// gets the same text from memory, and both put the same name in their messages.
TEST(StreamedDrill, PreparesAsTheWholeReadingDoes) {
  test::TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.Write("board.drl", c.text);
    const Outcome whole = ReadWhole(file, c.text, c.reading, c.profile, c.options);
    DrillInput input = StreamedDrill::Read(file, c.reading);
    // A null streamed means that the reader fell back to the whole reading; its failure, if there
    // is one, is printed to tell why.
    ASSERT_TRUE(input.streamed) << input.whole.failure;
    // With a null stream the drill text comes back in the prepared files, where it can be
    // compared.
    ExpectSame(
        OutcomeOf(input.streamed->Prepare(c.profile, c.options, nullptr), c.profile, c.options),
        whole);
  }
}

TEST(StreamedDrill, WritesTheDrillFileToItsStream) {
  test::TempDir dir;
  const std::string file = dir.Write("board.drl", kRevisited);
  const Outcome whole = ReadWhole(file, kRevisited, {}, {}, {});
  DrillInput input = StreamedDrill::Read(file, {});
  ASSERT_TRUE(input.streamed);
  const std::string out = dir.File("out.drl");
  // Binary mode, because the file is compared byte for byte and a text mode may translate line
  // ends.
  std::FILE* stream = std::fopen(out.c_str(), "wb");
  ASSERT_TRUE(stream);
  const PreparedBoard board = input.streamed->Prepare({}, {}, stream);
  // The stream must be closed before the file is read back, or its last bytes may still be in the
  // buffer.
  std::fclose(stream);
  ASSERT_TRUE(board.preparation.files);
  // The text went to the stream, so none of it is returned as well.
  EXPECT_EQ(board.preparation.files->drill, "");
  EXPECT_EQ(test::ReadBytes(out), whole.drill);
}

TEST(StreamedDrill, ReadsWholeWhatItCannotStream) {
  test::TempDir dir;
  const struct {
    std::string name;
    std::string file;
    std::string text;
  } cases[] = {
      {"a reading that comes from the holes", "bare.drl",
       "T1C0.8\nT1\nX012700Y025400\nX015240Y025400\n"},
      {"UTF-16", "wide.drl",
       [] {
         // The byte order mark of little-endian UTF-16, after which each ASCII character is
         // followed by a zero byte. The string_view leaves out the literal's closing zero, which a
         // loop over the bare array would add as a character.
         std::string wide = "\xFF\xFE";
         for (char c : std::string_view("M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0Y2.0\n")) {
           wide += c;
           wide += '\0';
         }
         return wide;
       }()},
      {"binary data", "board.png", std::string(32, '\x01') + "PNG"},
      {"more holes than the limit", "repeats.drl",
       "M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0Y1.0\nR2X0.01\n"},
  };
  excellon::ReadOptions reading;
  // Only the last case exceeds this: its hole and R2 make three, while bare.drl has two holes and
  // wide.drl one.
  reading.maxHoles = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.Write(c.file, c.text);
    DrillInput input = StreamedDrill::Read(file, reading);
    EXPECT_FALSE(input.streamed);
    BoardInput whole = ReadBoardFile(file, reading);
    EXPECT_EQ(input.whole.failure, whole.failure);
    EXPECT_EQ(input.whole.encoding, whole.encoding);
    // Must stop the test on a difference, since both files are dereferenced below once the whole
    // one is present.
    ASSERT_EQ(input.whole.file.has_value(), whole.file.has_value());
    if (whole.file) {
      const auto prepared = [](BoardFile file) {
        std::vector<BoardFile> files;
        files.push_back(std::move(file));
        return OutcomeOf(PrepareBoard(std::move(files), {}, {}), {}, {});
      };
      ExpectSame(prepared(std::move(*input.whole.file)), prepared(std::move(*whole.file)));
    }
  }
}

// Random boards beside their whole reading: tools of sizes that repeat, revisited, holes at
// zero (which a mirror makes -0), repeats, slots and incremental steps, under random placements,
// orders and racks.
TEST(StreamedDrill, PreparesRandomBoardsAsTheWholeReadingDoes) {
  test::TempDir dir;
  // The seed is fixed and numbers are drawn by remainder, because the standard distributions may
  // give other values with another library. A failing round can thus be repeated.
  std::mt19937 random(20);
  const auto pick = [&](int below) {
    return static_cast<int>(random() % static_cast<unsigned>(below));
  };
  int written = 0;  // rounds that write both files
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    std::string text = "M48\nMETRIC\n";
    for (int tool = 1; tool <= 6; ++tool) {
      // The sizes are 0.5, 0.75 or 1.0, so among six tools at least two share a size.
      text += "T" + std::to_string(tool) + "C" + std::to_string(0.5 + 0.25 * pick(3)) + "\n";
    }
    text += "%\n";
    for (int line = 0; line < 40; ++line) {
      // A tool line comes in about one draw of five, so holes may well precede the first one.
      if (pick(5) == 0) {
        text += "T" + std::to_string(1 + pick(6)) + "\n";
      }
      // X is 0 or from -50.5 to 149.5, and Y is 0 or from 0.25 to 99.25.
      const std::string x = pick(4) == 0 ? "0" : std::to_string(pick(200) - 50) + ".5";
      const std::string y = pick(4) == 0 ? "0" : std::to_string(pick(100)) + ".25";
      switch (pick(8)) {
        case 0:
          text += "X" + x + "Y" + y + "\nR" + std::to_string(1 + pick(3)) + "X0.5\n";
          break;
        case 1:
          // The slot runs along Y and never has zero length: its end is a whole number from 3 to
          // 102, while its start is 0 or ends in .25.
          text += "X" + x + "Y" + y + "G85X" + x + "Y" + std::to_string(pick(100) + 3) + ".0\n";
          break;
        case 2:
          text += "G91\nX1.0Y-1.0\nG90\n";
          break;
        default:
          text += "X" + x + "Y" + y + "\n";
      }
    }
    BoardOptions options;
    // The members of a braced list are evaluated from left to right, so the draws keep their order
    // with any compiler.
    options.placement = {static_cast<Mirror>(pick(3)),
                         90 * pick(4),
                         {false, pick(2) == 0 ? 0.0 : -2.5, pick(2) == 0 ? 0.0 : 1.5}};
    options.order = static_cast<ToolOrder>(pick(2));
    if (pick(3) == 0) {
      // The rack has no drill of 0.75, so boards with that size try the rule for missing tools.
      options.rack = Rack{{0.5, 3, 1}, {1.0, 7, 2}};
      options.rackMissing = RackMissing::Leave;
    }
    const std::string file = dir.Write("board.drl", text);
    const Outcome whole = ReadWhole(file, text, {}, {}, options);
    DrillInput input = StreamedDrill::Read(file, {});
    ASSERT_TRUE(input.streamed) << input.whole.failure;
    ExpectSame(OutcomeOf(input.streamed->Prepare({}, options, nullptr), {}, options), whole);
    written += whole.drill.empty() ? 0 : 1;
  }
  // Two equal failures would also pass the comparison, so at least 51 of the 60 rounds must really
  // write.
  EXPECT_GT(written, 50);
}

// The spread of holes added one by one, or gathered in groups that are merged in any order with
// their ranks, against its plain definition: std::ranges::minmax of the holes in order (the
// first lowest, the last highest, which a sign of zero shows), and the first of the farthest.
TEST(HoleSpread, GivesTheExtentAndTheFarthestOfTheHolesInOrder) {
  std::mt19937 random(7);
  const double values[] = {0.0, -0.0, -1.5, 1.5, 2500.0, -2500.0, 3000.0};
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    // Every other round of the first three values alone, so that zeros of both signs meet at
    // either edge.
    const unsigned kinds = round % 2 == 0 ? 3 : 7;
    std::vector<excellon::Hole> holes;
    for (int i = 0; i < 12; ++i) {
      const double x = values[random() % kinds];
      const double y = values[random() % kinds];
      // In the rounds of three values the flips move the zeros between the edges: X is 0, -0 or
      // 1.5 when round % 4 is 0, with zeros lowest, and 0, -0 or -1.5 when it is 2, with zeros
      // highest. Y does the reverse. The line number, i + 1, identifies the hole later.
      holes.emplace_back(round % 4 == 0 ? -x : x, round % 4 == 2 ? -y : y, 1,
                         static_cast<std::size_t>(i + 1));
    }
    // Holes 0 to 5 are the first rank's, the rest the second's; each rank's in two groups.
    HoleSpread added;
    HoleSpread groups[4];
    for (std::size_t i = 0; i < holes.size(); ++i) {
      added.Add(holes[i], {0, i});
      groups[i / 3].Add(holes[i], {0, i});
    }
    HoleSpread merged;
    // Merged out of order on purpose, so a result that depends on arrival shows. Each group gets
    // its rank before it is merged: groups 0 and 1 rank 0, groups 2 and 3 rank 1.
    for (std::size_t group : {3, 1, 2, 0}) {
      groups[group].Rank(group / 2);
      merged.Merge(groups[group]);
    }
    const auto [minX, maxX] = std::ranges::minmax(holes, {}, &excellon::Hole::x);
    const auto [minY, maxY] = std::ranges::minmax(holes, {}, &excellon::Hole::y);
    // max_element returns the first of equals, so of holes at (2500, 0) and (0, -2500) the earlier
    // one is expected.
    const auto farthest = std::ranges::max_element(
        holes, std::less<>(), [](const auto& hole) { return std::hypot(hole.x, hole.y); });
    const auto far = std::ranges::count_if(
        holes, [](const auto& hole) { return std::hypot(hole.x, hole.y) > 2000; });
    for (const HoleSpread* spread : {&added, &merged}) {
      // Compared as text because 0.0 == -0.0 holds for doubles, which would hide the choice of the
      // wrong zero.
      EXPECT_EQ(DecimalText(spread->MinX(), 3), DecimalText(minX.x, 3));
      EXPECT_EQ(DecimalText(spread->MaxX(), 3), DecimalText(maxX.x, 3));
      EXPECT_EQ(DecimalText(spread->MinY(), 3), DecimalText(minY.y, 3));
      EXPECT_EQ(DecimalText(spread->MaxY(), 3), DecimalText(maxY.y, 3));
      EXPECT_EQ(spread->Holes(), holes.size());
      ASSERT_EQ(spread->Far(), static_cast<std::size_t>(far));
      // The farthest hole is asked for only where some hole lies more than 2000 from zero.
      if (far > 0) {
        EXPECT_EQ(spread->Farthest().line, farthest->line);
      }
    }
  }
}

}  // namespace
}  // namespace kaltrovin::prepare
