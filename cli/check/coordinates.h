// The coordinates of a drill file: their digit shapes, the reading they need, and the findings
// where the profile's `drillCoordFix` and `unit` read them otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "cli/check/declarations.h"
#include "cli/check/drill_line.h"
#include "cli/check/finding.h"

namespace kaltrovin {
struct DrillSettings;
}

namespace kaltrovin::check {

// One coordinate word as an example for a message.
struct Sample {
  Mark mark;
  std::string word;    // the letter, the sign and the number
  std::string number;  // the sign and the number
};

// What the coordinates that the translation reads look like.
struct CoordinateShapes {
  std::optional<Sample> firstDecimal;           // the first with a decimal point
  std::optional<Sample> firstPlain;             // the first of digits alone (and not all zeros)
  std::optional<Sample> firstSigned;            // the first of digits alone with a sign
  std::map<std::size_t, Sample> firstOfLength;  // digits alone, by their number of digits
  bool leadingZero = false;                     // some digits alone begin with a zero
  bool trailingZero = false;                    // some digits alone end with a zero
  // For the profile's drillCoordFix n > 0: the first with fewer digits than n, and the first
  // with more, where the digits behind the n-th are not all zeros.
  std::optional<Sample> firstShorterThanFix;
  std::optional<Sample> firstCutDigits;
};

class CoordinateCollector {
 public:
  explicit CoordinateCollector(std::int16_t drillCoordFix) : drillCoordFix_(drillCoordFix) {}
  // A coordinate word that the translation reads: the letter stands at position at.
  void Add(const SourceLine& line, std::size_t at, const CoordinateWord& word);
  const CoordinateShapes& Shapes() const { return shapes_; }

 private:
  std::int16_t drillCoordFix_;
  CoordinateShapes shapes_;
};

enum class ReadingForm {
  NoCoordinates,
  Decimal,
  Mixed,  // decimal points and digits alone
  LeadingSuppressed,
  TrailingSuppressed,
  Full,
  Unknown,  // digits alone whose zeros do not show which are suppressed
};

// The reading of coordinates that a file needs.
struct NeededReading {
  ReadingForm form = ReadingForm::NoCoordinates;
  std::size_t width = 0;    // digits of a whole coordinate (TrailingSuppressed, Full)
  bool widthNamed = false;  // the file names its digit format; else width is the longest seen
  bool signs = false;
  std::string basis;  // what shows which zeros are suppressed, for messages

  // Whether drillCoordFix reads every coordinate in its place.
  bool Fits(std::int16_t drillCoordFix) const;
  // The drillCoordFix to recommend, if one fits.
  std::optional<std::int16_t> Recommended() const;
  // "this file needs drillCoordFix 0", or why none does; empty where nothing can be said.
  std::string NeedText() const;
};

NeededReading InferReading(const CoordinateShapes& shapes, const FileDeclarations& declared);

// The findings about digits, zero suppression and units.
void CheckCoordinates(const CoordinateShapes& shapes, const NeededReading& reading,
                      const FileDeclarations& declared, const DrillSettings& settings,
                      FindingList& findings);

}  // namespace kaltrovin::check
