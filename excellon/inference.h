// Working out how a file's digits are meant where the file does not say: the kept zeros from
// the digits themselves, the digit format from where the holes then stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "excellon/excellon.h"
#include "excellon/program.h"

namespace kaltrovin::excellon {

// The coordinates written as digits alone: how long they are and which zeros they keep.
class DigitShapes {
 public:
  void Add(const Number& number, std::size_t line);

  bool Any() const { return count_ > 0; }
  int LongestDigits() const { return longest_; }
  // Whether every such coordinate (but zero) has this many digits.
  bool AllOfLength(int digits) const {
    return count_ > 0 && shortest_ == digits && longest_ == digits;
  }
  // Leading zeros where some coordinate keeps one ("X0125" can only be read from the left);
  // else trailing zeros, which a number without leading ones keeps. States the evidence.
  Decided<Zeros> InferZeros() const;

 private:
  std::size_t count_ = 0;
  int shortest_ = 0;
  int longest_ = 0;
  std::size_t leadingZeros_ = 0;
  std::size_t firstLeadingZeroLine_ = 0;
};

// The digit format under which the holes stand most often exactly a connector's pitch apart
// (0.1 or 0.05 inch, 2.54, 1.27, 2 or 1 mm), among those that give a board of a plausible size
// without overlapping holes. Ties go to whole numbers where the digits alone stand among
// numbers with decimal points, else to the format with the decimals of the tool diameters,
// where these have 4 to 6 (Eagle writes both with the same decimals), then to the format the
// EDA tools use most for these units.
struct FormatHints {
  int longestDigits = 0;            // of the coordinates written as digits alone
  std::optional<int> toolDecimals;  // the decimals every tool diameter is written with
  bool amongDecimalPoints = false;  // other coordinates have decimal points: "X12Y5.5"
};
Decided<DigitFormat> InferFormat(const Motions& motions, const NumberReading& reading,
                                 const std::map<int, double>& diameters, const FormatHints& hints);

// The usual digit format for the units: 2.4 for inches, 3.3 for millimetres.
DigitFormat UsualFormat(Units units);

// What the reader knows besides the motions of a file that states neither its units nor,
// perhaps, its digit format.
struct UnstatedFacts {
  std::optional<Zeros> zeros;             // stated or given on the command line
  std::optional<DigitFormat> format;      // stated or given in full
  std::optional<Units> holeSizeUnits;     // the units of Allegro's hole size comments
  std::vector<double> unitlessDiameters;  // the file's tool diameters, in its unstated units
  std::map<int, double> inchDiameters;    // every tool's diameter in mm, were the file in inches
  std::map<int, double> millimetreDiameters;  // the same, were it in millimetres
  FormatHints hints;
  bool digitsOnly = false;  // some coordinates are digits alone: the format matters
};

// Each hole's distance to its nearest other one at another place, in millimetres (infinity where
// there is none), in the holes' order: the distances that comparing every pair gives. The
// readings of one file place its holes alike, and in the same order but for a few: the search
// tries the order it sorted its last holes' places in first, and the tree at once where the sweep
// gave up on them.
class NearestSearch {
 public:
  std::vector<double> Distances(const std::vector<Hole>& holes);

 private:
  std::vector<std::uint32_t> order_;  // of the holes last searched, by their places
  bool sweepGaveUp_ = false;          // on the holes of some search before
};
std::vector<double> NearestDistances(const std::vector<Hole>& holes);

// The reading the holes choose among every units, zeros and digit format left open, by the
// steps between neighbouring holes (and slot ends) that are whole multiples of 2.54, 1.27, 1 or
// 0.5 mm, the board's size, how far apart the holes stand, the tool diameters and the hole
// sizes' units. The runner-up where it comes close; undecided where it fits as well.
struct ChosenReading {
  ReadingChoice chosen;
  std::string evidence;
  std::optional<ReadingChoice> runnerUp;
  std::string runnerUpEvidence;
  bool undecided = false;
};
ChosenReading ChooseReading(const Motions& motions, const DigitShapes& shapes,
                            const UnstatedFacts& facts);

// Tells the choice in the reading: where it came from, the runner-up, whether it is undecided.
void TellChoice(const ChosenReading& choice, Reading& reading);

}  // namespace kaltrovin::excellon
