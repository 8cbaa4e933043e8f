// The reader's compact keeping of what the lines gave: numbers scanned in one run against the
// digit-by-digit reading, and motions packed and read back whole, rare fields included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "excellon/excellon.h"
#include "excellon/line_words.h"
#include "excellon/numbers.h"
#include "excellon/program.h"

namespace kaltrovin::excellon {
namespace {

auto Fields(const Number& n) {
  return std::tuple(n.mantissa, n.digits, n.decimals, n.dropped, n.point, n.negative, n.present,
                    n.leadingZero, n.trailingZero);
}

Number Scanned(std::string_view text) {
  Number number;
  ScanNumber(text.data(), text.data() + text.size(), number);
  return number;
}

// The run before and behind the point against each digit read one by one, on numbers of every
// length around the 18 digits that count, with signs, points, zeros and what ends them.
TEST(ScanNumber, ReadsAsEachDigitOneByOne) {
  std::vector<std::string> texts = {"",    "-",   "+",    ".",     "-.",   "0",      "00",
                                    "10",  "01",  "1.",   ".5",    "-0.0", "+12.50", "1.2.3",
                                    "12X", "3 4", "0125", "12500", "-007", "9e5",    "..1"};
  for (std::size_t length = 15; length <= 40; ++length) {
    const std::string nines(length, '9');
    const std::string zeros = "0" + std::string(length - 2, '1') + "0";
    texts.insert(texts.end(), {nines, "-" + zeros, zeros + "Y1",
                               nines.substr(0, length / 2) + "." + nines.substr(length / 2),
                               "." + nines, nines + "."});
  }
  // Runs of every length up to ten digits, with what may end them on either side of '0' to '9'
  // and of the bytes, and more behind.
  for (std::size_t length = 0; length <= 10; ++length) {
    for (const char after : {'/', ':', '.', ' ', '\0', '\x80', '\xFF', 'Y', '-', '0'}) {
      const std::string run = std::string("9081726354").substr(0, length);
      texts.insert(texts.end(), {run + after + "123", run + after, "1." + run + after + "45"});
    }
  }
  texts.push_back(std::string(300, '1'));
  texts.push_back(std::string(200, '1') + "." + std::string(100, '2'));
  for (const std::string& text : texts) {
    Number fast;
    Number slow;
    const char* end = text.data() + text.size();
    EXPECT_EQ(ScanNumber(text.data(), end, fast),
              numbers_detail::ScanLongNumber(text.data(), end, slow))
        << text;
    EXPECT_EQ(Fields(fast), Fields(slow)) << text;
  }
}

auto Fields(const Motion& m) {
  return std::tuple(m.kind, m.units, m.incremental, m.turn, m.repeats, m.tool, m.arc, m.line,
                    Fields(m.x), Fields(m.y));
}

// Every motion comes back as it was given: the common ones, and those with what is kept apart
// (numbers beyond 32 bits or with dropped digits, arcs, lines beyond 32 bits, repeats beyond 16
// bits), across chunks and tool runs, the tools renumbered.
TEST(Motions, GiveBackEveryMotionWhole) {
  const std::size_t lastLine = std::numeric_limits<std::size_t>::max();  // beyond 32 bits
  std::vector<Motion> given = {
      {MotionKind::Drill, StatedUnits::None, false, Turn::None, 0, 1, 0, 7, Scanned("12.5"),
       Scanned("-0125")},
      {MotionKind::Repeat, StatedUnits::Inch, true, Turn::None, 999, 1, 0, 8, Scanned("1000"),
       Scanned("")},
      {MotionKind::Cut, StatedUnits::Millimetre, false, Turn::Anticlockwise, 0, 3, 1, 9,
       Scanned("4294967295"), Scanned("4294967296")},
      {MotionKind::Move, StatedUnits::Inch, true, Turn::Clockwise, 0, 3, 2, lastLine,
       Scanned(std::string(30, '7')), Scanned("-.")},
      {MotionKind::ZeroSet, StatedUnits::None, false, Turn::None, 0, -1, 0, 0xFFFFFFFF,
       Scanned("+0"), Scanned("123456789012345678")},
      {MotionKind::Repeat, StatedUnits::None, false, Turn::None, 70'000, 2, 0, 10, Scanned("1"),
       Scanned("2")},
      {MotionKind::Repeat, StatedUnits::Millimetre, false, Turn::None, 0xFFFF, 2, 0, 11,
       Scanned("3"), Scanned("4")},
  };
  for (int i = 0; i < 10'000; ++i) {
    given.push_back({i % 3 == 0 ? MotionKind::Drill : MotionKind::Move, StatedUnits::None, false,
                     Turn::None, 0, i / 1000, 0, static_cast<std::size_t>(100 + i),
                     Scanned(std::to_string(i)), Scanned("-" + std::to_string(i) + ".25")});
  }
  given.push_back(given[3]);
  Motions motions;
  std::size_t holes = 0;
  for (const Motion& motion : given) {
    motions.push_back(motion);
    holes += motion.kind == MotionKind::Drill    ? 1
             : motion.kind == MotionKind::Repeat ? static_cast<std::size_t>(motion.repeats)
                                                 : 0;
  }
  motions.RenumberTools([](int tool) { return tool + 100; });
  ASSERT_EQ(motions.size(), given.size());
  EXPECT_EQ(HoleCount(motions), holes);
  std::size_t i = 0;
  for (const Motion& motion : motions) {
    Motion expected = given[i];
    expected.tool += 100;
    ASSERT_EQ(Fields(motion), Fields(expected)) << "motion " << i;
    ++i;
  }
  EXPECT_EQ(i, given.size());
}

// Placing while giving the motions up places what placing them from a kept copy does, over many
// chunks of motions, and up to the limit.
TEST(PlaceReleasing, PlacesAsPlaceDrillDoes) {
  const auto made = [] {
    Motions motions;
    for (int i = 0; i < 20'000; ++i) {
      motions.push_back({i % 7 == 0 ? MotionKind::Move : MotionKind::Drill, StatedUnits::Inch,
                         i % 5 == 0, Turn::None, 0, 1 + i / 3000, 0,
                         static_cast<std::size_t>(i + 1), Scanned(std::to_string(i * 37 % 10'000)),
                         Scanned(std::to_string(i))});
    }
    return motions;
  };
  const NumberReading reading;
  const Motions motions = made();
  for (std::size_t limit : {std::size_t{5'000}, std::size_t{1'000'000}}) {
    const std::vector<Hole> kept = PlaceDrill(motions, {}, reading, {}, limit).holes;
    const std::vector<Hole> released = PlaceReleasing(made(), {}, reading, {}, limit).holes;
    ASSERT_EQ(released.size(), kept.size()) << limit;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      ASSERT_EQ(std::tuple(released[i].x, released[i].y, released[i].tool, released[i].line),
                std::tuple(kept[i].x, kept[i].y, kept[i].tool, kept[i].line))
          << i;
    }
  }
}

// Placing to compare says whether the motions put every hole where the holes given stand, in
// their order and number, within the limit as PlaceDrill counts it.
TEST(PlacesAs, ComparesWithTheHolesGiven) {
  Motions motions;
  for (int i = 0; i < 50; ++i) {
    motions.push_back({MotionKind::Drill, StatedUnits::Millimetre, false, Turn::None,
                       i == 7 ? 3 : 0, 1, 0, static_cast<std::size_t>(i + 1),
                       Scanned(std::to_string(i) + ".5"), Scanned("1.0")});
    if (i == 7) {
      motions.push_back({MotionKind::Repeat, StatedUnits::Millimetre, false, Turn::None, 3, 1, 0, 8,
                         Scanned("0.1"), Scanned("")});
    }
  }
  const NumberReading reading;
  const std::vector<Hole> holes = PlaceDrill(motions, {}, reading, {}).holes;
  ASSERT_EQ(holes.size(), 53u);
  EXPECT_TRUE(PlacesAs(motions, {}, reading, {}, SIZE_MAX, holes));
  std::vector<Hole> moved = holes;
  moved[9].y += 0.001;
  EXPECT_FALSE(PlacesAs(motions, {}, reading, {}, SIZE_MAX, moved));
  std::vector<Hole> fewer(holes.begin(), holes.end() - 1);
  EXPECT_FALSE(PlacesAs(motions, {}, reading, {}, SIZE_MAX, fewer));
  std::vector<Hole> more = holes;
  more.push_back(holes.back());
  EXPECT_FALSE(PlacesAs(motions, {}, reading, {}, SIZE_MAX, more));
  EXPECT_TRUE(
      PlacesAs(motions, {}, reading, {}, 10, PlaceDrill(motions, {}, reading, {}, 10).holes));
}

// Coordinate lines are read as they stand: in lower case, with blanks, a comment or a carriage
// return behind, they give what the upper-case line alone gives.
TEST(ReadWords, ReadsAnyCaseUpToACommentOrCarriageReturn) {
  const LineWords plain = ReadWords("X1.5Y-2G85X3Y4");
  for (std::string_view line :
       {"x1.5y-2g85x3y4", "X1.5Y-2G85X3Y4 ;T01 PLATED", "x1.5 Y-2g85X3y4\r", "X1.5Y-2G85X3Y4;"}) {
    const LineWords words = ReadWords(line);
    EXPECT_TRUE(words.understood) << line;
    EXPECT_TRUE(words.slot) << line;
    EXPECT_EQ(Fields(words.slotX), Fields(plain.slotX)) << line;
    EXPECT_EQ(Fields(words.slotY), Fields(plain.slotY)) << line;
    EXPECT_EQ(Fields(words.x), Fields(plain.x)) << line;
    EXPECT_EQ(Fields(words.y), Fields(plain.y)) << line;
  }
  EXPECT_EQ(ReadWords("X1Y2\rX3").x.mantissa, 1);  // nothing behind the carriage return
}

// The reading of coordinate lines alone against ReadWords: where it takes a line, ReadWords
// reads the same coordinates and nothing else; it takes the usual lines and leaves the rest.
TEST(ReadPlainCoordinates, TakesWhatReadWordsReadsAsCoordinatesAlone) {
  struct Case {
    std::string_view line;
    bool taken;
  };
  const Case cases[] = {
      {"X12.5Y-3", true},     {"x0125y0250", true},
      {"Y4 ;hole", true},     {"X+1.0\r", true},
      {"X1Y2 \t", true},      {"X.", true},
      {"Y1X2", false},        {"X1X2", false},
      {"X 12.7Y5", false},    {"X1Y2T3", false},
      {"X1Y2G85X3Y4", false}, {"X", false},
      {"XY1", false},         {"X1Y", false},
      {"X1.5.3", false},      {"X1Y2M15", false},
      {"X1 Y2", false},       {"X-", false},
      {"X1;Y2", true},        {"X1\rY2", true},
      {"X1R3", false},        {"X123456789012345678901234", true},
  };
  for (const Case& c : cases) {
    Number x;
    Number y;
    ASSERT_EQ(ReadPlainCoordinates(c.line, x, y), c.taken) << c.line;
    if (!c.taken) {
      continue;
    }
    const LineWords words = ReadWords(c.line);
    EXPECT_TRUE(words.understood) << c.line;
    EXPECT_EQ(Fields(x), Fields(words.x)) << c.line;
    EXPECT_EQ(Fields(y), Fields(words.y)) << c.line;
    EXPECT_EQ(std::tuple(words.tool, words.repeats, words.gCodes.count, words.mCodes.count,
                         words.slot, words.arc, words.toolDiameter),
              std::tuple(-1, -1, std::size_t{0}, std::size_t{0}, false, false, false))
        << c.line;
  }
}

// The comments are told as they are read, in upper case behind the ';', with their line; the
// holes of a file in lower case and CR LF are those of its upper-case LF form.
TEST(ReadExcellon, TellsCommentsAndReadsLowerCaseLines) {
  std::vector<std::pair<std::size_t, std::string>> told;
  ReadOptions options;
  options.comments = [&](std::size_t line, std::string_view comment) {
    told.emplace_back(line, std::string(comment));
  };
  const std::string lower =
      "m48\r\n; type=plated\r\nmetric,tz\r\nt1c0.8\r\n%\r\nt1\r\n  x1.5y2.5 ; "
      "hole\r\ny3.5\r\nm30\r\n";
  const Drill drill = ReadExcellon(std::string_view(lower), options);
  const std::vector<std::pair<std::size_t, std::string>> expected = {{2, " TYPE=PLATED"}};
  EXPECT_EQ(told, expected);
  const Drill upper = ReadExcellon(
      std::string_view("M48\n; TYPE=PLATED\nMETRIC,TZ\nT1C0.8\n%\nT1\nX1.5Y2.5\nY3.5\nM30\n"));
  ASSERT_EQ(drill.holes.size(), 2u);
  ASSERT_EQ(upper.holes.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(drill.holes[i].x, upper.holes[i].x);
    EXPECT_EQ(drill.holes[i].y, upper.holes[i].y);
    EXPECT_EQ(drill.holes[i].line, upper.holes[i].line);
  }
  EXPECT_EQ(drill.holes[1].y, 3.5);
}

// A text handed over reads as the same text in place: its statements, findings and redefined
// tools outlive it (under the sanitizers, a view into it would not).
TEST(ReadExcellonText, ReadsAsTheTextInPlace) {
  const std::string text =
      "M48\n;FILE_FORMAT=2:4\n; TYPE=PLATED\nINCH,LZ\nT1C0.0315\n%\nT1\nX0125Y0250\n"
      "T1C0.0400\nX0150Y0250\nR3X0010\nQ9\nG93X01Y01\nX02Y02\nM30\n";
  const Drill kept = ReadExcellon(std::string_view(text));
  const Drill given = ReadExcellonText(text);
  EXPECT_EQ(given.reading.format.evidence, kept.reading.format.evidence);
  EXPECT_EQ(given.reading.units.evidence, kept.reading.units.evidence);
  ASSERT_EQ(given.findings.size(), kept.findings.size());
  for (std::size_t i = 0; i < kept.findings.size(); ++i) {
    EXPECT_EQ(given.findings[i].text, kept.findings[i].text);
  }
  ASSERT_EQ(given.holes.size(), kept.holes.size());
  for (std::size_t i = 0; i < kept.holes.size(); ++i) {
    EXPECT_EQ(std::tuple(given.holes[i].x, given.holes[i].y, given.holes[i].tool),
              std::tuple(kept.holes[i].x, kept.holes[i].y, kept.holes[i].tool));
  }
  EXPECT_GT(kept.findings.size(), 3u);
}

// A file that makes more holes than the limit is refused, and the reader keeps no motion beyond
// the one that crossed it, whatever the file's length; at the limit, every hole is there.
TEST(ReadExcellon, KeepsNoMotionsBeyondTheLimit) {
  std::string text = "M48\nMETRIC\nT1C1.0\n%\nT1\n";
  for (int i = 0; i < 20'000; ++i) {
    text += "X" + std::to_string(i) + ".0Y1.0\n";
  }
  ReadOptions options;
  options.maxHoles = 100;
  std::size_t kept = 0;
  options.progress = [&kept](std::size_t, std::size_t motions) { kept = motions; };
  const Drill refused = ReadExcellon(std::string_view(text), options);
  EXPECT_TRUE(refused.holeLimitExceeded);
  EXPECT_TRUE(refused.holes.empty());
  EXPECT_EQ(kept, 101u);
  options.maxHoles = 20'000;
  const Drill whole = ReadExcellon(std::string_view(text), options);
  EXPECT_FALSE(whole.holeLimitExceeded);
  EXPECT_EQ(whole.holes.size(), 20'000u);
}

namespace spilled {

// A drill file of some thousands of holes per tool: more motions than a chunk holds, so that
// chunks are spilled and read back.
std::string ManyHoles(std::string_view header, std::string_view (*hole)(int, std::string&)) {
  std::string text(header);
  std::string line;
  for (int i = 0; i < 15'000; ++i) {
    text += hole(i, line);
  }
  return text + "M30\n";
}

std::string_view Revisiting(int i, std::string& line) {
  line = (i % 4000 == 0 ? "T" + std::to_string(1 + i / 4000 % 3) + "\n" : std::string()) + "X" +
         std::to_string(i % 173) + "." + std::to_string(i % 10) + "Y" + std::to_string(i / 173) +
         ".25\n" + (i % 1000 == 7 ? "R3X0.5\n" : "");
  return line;
}

std::string_view DigitsAlone(int i, std::string& line) {
  // Of four to six digits: the zeros are neither stated nor read alike either way.
  line = "X" + std::to_string(1000 + 7 * i) + "Y" + std::to_string(2000 + 13 * i) + "\n";
  return line;
}

std::string_view Slotted(int i, std::string& line) {
  line = i % 500 == 3
             ? "X" + std::to_string(i % 90) + ".0Y1.0G85X" + std::to_string(i % 90) + ".0Y4.0\n"
             : "X" + std::to_string(i % 90) + ".5Y" + std::to_string(i / 90) + ".0\n";
  if (i == 9000) {
    line = "T1C1.2\n" + line;  // defined again once it drilled
  }
  return line;
}

// The text with other line ends: carriage returns alone make it one line of many parts.
std::string LineEnds(std::string_view text, std::string_view end) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += end;
    } else {
      out += c;
    }
  }
  return out;
}

auto HoleFields(const Hole& hole) {
  return std::tuple(hole.x, hole.y, hole.tool, hole.slot, hole.line);
}

// Reads the text in pieces of odd length, so that lines run across them.
void ReadInPieces(SpilledReading& reading, std::string_view text) {
  for (std::size_t at = 0; at < text.size(); at += 777) {
    reading.Read(text.substr(at, 777));
  }
}

}  // namespace spilled

// The motions written to a temporary file and placed as they are read back give the drill the
// whole reading gives, its holes handed on in order: tools revisited, repeats, digits alone
// whose zeros change nothing, slots and a tool defined again; a slot beyond the limit.
TEST(SpilledReading, ReadsAsTheWholeReadingDoes) {
  using namespace spilled;
  ReadOptions limited;
  limited.maxHoles = 15'000;
  const struct {
    std::string text;
    ReadOptions options;
  } cases[] = {
      {ManyHoles("M48\nMETRIC\nT1C0.8\nT2C1.0\nT3C0.8\n%\n", Revisiting), {}},
      {ManyHoles("M48\n;FILE_FORMAT=3:3\nMETRIC\nT1C0.8\n%\nT1\n", DigitsAlone), {}},
      {ManyHoles("M48\nMETRIC\nT1C0.8\n%\nT1\n", Slotted), {}},
      {ManyHoles("M48\nMETRIC\nT1C0.8\n%\nT1\n", Slotted), limited},
      {LineEnds(ManyHoles("M48\nMETRIC\nT1C0.8\nT2C1.0\nT3C0.8\n%\n", Revisiting), "\r"), {}},
      {LineEnds(ManyHoles("M48\nMETRIC\nT1C0.8\nT2C1.0\nT3C0.8\n%\n", Revisiting), "\r\n"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const Drill whole = ReadExcellon(c.text, c.options);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> spill(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(spill);
    SpilledReading reading(c.options, spill.get());
    ReadInPieces(reading, c.text);
    ASSERT_TRUE(reading.EndReading());
    std::vector<Hole> holes;
    std::optional<Drill> placed =
        reading.Place([&](std::span<const Hole> chunk, std::span<const Slot>) {
          holes.insert(holes.end(), chunk.begin(), chunk.end());
        });
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->holeLimitExceeded, whole.holeLimitExceeded);
    if (whole.holeLimitExceeded) {
      continue;
    }
    ASSERT_EQ(holes.size(), whole.holes.size());
    for (std::size_t i = 0; i < holes.size(); ++i) {
      ASSERT_EQ(HoleFields(holes[i]), HoleFields(whole.holes[i])) << i;
    }
    EXPECT_EQ(placed->slots.size(), whole.slots.size());
    EXPECT_EQ(placed->lines, whole.lines);
    EXPECT_EQ(placed->reading.zerosChangeNothing, whole.reading.zerosChangeNothing);
    EXPECT_EQ(placed->reading.zeros.basis, whole.reading.zeros.basis);
    EXPECT_EQ(ChoiceOf(placed->reading), ChoiceOf(whole.reading));
    ASSERT_EQ(placed->tools.size(), whole.tools.size());
    for (std::size_t i = 0; i < whole.tools.size(); ++i) {
      EXPECT_EQ(std::tuple(placed->tools[i].number, placed->tools[i].diameter),
                std::tuple(whole.tools[i].number, whole.tools[i].diameter));
    }
    ASSERT_EQ(placed->findings.size(), whole.findings.size());
    for (std::size_t i = 0; i < whole.findings.size(); ++i) {
      EXPECT_EQ(std::tuple(placed->findings[i].kind, placed->findings[i].line,
                           placed->findings[i].count, placed->findings[i].text),
                std::tuple(whole.findings[i].kind, whole.findings[i].line, whole.findings[i].count,
                           whole.findings[i].text));
    }
  }
}

// A file whose reading only its holes can decide has them brought back into memory and read as
// the whole reading reads it.
TEST(SpilledReading, BringsTheMotionsBackWhereTheHolesDecideTheReading) {
  using namespace spilled;
  const std::string text = ManyHoles("T1C0.8\nT1\n", DigitsAlone);
  const Drill whole = ReadExcellon(text);
  ASSERT_TRUE(whole.reading.fromHoles);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> spill(std::tmpfile(), &std::fclose);
  SpilledReading reading({}, spill.get());
  ReadInPieces(reading, text);
  ASSERT_FALSE(reading.EndReading());
  EXPECT_FALSE(reading.SpillFailed());
  const Drill read = reading.TakeWhole();
  EXPECT_EQ(ChoiceOf(read.reading), ChoiceOf(whole.reading));
  ASSERT_EQ(read.holes.size(), whole.holes.size());
  for (std::size_t i = 0; i < read.holes.size(); ++i) {
    ASSERT_EQ(HoleFields(read.holes[i]), HoleFields(whole.holes[i])) << i;
  }
}

}  // namespace
}  // namespace kaltrovin::excellon
