// The drill file's movements as read, with their numbers as written: what stays of the file once
// its lines are read, so that the holes can be placed once the digit format is decided.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "excellon/excellon.h"
#include "excellon/numbers.h"

namespace kaltrovin::excellon {

enum class MotionKind : std::uint8_t {
  Drill,    // move to X, Y and drill
  Move,     // move to X, Y without drilling: routing and slots
  Repeat,   // drill `repeats` more holes, each X, Y further on
  ZeroSet,  // G93: the coordinates that follow are relative to X, Y
  Cut,      // cut a slot from where the tool stands to X, Y: a line, or an arc (Motion::turn)
};

// The way an arc turns; None for a straight cut.
enum class Turn : std::uint8_t { None, Clockwise, Anticlockwise };

// The units a statement of the file set, where one did.
enum class StatedUnits : std::uint8_t { None, Millimetre, Inch };

struct Motion {
  MotionKind kind = MotionKind::Drill;
  StatedUnits units = StatedUnits::None;
  bool incremental = false;
  Turn turn = Turn::None;
  int repeats = 0;
  int tool = 0;
  std::uint32_t arc = 0;  // an arc's words: 1 + their index in the ArcList; 0 for none
  std::size_t line = 0;
  Number x;
  Number y;
};

// The motions of a file, each kept in 32 bytes: its numbers as 32-bit digits with their shape,
// its line as a 32-bit number, its modes in one byte, its repeats in 16 bits. The tool is kept
// in runs, since files select a tool for many holes; arcs, numbers of more digits, lines beyond
// 32 bits and more repeats are rare and kept apart. In chunks, so that growing never holds two
// copies. A motion is given and read back whole, as a Motion. Adding and reading are inline,
// always, and the shapes copied whole: with the shape's flags packed in a byte (20 bytes a motion)
// and out of line, they cost 127 and 99 instructions per hole of the reading.
class Motions {
 public:
  class Iterator;

  void push_back(const Motion& motion);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The holes the drills and repeats make, without placing them.
  std::size_t Holes() const { return holes_; }
  Iterator begin() const;
  Iterator end() const;
  // Gives up the motions before index, in whole chunks: they cannot be read again.
  void ReleaseBefore(std::size_t index) {
    if (index / kChunk > released_) {
      ReleaseChunks(index / kChunk);
    }
  }
  // From here on, writes each chunk as it fills to file, a temporary file of its own, and holds
  // only the last: memory stays flat however many motions come. Load brings a chunk back.
  void SpillTo(std::FILE* file) { spill_ = file; }
  bool Spilled() const { return spill_ != nullptr; }
  // The system's reason where a chunk could not be written (a full disk); 0 where all were.
  int SpillError() const { return spillError_; }
  // Brings back the chunk of the motion at index, where it was spilled, for reading the motions
  // in order: each chunk's is given up as the next is loaded. False where the file fails.
  bool Load(std::size_t index);
  // Brings every spilled chunk back into memory, for readings that go over the motions more than
  // once; false where the file fails.
  bool LoadAll();
  // Gives every motion the tool own(tool).
  template <typename Own>
  void RenumberTools(Own own) {
    for (ToolRun& run : toolRuns_) {
      run.tool = own(run.tool);
    }
  }

 private:
  // Its NumberShapes as bytes, so that a new chunk is not cleared (measured at 8 instructions
  // per hole).
  using ShapeBytes = unsigned char[sizeof(NumberShape)];
  static_assert(std::is_trivially_copyable_v<NumberShape>);
  struct Packed {
    std::uint32_t line;  // kLineApart: the line is kept apart
    std::uint32_t x;
    std::uint32_t y;
    ShapeBytes xShape;
    ShapeBytes yShape;
    // The kind in the low bits, then the units, incremental input and turn.
    std::uint8_t modes;
    std::uint16_t repeats;  // kRepeatsApart: they are kept apart
  };
  static_assert(sizeof(Packed) <= 32);
  static constexpr int kUnitsShift = 3;
  static constexpr int kIncrementalShift = 5;
  static constexpr int kTurnShift = 6;
  static constexpr unsigned kKindMask = 7;
  static constexpr unsigned kUnitsMask = 3;
  static constexpr unsigned kTurnMask = 3;
  // What a motion has that its Packed cannot hold.
  struct Apart {
    std::size_t index = 0;
    int repeats = 0;
    std::uint32_t arc = 0;
    std::size_t line = 0;
    bool numbers = false;  // x and y are kept here
    Number x;
    Number y;
  };
  struct ToolRun {
    std::size_t from = 0;  // the index of its first motion
    int tool = 0;
  };
  static constexpr std::uint32_t kLineApart = 0xFFFFFFFF;
  static constexpr std::uint16_t kRepeatsApart = 0xFFFF;
  // A chunk of 128 KiB is a mapping of its own, given back to the system when released, so that
  // a large file's motions do not stay in memory beside its holes. The first chunk begins at a
  // quarter of that, grown once it is full: most files have fewer motions, and a mapping made and
  // given back for each small file costs more than the file's reading.
  static constexpr std::size_t kChunk = 4096;
  static constexpr std::size_t kFirstChunk = 1024;

  static bool Fits(const Number& number) {
    return number.dropped == 0 && number.mantissa >= 0 &&
           number.mantissa <= std::numeric_limits<std::uint32_t>::max();
  }
  static void PackShape(const Number& number, ShapeBytes& shape) {
    std::memcpy(shape, static_cast<const NumberShape*>(&number), sizeof(NumberShape));
  }
  static Number Unpacked(std::uint32_t digits, const ShapeBytes& shape) {
    Number number;
    std::memcpy(static_cast<NumberShape*>(&number), shape, sizeof(NumberShape));
    number.mantissa = digits;
    return number;
  }
  void AddChunk();
  void GrowFirstChunk();
  void ReleaseChunks(std::size_t chunks);
  void KeepApart(const Motion& motion, bool numbers);
  Motion At(std::size_t index, int tool, const Apart* apart) const;

  std::vector<std::unique_ptr<Packed[]>> chunks_;
  std::size_t released_ = 0;  // the chunks given up
  std::FILE* spill_ = nullptr;
  std::size_t spilled_ = 0;  // the chunks written to spill_
  int spillError_ = 0;
  std::unique_ptr<Packed[]> loading_;  // the buffer a spilled chunk is loaded into
  std::size_t size_ = 0;
  std::size_t holes_ = 0;
  std::vector<ToolRun> toolRuns_;
  std::vector<Apart> apart_;  // in the order of their index
};

// Reads the motions in order; each one comes whole, as a value. Where the next tool run and the
// next motion kept apart begin is kept at hand: looked up in their vectors for every motion, it
// cost 15 instructions per hole.
class Motions::Iterator {
 public:
  using value_type = Motion;
  using difference_type = std::ptrdiff_t;

  Iterator(const Motions& motions, std::size_t index)
      : motions_(&motions), index_(index), nextRun_(RunStart(1)), nextApart_(ApartIndex(0)) {}
  Motion operator*() const {
    const Apart* apart = index_ == nextApart_ ? &motions_->apart_[apart_] : nullptr;
    return motions_->At(index_, motions_->toolRuns_[run_].tool, apart);
  }
  Iterator& operator++() {
    ++index_;
    if (index_ == nextRun_) {
      nextRun_ = RunStart(++run_ + 1);
    }
    if (index_ > nextApart_) {
      nextApart_ = ApartIndex(++apart_);
    }
    return *this;
  }
  bool operator==(const Iterator& other) const { return index_ == other.index_; }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t RunStart(std::size_t run) const {
    return run < motions_->toolRuns_.size() ? motions_->toolRuns_[run].from : kNone;
  }
  std::size_t ApartIndex(std::size_t apart) const {
    return apart < motions_->apart_.size() ? motions_->apart_[apart].index : kNone;
  }

  const Motions* motions_;
  std::size_t index_;
  std::size_t run_ = 0;    // the tool run that index_ stands in
  std::size_t apart_ = 0;  // the first motion kept apart at index_ or behind it
  std::size_t nextRun_;    // where the run behind run_ begins; kNone at the last
  std::size_t nextApart_;  // the index of motion apart_; kNone behind the last
};

[[gnu::always_inline]] inline void Motions::push_back(const Motion& motion) {
  if (size_ % kChunk == 0) {
    AddChunk();
  } else if (size_ == kFirstChunk) {
    GrowFirstChunk();
  }
  if (toolRuns_.empty() || toolRuns_.back().tool != motion.tool) {
    toolRuns_.push_back({size_, motion.tool});
  }
  const bool numbersApart = !Fits(motion.x) || !Fits(motion.y);
  const bool lineApart = motion.line >= kLineApart;
  const bool repeatsApart = motion.repeats < 0 || motion.repeats >= kRepeatsApart;
  if (numbersApart || lineApart || repeatsApart || motion.arc != 0) {
    KeepApart(motion, numbersApart);
  }
  // Every member written, so that a chunk needs no clearing: where the numbers are kept apart,
  // these are never read.
  Packed& packed = chunks_.back()[size_ % kChunk];
  packed.line = lineApart ? kLineApart : static_cast<std::uint32_t>(motion.line);
  packed.repeats = repeatsApart ? kRepeatsApart : static_cast<std::uint16_t>(motion.repeats);
  packed.x = static_cast<std::uint32_t>(motion.x.mantissa);
  packed.y = static_cast<std::uint32_t>(motion.y.mantissa);
  PackShape(motion.x, packed.xShape);
  PackShape(motion.y, packed.yShape);
  packed.modes = static_cast<std::uint8_t>(
      static_cast<unsigned>(motion.kind) | static_cast<unsigned>(motion.units) << kUnitsShift |
      static_cast<unsigned>(motion.incremental) << kIncrementalShift |
      static_cast<unsigned>(motion.turn) << kTurnShift);
  holes_ += motion.kind == MotionKind::Drill    ? 1
            : motion.kind == MotionKind::Repeat ? static_cast<std::size_t>(motion.repeats)
                                                : 0;
  ++size_;
}

[[gnu::always_inline]] inline Motion Motions::At(std::size_t index, int tool,
                                                 const Apart* apart) const {
  const Packed& packed = chunks_[index / kChunk][index % kChunk];
  Motion motion;
  motion.kind = static_cast<MotionKind>(packed.modes & kKindMask);
  motion.units = static_cast<StatedUnits>(packed.modes >> kUnitsShift & kUnitsMask);
  motion.incremental = (packed.modes >> kIncrementalShift & 1) != 0;
  motion.turn = static_cast<Turn>(packed.modes >> kTurnShift & kTurnMask);
  motion.tool = tool;
  motion.line = packed.line;
  motion.repeats = packed.repeats;
  if (apart) {
    motion.repeats = apart->repeats;
    motion.arc = apart->arc;
    motion.line = apart->line;
  }
  if (apart && apart->numbers) {
    motion.x = apart->x;
    motion.y = apart->y;
  } else {
    motion.x = Unpacked(packed.x, packed.xShape);
    motion.y = Unpacked(packed.y, packed.yShape);
  }
  return motion;
}

inline Motions::Iterator Motions::begin() const {
  return {*this, 0};
}

inline Motions::Iterator Motions::end() const {
  return {*this, size_};
}

// What gives an arc its centre, as written: its radius (A), or its centre from the start (I, J).
struct ArcWords {
  Number radius;
  Number i;
  Number j;
};
// Apart from the motions, which arcs are too rare to make larger.
using ArcList = std::deque<ArcWords>;

// How the numbers are read: the decided units (for motions under no statement), the kept zeros
// and the digit format.
struct NumberReading {
  Units units = Units::Inch;
  bool unitsOverride = false;  // the units apply to every motion, whatever the file stated
  Zeros zeros = Zeros::Trailing;
  DigitFormat format;
  // A prepared file's coordinates: each number read as the conversion reads it, in millimetres
  // per unit; units, zeros and format then play no part.
  struct Literal {
    double millimetresPerUnit = 1;
    std::int16_t drillCoordFix = 0;
  };
  std::optional<Literal> literal;
};

Units UnitsOf(StatedUnits stated, const NumberReading& reading);

// The holes that the drills and repeats of the motions make, without placing them.
std::size_t HoleCount(const Motions& motions);

// How slots are drilled: as hits of their tool, spaced for the cusp, or not at all.
struct SlotDrilling {
  SlotMode mode = SlotMode::Leave;
  double cusp = kDefaultSlotCusp;
  std::map<int, double> diameters;  // millimetres, by tool; a tool without one hits the ends
};

// A slot that needs more hits than this is no slot a file means (a metre with a 0.2 mm tool
// takes about 10,300): it is left out, so that a few bytes of a file cannot fill memory.
inline constexpr std::size_t kMostHitsPerSlot = 20'000;

struct PlacedDrill {
  std::vector<Hole> holes;
  std::vector<Slot> slots;
  std::vector<std::size_t> undrilledSlots;  // the lines of slots too long to drill as hits
};

// Places the holes, the slots and the slots' hits of the motions, at most limit holes and hits.
PlacedDrill PlaceDrill(const Motions& motions, const ArcList& arcs, const NumberReading& reading,
                       const SlotDrilling& drilling,
                       std::size_t limit = static_cast<std::size_t>(-1));

// PlaceDrill, giving up the motions as they are placed: the motions and the holes are never held
// in full at once.
PlacedDrill PlaceReleasing(Motions&& motions, const ArcList& arcs, const NumberReading& reading,
                           const SlotDrilling& drilling,
                           std::size_t limit = static_cast<std::size_t>(-1));

// Places the holes of the motions, at most limit of them; slots place none.
std::vector<Hole> PlaceHoles(const Motions& motions, const NumberReading& reading,
                             std::size_t limit = static_cast<std::size_t>(-1));

// Whether placing the motions as PlaceDrill does puts every hole where holes has it, in the same
// order, and no more: the holes are compared as they are placed, not kept.
bool PlacesAs(const Motions& motions, const ArcList& arcs, const NumberReading& reading,
              const SlotDrilling& drilling, std::size_t limit, const std::vector<Hole>& holes);

// Places motions as they come, keeping none of them and none of the holes: the holes PlaceDrill
// gives, at most limit of them, are handed to the sink. Where compared is given, the holes that
// reading places, at most comparedLimit, are compared with them as they come, as PlacesAs does.
class PlacingStream {
 public:
  PlacingStream(const ArcList& arcs, const NumberReading& reading, const SlotDrilling& drilling,
                std::size_t limit, HoleSink sink, const NumberReading* compared = nullptr,
                std::size_t comparedLimit = static_cast<std::size_t>(-1));
  PlacingStream(const PlacingStream&) = delete;
  PlacingStream& operator=(const PlacingStream&) = delete;
  ~PlacingStream();

  // Places the motion's holes, unless limit holes are placed already.
  void Place(const Motion& motion);
  // Hands on the holes not yet handed on; the slots placed and the ones left undrilled, with no
  // holes.
  PlacedDrill Finish();
  // The holes placed.
  std::size_t Holes() const;
  // Whether the compared reading placed every hole where this one did, and no more; once
  // finished.
  bool PlacesSame() const;

 private:
  struct Placers;
  std::unique_ptr<Placers> placers_;
};

}  // namespace kaltrovin::excellon
