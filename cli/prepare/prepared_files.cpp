#include "cli/prepare/prepared_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "cli/common/decimal_text.h"
#include "excellon/prepared_mark.h"
#include "translate/line_reader.h"
#include "translate/module_state.h"

namespace kaltrovin::prepare {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string ProfileText(const MachineProfile& profile) {
  return "unit " + ShortestText(profile.unit) + " and drillCoordFix " +
         std::to_string(profile.drillCoordFix);
}

std::string CoordinateFaultText(CarryFault fault, const MachineProfile& profile) {
  switch (fault) {
    case CarryFault::NeedsSign:
      return "fixed-width digits carry no sign (--origin min moves every hole to positive "
             "coordinates)";
    case CarryFault::TooLarge:
      return "it needs more than " + std::to_string(profile.drillCoordFix) + " digits";
    case CarryFault::Imprecise:
      return "the profile's steps of " +
             ShortestText(profile.unit * excellon::MillimetresPer(profile.machineUnits)) +
             " mm come no nearer to it than 0.001 mm";
    case CarryFault::NotFinite:
      break;
  }
  return "unit " + ShortestText(profile.unit) + " gives no number for it";
}

// The tools of the uses given the diameters of tools, where these have them.
void GiveDiameters(std::map<int, ToolUse>& uses, const std::vector<excellon::Tool>& tools) {
  for (const excellon::Tool& tool : tools) {
    if (auto found = uses.find(tool.number); found != uses.end()) {
      found->second.diameter = tool.diameter;
    }
  }
}

// The tools that drill holes, by file number, with their diameters where the file has them.
std::map<int, ToolUse> ToolUses(const excellon::Drill& drill) {
  ToolTally tally;
  tally.Add(drill.holes, drill.slots);
  std::map<int, ToolUse> uses;
  for (const ToolUse& use : tally.Tools()) {
    uses.emplace(use.fileNumber, use);
  }
  GiveDiameters(uses, drill.tools);
  return uses;
}

// The lines that say what the file is: the units, where the profile's are a power of ten of
// millimetres or inches, and the mark of the profile values it is written for.
std::string MarkLines(const MachineProfile& profile) {
  const excellon::PreparedFor mark{profile.unit, profile.drillCoordFix, profile.machineUnits};
  std::string lines(excellon::PreparedUnitsLine(mark));
  if (!lines.empty()) {
    lines += kLineEnd;
  }
  return lines + excellon::PreparedMarkLine(mark) + std::string(kLineEnd);
}

// Why the first hole that the profile cannot carry fails the preparation.
std::string HoleFailure(const excellon::Hole& hole, CarryFault fault, const MachineProfile& profile,
                        const SourceLines& sources) {
  const std::string_view what = hole.slot == excellon::kNoSlot ? "the hole" : "the slot's hit";
  return sources.Where(hole.line) + ": " + std::string(what) + " at X " + MillimetreText(hole.x) +
         ", Y " + MillimetreText(hole.y) + " cannot be written for " + ProfileText(profile) + ": " +
         CoordinateFaultText(fault, profile);
}

// The holes that the profile cannot carry: how many, the first in the sources, and whether
// decimal numbers would carry them.
class FaultTally {
 public:
  void Add(const excellon::Hole& hole, std::optional<CarryFault> x, std::optional<CarryFault> y) {
    if (faults_++ == 0 || hole.line < first_.line) {
      first_ = hole;
      fault_ = x ? *x : *y;
    }
    decimalsWouldCarry_ =
        decimalsWouldCarry_ || (x != CarryFault::NotFinite && y != CarryFault::NotFinite);
  }
  // Takes in the faults of holes that come later.
  void Merge(const FaultTally& later) {
    if (later.faults_ > 0 && (faults_ == 0 || later.first_.line < first_.line)) {
      first_ = later.first_;
      fault_ = later.fault_;
    }
    faults_ += later.faults_;
    decimalsWouldCarry_ = decimalsWouldCarry_ || later.decimalsWouldCarry_;
  }
  // Why the preparation fails; none where every hole is carried.
  std::optional<std::string> Failure(const MachineProfile& profile,
                                     const SourceLines& sources) const {
    if (faults_ == 0) {
      return std::nullopt;
    }
    std::string failure = HoleFailure(first_, fault_, profile, sources);
    if (faults_ > 1) {
      failure += "; so are " + std::to_string(faults_ - 1) + " more holes";
    }
    if (decimalsWouldCarry_ && profile.drillCoordFix != 0) {
      // drillCoordFix governs only how the conversion reads coordinates, not the program.
      failure +=
          "; drillCoordFix=0 (decimal numbers) carries every position and changes nothing "
          "in the program";
    }
    return failure;
  }

 private:
  std::size_t faults_ = 0;
  excellon::Hole first_;
  CarryFault fault_ = CarryFault::NotFinite;
  bool decimalsWouldCarry_ = false;
};

// A hole's line for the profile, built backwards from the end of a buffer of its own: X, its
// digits, Y, its digits, CR LF.
class HoleLine {
 public:
  explicit HoleLine(const MachineProfile& profile)
      : writer_(profile), line_(2 * writer_.MaxText() + 4) {}

  // The line, or none where the profile cannot carry a coordinate, which faults counts.
  [[gnu::always_inline]] std::optional<std::string_view> Of(const excellon::Hole& hole,
                                                            FaultTally& faults) {
    char* const lineEnd = line_.data() + line_.size();
    char* start = std::copy_backward(kLineEnd.begin(), kLineEnd.end(), lineEnd);
    bool written = !writer_.WriteCoordinateBefore(hole.y, start);
    if (written) {
      *--start = 'Y';
      written = !writer_.WriteCoordinateBefore(hole.x, start);
      *--start = 'X';
    }
    if (!written) {
      // Off the line's path: the faults of both numbers, for the message.
      faults.Add(hole, writer_.Coordinate(hole.x).fault, writer_.Coordinate(hole.y).fault);
      return std::nullopt;
    }
    return std::string_view(start, static_cast<std::size_t>(lineEnd - start));
  }

 private:
  CoordinateWriter writer_;
  std::vector<char> line_;
};

// A tool line.
std::string ToolLine(const ToolRenumbering& renumbering, int tool) {
  return "T" + std::to_string(TableNumber(renumbering, tool)) + std::string(kLineEnd);
}

// Where the drill file's text goes as it is made: gathered in a buffer of its own and passed on
// in large pieces, to a stream (so that the text is never held whole) or to a text. A line is
// one copy into the buffer.
class DrillText {
 public:
  static constexpr std::size_t kPiece = std::size_t{1} << 16;  // longer than any line

  DrillText(std::string& text, std::FILE* stream) : text_(text), stream_(stream) {}

  // A piece no longer than kPiece.
  void Put(std::string_view piece) {
    if (buffer_.size() - used_ < piece.size()) {
      Flush();
    }
    std::memcpy(buffer_.data() + used_, piece.data(), piece.size());
    used_ += piece.size();
    written_ += piece.size();
  }
  // What was put so far.
  std::size_t Written() const { return written_; }

  // Passes on what the buffer holds. A write error stays on the stream, which its writer asks
  // before putting the file in place.
  void Flush() {
    if (stream_) {
      std::fwrite(buffer_.data(), 1, used_, stream_);
    } else {
      text_.append(buffer_.data(), used_);
    }
    used_ = 0;
  }

 private:
  std::string& text_;
  std::FILE* stream_;
  std::vector<char> buffer_ = std::vector<char>(kPiece);
  std::size_t used_ = 0;
  std::size_t written_ = 0;
};

// The drill file: a tool line before the first hole and wherever the tool changes, and X and Y
// of each hole, written to stream or, where there is none, kept in the files. Fails at the hole
// the profile cannot carry that comes first in the sources, counting all.
Preparation WriteDrill(const excellon::Drill& drill, const ToolRenumbering& renumbering,
                       const MachineProfile& profile, const SourceLines& sources,
                       std::FILE* stream) {
  HoleLine line(profile);
  PreparedFiles files;
  DrillText text(files.drill, stream);
  text.Put(MarkLines(profile));
  FaultTally faults;
  std::optional<int> currentTool;  // the file's number of the tool of the lines written
  for (std::size_t i = 0; i < drill.holes.size(); ++i) {
    const excellon::Hole& hole = drill.holes[i];
    files.spread.Add(hole, {0, i});
    const std::optional<std::string_view> written = line.Of(hole, faults);
    if (!written) {
      continue;
    }
    if (hole.tool != currentTool) {
      text.Put(ToolLine(renumbering, hole.tool));
      currentTool = hole.tool;
    }
    text.Put(*written);
  }
  text.Flush();
  if (std::optional<std::string> failure = faults.Failure(profile, sources)) {
    return {std::nullopt, std::move(*failure)};
  }
  return {std::move(files), {}};
}

// Adds the tool table: a line "T<number> <diameter>" per tool that has a diameter.
std::optional<std::string> AddToolTable(PreparedFiles& files, const MachineProfile& profile,
                                        const SourceLines& sources) {
  const CoordinateWriter writer(profile);
  for (const ToolUse& use : files.tools) {
    if (!use.diameter) {
      continue;
    }
    const LiteralNumber diameter = writer.Diameter(*use.diameter);
    if (diameter.fault) {
      return sources.Names() + ": the diameter " + MillimetreText(*use.diameter) + " of tool " +
             std::to_string(use.fileNumber) + " cannot be written for ddmUnit " +
             ShortestText(profile.ddmUnit);
    }
    files.toolTable +=
        "T" + std::to_string(use.tableNumber) + " " + diameter.text + std::string(kLineEnd);
  }
  return std::nullopt;
}

}  // namespace

std::string MillimetreText(double millimetres) {
  // Beyond any board, the digits would fill a line: 1e+308, inf.
  constexpr double kLongest = 1e12;
  return (std::abs(millimetres) < kLongest ? DecimalText(millimetres, 3)
                                           : ShortestText(millimetres)) +
         " mm";
}

namespace {

// Why no hole's line can be read for the profile; none where it can.
std::optional<std::string> LineTooLong(const MachineProfile& profile, const SourceLines& sources) {
  if (CoordinateWriter(profile).FitsLine()) {
    return std::nullopt;
  }
  return sources.Names() + ": drillCoordFix " + std::to_string(profile.drillCoordFix) +
         " makes a hole's line longer than the " + std::to_string(kMaxLineLength) +
         " characters the conversion reads";
}

// The table numbers of the tools used, or why the table has too few.
std::optional<ToolRenumbering> Renumbered(const std::map<int, ToolUse>& uses,
                                          const SourceLines& sources, std::string& failure) {
  std::set<int> used;
  for (const auto& [number, use] : uses) {
    used.insert(number);
  }
  std::optional<ToolRenumbering> renumbering = RenumberTools(used);
  if (!renumbering) {
    failure = sources.Names() + ": " + std::to_string(used.size()) +
              " tools drill holes: too many for the tool table's numbers 1 to " +
              std::to_string(kMaxToolNo);
  }
  return renumbering;
}

// The tools of the files written, by table number, and the tool table.
Preparation WithToolTable(Preparation preparation, std::map<int, ToolUse>& uses,
                          const ToolRenumbering& renumbering, const MachineProfile& profile,
                          const SourceLines& sources) {
  PreparedFiles& files = *preparation.files;
  for (auto& [number, use] : uses) {
    use.tableNumber = TableNumber(renumbering, number);
    files.tools.push_back(use);
  }
  std::ranges::sort(files.tools, {}, &ToolUse::tableNumber);
  if (std::optional<std::string> failure = AddToolTable(files, profile, sources)) {
    return {std::nullopt, std::move(*failure)};
  }
  return preparation;
}

}  // namespace

Preparation WritePrepared(const excellon::Drill& drill, const MachineProfile& profile,
                          const SourceLines& sources, std::FILE* drillStream) {
  if (std::optional<std::string> failure = LineTooLong(profile, sources)) {
    return {std::nullopt, std::move(*failure)};
  }
  std::map<int, ToolUse> uses = ToolUses(drill);
  std::string failure;
  const std::optional<ToolRenumbering> renumbering = Renumbered(uses, sources, failure);
  if (!renumbering) {
    return {std::nullopt, failure};
  }
  Preparation preparation = WriteDrill(drill, *renumbering, profile, sources, drillStream);
  if (!preparation.files) {
    return preparation;
  }
  return WithToolTable(std::move(preparation), uses, *renumbering, profile, sources);
}

std::size_t ToolTally::IndexOf(const excellon::Hole& hole) {
  auto [entry, added] = index_.try_emplace(hole.tool, tools_.size());
  if (added) {
    ToolUse use;
    use.fileNumber = hole.tool;
    use.firstLine = hole.line;
    tools_.push_back(use);
    paths_.emplace_back();
  }
  return entry->second;
}

std::set<int> ToolTally::Numbers() const {
  std::set<int> numbers;
  for (const ToolUse& use : tools_) {
    numbers.insert(use.fileNumber);
  }
  return numbers;
}

void HoleSpread::Merge(const HoleSpread& other) {
  if (other.holes_ == 0) {
    return;
  }
  TakeLow(minX_, other.minX_);
  TakeHigh(maxX_, other.maxX_);
  TakeLow(minY_, other.minY_);
  TakeHigh(maxY_, other.maxY_);
  holes_ += other.holes_;
  if (other.far_ > 0) {
    TakeFar(other.far_, other.farthestDistance_, other.farthest_);
  }
}

void HoleSpread::Rank(std::size_t rank) {
  for (Extreme* extreme : {&minX_, &maxX_, &minY_, &maxY_, &farthestDistance_}) {
    extreme->order.first = rank;
  }
}

// The spill's temporary file and the lines of each tool's holes in it: the runs in which they
// came, each a tool's index and where its lines begin.
struct HoleSpill::Lines {
  Lines(const MachineProfile& profile, File file)
      : profile(profile), line(profile), file(std::move(file)), text(unused, this->file.get()) {}

  // What the summary and the tool table take from one tool's holes.
  struct Tool {
    HoleSpread spread;
    FaultTally faults;
  };
  struct Run {
    std::size_t tool = 0;
    std::size_t from = 0;  // the offset of its first line
  };

  MachineProfile profile;
  HoleLine line;
  File file;
  std::string unused;  // the text of a DrillText without a stream: none
  DrillText text;
  ToolTally tally;
  std::vector<Tool> tools;
  std::vector<Run> runs;
  std::size_t holes = 0;
};

HoleSpill::HoleSpill(const MachineProfile& profile, File file)
    : lines_(std::make_unique<Lines>(profile, std::move(file))) {}

HoleSpill::~HoleSpill() = default;

const ToolTally& HoleSpill::Tools() const {
  return lines_->tally;
}

void HoleSpill::Add(std::span<const excellon::Hole> holes, std::span<const excellon::Slot> slots) {
  Lines& l = *lines_;
  for (const excellon::Hole& hole : holes) {
    const std::size_t tool = l.tally.Add(hole, slots);
    if (tool == l.tools.size()) {
      l.tools.emplace_back();
    }
    if (l.runs.empty() || l.runs.back().tool != tool) {
      l.runs.push_back({tool, l.text.Written()});
    }
    Lines::Tool& counted = l.tools[tool];
    counted.spread.Add(hole, {0, l.holes++});
    if (const std::optional<std::string_view> written = l.line.Of(hole, counted.faults)) {
      l.text.Put(*written);
    }
  }
}

namespace {

// Reads up to size bytes at offset of the file; how many, or -1 where the read fails.
long long ReadAt(std::FILE* file, std::size_t offset, char* buffer, std::size_t size) {
#ifdef _WIN32
  if (_fseeki64(file, static_cast<long long>(offset), SEEK_SET) != 0) {
    return -1;
  }
  const std::size_t got = std::fread(buffer, 1, size, file);
  return std::ferror(file) != 0 ? -1 : static_cast<long long>(got);
#else
  for (;;) {
    const ssize_t got = ::pread(fileno(file), buffer, size, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) {
      return got;
    }
  }
#endif
}

// Copies the bytes from..to of the file, whose writes are flushed, to text, through piece.
bool CopyBack(std::FILE* file, std::size_t from, std::size_t to, DrillText& text,
              std::vector<char>& piece) {
  while (from < to) {
    const long long got = ReadAt(file, from, piece.data(), std::min(piece.size(), to - from));
    if (got <= 0) {
      return false;
    }
    text.Put(std::string_view(piece.data(), static_cast<std::size_t>(got)));
    from += static_cast<std::size_t>(got);
  }
  return true;
}

// The tools of a spill that are not left out, in the program's order: by the rank of their
// pass, each pass's in the order of their first hole.
std::vector<std::size_t> ProgramOrder(const std::vector<std::optional<ProgramPlace>>& place) {
  std::vector<std::size_t> order;
  for (std::size_t tool = 0; tool < place.size(); ++tool) {
    if (place[tool]) {
      order.push_back(tool);
    }
  }
  std::ranges::stable_sort(order, {}, [&](std::size_t tool) { return place[tool]->rank; });
  return order;
}

// The uses of the program's tools, the spread of their holes and their faults.
void GatherProgram(const HoleSpill::Lines& l, const std::vector<std::optional<ProgramPlace>>& place,
                   std::map<int, ToolUse>& uses, HoleSpread& spread, FaultTally& faults) {
  std::map<int, std::size_t> firstRank;  // of each program tool
  for (std::size_t tool : ProgramOrder(place)) {
    const ToolUse& counted = l.tally.Tools()[tool];
    const ProgramPlace& at = *place[tool];
    auto [entry, added] = uses.try_emplace(at.number, counted);
    ToolUse& use = entry->second;
    use.fileNumber = at.number;
    if (added) {
      firstRank[at.number] = at.rank;
    } else {
      use.holes += counted.holes;
      use.hits += counted.hits;
      use.slots += counted.slots;
      // Its first hole is in its first pass, where the holes come as the file has them.
      if (at.rank == firstRank[at.number]) {
        use.firstLine = std::min(use.firstLine, counted.firstLine);
      }
    }
    HoleSpread ranked = l.tools[tool].spread;
    ranked.Rank(at.rank);
    spread.Merge(ranked);
    faults.Merge(l.tools[tool].faults);
  }
}

// Copies the lines of the tools not left out to text, tool by tool in the program's order, each
// program tool's behind its tool line; false where the temporary file cannot be read.
bool CopyRuns(const HoleSpill::Lines& l, const std::vector<std::optional<ProgramPlace>>& place,
              const ToolRenumbering& renumbering, DrillText& text) {
  // The runs of each rank one after the other, each rank's in the order they came.
  std::vector<std::size_t> runs;
  for (std::size_t run = 0; run < l.runs.size(); ++run) {
    if (place[l.runs[run].tool]) {
      runs.push_back(run);
    }
  }
  std::ranges::stable_sort(runs, {},
                           [&](std::size_t run) { return place[l.runs[run].tool]->rank; });
  std::optional<int> currentTool;
  std::vector<char> piece(DrillText::kPiece);
  for (std::size_t run : runs) {
    const int number = place[l.runs[run].tool]->number;
    if (number != currentTool) {
      text.Put(ToolLine(renumbering, number));
      currentTool = number;
    }
    const std::size_t to = run + 1 < l.runs.size() ? l.runs[run + 1].from : l.text.Written();
    if (!CopyBack(l.file.get(), l.runs[run].from, to, text, piece)) {
      return false;
    }
  }
  return true;
}

}  // namespace

Preparation HoleSpill::Write(const std::vector<std::optional<ProgramPlace>>& place,
                             const std::vector<excellon::Tool>& tools, const SourceLines& sources,
                             std::FILE* drillStream) {
  const MachineProfile& profile = lines_->profile;
  if (std::optional<std::string> failure = LineTooLong(profile, sources)) {
    return {std::nullopt, std::move(*failure)};
  }
  std::map<int, ToolUse> uses;
  PreparedFiles files;
  FaultTally faults;
  GatherProgram(*lines_, place, uses, files.spread, faults);
  GiveDiameters(uses, tools);
  std::string failure;
  const std::optional<ToolRenumbering> renumbering = Renumbered(uses, sources, failure);
  if (!renumbering) {
    return {std::nullopt, failure};
  }
  if (std::optional<std::string> failed = faults.Failure(profile, sources)) {
    return {std::nullopt, std::move(*failed)};
  }
  lines_->text.Flush();
  std::FILE* const file = lines_->file.get();
  if (std::fflush(file) != 0 || std::ferror(file) != 0) {
    unwritten_ = true;
    return {std::nullopt, "a temporary file for the drill file cannot be written: " +
                              std::string(std::strerror(errno))};
  }
  DrillText text(files.drill, drillStream);
  text.Put(MarkLines(profile));
  if (!CopyRuns(*lines_, place, *renumbering, text)) {
    return {std::nullopt, "a temporary file for the drill file cannot be read back"};
  }
  text.Flush();
  return WithToolTable({std::move(files), {}}, uses, *renumbering, profile, sources);
}

}  // namespace kaltrovin::prepare
