#include "cli/check/meaning.h"

#include <algorithm>
#include <cmath>

#include "cli/check/rules.h"
#include "cli/check/source.h"
#include "cli/check/text_util.h"
#include "cli/common/words.h"

namespace kaltrovin::check {
namespace {

using excellon::Basis;
using excellon::Zeros;

// Two places are one where they lie closer than this, in millimetres.
constexpr double kSamePlace = 0.001;
// Factors between drilled and meant coordinates that differ by less than this are one.
constexpr double kSameFactor = 1e-3;

bool SamePlace(double drilled, double meant) {
  return std::abs(drilled - meant) < kSamePlace;
}

// The literal hole without the profile's offsets, in the meant holes' frame.
double DrilledX(const LiteralHole& hole, const DrillSettings& settings) {
  return hole.x - settings.ofsX;
}
double DrilledY(const LiteralHole& hole, const DrillSettings& settings) {
  return hole.y - settings.ofsY;
}

bool InPlace(const LiteralHole& hole, const excellon::Hole& meant, const DrillSettings& settings) {
  return SamePlace(DrilledX(hole, settings), meant.x) &&
         SamePlace(DrilledY(hole, settings), meant.y);
}

std::string PlaceText(double x, double y) {
  return "X " + NumberText(x) + " Y " + NumberText(y);
}

// How many holes the conversion with settings drills elsewhere than the file means.
std::size_t MisplacedHoles(std::FILE* drill, const DrillSettings& settings,
                           const excellon::Drill& meant) {
  std::rewind(drill);
  LiteralHoles literal(settings);
  MeantHoles holes(meant);
  std::size_t misplaced = 0;
  ForEachLine(drill, [&](const SourceLine& line) {
    std::optional<LiteralHole> hole = literal.Read(line.text);
    std::span<const excellon::Hole> here = holes.OnLine(line.number);
    if (hole && here.size() == 1 && !InPlace(*hole, here.front(), settings)) {
      ++misplaced;
    }
  });
  return misplaced;
}

// The unit that makes the conversion with drillCoordFix read the file's coordinates in
// millimetres, where one can.
std::optional<double> UnitFor(const excellon::Reading& reading, std::int16_t drillCoordFix) {
  const double perUnit = excellon::MillimetresPer(reading.units.value);
  const excellon::DigitFormat format = reading.format.value;
  if (reading.decimalPoints == reading.digitsOnly) {
    return std::nullopt;  // both kinds, or no coordinates
  }
  if (reading.decimalPoints) {
    return drillCoordFix == 0 ? std::optional(perUnit) : std::nullopt;
  }
  // Digits alone: read whole, or padded on the right to drillCoordFix digits.
  int decimals = drillCoordFix == 0 ? format.decimals : drillCoordFix - format.integers;
  return perUnit / std::pow(10.0, decimals);
}

// The drillCoordFix that reads the file's coordinates as they are meant.
std::int16_t NaturalCoordFix(const excellon::Reading& reading) {
  if (reading.digitsOnly && reading.zeros.value == Zeros::Leading) {
    return static_cast<std::int16_t>(reading.format.value.integers + reading.format.value.decimals);
  }
  return 0;
}

bool Stated(Basis basis) {
  return basis == Basis::Stated || basis == Basis::Override;
}

template <typename T>
std::string Evidence(const excellon::Decided<T>& decided) {
  std::string text(excellon::BasisWording(decided.basis));
  if (!decided.evidence.empty()) {
    text += ": " + decided.evidence;
  }
  if (decided.line != 0) {
    text += ", " + LineText(decided.line);
  }
  return text;
}

std::string FormatText(const excellon::DigitFormat& format) {
  return std::to_string(format.integers) + "." + std::to_string(format.decimals);
}

std::string_view ZerosText(Zeros zeros) {
  return zeros == Zeros::Leading ? "leading zeros kept" : "trailing zeros kept";
}

// What the machine makes of a line that cuts a slot.
std::string SlotHitsText(std::span<const excellon::Hole> meant, bool drilled) {
  return "this line cuts a slot that kaltrovin prepare drills as " + std::to_string(meant.size()) +
         (meant.size() == 1 ? " hit" : " hits") + " along it; the machine drills " +
         (drilled ? "one hole, at its end" : "nothing here");
}

}  // namespace

std::span<const excellon::Hole> MeantHoles::OnLine(std::size_t line) {
  while (next_ < holes_.size() && holes_[next_].line < line) {
    ++next_;
  }
  std::size_t first = next_;
  while (next_ < holes_.size() && holes_[next_].line == line) {
    ++next_;
  }
  return std::span(holes_).subspan(first, next_ - first);
}

struct MeaningCheck::Fix {
  double unit;
  std::int16_t drillCoordFix;
};

MeaningCheck::MeaningCheck(std::FILE* drill, const excellon::Drill& meant,
                           const DrillSettings& settings, const CheckNames& names)
    : drill_(drill),
      meant_(meant),
      settings_(settings),
      names_(names),
      // Where nothing states or shows the units, or the digits of a coordinate, the meant places
      // are a guess: they are told as such, not held against the conversion's.
      placesKnown_(meant.reading.units.basis != Basis::Default &&
                   !(meant.reading.digitsOnly && meant.reading.format.basis == Basis::Default) &&
                   !meant.reading.runnerUp) {}

std::string MeaningCheck::ToolText(int tool) const {
  std::string text = "tool " + std::to_string(tool);
  for (const excellon::Tool& t : meant_.tools) {
    if (t.number == tool && t.diameter > 0) {
      text += " (" + NumberText(t.diameter) + " mm)";
    }
  }
  return text;
}

void MeaningCheck::Misplaced(const SourceLine& line, const LiteralHole& hole,
                             const excellon::Hole& meant) {
  ++misplaced_;
  const double drilled[] = {DrilledX(hole, settings_), DrilledY(hole, settings_)};
  const double meantAt[] = {meant.x, meant.y};
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(meantAt[axis]) < kSamePlace) {
      uniform_ = uniform_ && std::abs(drilled[axis]) < kSamePlace;
      continue;
    }
    double factor = drilled[axis] / meantAt[axis];
    minFactor_ = haveFactor_ ? std::min(minFactor_, factor) : factor;
    maxFactor_ = haveFactor_ ? std::max(maxFactor_, factor) : factor;
    haveFactor_ = true;
  }
  Example example{MarkOf(line, 0), PlaceText(hole.x, hole.y),
                  PlaceText(meant.x + settings_.ofsX, meant.y + settings_.ofsY)};
  if (!firstMisplaced_) {
    firstMisplaced_ = std::move(example);
    return;
  }
  otherMisplaced_.Add(FindingAt(
      KindOf("hole-position"), example.mark,
      "this hole is drilled at " + example.drilled + ", where the file means " + example.meant));
}

void MeaningCheck::Line(const SourceLine& line, const std::optional<LiteralHole>& hole,
                        std::span<const excellon::Hole> meant, bool explained, bool toolExplained,
                        FindingList& findings) {
  if (hole && !meant.empty()) {
    const excellon::Hole& first = meant.front();
    // A line of several holes (a repeat code) has its own finding; its first hole is a step.
    if (meant.size() == 1 && placesKnown_) {
      ++compared_;
      if (!InPlace(*hole, first, settings_)) {
        Misplaced(line, *hole, first);
      } else if (std::abs(first.x) < kSamePlace && std::abs(first.y) < kSamePlace) {
        ++atOrigin_;  // in place whatever the scale
      }
    } else if (meant.size() == 1) {
      ++guessCompared_;
      guessMisplaced_ += InPlace(*hole, first, settings_) ? 0 : 1;
    }
    if (hole->tool != first.tool) {
      ++wrongTool_;
      if (!explained && !toolExplained) {
        findings.Add(FindingAt(KindOf("hole-tool"), line, 0,
                               "the machine drills this hole with " + ToolText(hole->tool) +
                                   ", where the file means " + ToolText(first.tool)));
      }
    }
  }
  if (hole && meant.empty()) {
    ++extra_;
    if (!explained) {
      findings.Add(FindingAt(KindOf("extra-hole"), line, 0,
                             "the machine drills a hole here, at " + PlaceText(hole->x, hole->y) +
                                 " with " + ToolText(hole->tool) +
                                 ", that the file does not mean"));
    }
  }
  std::size_t notDrilled = meant.size() - (hole && !meant.empty() ? 1 : 0);
  missing_ += notDrilled;
  if (notDrilled > 0 && !explained && meant.front().slot != excellon::kNoSlot) {
    findings.Add(FindingAt(KindOf("slot-hits"), line, 0, SlotHitsText(meant, hole.has_value())));
  } else if (notDrilled > 0 && !explained) {
    findings.Add(FindingAt(KindOf("missing-hole"), line, 0,
                           notDrilled == 1 && meant.size() == 1
                               ? "the file means a hole here, which the machine does not drill"
                               : "the file means " + std::to_string(meant.size()) +
                                     " holes here; the machine drills " +
                                     std::to_string(meant.size() - notDrilled) + " of them"));
  }
}

// The unit and drillCoordFix that read the coordinates as the reader takes them, in the
// format's own width: what a format that was not compared against the holes asks for.
std::optional<MeaningCheck::Fix> MeaningCheck::NaturalFix() const {
  const std::int16_t drillCoordFix = NaturalCoordFix(meant_.reading);
  if (std::optional<double> unit = UnitFor(meant_.reading, drillCoordFix)) {
    return Fix{*unit, drillCoordFix};
  }
  return std::nullopt;
}

std::optional<MeaningCheck::Fix> MeaningCheck::FindFix() const {
  const excellon::Reading& reading = meant_.reading;
  // The profile's own drillCoordFix first, so that the advice changes as little as it can.
  for (std::int16_t drillCoordFix :
       {settings_.drillCoordFix, NaturalCoordFix(reading), std::int16_t{0}}) {
    std::optional<double> unit = UnitFor(reading, drillCoordFix);
    if (!unit) {
      continue;
    }
    DrillSettings candidate = settings_;
    candidate.unit = *unit;
    candidate.drillCoordFix = drillCoordFix;
    if (MisplacedHoles(drill_, candidate, meant_) == 0) {
      return Fix{*unit, drillCoordFix};
    }
  }
  return std::nullopt;
}

std::string MeaningCheck::PrepareText() const {
  const excellon::Reading& reading = meant_.reading;
  std::string command = "kaltrovin prepare";
  if (names_.settingsFile) {
    command += " -s " + *names_.settingsFile;
  }
  // What the reader did not find stated is given, so that the user sees it and can change it.
  if (reading.digitsOnly && !Stated(reading.format.basis)) {
    command += " --format " + FormatText(reading.format.value);
  }
  if (!Stated(reading.units.basis)) {
    command += " --units " + std::string(excellon::UnitName(reading.units.value));
  }
  if (reading.digitsOnly && !Stated(reading.zeros.basis)) {
    command += reading.zeros.value == Zeros::Leading ? " --zeros lz" : " --zeros tz";
  }
  return command + " " + names_.drillFile;
}

std::string MeaningCheck::FixText(const std::optional<Fix>& fix,
                                  std::vector<Advice>& advice) const {
  if (!fix) {
    return "no unit and drillCoordFix read these coordinates right; " + PrepareText() +
           " writes a drill file that converts right";
  }
  std::string unit = NumberText(fix->unit);
  std::string coordFix = std::to_string(fix->drillCoordFix);
  advice = {{"unit", unit}, {"drillCoordFix", coordFix}};
  return "set unit=" + unit + " and drillCoordFix=" + coordFix + " together";
}

void MeaningCheck::TellMisplaced(FindingList& findings) const {
  const Example& first = *firstMisplaced_;
  std::vector<Advice> advice;
  const std::optional<Fix> fix = FindFix();
  std::string how = FixText(fix, advice);
  if (std::size_t unmended = extra_ + missing_ + wrongTool_; unmended > 0 && fix) {
    // Profile values place the holes, but the whole fix is the prepared copy.
    how = "unit=" + advice[0].suggested + " and drillCoordFix=" + advice[1].suggested +
          " place them, but " + std::to_string(unmended) +
          (unmended == 1 ? " hole differs" : " holes differ") +
          " in ways no profile value mends: " + PrepareText() +
          " writes a drill file that converts right";
    advice.clear();
  }
  const bool sameFactor = uniform_ && haveFactor_ && maxFactor_ > 0 &&
                          (maxFactor_ - minFactor_) < kSameFactor * maxFactor_;
  const bool everyHole = sameFactor && misplaced_ + atOrigin_ == compared_;
  std::string message =
      "this hole is drilled at " + first.drilled + ", where the file means " + first.meant;
  if (everyHole) {
    std::string scale = maxFactor_ > 1
                            ? NumberText(maxFactor_) + " times too far from the origin"
                            : NumberText(1 / maxFactor_) + " times too close to the origin";
    message = "every hole lands " + scale + ": " + message;
  } else if (misplaced_ > 1) {
    message = std::to_string(misplaced_) + " of " + std::to_string(compared_) +
              " holes land elsewhere than the file means: " + message;
  }
  Finding finding = FindingAt(KindOf("hole-position"), first.mark, message + "; " + how);
  finding.advice = std::move(advice);
  findings.Add(std::move(finding));
  if (!everyHole) {
    findings.AddAll(otherMisplaced_, KindOf("hole-position"), "");
  }
}

void MeaningCheck::TellDigitFormat(FindingList& findings) const {
  const excellon::Reading& reading = meant_.reading;
  std::string message = "the file does not state its digit format: the reader takes it as " +
                        FormatText(reading.format.value) + " (" + Evidence(reading.format) +
                        "), in " + std::string(excellon::UnitName(reading.units.value)) + " (" +
                        Evidence(reading.units) + "), with " +
                        std::string(ZerosText(reading.zeros.value)) + " (" +
                        Evidence(reading.zeros) + ")";
  if (placesKnown_ && compared_ > 0 && misplaced_ == 0) {
    message += "; the profile reads it so";
  } else if (std::optional<Fix> fix = NaturalFix()) {
    message += "; that is unit=" + NumberText(fix->unit) +
               " with drillCoordFix=" + std::to_string(fix->drillCoordFix);
  }
  findings.Add(FileFinding(KindOf("digit-format"), std::move(message)));
}

// A file that states too little to place its holes for sure, read otherwise than the reader
// guesses: not held against the conversion hole by hole, but not left to a note either.
void MeaningCheck::TellGuessedPlaces(FindingList& findings) const {
  const excellon::Reading& reading = meant_.reading;
  std::string guess = excellon::ChoiceText(excellon::ChoiceOf(reading), reading.digitsOnly);
  if (reading.runnerUp) {
    guess += "; next comes " + excellon::ChoiceText(*reading.runnerUp, reading.digitsOnly);
  }
  const char* unstated = reading.fromHoles                       ? "units or digit format"
                         : reading.units.basis == Basis::Default ? "units"
                                                                 : "digit format";
  std::string message = std::string("nothing states the file's ") + unstated +
                        ": read as the reader guesses (" + guess + "), " +
                        std::to_string(guessMisplaced_) + " of " + Counted(guessCompared_, "hole") +
                        " " + std::string(Agreeing(guessMisplaced_, "lands", "land")) +
                        " elsewhere than this profile puts them; if the board's drill report "
                        "confirms the guess, ";
  if (std::optional<Fix> fix = NaturalFix()) {
    message += "set unit=" + NumberText(fix->unit) +
               " and drillCoordFix=" + std::to_string(fix->drillCoordFix) + " together, or run ";
  } else {
    message += "run ";
  }
  findings.Add(FileFinding(KindOf("guessed-units"), message + PrepareText()));
}

// Two readings that the holes fit alike: prepare writes neither, and the profile is not judged.
void MeaningCheck::TellUndecided(FindingList& findings) const {
  findings.Add(FileFinding(KindOf("undecided-reading"),
                           excellon::UndecidedText(meant_.reading) + "; kaltrovin prepare stops"));
}

void MeaningCheck::TellUnmended(FindingList& findings) const {
  findings.Add(FileFinding(KindOf("prepare-advice"),
                           Counted(missing_, "hole") + " the file means " +
                               std::string(Agreeing(missing_, "is", "are")) + " not drilled, " +
                               std::to_string(extra_) + " " +
                               std::string(Agreeing(extra_, "is", "are")) +
                               " drilled that it does not mean, and " + std::to_string(wrongTool_) +
                               " with another tool; no profile value mends that: " + PrepareText() +
                               " writes a drill file that converts right"));
}

void MeaningCheck::Finish(FindingList& findings) const {
  if (firstMisplaced_) {
    TellMisplaced(findings);
  }
  const excellon::Reading& reading = meant_.reading;
  // An undecided reading is told with both readings instead.
  if (reading.digitsOnly && !Stated(reading.format.basis) && !meant_.holes.empty() &&
      !reading.undecided) {
    TellDigitFormat(findings);
  }
  if (reading.undecided) {
    TellUndecided(findings);
  } else if (guessMisplaced_ > 0) {
    TellGuessedPlaces(findings);
  }
  if (extra_ + missing_ + wrongTool_ > 0) {
    TellUnmended(findings);
  }
}

}  // namespace kaltrovin::check
