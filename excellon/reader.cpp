// The reader: one pass over the lines records tools, motions with their numbers as written,
// statements and findings; then the reading is decided and the holes placed.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "excellon/excellon.h"
#include "excellon/findings.h"
#include "excellon/inference.h"
#include "excellon/line_words.h"
#include "excellon/numbers.h"
#include "excellon/prepared_mark.h"
#include "excellon/program.h"
#include "excellon/reader_state.h"
#include "excellon/slot_geometry.h"
#include "excellon/statements.h"

namespace kaltrovin::excellon {
namespace {

// M codes that place no hole and change nothing the reader keeps: stops and ends of program,
// tool change, message; tool down and up, which belong to the routed path they stand in.
// Patterns (M25, M01, M02 with an offset, M08) and canned text (M97, M98) are not among them.
constexpr int kQuietMCodes[] = {0, 2, 6, 9, 15, 16, 17, 30, 47, 50};

// A middle tool diameter below this is in inches; in millimetres it would be a tiny drill.
constexpr double kLargestInchDrill = 0.15;

// The numbers given to tools defined again with another diameter until the file is read; then
// they become the numbers above every one the file uses. The file's own have at most 9 digits.
constexpr int kFirstOwnNumber = 1'000'000'000;

// Repeat codes in real files count a few dozen holes; a count beyond this is no repeat code the
// reader trusts, and it would fill memory from a few bytes.
constexpr int kMostRepeats = 999;

struct ToolDefinition {
  double diameter = 0;
  StatedUnits units = StatedUnits::None;  // StatedUnits::Millimetre for sizes given in mm
  std::size_t line = 0;
  int decimals = -1;  // as written: "0.0240" has 4; -1 without a point
};

StatedUnits StatedOf(Units units) {
  return units == Units::Inch ? StatedUnits::Inch : StatedUnits::Millimetre;
}

// A part of the reading stated by the file: the first header statement wins over comments.
template <typename T>
void Note(std::optional<Decided<T>>& decided, bool& fromHeader, const std::optional<T>& value,
          bool header, std::size_t line, std::string_view word) {
  if (!value || (decided && (fromHeader || !header))) {
    return;
  }
  decided = Decided<T>{*value, Basis::Stated, line, std::string(word)};
  fromHeader = header;
}

// How the holes are placed once the file is read: the reading, the slots' drilling, the tools'
// diameters, and whether the holes are placed a second time with the other zeros.
struct Decision {
  NumberReading reading;
  SlotDrilling drilling;
  std::map<int, double> diameters;
  bool zerosOpen = false;
  bool prepared = false;  // read by prepare's mark: no report has a say, no slot is kept
};

// The tools that drill without a diameter: their holes and the line of the first, counted as
// the holes come.
class UndefinedTools {
 public:
  struct Tool {
    std::size_t holes = 0;
    std::size_t firstLine = 0;
  };

  void Add(std::span<const Hole> holes, const std::map<int, double>& diameters) {
    // The holes of one tool follow each other: it is looked up once for each run of them.
    for (auto run = holes.begin(); run != holes.end();) {
      const int tool = run->tool;
      const auto next =
          std::find_if(run, holes.end(), [tool](const Hole& hole) { return hole.tool != tool; });
      if (!diameters.contains(tool)) {
        Tool& counted = tools_[tool];
        counted.firstLine = counted.holes == 0 ? run->line : counted.firstLine;
        counted.holes += static_cast<std::size_t>(next - run);
      }
      run = next;
    }
  }
  const std::map<int, Tool>& Tools() const { return tools_; }

 private:
  std::map<int, Tool> tools_;
};

class Reader {
 public:
  explicit Reader(const ReadOptions& options) : options_(options) {}
  // A reader that writes the motions to spill, a temporary file of its own, as they come, and
  // holds no more than a chunk of them.
  Reader(const ReadOptions& options, std::FILE* spill) : options_(options) {
    motions_.SpillTo(spill);
  }

  // One line of the file; a carriage return alone also ends a line's text here. Where the text
  // around the line holds no carriage return, none is looked for.
  void Read(std::string_view rawLine, bool carriageReturns = true) {
    ++lineNumber_;
    if (!carriageReturns) {
      ReadPart(rawLine);
      return;
    }
    ReadPart(ReadEndedParts(rawLine));
  }
  // The start of a line whose end is still to come, for a text given in pieces: begins the line,
  // reads its parts that a carriage return ends with more of the line behind it, and returns the
  // rest, which ContinueLine reads with what follows. A text of carriage returns alone is one
  // line, and is read so without being held whole.
  std::string_view BeginLine(std::string_view start) {
    ++lineNumber_;
    return ReadEndedParts(start);
  }
  std::string_view ContinueLine(std::string_view start) { return ReadEndedParts(start); }
  // Ends a line begun: its last parts.
  void EndLine(std::string_view rest) { ReadPart(ReadEndedParts(rest)); }

  Drill Finish();
  // For motions that were spilled: decides the reading, with the limit of holes marked, into
  // drill; the decision, or none where the reading weighs the motions or they are too many.
  std::optional<Decision> FinishDeciding(Drill& drill);
  // Places the spilled motions under the decision, handing the holes to sink: the drill of
  // FinishDeciding with its slots, findings and tools, but without its holes. Where the spill
  // cannot be read back, none.
  std::optional<Drill> FinishSpilled(Drill drill, const Decision& decision, HoleSink sink);
  // Finish, for spilled motions: they are brought back into memory first; none where they
  // cannot be.
  std::optional<Drill> FinishWhole();

  // The system's reason where the motions could not all be spilled; 0 where they were.
  int SpillError() const { return motions_.SpillError(); }

  std::size_t Lines() const { return lineNumber_; }
  // The holes and paths read so far, before repeats are expanded.
  std::size_t MotionsRead() const { return motions_.size(); }

 private:
  // Reads the parts of a line that a carriage return ends with more behind it; returns the rest.
  std::string_view ReadEndedParts(std::string_view rawLine) {
    for (std::size_t cr;
         (cr = rawLine.find('\r')) != std::string_view::npos && cr + 1 < rawLine.size();) {
      ReadPart(rawLine.substr(0, cr));
      rawLine.remove_prefix(cr + 1);
    }
    return rawLine;
  }
  void ReadPart(std::string_view rawLine) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (lineNumber_ == 1 && rawLine.starts_with(kByteOrderMark)) {
      rawLine.remove_prefix(kByteOrderMark.size());
    }
    std::size_t start = 0;
    while (start < rawLine.size() && (rawLine[start] == ' ' || rawLine[start] == '\t')) {
      ++start;
    }
    const char first = start < rawLine.size() ? rawLine[start] : 0;
    if (first == 'X' || first == 'Y' || first == 'x' || first == 'y') {
      // Most lines hold coordinates alone: their words are read as they stand, in either case.
      const std::string_view words = rawLine.substr(start);
      Number x;
      Number y;
      if (!state_.routing && ReadPlainCoordinates(words, x, y)) {
        Keep(CoordinateMotion(x, y));  // a hole
      } else {
        Words(words, rawLine);
      }
      return;
    }
    upper_.assign(rawLine);
    for (char& c : upper_) {
      c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    std::string_view line = upper_;
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    line = line.substr(0, line.find_last_not_of(" \t\r") + 1);
    if (line.empty()) {
      return;
    }
    if (line.front() != ';') {
      // A comment behind the words is no part of them.
      line = line.substr(0, line.find(';'));
      line = line.substr(0, line.find_last_not_of(" \t") + 1);
    }
    for (const StatementKind& kind : kStatements) {
      if (kind.matches(line, state_)) {
        (this->*kind.read)(line, rawLine);
        return;
      }
    }
  }

  // One kind of line: how it is told from the others, and how it is read. The kinds are tried
  // in their order; the last takes every line.
  struct StatementKind {
    std::string_view name;
    bool (*matches)(std::string_view line, const ModalState& state);
    void (Reader::*read)(std::string_view line, std::string_view rawLine);
  };
  static constexpr std::size_t kStatementKinds = 7;
  static const StatementKind kStatements[kStatementKinds];

  void EndOfHeader(std::string_view /*line*/, std::string_view /*rawLine*/) {
    state_.inHeader = false;  // the end of the header, or a rewind stop
  }

  void UnitsLine(std::string_view line, std::string_view /*rawLine*/) {
    const Statement units = ReadUnitsLine(line);
    State(units, true);
    state_.units = StatedOf(*units.units);
  }

  void ZerosLine(std::string_view line, std::string_view /*rawLine*/) {
    Statement zeros;
    zeros.zeros = line == "LZ" ? Zeros::Leading : Zeros::Trailing;
    zeros.word = line;
    State(zeros, true);
  }

  // Incremental input of coordinates, as G91 and G90 say it.
  void IncrementalInput(std::string_view line, std::string_view rawLine) {
    state_.incremental = line == "ICI,ON";
    if (state_.incremental) {
      findings_.Add(FindingKind::Incremental, lineNumber_, Trimmed(rawLine));
    }
  }

  void Ignore(std::string_view /*line*/, std::string_view /*rawLine*/) {}

  void State(const Statement& statement, bool header) {
    Note(unitsStated_, unitsFromHeader_, statement.units, header, lineNumber_, statement.word);
    Note(zerosStated_, zerosFromHeader_, statement.zeros, header, lineNumber_, statement.word);
    Note(formatStated_, formatFromHeader_, statement.format, header, lineNumber_, statement.word);
  }

  void Comment(std::string_view line, std::string_view rawLine) {
    if (!prepared_ && (prepared_ = ReadPreparedMark(line))) {
      preparedLine_ = lineNumber_;
    }
    State(ReadCommentStatement(line), false);
    if (std::optional<ToolSize> size = ReadHolesizeComment(line)) {
      holesizes_.emplace(size->number,
                         ToolDefinition{size->diameter, StatedUnits::Millimetre, lineNumber_});
      (size->given == Units::Inch ? holesizesInInch_ : holesizesInMillimetres_) = true;
    }
    findings_.Add(FindingKind::Comment, lineNumber_, Trimmed(rawLine));
    if (options_.comments) {
      options_.comments(lineNumber_, line.substr(1));
    }
  }

  static std::string_view Trimmed(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    return text.substr(0, text.find_last_not_of(" \t\r") + 1);
  }

  void Words(std::string_view line, std::string_view rawLine) {
    LineWords words = ReadWords(line);
    if (words.understood && words.mCodes.count > 0 && IsPattern(words)) {
      // The pattern's own holes are drilled once; its repeats are told, and place nothing.
      findings_.Add(FindingKind::Pattern, lineNumber_, Trimmed(rawLine));
      return;
    }
    if (!words.understood || !Codes(words)) {
      findings_.Add(FindingKind::Unknown, lineNumber_, Trimmed(rawLine));
      return;
    }
    if (HasCode(words.gCodes, kIncremental)) {
      findings_.Add(FindingKind::Incremental, lineNumber_, Trimmed(rawLine));
    }
    if (words.tool >= 0) {
      Tool(words, rawLine);
    }
    if (words.x.present || words.y.present) {
      Coordinates(words, rawLine);
    }
    if (words.mCodes.count > 0) {
      LowerOrRaise(words.mCodes);
    }
  }

  // The tool goes down after a move to the path's start, and up after the path's last cut. Down
  // and up again where it stands, it drills a hole there: a slot of no length.
  void LowerOrRaise(const Codes& mCodes) {
    if (HasCode(mCodes, kPlunge) && !state_.plunged) {
      state_.plunged = true;
      state_.raised = false;
      state_.cutSincePlunge = false;
    }
    if (HasCode(mCodes, kRetract) || HasCode(mCodes, kRetractAndEnd)) {
      if (state_.plunged && !state_.cutSincePlunge) {
        PlungeHole();
      }
      state_.plunged = false;
      state_.raised = true;
    }
  }

  void PlungeHole() {
    NoteDrilled();
    Motion motion;
    motion.kind = MotionKind::Cut;
    motion.units = state_.units;
    motion.tool = state_.tool;
    motion.line = lineNumber_;
    Keep(motion);
  }

  // Follows the line's G and M codes. Returns false for a code the reader does not know: the
  // line is a finding then, and its coordinates place nothing.
  bool Codes(const LineWords& words) {
    for (int code : words.gCodes) {
      if (code >= kRapidMove && code <= kAnticlockwiseArc) {
        state_.routing = true;
        state_.routeMotion = code;
      } else if (code == kDrillMode || code == kCannedDrill) {
        state_.routing = false;
        state_.plunged = false;
      } else if (code == kAbsolute || code == kIncremental) {
        state_.incremental = code == kIncremental;
      } else if (code == kInchMode || code == kMetricMode) {
        SwitchUnits(code == kInchMode ? Units::Inch : Units::Millimetre,
                    code == kInchMode ? "G70" : "G71");
      } else if (code != kSlot && code != kZeroSet) {
        return false;
      }
    }
    for (int code : words.mCodes) {
      if (code == kMetric || code == kInch) {
        SwitchUnits(code == kInch ? Units::Inch : Units::Millimetre, code == kInch ? "M72" : "M71");
      } else if (code == kHeaderStart || code == kHeaderEnd) {
        state_.inHeader = code == kHeaderStart;
      } else if ((code == kPatternAtOffset && (words.x.present || words.y.present)) ||
                 std::find(std::begin(kQuietMCodes), std::end(kQuietMCodes), code) ==
                     std::end(kQuietMCodes)) {
        return false;
      }
    }
    return true;
  }

  void SwitchUnits(Units units, std::string_view word) {
    state_.units = StatedOf(units);
    Statement statement;
    statement.units = units;
    statement.word = word;
    State(statement, true);
  }

  void Tool(const LineWords& words, std::string_view rawLine) {
    auto renamed = renamed_.find(words.tool);
    int number = renamed == renamed_.end() ? words.tool : renamed->second;
    if (words.toolDiameter) {
      const ToolDefinition definition{PlainValue(words.diameter), state_.units, lineNumber_,
                                      words.diameter.point ? words.diameter.decimals : -1};
      auto defined = definitions_.find(number);
      if (defined != definitions_.end() && drilled_.contains(number) &&
          (defined->second.diameter != definition.diameter ||
           defined->second.units != definition.units)) {
        // Its holes so far keep the old diameter; the ones from here on are a tool of their own.
        number = kFirstOwnNumber + static_cast<int>(redefinitions_.size());
        renamed_[words.tool] = number;
        redefinitions_.push_back({lineNumber_, std::string(Trimmed(rawLine))});
      }
      definitions_[number] = definition;
      if (state_.inHeader) {
        return;  // a header defines its tools; the body selects them
      }
    }
    state_.tool = number;
    selected_.insert(state_.tool);
  }

  // The selected tool has been given a place: a definition from here on is another tool.
  void NoteDrilled() {
    if (state_.tool != lastDrilled_) {
      drilled_.insert(state_.tool);
      lastDrilled_ = state_.tool;
    }
  }

  // Keeps the motion, unless the motions kept already make more holes than the limit: the file
  // is refused then, and a hostile one fills no more memory than the limit's holes.
  [[gnu::always_inline]] void Keep(const Motion& motion) {
    if (motions_.Holes() <= options_.maxHoles) {
      motions_.push_back(motion);
    }
  }

  // A hole at the line's coordinates, under the modes as they stand; the coordinates noted.
  Motion CoordinateMotion(const Number& x, const Number& y) {
    NoteDrilled();
    Motion motion;
    motion.units = state_.units;
    motion.incremental = state_.incremental;
    motion.tool = state_.tool;
    motion.line = lineNumber_;
    motion.x = x;
    motion.y = y;
    NoteShapes(x);
    NoteShapes(y);
    return motion;
  }

  void Coordinates(const LineWords& words, std::string_view rawLine) {
    Motion motion = CoordinateMotion(words.x, words.y);
    if (HasCode(words.gCodes, kZeroSet)) {
      motion.kind = MotionKind::ZeroSet;
      motion.incremental = false;
      findings_.Add(FindingKind::ZeroSet, lineNumber_, Trimmed(rawLine));
    } else if (words.repeats > kMostRepeats) {
      findings_.Add(FindingKind::Unknown, lineNumber_, Trimmed(rawLine));
      return;
    } else if (words.repeats >= 0) {
      motion.kind = MotionKind::Repeat;
      motion.repeats = words.repeats;
      findings_.Add(FindingKind::Repeat, lineNumber_, Trimmed(rawLine),
                    static_cast<std::size_t>(words.repeats));
    } else if (words.slot) {
      NoteShapes(words.slotX);
      NoteShapes(words.slotY);
      Motion start = motion;
      start.kind = MotionKind::Move;
      start.x = words.slotX;
      start.y = words.slotY;
      Keep(start);
      motion.kind = MotionKind::Cut;  // after the move to its start: a path of its own
      if (options_.slots == SlotMode::Leave) {
        findings_.Add(FindingKind::Slot, lineNumber_, Trimmed(rawLine));
      }
    } else if (state_.routing || words.arc) {
      Route(words, motion, rawLine);
    }
    Keep(motion);
  }

  // A move of a routed path: a rapid move (G00) with the tool up, or a cut where the tool is
  // down, along a line or an arc; a coordinate line without a G code moves as the last G code
  // said, and cuts where the tool is down. A cutting move (G01 to G03, on the line or the last
  // one given) where no M15 lowered the tool is cut all the same, as the file evidently means,
  // and told; but behind M16 or M17, which raised it, a line without a G code only moves.
  void Route(const LineWords& words, Motion& motion, std::string_view rawLine) {
    if (options_.slots == SlotMode::Leave) {
      // A rapid move starts a path; the cutting moves and tool up and down belong to it.
      if (HasCode(words.gCodes, kRapidMove)) {
        findings_.Add(FindingKind::Route, lineNumber_, Trimmed(rawLine));
      } else {
        findings_.Continue(FindingKind::Route, lineNumber_, Trimmed(rawLine));
      }
    }
    motion.kind = MotionKind::Move;
    if (HasCode(words.gCodes, kRapidMove)) {
      state_.plunged = false;  // a rapid move goes with the tool up
      state_.raised = false;
      return;
    }
    const bool cutCode = std::any_of(words.gCodes.begin(), words.gCodes.end(), [](int code) {
      return code >= kLinearCut && code <= kAnticlockwiseArc;
    });
    if (!state_.plunged && !HasCode(words.mCodes, kPlunge)) {
      if (!cutCode && (state_.raised || state_.routeMotion == kRapidMove)) {
        return;  // a move with the tool up
      }
      if (options_.slots == SlotMode::Drill) {
        findings_.Add(FindingKind::Unplunged, lineNumber_, Trimmed(rawLine));
      }
    }
    state_.plunged = true;
    state_.cutSincePlunge = true;
    motion.kind = MotionKind::Cut;
    const bool arc = state_.routeMotion == kClockwiseArc || state_.routeMotion == kAnticlockwiseArc;
    if (arc && words.arc) {
      motion.turn = state_.routeMotion == kClockwiseArc ? Turn::Clockwise : Turn::Anticlockwise;
      if (arcs_.size() < std::numeric_limits<std::uint32_t>::max()) {
        arcs_.push_back(words.arcWords);
        motion.arc = static_cast<std::uint32_t>(arcs_.size());
      }
    }
  }

  void NoteShapes(const Number& number) {
    if (!number.present) {
      return;
    }
    if (number.point) {
      decimalPoints_ = true;
    } else {
      digitsOnly_ = true;
      shapes_.Add(number, lineNumber_);
    }
  }

  void NumberRedefinedTools();
  Decided<Units> DecideUnits(const std::optional<ReportFacts>& report) const;
  // The digit format the command line, the file or the report gives in full.
  std::optional<Decided<DigitFormat>> GivenFormat(const std::optional<ReportFacts>& report) const;
  Decided<Zeros> DecideZeros(const std::optional<ReportFacts>& report) const;
  Decided<DigitFormat> DecideFormat(const std::optional<ReportFacts>& report,
                                    const NumberReading& reading,
                                    const std::map<int, double>& diameters) const;
  std::map<int, double> Diameters(Units units, const std::optional<ReportFacts>& report) const;
  // The decimals every tool diameter is written with, where these are 4 to 6.
  std::optional<int> ToolDecimals() const;
  // The drill with the lines read and the redefined tools numbered, the report's facts, and the
  // limit of holes marked where the drills and repeats alone exceed it.
  Drill BeginFinish(std::optional<ReportFacts>& report);
  // Decides the reading into drill; none where that weighs the motions and they were spilled.
  std::optional<Decision> Decide(Drill& drill, const std::optional<ReportFacts>& report);
  Decision DecidePrepared(Drill& drill);
  // Whether deciding the reading weighs the motions: nothing gives the units, or the digit format
  // is inferred.
  bool ReadingWeighsMotions(const std::optional<ReportFacts>& report) const;
  // The slots, the findings of slots left undrilled, the report's disagreements and the tools.
  Drill Conclude(Drill drill, PlacedDrill placed, const Decision& decision,
                 const std::optional<ReportFacts>& report, const UndefinedTools& undefined);
  // The holes, slots and hits under reading, or none, with drill's limit marked, where they would
  // be more than the options allow; the motions given up as they are placed, or kept for another
  // placing.
  enum class Release { Motions, Nothing };
  PlacedDrill PlaceWithinLimit(const NumberReading& reading, const SlotDrilling& drilling,
                               Drill& drill, Release release);
  std::vector<ReportDisagreement> Disagreements(const ReportFacts& report) const;
  void FinishTools(Drill& drill, const std::map<int, double>& diameters,
                   const UndefinedTools& undefined);
  // Where neither the command line, the file nor a report gives the units: the reading the holes
  // choose. None without coordinates.
  std::optional<ChosenReading> ChooseUnstated() const;

  static NumberReading OtherZeros(NumberReading reading) {
    reading.zeros = reading.zeros == Zeros::Leading ? Zeros::Trailing : Zeros::Leading;
    return reading;
  }
  // One hole placed beyond the limit shows what the count does not hold (slot hits).
  static std::size_t MostPlaced(std::size_t limit) { return limit == SIZE_MAX ? limit : limit + 1; }

  const ReadOptions& options_;
  bool finishBegun_ = false;  // the redefined tools are numbered
  std::string upper_;
  std::size_t lineNumber_ = 0;
  ModalState state_;
  Motions motions_;
  ArcList arcs_;
  std::map<int, ToolDefinition> definitions_;
  std::map<int, ToolDefinition> holesizes_;
  std::set<int> selected_;
  std::set<int> drilled_;  // the tools that coordinates have been given for
  int lastDrilled_ = -1;
  std::map<int, int> renamed_;  // a tool number of the file to the tool its definition made
  struct Redefinition {
    std::size_t line = 0;
    std::string text;
  };
  std::vector<Redefinition> redefinitions_;
  bool holesizesInInch_ = false;  // some hole size comments are in mils or inches
  bool holesizesInMillimetres_ = false;
  std::optional<PreparedFor> prepared_;
  std::size_t preparedLine_ = 0;
  std::optional<Decided<Units>> unitsStated_;
  std::optional<Decided<Zeros>> zerosStated_;
  std::optional<Decided<DigitFormat>> formatStated_;
  bool unitsFromHeader_ = false;
  bool zerosFromHeader_ = false;
  bool formatFromHeader_ = false;
  bool decimalPoints_ = false;
  bool digitsOnly_ = false;
  DigitShapes shapes_;
  FindingList findings_;
  std::optional<ChosenReading> chosen_;
};

// Lines that begin with a coordinate are words, read before these are tried (ReadPart).
const Reader::StatementKind Reader::kStatements[Reader::kStatementKinds] = {
    {"comment", [](std::string_view line, const ModalState&) { return line.front() == ';'; },
     &Reader::Comment},
    {"end of header", [](std::string_view line, const ModalState&) { return line.front() == '%'; },
     &Reader::EndOfHeader},
    {"units",
     [](std::string_view line, const ModalState&) { return ReadUnitsLine(line).units.has_value(); },
     &Reader::UnitsLine},
    {"kept zeros",
     [](std::string_view line, const ModalState&) { return line == "LZ" || line == "TZ"; },
     &Reader::ZerosLine},
    {"incremental input",
     [](std::string_view line, const ModalState&) { return line == "ICI,ON" || line == "ICI,OFF"; },
     &Reader::IncrementalInput},
    {"machine setting",
     [](std::string_view line, const ModalState& state) {
       return IsSetupLine(line) || (state.inHeader && IsHeaderSetting(line));
     },
     &Reader::Ignore},
    {"words", [](std::string_view, const ModalState&) { return true; }, &Reader::Words},
};

template <typename T>
Decided<T> Overridden(T value) {
  return {value, Basis::Override, 0, "given on the command line"};
}

template <typename T>
Decided<T> FromReport(T value, std::string evidence) {
  return {value, Basis::Report, 0, std::move(evidence)};
}

Decided<Units> Reader::DecideUnits(const std::optional<ReportFacts>& report) const {
  if (options_.units) {
    return Overridden(*options_.units);
  }
  if (unitsStated_) {
    return *unitsStated_;
  }
  if (report && report->units) {
    return FromReport(*report->units, "the report's units");
  }
  if (chosen_) {
    // Nothing states them: the reading the holes chose, with its evidence.
    return {chosen_->chosen.units, Basis::Inferred, 0, chosen_->evidence};
  }
  if (holesizesInInch_ != holesizesInMillimetres_) {
    // Allegro writes its coordinates in the units of its hole sizes.
    return {holesizesInInch_ ? Units::Inch : Units::Millimetre, Basis::Inferred,
            holesizes_.begin()->second.line,
            holesizesInInch_ ? "the hole sizes of the comments are in mils or inches"
                             : "the hole sizes of the comments are in millimetres"};
  }
  if (!definitions_.empty()) {
    // Drills run from about 0.2 to 6 mm, or 0.008 to 0.25 inch: the middle diameter tells.
    std::vector<double> diameters;
    for (const auto& [number, definition] : definitions_) {
      diameters.push_back(definition.diameter);
    }
    std::nth_element(diameters.begin(), diameters.begin() + diameters.size() / 2, diameters.end());
    const bool inch = diameters[diameters.size() / 2] < kLargestInchDrill;
    return {inch ? Units::Inch : Units::Millimetre, Basis::Inferred,
            definitions_.begin()->second.line,
            inch ? "the tool diameters are inches" : "the tool diameters are millimetres"};
  }
  return {Units::Inch, Basis::Default, 0, "nothing states the units"};
}

std::optional<Decided<DigitFormat>> Reader::GivenFormat(
    const std::optional<ReportFacts>& report) const {
  if (options_.format) {
    return Overridden(*options_.format);
  }
  if (formatStated_) {
    return *formatStated_;
  }
  if (report && report->format && report->format->integers > 0) {
    return FromReport(*report->format, report->formatEvidence);
  }
  return std::nullopt;
}

Decided<Zeros> Reader::DecideZeros(const std::optional<ReportFacts>& report) const {
  if (options_.zeros) {
    return Overridden(*options_.zeros);
  }
  if (zerosStated_) {
    return *zerosStated_;
  }
  if (report && report->zeros) {
    return FromReport(*report->zeros, "the report's zero suppression");
  }
  if (std::optional<Decided<DigitFormat>> format = GivenFormat(report);
      format && shapes_.AllOfLength(format->value.integers + format->value.decimals)) {
    // Every digit written: read from the left or from the right, the numbers are the same.
    char text[160];
    std::snprintf(text, sizeof text,
                  "every coordinate has all %d digits of format %d.%d, so either zeros read them "
                  "alike",
                  format->value.integers + format->value.decimals, format->value.integers,
                  format->value.decimals);
    return {Zeros::Leading, format->basis, format->line, text};
  }
  if (chosen_ && shapes_.Any()) {
    // The digits' own evidence where the holes chose the zeros it shows.
    Decided<Zeros> zeros = shapes_.InferZeros();
    if (zeros.value != chosen_->chosen.zeros) {
      zeros = {chosen_->chosen.zeros, Basis::Inferred, 0, "chosen from the holes with the units"};
    }
    return zeros;
  }
  if (shapes_.Any()) {
    return shapes_.InferZeros();
  }
  return {Zeros::Trailing, Basis::Default, 0, "no coordinate needs it"};
}

Decided<DigitFormat> Reader::DecideFormat(const std::optional<ReportFacts>& report,
                                          const NumberReading& reading,
                                          const std::map<int, double>& diameters) const {
  if (std::optional<Decided<DigitFormat>> format = GivenFormat(report)) {
    return *format;
  }
  if (report && report->format) {
    // A report naming the decimals alone ("1/100000 Inch"): the integers are what is left.
    DigitFormat format = *report->format;
    format.integers =
        std::max(shapes_.LongestDigits() - format.decimals, UsualFormat(reading.units).integers);
    return FromReport(format, report->formatEvidence);
  }
  if (!shapes_.Any()) {
    return {UsualFormat(reading.units), Basis::Default, 0, "no coordinate needs it"};
  }
  if (chosen_) {
    return {chosen_->chosen.format, Basis::Inferred, 0, "chosen from the holes with the units"};
  }
  return InferFormat(motions_, reading, diameters,
                     {shapes_.LongestDigits(), ToolDecimals(), decimalPoints_});
}

std::optional<int> Reader::ToolDecimals() const {
  std::optional<int> decimals;
  for (const auto& [number, definition] : definitions_) {
    if (definition.decimals < 4 || definition.decimals > 6 ||
        (decimals && *decimals != definition.decimals)) {
      return std::nullopt;
    }
    decimals = definition.decimals;
  }
  return decimals;
}

std::optional<ChosenReading> Reader::ChooseUnstated() const {
  if (options_.units || unitsStated_ || options_.reportText || motions_.empty()) {
    return std::nullopt;
  }
  UnstatedFacts facts;
  if (options_.zeros) {
    facts.zeros = *options_.zeros;
  } else if (zerosStated_) {
    facts.zeros = zerosStated_->value;
  }
  if (std::optional<Decided<DigitFormat>> format = GivenFormat(std::nullopt)) {
    facts.format = format->value;
  }
  if (holesizesInInch_ != holesizesInMillimetres_) {
    facts.holeSizeUnits = holesizesInInch_ ? Units::Inch : Units::Millimetre;
  }
  for (const auto& [number, definition] : definitions_) {
    if (definition.units == StatedUnits::None) {
      facts.unitlessDiameters.push_back(definition.diameter);
    }
  }
  facts.inchDiameters = Diameters(Units::Inch, std::nullopt);
  facts.millimetreDiameters = Diameters(Units::Millimetre, std::nullopt);
  facts.hints = {shapes_.LongestDigits(), ToolDecimals(), decimalPoints_};
  facts.digitsOnly = shapes_.Any();
  return ChooseReading(motions_, shapes_, facts);
}

std::map<int, double> Reader::Diameters(Units units,
                                        const std::optional<ReportFacts>& report) const {
  std::map<int, double> diameters;
  const auto millimetres = [&](const ToolDefinition& definition) {
    const StatedUnits stated = options_.units ? StatedOf(*options_.units) : definition.units;
    return definition.diameter * MillimetresPer(stated == StatedUnits::None   ? units
                                                : stated == StatedUnits::Inch ? Units::Inch
                                                                              : Units::Millimetre);
  };
  for (const auto& [number, definition] : definitions_) {
    diameters[number] = millimetres(definition);
  }
  // Sizes from comments and the report only for tools the file selects and does not define.
  const auto takeSelected = [&](int number, double diameter) {
    if (selected_.contains(number)) {
      diameters.emplace(number, diameter);
    }
  };
  for (const auto& [number, definition] : holesizes_) {
    takeSelected(number, definition.diameter);
  }
  if (report) {
    for (const ToolSize& size : report->tools) {
      takeSelected(size.number, size.diameter);
    }
  }
  return diameters;
}

void Reader::NumberRedefinedTools() {
  if (redefinitions_.empty()) {
    return;
  }
  int largest = 0;
  for (const auto* numbers : {&definitions_, &holesizes_}) {
    for (const auto& [number, definition] : *numbers) {
      largest = number < kFirstOwnNumber ? std::max(largest, number) : largest;
    }
  }
  for (int number : selected_) {
    largest = number < kFirstOwnNumber ? std::max(largest, number) : largest;
  }
  const auto own = [&](int number) {
    return number >= kFirstOwnNumber ? largest + 1 + (number - kFirstOwnNumber) : number;
  };
  motions_.RenumberTools(own);
  std::map<int, ToolDefinition> definitions;
  for (const auto& [number, definition] : definitions_) {
    definitions.emplace(own(number), definition);
  }
  definitions_ = std::move(definitions);
  std::set<int> selected;
  for (int number : selected_) {
    selected.insert(own(number));
  }
  selected_ = std::move(selected);
  for (std::size_t i = 0; i < redefinitions_.size(); ++i) {
    const Redefinition& redefinition = redefinitions_[i];
    findings_.Add(FindingKind::RedefinedTool, redefinition.line,
                  redefinition.text + " (its holes from here on are T" +
                      std::to_string(own(kFirstOwnNumber + static_cast<int>(i))) + ")");
  }
}

Drill Reader::BeginFinish(std::optional<ReportFacts>& report) {
  if (!std::exchange(finishBegun_, true)) {
    NumberRedefinedTools();
  }
  if (options_.reportText) {
    report = ReadReport(*options_.reportText);
  }
  Drill drill;
  drill.lines = lineNumber_;
  // A file whose drills and repeats alone go beyond the limit is refused whatever its reading:
  // nothing is weighed or placed for it.
  drill.holeLimitExceeded = motions_.Holes() > options_.maxHoles;
  return drill;
}

bool Reader::ReadingWeighsMotions(const std::optional<ReportFacts>& report) const {
  const bool choosesUnits =
      !options_.units && !unitsStated_ && !options_.reportText && MotionsRead() > 0;
  const bool infersFormat = !GivenFormat(report) && !(report && report->format) && shapes_.Any();
  return choosesUnits || infersFormat;
}

std::optional<Decision> Reader::Decide(Drill& drill, const std::optional<ReportFacts>& report) {
  if (prepared_ && !options_.units && !options_.zeros && !options_.format) {
    return DecidePrepared(drill);
  }
  if (motions_.Spilled() && ReadingWeighsMotions(report)) {
    return std::nullopt;
  }
  chosen_ = ChooseUnstated();
  drill.reading.units = DecideUnits(report);
  drill.reading.zeros = DecideZeros(report);
  drill.reading.decimalPoints = decimalPoints_;
  drill.reading.digitsOnly = digitsOnly_;
  Decision decision;
  NumberReading& reading = decision.reading;
  reading.units = drill.reading.units.value;
  reading.unitsOverride = options_.units.has_value();
  reading.zeros = drill.reading.zeros.value;
  decision.diameters = Diameters(reading.units, report);
  drill.reading.format = DecideFormat(report, reading, decision.diameters);
  reading.format = drill.reading.format.value;
  if (chosen_) {
    TellChoice(*chosen_, drill.reading);
  }
  decision.drilling = {options_.slots, options_.slotCusp, decision.diameters};
  // Where the zeros are neither stated nor given, the holes are placed a second time with the
  // other zeros, from the same motions.
  decision.zerosOpen = digitsOnly_ && drill.reading.zeros.basis != Basis::Stated &&
                       drill.reading.zeros.basis != Basis::Override;
  return decision;
}

// A file with prepare's mark reads as the conversion reads it under the mark's values: the mark
// states all, and no report or inference has a say.
Decision Reader::DecidePrepared(Drill& drill) {
  const PreparedFor& prepared = *prepared_;
  constexpr std::string_view kEvidence = "the mark of kaltrovin prepare";
  const Units units = PreparedUnitsLine(prepared) == "M72" ? Units::Inch : Units::Millimetre;
  drill.preparedFor = prepared;
  drill.reading.units = {units, Basis::Stated, preparedLine_, std::string(kEvidence)};
  drill.reading.zeros = {Zeros::Leading, Basis::Stated, preparedLine_, std::string(kEvidence)};
  drill.reading.format = {DigitFormat{prepared.drillCoordFix, 0}, Basis::Stated, preparedLine_,
                          std::string(kEvidence)};
  drill.reading.decimalPoints = decimalPoints_;
  drill.reading.digitsOnly = digitsOnly_;
  Decision decision;
  decision.reading.literal =
      NumberReading::Literal{MillimetresPerUnit(prepared), prepared.drillCoordFix};
  decision.diameters = Diameters(units, std::nullopt);
  decision.prepared = true;
  return decision;
}

Drill Reader::Finish() {
  std::optional<ReportFacts> report;
  Drill drill = BeginFinish(report);
  if (drill.holeLimitExceeded) {
    return drill;
  }
  const Decision decision = *Decide(drill, report);
  PlacedDrill placed = PlaceWithinLimit(decision.reading, decision.drilling, drill,
                                        decision.zerosOpen ? Release::Nothing : Release::Motions);
  if (!drill.holeLimitExceeded && decision.zerosOpen) {
    // Bounded as the holes are: the other reading may make more slot hits.
    drill.reading.zerosChangeNothing = PlacesAs(motions_, arcs_, OtherZeros(decision.reading),
                                                decision.drilling, options_.maxHoles, placed.holes);
  }
  motions_ = {};  // the holes are placed: what they were placed from is no longer needed
  drill.holes = std::move(placed.holes);
  UndefinedTools undefined;
  undefined.Add(drill.holes, decision.diameters);
  return Conclude(std::move(drill), std::move(placed), decision, report, undefined);
}

std::optional<Decision> Reader::FinishDeciding(Drill& drill) {
  std::optional<ReportFacts> report;
  drill = BeginFinish(report);
  if (drill.holeLimitExceeded) {
    return std::nullopt;
  }
  return Decide(drill, report);
}

std::optional<Drill> Reader::FinishSpilled(Drill drill, const Decision& decision, HoleSink sink) {
  std::optional<ReportFacts> report;
  BeginFinish(report);
  UndefinedTools undefined;
  const NumberReading other = OtherZeros(decision.reading);
  PlacingStream stream(
      arcs_, decision.reading, decision.drilling, MostPlaced(options_.maxHoles),
      [&](std::span<const Hole> holes, std::span<const Slot> slots) {
        undefined.Add(holes, decision.diameters);
        sink(holes, slots);
      },
      decision.zerosOpen ? &other : nullptr, options_.maxHoles);
  std::size_t index = 0;
  for (auto motion = motions_.begin(); motion != motions_.end(); ++motion, ++index) {
    if (!motions_.Load(index)) {
      return std::nullopt;
    }
    stream.Place(*motion);
  }
  PlacedDrill placed = stream.Finish();
  motions_ = {};
  if (stream.Holes() > options_.maxHoles) {
    drill.holeLimitExceeded = true;
    placed = {};
  }
  if (!drill.holeLimitExceeded && decision.zerosOpen) {
    drill.reading.zerosChangeNothing = stream.PlacesSame();
  }
  return Conclude(std::move(drill), std::move(placed), decision, report, undefined);
}

std::optional<Drill> Reader::FinishWhole() {
  if (!motions_.LoadAll()) {
    return std::nullopt;
  }
  return Finish();
}

Drill Reader::Conclude(Drill drill, PlacedDrill placed, const Decision& decision,
                       const std::optional<ReportFacts>& report, const UndefinedTools& undefined) {
  if (!decision.prepared) {
    drill.slots = std::move(placed.slots);
    for (std::size_t line : placed.undrilledSlots) {
      findings_.Add(FindingKind::Slot, line,
                    "more than " + std::to_string(kMostHitsPerSlot) + " hits would drill it");
    }
    if (report) {
      drill.reportDisagreements = Disagreements(*report);
    }
  }
  FinishTools(drill, decision.diameters, undefined);
  return drill;
}

template <typename T>
std::string StatementText(const Decided<T>& stated, const std::string& value) {
  return value + " (" + stated.evidence + ", line " + std::to_string(stated.line) + ")";
}

std::string FormatText(const DigitFormat& format) {
  return std::to_string(format.integers) + "." + std::to_string(format.decimals);
}

// Where the report says otherwise than the file's own statements, which the reading keeps.
std::vector<ReportDisagreement> Reader::Disagreements(const ReportFacts& report) const {
  std::vector<ReportDisagreement> found;
  if (formatStated_ && report.format && report.format->integers > 0 &&
      *report.format != formatStated_->value) {
    found.push_back({"digit format",
                     StatementText(*formatStated_, FormatText(formatStated_->value)),
                     FormatText(*report.format)});
  }
  if (unitsStated_ && report.units && *report.units != unitsStated_->value) {
    found.push_back({"units",
                     StatementText(*unitsStated_, std::string(UnitName(unitsStated_->value))),
                     std::string(UnitName(*report.units))});
  }
  if (zerosStated_ && report.zeros && *report.zeros != zerosStated_->value) {
    const auto name = [](Zeros zeros) { return zeros == Zeros::Leading ? "LZ" : "TZ"; };
    found.push_back({"kept zeros", StatementText(*zerosStated_, name(zerosStated_->value)),
                     name(*report.zeros)});
  }
  return found;
}

PlacedDrill Reader::PlaceWithinLimit(const NumberReading& reading, const SlotDrilling& drilling,
                                     Drill& drill, Release release) {
  // Counted before any is placed, so that a hostile file costs no memory; one hole placed beyond
  // the limit shows what the count does not hold (slot hits).
  const std::size_t limit = options_.maxHoles;
  const std::size_t count = HoleCount(motions_);
  const std::size_t most = MostPlaced(limit);
  PlacedDrill placed;
  if (count <= limit) {
    placed = release == Release::Motions
                 ? PlaceReleasing(std::move(motions_), arcs_, reading, drilling, most)
                 : PlaceDrill(motions_, arcs_, reading, drilling, most);
  }
  if (count > limit || placed.holes.size() > limit) {
    drill.holeLimitExceeded = true;
    placed = {};
  }
  return placed;
}

// The tools with their diameters, the undefined ones among the findings, the findings in order.
void Reader::FinishTools(Drill& drill, const std::map<int, double>& diameters,
                         const UndefinedTools& undefined) {
  for (const auto& [number, diameter] : diameters) {
    auto defined = definitions_.find(number);
    std::size_t line = defined != definitions_.end() ? defined->second.line : 0;
    if (auto comment = holesizes_.find(number); line == 0 && comment != holesizes_.end()) {
      line = comment->second.line;
    }
    drill.tools.push_back({number, diameter, line});
  }
  for (const auto& [number, tool] : undefined.Tools()) {
    findings_.Add(FindingKind::UndefinedTool, tool.firstLine, "T" + std::to_string(number),
                  tool.holes);
  }
  drill.findings = findings_.Take();
  std::stable_sort(drill.findings.begin(), drill.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

// Reads the lines of a text given in pieces: a line may end in a later piece than it begins in,
// and its start is kept until it ends.
class PieceLines {
 public:
  void Read(Reader& reader, std::string_view piece, const ReadOptions& options) {
    const bool carriageReturns = piece.find('\r') != std::string_view::npos;
    for (std::size_t end; (end = piece.find('\n')) != std::string_view::npos;) {
      if (!begun_) {
        reader.Read(piece.substr(0, end), carriageReturns);
      } else {
        pending_.append(piece.substr(0, end));
        reader.EndLine(pending_);
        pending_.clear();
        begun_ = false;
      }
      piece.remove_prefix(end + 1);
    }
    if (!piece.empty()) {
      // What a line has before its last carriage return is read at once, so that a text of
      // carriage returns alone is never held whole.
      pending_.append(piece);
      const std::string_view rest =
          begun_ ? reader.ContinueLine(pending_) : reader.BeginLine(pending_);
      pending_.erase(0, pending_.size() - rest.size());
      begun_ = true;
    }
    if (options.progress) {
      options.progress(reader.Lines(), reader.MotionsRead());
    }
  }
  // Reads the last line, which no line end ends.
  void End(Reader& reader) {
    if (begun_) {
      reader.EndLine(pending_);
      pending_.clear();
      begun_ = false;
    }
  }

 private:
  std::string pending_;  // the start of a line begun, behind its parts read
  bool begun_ = false;
};

}  // namespace

Drill ReadExcellon(std::FILE* stream, const ReadOptions& options) {
  Reader reader(options);
  PieceLines lines;
  constexpr std::size_t kChunk = std::size_t{64} * 1024;
  std::vector<char> chunk(kChunk);
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, kChunk, stream)) > 0) {
    lines.Read(reader, std::string_view(chunk.data(), got), options);
  }
  lines.End(reader);
  return reader.Finish();
}

struct SpilledReading::Parts {
  Parts(const ReadOptions& options, std::FILE* spill)
      : options(options), reader(this->options, spill) {}

  ReadOptions options;
  Reader reader;
  PieceLines lines;
  Drill decided;  // the drill as far as the reading is decided
  std::optional<Decision> decision;
};

SpilledReading::SpilledReading(const ReadOptions& options, std::FILE* spill)
    : parts_(std::make_unique<Parts>(options, spill)) {}

SpilledReading::~SpilledReading() = default;

void SpilledReading::Read(std::string_view piece) {
  parts_->lines.Read(parts_->reader, piece, parts_->options);
}

bool SpilledReading::EndReading() {
  Parts& p = *parts_;
  p.lines.End(p.reader);
  if (p.reader.SpillError() != 0) {
    spillFailed_ = true;
    errno = p.reader.SpillError();
    return false;
  }
  p.decision = p.reader.FinishDeciding(p.decided);
  if (p.decision) {
    return true;
  }
  if (!p.decided.holeLimitExceeded) {
    std::optional<Drill> whole = p.reader.FinishWhole();
    spillFailed_ = !whole;
    p.decided = whole ? std::move(*whole) : Drill{};
  }
  return false;
}

Drill SpilledReading::TakeWhole() {
  return std::move(parts_->decided);
}

std::optional<Drill> SpilledReading::Place(HoleSink sink) {
  Parts& p = *parts_;
  return p.reader.FinishSpilled(std::move(p.decided), *p.decision, std::move(sink));
}

namespace {

// Reads the lines of a text in memory.
void ReadLines(Reader& reader, std::string_view text, const ReadOptions& options) {
  // Progress is told once per this many lines, as the stream's reading tells it per chunk.
  constexpr std::size_t kLinesPerProgress = 4096;
  const bool carriageReturns = text.find('\r') != std::string_view::npos;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    reader.Read(text.substr(0, end), carriageReturns);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (options.progress && reader.Lines() % kLinesPerProgress == 0) {
      options.progress(reader.Lines(), reader.MotionsRead());
    }
  }
}

}  // namespace

Drill ReadExcellon(std::string_view text, const ReadOptions& options) {
  Reader reader(options);
  ReadLines(reader, text, options);
  return reader.Finish();
}

Drill ReadExcellonText(std::string text, const ReadOptions& options) {
  Reader reader(options);
  ReadLines(reader, text, options);
  text = std::string();  // read: the holes are placed without it
  return reader.Finish();
}

std::string HoleLimitText(std::size_t maxHoles) {
  return "it expands to more than " + std::to_string(maxHoles) +
         " holes (each repeat, pattern and slot hit counts), the limit that --max-holes sets";
}

bool IsKnownReport(std::string_view text) {
  const ReportFacts facts = ReadReport(text);
  return facts.units || facts.zeros || facts.format || !facts.tools.empty();
}

}  // namespace kaltrovin::excellon
