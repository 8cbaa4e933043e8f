// Reading what a drill file declares about its coordinates: the header, units, zero
// suppression and digit format.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check/finding.h"

namespace kaltrovin::check {

enum class UnitSystem { Inch, Metric };

// Millimetres per unit of the system: the program is taken to be in millimetres, as the default
// `unit` 0.0254 (thousandths of an inch to millimetres) has it.
double MillimetresPer(UnitSystem system);
// "inch" or "mm", behind a number.
std::string_view UnitName(UnitSystem system);

// The zero suppression a file declares.
enum class ZeroForm {
  LeadingSuppressed,   // TZ: trailing zeros kept, digits aligned on the right
  TrailingSuppressed,  // LZ: leading zeros kept, digits aligned on the left
};

// The digit format a file names: integer digits and decimals.
struct DigitFormat {
  int integers = 0;
  int decimals = 0;
};

// What one line declares. Positions are in the line's text.
struct LineDeclarations {
  std::optional<UnitSystem> unit;  // INCH, METRIC, M72, M71 at the line's start
  std::size_t unitAt = 0;
  std::string_view unitWord;
  std::optional<ZeroForm> zeros;  // LZ or TZ behind the unit
  std::size_t zerosAt = 0;
  std::string_view zerosWord;
  std::optional<DigitFormat> digits;  // 000.000 behind the unit, FILE_FORMAT=2:4, FORMAT={2:4
  std::size_t digitsAt = 0;
  std::string_view digitsWord;
};
LineDeclarations ReadDeclarations(std::string_view line);

// A declaration kept for the end of the file.
template <typename T>
struct Declared {
  T value;
  Mark mark;
  std::string word;
};

// What the whole file declares.
class FileDeclarations {
 public:
  void Add(const SourceLine& line, const LineDeclarations& declared);

  // The first declaration of each unit system, in the order of the file.
  const std::vector<Declared<UnitSystem>>& Units() const { return units_; }
  // The unit system declared last so far, and the first one of the file.
  std::optional<UnitSystem> Current() const;
  std::optional<UnitSystem> First() const;
  const std::optional<Declared<ZeroForm>>& Zeros() const { return zeros_; }
  const std::optional<Declared<DigitFormat>>& Digits() const { return digits_; }

 private:
  std::vector<Declared<UnitSystem>> units_;
  std::optional<UnitSystem> current_;
  std::optional<Declared<ZeroForm>> zeros_;
  std::optional<Declared<DigitFormat>> digits_;
};

// Follows the header, from "M48" to "%" or "M95".
class HeaderTracker {
 public:
  // Whether the line lies inside the header (the lines that open and close it do not).
  bool InHeader(std::string_view line);

 private:
  bool inHeader_ = false;
};

}  // namespace kaltrovin::check
