/*
 * Gathers the shapes that a drill file's coordinates take, infers from them which drillCoordFix
 * can read the file, and reports where the settings disagree. CoordinateCollector::Add sees one
 * word at a time and keeps the first sample of each shape; the samples are the first in the file
 * only if the words come in file order. InferReading then weighs the finished shapes against the
 * file's own declarations, so it has to wait until the last word is in. CheckCoordinates takes
 * both results and adds the findings. The fixed-width samples depend on the collector's
 * drillCoordFix, which must be the one in the settings checked later.
 */
#include "cli/check/coordinates.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cli/check/rules.h"
#include "cli/check/text_util.h"
#include "settings/drill_settings.h"
#include "translate/translate_drill_data.h"

namespace kaltrovin::check {
namespace {

// The number is the word without its first character but with its sign: "X-0150" gives "-0150".
// The word must not be empty, or substr throws.
Sample SampleOf(const SourceLine& line, std::size_t at, const CoordinateWord& word) {
  return {MarkOf(line, at), std::string(word.text), std::string(word.text.substr(1))};
}

void KeepFirst(std::optional<Sample>& kept, const SourceLine& line, std::size_t at,
               const CoordinateWord& word) {
  if (!kept) {
    kept = SampleOf(line, at, word);
  }
}

std::string FixText(std::int16_t drillCoordFix) {
  return "drillCoordFix " + std::to_string(drillCoordFix);
}

std::string OnLine(const Mark& mark) {
  return " on " + LineText(mark.line);
}

// The digits that the fixed-width reading makes of a number.
std::string FixedReading(std::string_view number, std::int16_t drillCoordFix) {
  // drillCoordFix must be positive here, since a negative one would become a huge width.
  // CheckCoordinates sees to that.
  const auto width = static_cast<std::size_t>(drillCoordFix);
  std::string digits(number.substr(0, KeptDigits(number, width)));
  // Padding goes on the right: the four digits "0150" with width 6 become "015000". With no digit
  // kept the result is all zeros.
  digits.resize(width, '0');
  return digits;
}

// What the free-form reading makes of digits alone: the whole number they spell.
std::string WholeNumber(const Sample& sample) {
  std::string_view number = sample.number;
  std::string sign = number.front() == '-' ? "-" : "";
  // The number must contain a digit, or the prefix to remove would be longer than the text. The
  // sign is saved first because this step drops it: "-0150" ends as "-150".
  number.remove_prefix(number.find_first_of("0123456789"));
  std::size_t nonZero = number.find_first_not_of('0');
  return sign + std::string(nonZero == std::string_view::npos ? "0" : number.substr(nonZero));
}

// Leaves the sign out, so that the size of the result can be compared with a width in digits.
std::string Digits(const Sample& sample) {
  std::string_view number = sample.number;
  return std::string(number.substr(number.find_first_of("0123456789")));
}

std::string WithNeed(std::string message, const NeededReading& reading) {
  std::string need = reading.NeedText();
  return need.empty() ? message : message + "; " + need;
}

// The zero suppression that the digit shapes show, where they are plain about it.
ReadingForm ShapeForm(const CoordinateShapes& shapes) {
  // Suppression removes zeros at one end, so a zero still standing there rules it out. "015" and
  // "0125" show trailing suppression, "1500" and "250" leading suppression; zeros at both ends or
  // at neither decide nothing.
  if (shapes.leadingZero && !shapes.trailingZero) {
    return ReadingForm::TrailingSuppressed;
  }
  if (shapes.trailingZero && !shapes.leadingZero) {
    return ReadingForm::LeadingSuppressed;
  }
  return ReadingForm::Unknown;
}

ReadingForm FormOf(ZeroForm zeros) {
  return zeros == ZeroForm::LeadingSuppressed ? ReadingForm::LeadingSuppressed
                                              : ReadingForm::TrailingSuppressed;
}

// The words about varying lengths hold because InferDigitForm returns before this when there is
// only one length.
std::string ShapeBasis(ReadingForm form) {
  return form == ReadingForm::TrailingSuppressed
             ? "no coordinate ends in a zero, and their lengths vary"
             : "no coordinate begins with a zero, and their lengths vary";
}

// The digit form of coordinates of digits alone.
void InferDigitForm(const CoordinateShapes& shapes, const FileDeclarations& declared,
                    NeededReading& reading) {
  // The last key is the longest length. The map cannot be empty here: InferReading calls this only
  // when there is a plain sample, and Add records its length in the same call.
  reading.width = shapes.firstOfLength.rbegin()->first;
  // When every coordinate has the same length, nothing appears to be suppressed, and neither the
  // declaration nor the end zeros are consulted.
  if (shapes.firstOfLength.size() == 1) {
    reading.form = ReadingForm::Full;
    return;
  }
  ReadingForm shape = ShapeForm(shapes);
  const auto& zeros = declared.Zeros();
  ReadingForm stated = zeros ? FormOf(zeros->value) : ReadingForm::Unknown;
  // The file's declaration wins unless the digits contradict it. If it states leading suppression
  // but the coordinates are "015" and "0125", the shapes decide and the basis cites them instead.
  if (stated != ReadingForm::Unknown && (shape == ReadingForm::Unknown || shape == stated)) {
    reading.form = stated;
    reading.basis = zeros->word + OnLine(zeros->mark);
  } else {
    reading.form = shape;
    reading.basis = shape == ReadingForm::Unknown ? "" : ShapeBasis(shape);
  }
  const auto& digits = declared.Digits();
  if (reading.form == ReadingForm::TrailingSuppressed && digits) {
    // With trailing zeros suppressed, even the longest coordinate may be short of the full width.
    // A named format of 2 integers and 4 decimals raises a longest length of 4 to 6; a coordinate
    // longer than the format keeps its own length.
    std::size_t named = static_cast<std::size_t>(digits->value.integers + digits->value.decimals);
    reading.width = std::max(reading.width, named);
    reading.widthNamed = true;
  }
}

// The decimals that coordinates read with drillCoordFix carry, where the file shows them.
std::optional<int> ReadDecimals(const NeededReading& reading, const FileDeclarations& declared,
                                std::int16_t drillCoordFix) {
  if (reading.form == ReadingForm::Decimal) {
    return 0;
  }
  const auto& digits = declared.Digits();
  if (!digits) {
    return std::nullopt;
  }
  const DigitFormat& format = digits->value;
  bool fullWidth = static_cast<std::size_t>(format.integers + format.decimals) == reading.width;
  switch (reading.form) {
    case ReadingForm::LeadingSuppressed:
      // Leading suppression leaves the right end in place, so the whole number read has the
      // decimals of the format.
      return format.decimals;
    case ReadingForm::TrailingSuppressed:
      // Here the left end is in place and padding fills up to drillCoordFix digits, so what
      // follows the integers is decimals: with 2 integers, drillCoordFix 6 gives 4 and
      // drillCoordFix 7 gives 5.
      return drillCoordFix - format.integers;
    case ReadingForm::Full:
      // If the common length differs from the declared format, nothing tells where the decimal
      // point belongs, so no scale is derived.
      if (!fullWidth) {
        return std::nullopt;
      }
      return drillCoordFix == 0 ? format.decimals : drillCoordFix - format.integers;
    default:
      return std::nullopt;
  }
}

enum class FactorClass { Inch, Metric, Neither };

// The negated comparison also turns away NaN, along with zero and negative values that have no
// logarithm. The tolerance absorbs rounding in log10 and in the division that FactorOf makes.
bool IsPowerOfTen(double value) {
  if (!(value > 0) || !std::isfinite(value)) {
    return false;
  }
  double exponent = std::log10(value);
  return std::abs(exponent - std::round(exponent)) < 1e-9;
}

// Only the class is judged, not the scale: 0.0254 / 25.4 is 0.001, a power of ten, so 0.0254 is an
// inch factor just as 25.4 is.
FactorClass FactorOf(double unit) {
  if (IsPowerOfTen(unit / MillimetresPer(UnitSystem::Inch))) {
    return FactorClass::Inch;
  }
  return IsPowerOfTen(unit) ? FactorClass::Metric : FactorClass::Neither;
}

FactorClass FactorFor(UnitSystem system) {
  return system == UnitSystem::Inch ? FactorClass::Inch : FactorClass::Metric;
}

std::string_view ClassText(FactorClass factor) {
  switch (factor) {
    case FactorClass::Inch:
      return "is an inch factor";
    case FactorClass::Metric:
      return "is a millimetre factor";
    case FactorClass::Neither:
      break;
  }
  return "fits neither inches nor millimetres";
}

std::string_view SystemText(UnitSystem system) {
  return system == UnitSystem::Inch ? "inches" : "millimetres";
}

// Bundles references for a single call of UnitProblem. It must not outlive the objects that
// CheckUnits passes in.
struct UnitCheck {
  const Declared<UnitSystem>& system;
  double unit;
  const NeededReading& reading;
  const FileDeclarations& declared;
  std::optional<std::int16_t> drillCoordFix;  // the reading the factor is checked for
};

// What a unit factor must be, for a message: "decimal inch coordinates need unit 25.4".
std::string NeededUnitText(const UnitCheck& check, double needed) {
  std::string system = check.system.value == UnitSystem::Inch ? "inch" : "millimetre";
  if (check.reading.form == ReadingForm::Decimal) {
    return "decimal " + system + " coordinates need unit " + NumberText(needed);
  }
  // Both optionals hold a value here: UnitProblem asks for this text only once ReadDecimals has
  // given a count, which for a form other than Decimal takes a digit format and a drillCoordFix.
  const auto& digits = *check.declared.Digits();
  return system + " coordinates with " + std::to_string(digits.value.decimals) + " decimals (" +
         digits.word + OnLine(digits.mark) + ") read with " + FixText(*check.drillCoordFix) +
         " need unit " + NumberText(needed);
}

std::optional<std::string> UnitProblem(const UnitCheck& check) {
  UnitSystem system = check.system.value;
  FactorClass factor = FactorOf(check.unit);
  std::string unitText = "unit " + NumberText(check.unit);
  std::string wrongSystem = "the file's coordinates are in " + std::string(SystemText(system)) +
                            " (" + check.system.word + "), but " + unitText + " " +
                            std::string(ClassText(factor));
  std::optional<int> decimals;
  if (check.drillCoordFix) {
    decimals = ReadDecimals(check.reading, check.declared, *check.drillCoordFix);
  }
  // Without a known number of decimals the exact factor is open, so any factor of the right unit
  // system passes and only the wrong system is reported.
  if (!decimals) {
    if (factor == FactorFor(system)) {
      return std::nullopt;
    }
    return wrongSystem + "; " + std::string(SystemText(system)) + " need " +
           (system == UnitSystem::Inch ? "25.4 times a power of ten, such as 0.0254"
                                       : "a power of ten, such as 0.001");
  }
  // Each decimal read as part of a whole number divides the factor by ten: inches with 4 decimals
  // need 25.4 / 10000 = 0.00254.
  double needed = MillimetresPer(system) / std::pow(10.0, *decimals);
  double ratio = check.unit / needed;
  if (std::abs(ratio - 1) < 1e-9) {
    return std::nullopt;
  }
  if (factor != FactorFor(system)) {
    return wrongSystem + "; " + NeededUnitText(check, needed);
  }
  // Both factors belong to the same system by now, so the ratio is a power of ten apart from
  // rounding noise, which round removes. Unit 0.0254 where 0.00254 is needed gives "10 times too
  // large".
  std::string scale = ratio > 1 ? NumberText(std::round(ratio)) + " times too large"
                                : NumberText(std::round(1 / ratio)) + " times too small";
  return unitText + " makes every distance " + scale + ": " + NeededUnitText(check, needed);
}

void CheckUnits(const NeededReading& reading, const FileDeclarations& declared,
                const DrillSettings& settings, FindingList& findings) {
  if (reading.form == ReadingForm::NoCoordinates) {
    return;
  }
  // When the configured drillCoordFix cannot read the file, the unit is judged for the recommended
  // one, so the advice on both settings fits together. For mixed coordinates there is neither, and
  // UnitProblem falls back to the unit system alone.
  std::optional<std::int16_t> drillCoordFix = reading.Fits(settings.drillCoordFix)
                                                  ? std::optional(settings.drillCoordFix)
                                                  : reading.Recommended();
  // Each unit declaration is checked by itself, so a file that names both systems gets a finding
  // at the one the factor does not fit.
  for (const Declared<UnitSystem>& system : declared.Units()) {
    if (std::optional<std::string> problem =
            UnitProblem({system, settings.unit, reading, declared, drillCoordFix})) {
      findings.Add(FindingAt(KindOf("unit-factor"), system.mark, std::move(*problem)));
    }
  }
}

void CheckMixed(const CoordinateShapes& shapes, FindingList& findings) {
  if (!shapes.firstDecimal || !shapes.firstPlain) {
    return;
  }
  const Sample& decimal = *shapes.firstDecimal;
  const Sample& plain = *shapes.firstPlain;
  // The finding goes where the second kind first appears and refers back to the first. If both
  // stand on one line, the decimal word is the one marked.
  bool plainLater = decimal.mark.line < plain.mark.line;
  const Sample& later = plainLater ? plain : decimal;
  const Sample& earlier = plainLater ? decimal : plain;
  std::string message = plainLater ? later.word + " has no decimal point, but " + earlier.word +
                                         OnLine(earlier.mark) + " has one"
                                   : later.word + " has a decimal point, but " + earlier.word +
                                         OnLine(earlier.mark) + " has none";
  findings.Add(FindingAt(KindOf("mixed-coordinates"), later.mark,
                         message + ": no drillCoordFix reads both kinds"));
}

// With drillCoordFix 0, digits alone whose trailing zeros are suppressed read as whole numbers.
void CheckWholeNumbers(const CoordinateShapes& shapes, const NeededReading& reading,
                       FindingList& findings) {
  // The map is ordered by length, not by place, so the earliest sample is searched for by line and
  // then position. Coordinates of full width are passed over because they have lost no zeros.
  const Sample* first = nullptr;
  for (const auto& [length, sample] : shapes.firstOfLength) {
    if (length < reading.width && (!first || std::pair(sample.mark.line, sample.mark.at) <
                                                 std::pair(first->mark.line, first->mark.at))) {
      first = &sample;
    }
  }
  if (!first) {
    return;
  }
  std::string digits = Digits(*first);
  // With width 6, "X015" stands for 015000, but the whole-number reading makes it 15.
  std::string padded = digits + std::string(reading.width - digits.size(), '0');
  findings.Add(FindingAt(KindOf("suppressed-trailing-zeros"), first->mark,
                         WithNeed("trailing zeros are suppressed (" + reading.basis +
                                      "), but drillCoordFix 0 reads whole numbers: " + first->word +
                                      " reads as " + WholeNumber(*first) + ", not " + padded,
                                  reading)));
}

// The checks are independent, so one file can get several findings, but each kind is reported
// once, at its first sample.
void CheckFixedWidth(const CoordinateShapes& shapes, const NeededReading& reading,
                     std::int16_t drillCoordFix, FindingList& findings) {
  std::string fix = FixText(drillCoordFix);
  if (const auto& s = shapes.firstDecimal) {
    findings.Add(FindingAt(KindOf("decimal-points"), s->mark,
                           WithNeed("with " + fix + " a decimal point ends the digits: " + s->word +
                                        " reads as " + FixedReading(s->number, drillCoordFix),
                                    reading)));
  }
  // A short coordinate is wrong only under leading suppression. Under trailing suppression the
  // padding on the right puts back just the zeros that were left out.
  if (const auto& s = shapes.firstShorterThanFix;
      s && reading.form == ReadingForm::LeadingSuppressed) {
    std::string digits = Digits(*s);
    // The subtraction cannot wrap, because Add keeps this sample only if it has fewer digits than
    // drillCoordFix. With drillCoordFix 6, "X1500" reads as 150000 instead of 001500.
    std::string aligned =
        std::string(static_cast<std::size_t>(drillCoordFix) - digits.size(), '0') + digits;
    findings.Add(FindingAt(KindOf("suppressed-leading-zeros"), s->mark,
                           WithNeed("leading zeros are suppressed (" + reading.basis + "), but " +
                                        fix + " pads on the right: " + s->word + " reads as " +
                                        FixedReading(s->number, drillCoordFix) + ", not " + aligned,
                                    reading)));
  }
  if (const auto& s = shapes.firstCutDigits) {
    std::string digits = Digits(*s);
    findings.Add(FindingAt(
        KindOf("too-many-digits"), s->mark,
        WithNeed(
            s->word + " has " + std::to_string(digits.size()) + " digits, but " + fix +
                " keeps the first " + std::to_string(drillCoordFix) + " and drops " +
                Quoted(std::string_view(digits).substr(static_cast<std::size_t>(drillCoordFix))),
            reading)));
  }
  if (const auto& s = shapes.firstSigned) {
    findings.Add(FindingAt(
        KindOf("signed-coordinate"), s->mark,
        WithNeed("with " + fix + " a sign ends the digits at once: " + s->word + " reads as 0",
                 reading)));
  }
}

}  // namespace

void CoordinateCollector::Add(const SourceLine& line, std::size_t at, const CoordinateWord& word) {
  // Words with a point stop here, so lengths, end zeros and signs describe plain digits only. A
  // signed decimal therefore does not set firstSigned.
  if (word.HasPoint()) {
    KeepFirst(shapes_.firstDecimal, line, at, word);
    return;
  }
  if (word.AllZeros()) {
    return;  // zeros read as zero in every reading
  }
  std::string_view digits = word.number;
  KeepFirst(shapes_.firstPlain, line, at, word);
  if (!shapes_.firstOfLength.contains(digits.size())) {
    shapes_.firstOfLength.emplace(digits.size(), SampleOf(line, at, word));
  }
  // The flags build up over all plain words. A single "0150" sets both, after which ShapeForm can
  // no longer decide.
  shapes_.leadingZero |= digits.size() > 1 && digits.front() == '0';
  shapes_.trailingZero |= digits.size() > 1 && digits.back() == '0';
  if (!word.sign.empty()) {
    KeepFirst(shapes_.firstSigned, line, at, word);
  }
  if (drillCoordFix_ <= 0) {
    return;
  }
  std::size_t fix = static_cast<std::size_t>(drillCoordFix_);
  if (digits.size() < fix) {
    KeepFirst(shapes_.firstShorterThanFix, line, at, word);
  }
  // Cutting off nothing but zeros loses no digit that matters: with drillCoordFix 6, "01500000" is
  // passed over, while "01500025" is kept because it would lose "25".
  if (digits.size() > fix && digits.find_first_not_of('0', fix) != std::string_view::npos) {
    KeepFirst(shapes_.firstCutDigits, line, at, word);
  }
}

bool NeededReading::Fits(std::int16_t drillCoordFix) const {
  std::size_t fix = static_cast<std::size_t>(drillCoordFix);
  switch (form) {
    case ReadingForm::Decimal:
    case ReadingForm::LeadingSuppressed:
      return drillCoordFix == 0;
    case ReadingForm::Mixed:
      return false;
    case ReadingForm::TrailingSuppressed:
      // A larger drillCoordFix than the width only adds the same zeros to every coordinate, which
      // the unit can make up for; a smaller one may cut digits. Signs rule out any fixed width, as
      // it reads signed coordinates as 0.
      return !signs && fix >= width;
    case ReadingForm::Full:
      return drillCoordFix == 0 || (!signs && fix >= width);
    case ReadingForm::NoCoordinates:
    case ReadingForm::Unknown:
      break;
  }
  // With no coordinates or an undecided form there is no evidence against the setting, so it is
  // accepted.
  return true;
}

std::optional<std::int16_t> NeededReading::Recommended() const {
  switch (form) {
    case ReadingForm::Decimal:
    case ReadingForm::LeadingSuppressed:
    case ReadingForm::Full:
      // For full-length digits 0 is preferred to the width, since it also reads signed
      // coordinates.
      return 0;
    case ReadingForm::TrailingSuppressed:
      return signs ? std::nullopt : std::optional(static_cast<std::int16_t>(width));
    default:
      return std::nullopt;
  }
}

std::string NeededReading::NeedText() const {
  // Without a named digit format the longest coordinate only bounds the width from below.
  std::string widthText = std::to_string(width);
  std::string fixedWidth = widthNamed ? "drillCoordFix " + widthText
                                      : "drillCoordFix " + widthText +
                                            " or more (its longest coordinate has " + widthText +
                                            " digits), with a unit to match";
  switch (form) {
    case ReadingForm::Decimal:
    case ReadingForm::LeadingSuppressed:
      return "this file needs drillCoordFix 0";
    case ReadingForm::TrailingSuppressed:
      return signs ? "no drillCoordFix reads this file whole: it needs " + fixedWidth +
                         ", and a fixed width reads signed coordinates as 0"
                   : "this file needs " + fixedWidth;
    case ReadingForm::Full:
      // The width is offered as a second choice only without signs, matching what Fits accepts.
      return signs ? "this file needs drillCoordFix 0"
                   : "this file needs drillCoordFix 0 or " + widthText;
    case ReadingForm::Mixed:
      return "no drillCoordFix reads both kinds";
    case ReadingForm::NoCoordinates:
    case ReadingForm::Unknown:
      break;
  }
  return "";
}

NeededReading InferReading(const CoordinateShapes& shapes, const FileDeclarations& declared) {
  NeededReading reading;
  reading.signs = shapes.firstSigned.has_value();
  if (shapes.firstDecimal && shapes.firstPlain) {
    reading.form = ReadingForm::Mixed;
  } else if (shapes.firstDecimal) {
    reading.form = ReadingForm::Decimal;
  } else if (shapes.firstPlain) {
    // If there is no sample of either kind, as in a file whose coordinates are all zeros, the form
    // keeps its initial value.
    InferDigitForm(shapes, declared, reading);
  }
  return reading;
}

// The reading must have been inferred from these same shapes. Units come last and are checked even
// when the digit checks have found something, because the unit can be wrong on its own.
void CheckCoordinates(const CoordinateShapes& shapes, const NeededReading& reading,
                      const FileDeclarations& declared, const DrillSettings& settings,
                      FindingList& findings) {
  CheckMixed(shapes, findings);
  if (settings.drillCoordFix > 0) {
    CheckFixedWidth(shapes, reading, settings.drillCoordFix, findings);
  } else if (reading.form == ReadingForm::TrailingSuppressed) {
    CheckWholeNumbers(shapes, reading, findings);
  }
  CheckUnits(reading, declared, settings, findings);
}

}  // namespace kaltrovin::check
