#include "cli/check/meaning.h"

#include <algorithm>
#include <cmath>

#include "cli/check/rules.h"
#include "cli/check/source.h"
#include "cli/check/text_util.h"
#include "cli/common/words.h"
#include "excellon/prepared_mark.h"

namespace kaltrovin::check {
namespace {

using excellon::Basis;
using excellon::Zeros;

// Two places are one where they lie closer than this, in millimetres.
constexpr double kSamePlace = 0.001;
// Factors between drilled and meant coordinates that differ by less than this are one.
constexpr double kSameFactor = 1e-3;

// A NaN coordinate fails this comparison and so counts as misplaced.
bool SamePlace(double drilled, double meant) {
  return std::abs(drilled - meant) < kSamePlace;
}

// The literal hole without the profile's offsets, in the meant holes' frame and millimetres.
double DrilledX(const LiteralHole& hole, const DrillSettings& settings, double millimetres) {
  return (hole.x - settings.ofsX) * millimetres;
}
double DrilledY(const LiteralHole& hole, const DrillSettings& settings, double millimetres) {
  return (hole.y - settings.ofsY) * millimetres;
}

bool InPlace(const LiteralHole& hole, const excellon::Hole& meant, const DrillSettings& settings,
             double millimetres) {
  return SamePlace(DrilledX(hole, settings, millimetres), meant.x) &&
         SamePlace(DrilledY(hole, settings, millimetres), meant.y);
}

std::string PlaceText(double x, double y) {
  return "X " + NumberText(x) + " Y " + NumberText(y);
}

// How many holes the conversion with settings drills elsewhere than the file means.
std::size_t MisplacedHoles(std::string_view drill, const DrillSettings& settings,
                           const excellon::Drill& meant) {
  LiteralHoles literal(settings);
  MeantHoles holes(meant);
  std::size_t misplaced = 0;
  ForEachLine(drill, [&](const SourceLine& line) {
    std::optional<LiteralHole> hole = literal.Read(line.text);
    std::span<const excellon::Hole> here = holes.OnLine(line.number);
    if (hole && here.size() == 1 &&
        !InPlace(*hole, here.front(), settings, ProgramMillimetres(meant))) {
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
    // A written decimal point already gives the place, so no digits may be padded and the unit is
    // simply the file's own.
    return drillCoordFix == 0 ? std::optional(perUnit) : std::nullopt;
  }
  // Digits alone: read whole, or padded on the right to drillCoordFix digits.
  int decimals = drillCoordFix == 0 ? format.decimals : drillCoordFix - format.integers;
  // Padding to drillCoordFix digits leaves that many less the integer digits behind the point. For
  // inches in format 2.4, a drillCoordFix of 6 leaves 4 decimals and the unit is 25.4 / 10000 =
  // 0.00254. Read whole, the same format has 4 decimals too.
  return perUnit / std::pow(10.0, decimals);
}

// The drillCoordFix that reads the file's coordinates as they are meant.
std::int16_t NaturalCoordFix(const excellon::Reading& reading) {
  // With leading zeros kept, the trailing ones may be missing and must be padded back. "0125" in
  // format 2.4 becomes 012500, which is 1.25 inches. With trailing zeros kept, the number is right
  // when read whole, which is what 0 asks for.
  if (reading.digitsOnly && reading.zeros.value == Zeros::Leading) {
    return static_cast<std::int16_t>(reading.format.value.integers + reading.format.value.decimals);
  }
  return 0;
}

// An override counts like a statement in the file, so neither PrepareText nor the digit format
// finding brings it up again.
bool Stated(Basis basis) {
  return basis == Basis::Stated || basis == Basis::Override;
}

// Builds "wording: evidence, line", leaving out empty evidence and a line of 0, which stands for
// no line.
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

double ProgramMillimetres(const excellon::Drill& meant) {
  return meant.preparedFor ? excellon::MillimetresPer(meant.preparedFor->machineUnits) : 1.0;
}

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

MeaningCheck::MeaningCheck(std::string_view drill, const excellon::Drill& meant,
                           const DrillSettings& settings, const CheckNames& names)
    : drill_(drill),
      meant_(meant),
      settings_(settings),
      names_(names),
      programMillimetres_(ProgramMillimetres(meant)),
      // Where nothing states or shows the units, or the digits of a coordinate, the meant places
      // are a guess: they are told as such, not held against the conversion's.
      placesKnown_(meant.reading.units.basis != Basis::Default &&
                   !(meant.reading.digitsOnly && meant.reading.format.basis == Basis::Default) &&
                   !meant.reading.runnerUp) {}

// Gives "tool 3 (0.8 mm)", or just "tool 3" where the file defines no such tool or no diameter
// above zero.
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
  const double drilled[] = {DrilledX(hole, settings_, programMillimetres_),
                            DrilledY(hole, settings_, programMillimetres_)};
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
  lastLine_ = line.number;
  if (hole && !meant.empty()) {
    const excellon::Hole& first = meant.front();
    // A line of several holes (a repeat code) has its own finding; its first hole is a step.
    if (meant.size() == 1 && placesKnown_) {
      ++compared_;
      if (!InPlace(*hole, first, settings_, programMillimetres_)) {
        Misplaced(line, *hole, first);
      } else if (std::abs(first.x) < kSamePlace && std::abs(first.y) < kSamePlace) {
        ++atOrigin_;  // in place whatever the scale
      }
    } else if (meant.size() == 1) {
      ++guessCompared_;
      guessMisplaced_ += InPlace(*hole, first, settings_, programMillimetres_) ? 0 : 1;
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

const std::optional<MeaningCheck::Fix>& MeaningCheck::FindFix() const {
  if (fix_) {
    return *fix_;
  }
  fix_.emplace();
  if (meant_.preparedFor) {
    fix_->emplace(Fix{meant_.preparedFor->unit, meant_.preparedFor->drillCoordFix});
    return *fix_;
  }
  const excellon::Reading& reading = meant_.reading;
  // The profile's own drillCoordFix first, so that the advice changes as little as it can; a
  // drillCoordFix tried before is not tried again.
  const std::int16_t tries[] = {settings_.drillCoordFix, NaturalCoordFix(reading), 0};
  for (std::size_t i = 0; i < std::size(tries); ++i) {
    const std::int16_t drillCoordFix = tries[i];
    std::optional<double> unit = UnitFor(reading, drillCoordFix);
    if (!unit || std::find(tries, tries + i, drillCoordFix) != tries + i) {
      continue;
    }
    DrillSettings candidate = settings_;
    candidate.unit = *unit;
    candidate.drillCoordFix = drillCoordFix;
    if (MisplacedHoles(drill_, candidate, meant_) == 0) {
      fix_->emplace(Fix{*unit, drillCoordFix});
      break;
    }
  }
  return *fix_;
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
  // Zeros and format matter only to coordinates written without a decimal point; for others the
  // options are left out.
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
  // TellMisplaced reads these by index, so the unit must stay first and drillCoordFix second.
  // Without a fix the list is left untouched.
  advice = {{"unit", unit}, {"drillCoordFix", coordFix}};
  return "set unit=" + unit + " and drillCoordFix=" + coordFix + " together";
}

void MeaningCheck::TellMisplaced(FindingList& findings) const {
  const Example& first = *firstMisplaced_;
  std::vector<Advice> advice;
  const std::optional<Fix>& fix = FindFix();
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
  const bool everyHole = !ScaleText().empty() && misplaced_ + atOrigin_ == compared_;
  std::string message =
      "this hole is drilled at " + first.drilled + ", where the file means " + first.meant;
  if (everyHole) {
    message = "every hole lands " + ScaleText() + ": " + message;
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

// Whether x lies within a thousandth of 10 to an integer power; sets the power.
bool NearPowerOfTen(double x, int& power) {
  power = static_cast<int>(std::lround(std::log10(x)));
  return std::abs(x / std::pow(10.0, power) - 1) < kSameFactor;
}

// What a factor between drilled and meant coordinates says of the profile, in units or digits:
// ": is the file in millimetres? the profile reads it as inches" for 25.4.
std::string FactorCause(double factor) {
  int power = 0;
  if (NearPowerOfTen(factor, power)) {
    return power == 0 ? ""
                      : " (the digit format is off by " + std::to_string(std::abs(power)) +
                            (std::abs(power) == 1 ? " digit)" : " digits)");
  }
  const double inch = excellon::MillimetresPer(excellon::Units::Inch);
  if (std::abs(factor / inch - 1) < kSameFactor) {
    return ": is the file in millimetres? the profile reads it as inches";
  }
  if (std::abs(factor * inch - 1) < kSameFactor) {
    return ": is the file in inch? the profile reads it as millimetres";
  }
  if (NearPowerOfTen(factor / inch, power) || NearPowerOfTen(factor * inch, power)) {
    return " (25.4 and a power of ten: inches against millimetres)";
  }
  return "";
}

// "25.4 times too far from the origin: ...", where every misplaced hole has the same factor,
// with what the factor says of units or digits where asked; empty where they have not.
std::string MeaningCheck::ScaleText(bool withCause) const {
  const bool sameFactor = uniform_ && haveFactor_ && maxFactor_ > 0 &&
                          (maxFactor_ - minFactor_) < kSameFactor * maxFactor_;
  if (!sameFactor) {
    return "";
  }
  const std::string scale = maxFactor_ > 1
                                ? NumberText(maxFactor_) + " times too far from the origin"
                                : NumberText(1 / maxFactor_) + " times too close to the origin";
  return withCause ? scale + FactorCause(maxFactor_) : scale;
}

bool MeaningCheck::PreparedForOtherProfile() const {
  const std::optional<excellon::PreparedFor>& mark = meant_.preparedFor;
  return mark && (mark->unit != settings_.unit || mark->drillCoordFix != settings_.drillCoordFix);
}

void MeaningCheck::TellPreparedProfile(FindingList& findings) const {
  const excellon::PreparedFor& mark = *meant_.preparedFor;
  std::string message = "prepared for " +
                        excellon::PreparedValuesText(mark.unit, mark.drillCoordFix) +
                        ", but this profile has " +
                        excellon::PreparedValuesText(settings_.unit, settings_.drillCoordFix);
  if (misplaced_ > 0) {
    // The values of the mark beside the profile's say what the factor is.
    const std::string scale = ScaleText(false);
    message += scale.empty() ? ": " + std::to_string(misplaced_) + " of " +
                                   std::to_string(compared_) + " holes land elsewhere"
                             : ": every hole lands " + scale;
  }
  message +=
      "; convert it with the profile it was written for, or prepare the original drill "
      "file again with this one";
  Finding finding = FileFinding(KindOf("prepared-profile"), std::move(message));
  finding.advice = {{"unit", NumberText(mark.unit)},
                    {"drillCoordFix", std::to_string(mark.drillCoordFix)}};
  findings.Add(std::move(finding));
}

// The holes the file means behind the line where the conversion's input ends (a Ctrl-Z byte):
// the machine drills none of them. Returns how many.
std::size_t MeaningCheck::TellUnreached(FindingList& findings) const {
  const std::size_t unreached = static_cast<std::size_t>(std::ranges::count_if(
      meant_.holes, [this](const excellon::Hole& hole) { return hole.line > lastLine_; }));
  if (unreached > 0) {
    findings.Add(FileFinding(KindOf("missing-hole"),
                             "the file means " + std::to_string(unreached) +
                                 (unreached == 1 ? " hole" : " holes") + " behind line " +
                                 std::to_string(lastLine_) +
                                 ", where the conversion's input ends: the machine drills none "
                                 "of them"));
  }
  return unreached;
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
  } else if (const std::optional<Fix>& fix = FindFix()) {
    // Advice tried on the holes: the values that place every one of them.
    message += "; that is unit=" + NumberText(fix->unit) +
               " with drillCoordFix=" + std::to_string(fix->drillCoordFix);
  } else {
    message += "; no unit and drillCoordFix read it right: " + PrepareText() +
               " writes a drill file that converts right";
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
  // Values tried on the holes as the reader guesses them, as the digit-format note gives them.
  if (const std::optional<Fix>& fix = FindFix()) {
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

void MeaningCheck::TellUnmended(FindingList& findings, std::size_t missing) const {
  findings.Add(FileFinding(
      KindOf("prepare-advice"),
      Counted(missing, "hole") + " the file means " + std::string(Agreeing(missing, "is", "are")) +
          " not drilled, " + std::to_string(extra_) + " " +
          std::string(Agreeing(extra_, "is", "are")) + " drilled that it does not mean, and " +
          std::to_string(wrongTool_) + " with another tool; no profile value mends that: " +
          PrepareText() + " writes a drill file that converts right"));
}

void MeaningCheck::Finish(FindingList& findings) const {
  const bool otherProfile = PreparedForOtherProfile();
  if (otherProfile) {
    TellPreparedProfile(findings);
  } else if (firstMisplaced_) {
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
  const std::size_t missing = missing_ + TellUnreached(findings);
  if (extra_ + missing + wrongTool_ > 0) {
    TellUnmended(findings, missing);
  }
}

}  // namespace kaltrovin::check
