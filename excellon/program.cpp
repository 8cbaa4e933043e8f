#include "excellon/program.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <deque>
#include <limits>
#include <set>
#include <utility>

#include "excellon/slot_geometry.h"

namespace kaltrovin::excellon {
namespace {

// A number as the conversion reads it: a decimal number where drillCoordFix is 0, else its
// digits padded on the right to drillCoordFix digits (prepare writes those without sign or point).
double LiteralValueOf(const Number& number, std::int16_t drillCoordFix) {
  if (drillCoordFix <= 0 || number.point) {
    return PlainValue(number);
  }
  return ValueOf(number, DigitFormat{drillCoordFix, 0}, Zeros::Leading);
}

// A coordinate after a motion: the number read in millimetres, added to the current one where
// coordinates are incremental, or the current one where the motion does not give it.
double Coordinate(double current, const Number& number, bool incremental, double scale,
                  const NumberReading& reading) {
  if (!number.present) {
    return current;
  }
  double value = reading.literal ? LiteralValueOf(number, reading.literal->drillCoordFix) * scale
                                 : ValueOf(number, reading.format, reading.zeros) * scale;
  return incremental ? current + value : value;
}

}  // namespace

void Motions::AddChunk() {
  if (spill_ && !chunks_.empty()) {
    // The full chunk goes to the file; its buffer takes the next.
    if (std::fwrite(chunks_.back().get(), sizeof(Packed), kChunk, spill_) != kChunk &&
        spillError_ == 0) {
      spillError_ = errno != 0 ? errno : EIO;
    }
    ++spilled_;
    std::unique_ptr<Packed[]> buffer = std::move(chunks_.back());
    chunks_.push_back(std::move(buffer));
    return;
  }
  chunks_.push_back(
      std::make_unique_for_overwrite<Packed[]>(chunks_.empty() ? kFirstChunk : kChunk));
}

void Motions::GrowFirstChunk() {
  std::unique_ptr<Packed[]> grown = std::make_unique_for_overwrite<Packed[]>(kChunk);
  std::copy_n(chunks_.front().get(), kFirstChunk, grown.get());
  chunks_.front() = std::move(grown);
}

bool Motions::Load(std::size_t index) {
  const std::size_t chunk = index / kChunk;
  if (chunk >= spilled_ || chunks_[chunk]) {
    return true;  // in memory
  }
  if (chunk == 0) {
    if (std::fflush(spill_) != 0 || std::fseek(spill_, 0, SEEK_SET) != 0) {
      return false;
    }
  } else if (chunks_[chunk - 1]) {
    loading_ = std::move(chunks_[chunk - 1]);
  }
  if (!loading_) {
    loading_ = std::make_unique_for_overwrite<Packed[]>(kChunk);
  }
  if (std::fread(loading_.get(), sizeof(Packed), kChunk, spill_) != kChunk) {
    return false;
  }
  chunks_[chunk] = std::move(loading_);
  return true;
}

bool Motions::LoadAll() {
  std::FILE* const spill = std::exchange(spill_, nullptr);
  if (spilled_ == 0) {
    return true;
  }
  if (std::fflush(spill) != 0 || std::fseek(spill, 0, SEEK_SET) != 0) {
    return false;
  }
  for (std::size_t chunk = 0; chunk < spilled_; ++chunk) {
    chunks_[chunk] = std::make_unique_for_overwrite<Packed[]>(kChunk);
    if (std::fread(chunks_[chunk].get(), sizeof(Packed), kChunk, spill) != kChunk) {
      return false;
    }
  }
  spilled_ = 0;
  return true;
}

void Motions::ReleaseChunks(std::size_t chunks) {
  for (; released_ < chunks && released_ < chunks_.size(); ++released_) {
    chunks_[released_].reset();
  }
}

void Motions::KeepApart(const Motion& motion, bool numbers) {
  apart_.push_back({size_, motion.repeats, motion.arc, motion.line, numbers,
                    numbers ? motion.x : Number{}, numbers ? motion.y : Number{}});
}

std::size_t HoleCount(const Motions& motions) {
  return motions.Holes();
}

Units UnitsOf(StatedUnits stated, const NumberReading& reading) {
  if (reading.unitsOverride || stated == StatedUnits::None) {
    return reading.units;
  }
  return stated == StatedUnits::Inch ? Units::Inch : Units::Millimetre;
}

namespace {

// A hit on the same point of a grid this fine as an earlier hit of the same path is that hit
// again (a path that runs back over itself): it is drilled once.
constexpr double kSameHit = 0.001;

// Places the motions one by one: where the tool stands, the zero set, and the path being cut.
class Placer {
 public:
  Placer(const ArcList& arcs, const NumberReading& reading, const SlotDrilling& drilling,
         std::size_t limit)
      : arcs_(arcs), reading_(reading), drilling_(drilling), limit_(limit) {
    for (StatedUnits units : {StatedUnits::None, StatedUnits::Millimetre, StatedUnits::Inch}) {
      scales_[static_cast<std::size_t>(units)] = reading.literal
                                                     ? reading.literal->millimetresPerUnit
                                                     : MillimetresPer(UnitsOf(units, reading));
    }
  }

  bool Full() const { return placed_.holes.size() >= limit_; }
  void Reserve(std::size_t holes) { placed_.holes.reserve(holes); }

  // Inlined into each placing, always: with two of them (PlaceDrill, PlacesAs) the compiler kept
  // it a function of its own, measured at 24 instructions per hole more.
  [[gnu::always_inline]] void Place(const Motion& motion) {
    const double scale = scales_[static_cast<std::size_t>(motion.units)];
    switch (motion.kind) {
      case MotionKind::ZeroSet:
        zero_.x = Coordinate(0, motion.x, false, scale, reading_);
        zero_.y = Coordinate(0, motion.y, false, scale, reading_);
        break;
      case MotionKind::Repeat:
        // Each repeat steps on from the last hole, whatever G90 or G91 says.
        for (int i = 0; i < motion.repeats && !Full(); ++i) {
          MoveTo(motion, true, scale);
          Hit(motion.tool, motion.line, kNoSlot);
        }
        break;
      case MotionKind::Cut:
        Cut(motion, scale);
        break;
      case MotionKind::Drill:
        MoveTo(motion, motion.incremental, scale);
        Hit(motion.tool, motion.line, kNoSlot);
        break;
      case MotionKind::Move:
        MoveTo(motion, motion.incremental, scale);
        break;
    }
    cutting_ = motion.kind == MotionKind::Cut;
  }

  PlacedDrill Take() { return std::move(placed_); }
  const std::vector<Hole>& Holes() const { return placed_.holes; }
  const std::vector<Slot>& Slots() const { return placed_.slots; }

  // Hands each hole placed so far to take and forgets it, counting it against the limit all the
  // same.
  template <typename Take>
  void Drain(Take take) {
    for (const Hole& hole : placed_.holes) {
      take(hole);
    }
    limit_ -= placed_.holes.size();
    placed_.holes.clear();
  }

 private:
  void MoveTo(const Motion& motion, bool incremental, double scale) {
    at_.x = Coordinate(at_.x, motion.x, incremental, scale, reading_);
    at_.y = Coordinate(at_.y, motion.y, incremental, scale, reading_);
  }

  Point Absolute() const { return {at_.x + zero_.x, at_.y + zero_.y}; }

  void Hit(int tool, std::size_t line, std::uint32_t slot) {
    placed_.holes.push_back({at_.x + zero_.x, at_.y + zero_.y, tool, line, slot});
  }

  void Cut(const Motion& motion, double scale) {
    Slot slot;
    slot.tool = motion.tool;
    slot.line = motion.line;
    slot.start = Absolute();
    MoveTo(motion, motion.incremental, scale);
    slot.end = Absolute();
    if (motion.turn != Turn::None && motion.arc > 0 && motion.arc <= arcs_.size()) {
      const ArcWords& words = arcs_[motion.arc - 1];
      slot.arc = true;
      slot.clockwise = motion.turn == Turn::Clockwise;
      if (words.radius.present) {
        const double radius = ValueOf(words.radius, reading_.format, reading_.zeros) * scale;
        slot.centre = ArcCentre(slot.start, slot.end, std::abs(radius), slot.clockwise);
      } else {
        slot.centre = {slot.start.x + Coordinate(0, words.i, false, scale, reading_),
                       slot.start.y + Coordinate(0, words.j, false, scale, reading_)};
      }
    }
    // A path is the cuts between two moves (a G85 slot moves to its start) of one tool.
    const bool newPath =
        !cutting_ || placed_.slots.empty() || placed_.slots.back().tool != motion.tool;
    slot.path = newPath ? placed_.slots.size() : placed_.slots.back().path;
    if (newPath) {
      pathHits_.clear();
    }
    // Slots beyond what a hole can name (never in a file that fits in memory) are not drilled.
    if (drilling_.mode == SlotMode::Drill && placed_.slots.size() < kNoSlot) {
      slot.hits = Drill(slot, static_cast<std::uint32_t>(placed_.slots.size()), newPath);
    }
    placed_.slots.push_back(slot);
  }

  // Drills the slot as hits; the first is the corner the path's last slot ended at, unless the
  // slot begins a path. Returns how many were placed.
  std::size_t Drill(const Slot& slot, std::uint32_t index, bool newPath) {
    auto diameter = drilling_.diameters.find(slot.tool);
    const double width = diameter == drilling_.diameters.end() ? 0 : diameter->second;
    if (SlotHitCount(slot, width, drilling_.cusp) > kMostHitsPerSlot) {
      placed_.undrilledSlots.push_back(slot.line);
      return 0;
    }
    const std::vector<Point> hits = SlotHits(slot, width, drilling_.cusp);
    std::size_t placed = 0;
    for (std::size_t i = newPath ? 0 : 1; i < hits.size() && !Full(); ++i) {
      if (!NewToPath(hits[i])) {
        continue;
      }
      placed_.holes.push_back({hits[i].x, hits[i].y, slot.tool, slot.line, index});
      ++placed;
    }
    return placed;
  }

  // Whether no earlier hit of the path lies where this one does; notes it.
  bool NewToPath(Point hit) {
    if (!(std::abs(hit.x) < kLargestGridded && std::abs(hit.y) < kLargestGridded)) {
      return true;
    }
    return pathHits_.emplace(std::llround(hit.x / kSameHit), std::llround(hit.y / kSameHit)).second;
  }

  // Beyond this (millimetres) a place is not put on the grid of kSameHit.
  static constexpr double kLargestGridded = 1e12;

  const ArcList& arcs_;
  const NumberReading& reading_;
  const SlotDrilling& drilling_;
  std::size_t limit_;
  // Millimetres per unit of a motion under each StatedUnits: worked out for each motion, they
  // cost 10 instructions per hole.
  double scales_[3] = {};
  PlacedDrill placed_;
  Point at_;              // in the coordinates of the file, relative to the zero set
  Point zero_;            // the zero set by G93, from the file's origin
  bool cutting_ = false;  // the last motion cut a slot
  std::set<std::pair<long long, long long>> pathHits_;
};

}  // namespace

namespace {

// Places the motions; where releasing is given (the motions themselves), gives them up once
// they are placed.
PlacedDrill Placed(const Motions& motions, Motions* releasing, const ArcList& arcs,
                   const NumberReading& reading, const SlotDrilling& drilling, std::size_t limit) {
  Placer placer(arcs, reading, drilling, limit);
  placer.Reserve(std::min(limit, HoleCount(motions)));
  std::size_t placed = 0;
  for (const Motion& motion : motions) {
    if (placer.Full()) {
      break;
    }
    placer.Place(motion);
    if (releasing) {
      releasing->ReleaseBefore(++placed);
    }
  }
  return placer.Take();
}

}  // namespace

PlacedDrill PlaceDrill(const Motions& motions, const ArcList& arcs, const NumberReading& reading,
                       const SlotDrilling& drilling, std::size_t limit) {
  return Placed(motions, nullptr, arcs, reading, drilling, limit);
}

PlacedDrill PlaceReleasing(Motions&& motions, const ArcList& arcs, const NumberReading& reading,
                           const SlotDrilling& drilling, std::size_t limit) {
  return Placed(motions, &motions, arcs, reading, drilling, limit);
}

std::vector<Hole> PlaceHoles(const Motions& motions, const NumberReading& reading,
                             std::size_t limit) {
  return PlaceDrill(motions, {}, reading, {}, limit).holes;
}

namespace {

// Whether another placing puts a hole where this one has it.
bool SamePlace(const Hole& hole, Point other) {
  constexpr double kSamePlace = 1e-9;  // millimetres
  return std::abs(hole.x - other.x) <= kSamePlace && std::abs(hole.y - other.y) <= kSamePlace;
}

// The holes of another placing, compared with the holes given as they come: the same
// where SamePlace holds for each and its counterpart, and there are as many.
class PlaceComparison {
 public:
  void Given(const Hole& hole) { Queue(given_, other_, hole); }
  void Other(const Hole& hole) { Queue(other_, given_, hole); }
  bool Same() const { return same_ && given_.empty() && other_.empty(); }
  bool StillSame() const { return same_; }

 private:
  // Compares the hole with the first of the other side's waiting, or lets it wait.
  void Queue(std::deque<Point>& own, std::deque<Point>& others, const Hole& hole) {
    if (!same_) {
      return;
    }
    if (others.empty()) {
      own.push_back({hole.x, hole.y});
      return;
    }
    const Point other = others.front();
    others.pop_front();
    same_ = SamePlace(hole, other);
  }

  bool same_ = true;
  std::deque<Point> given_;  // holes not yet compared
  std::deque<Point> other_;
};

}  // namespace

bool PlacesAs(const Motions& motions, const ArcList& arcs, const NumberReading& reading,
              const SlotDrilling& drilling, std::size_t limit, const std::vector<Hole>& holes) {
  std::size_t compared = 0;
  bool same = true;
  const auto compare = [&](const Hole& hole) {
    same =
        same && compared < holes.size() && SamePlace(hole, {holes[compared].x, holes[compared].y});
    ++compared;
  };
  // The holes of each motion compared as it is placed, and not kept.
  Placer placer(arcs, reading, drilling, limit);
  for (const Motion& motion : motions) {
    if (placer.Full()) {
      break;
    }
    placer.Place(motion);
    placer.Drain(compare);
  }
  return same && compared == holes.size();
}

struct PlacingStream::Placers {
  Placers(const ArcList& arcs, const NumberReading& reading, const SlotDrilling& drilling,
          std::size_t limit, HoleSink sink, const NumberReading* compared,
          std::size_t comparedLimit)
      : placer(arcs, reading, drilling, limit), sink(std::move(sink)) {
    if (compared) {
      other.emplace(arcs, *compared, drilling, comparedLimit);
    }
  }

  void HandOn() {
    if (placer.Holes().empty()) {
      return;
    }
    sink(placer.Holes(), placer.Slots());
    placed += placer.Holes().size();
    placer.Drain([&](const Hole& hole) {
      if (other) {
        comparison.Given(hole);
      }
    });
  }

  Placer placer;
  HoleSink sink;
  std::optional<Placer> other;  // the compared reading's
  PlaceComparison comparison;
  std::size_t placed = 0;  // handed on
};

PlacingStream::PlacingStream(const ArcList& arcs, const NumberReading& reading,
                             const SlotDrilling& drilling, std::size_t limit, HoleSink sink,
                             const NumberReading* compared, std::size_t comparedLimit)
    : placers_(std::make_unique<Placers>(arcs, reading, drilling, limit, std::move(sink), compared,
                                         comparedLimit)) {}

PlacingStream::~PlacingStream() = default;

void PlacingStream::Place(const Motion& motion) {
  // Handed on a few thousand at a time: each chunk is one call of the sink.
  constexpr std::size_t kChunk = 4096;
  Placers& p = *placers_;
  if (p.placer.Full()) {
    return;
  }
  p.placer.Place(motion);
  if (p.other && p.comparison.StillSame() && !p.other->Full()) {
    p.other->Place(motion);
    p.other->Drain([&](const Hole& hole) { p.comparison.Other(hole); });
  }
  if (p.placer.Holes().size() >= kChunk) {
    p.HandOn();
  }
}

PlacedDrill PlacingStream::Finish() {
  placers_->HandOn();
  return placers_->placer.Take();
}

std::size_t PlacingStream::Holes() const {
  return placers_->placed + placers_->placer.Holes().size();
}

bool PlacingStream::PlacesSame() const {
  return placers_->other && placers_->comparison.Same();
}

}  // namespace kaltrovin::excellon
