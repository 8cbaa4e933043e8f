/*
 * Writes the comment line that records a drill file's coordinate unit, drillCoordFix and machine
 * units, and reads it back. Writing joins the values as name=value fields parted by blanks;
 * reading lowers the line, looks each field up by name, so their order is free, and gives nothing
 * unless all three parse. The search tries ReadPreparedMark on the first few lines, and its stream
 * form hands the first block of the file to the text form. Unit and machine units together give
 * the millimetres per coordinate unit, from which the M71 or M72 line is chosen.
 */
#include "excellon/prepared_mark.h"

#include <charconv>
#include <cmath>

namespace kaltrovin::excellon {
namespace {

// Has to stay in lower case, since ReadPreparedMark compares it with a lowered line.
constexpr std::string_view kMarkStart = ";kaltrovin prepare";
// The start of a file that holds the mark, where prepare writes one.
constexpr std::size_t kMarkSearched = 1024;
// The mark stands on the first or second line; a few more allow for lines an editor adds above.
constexpr int kLinesSearched = 4;

// Without a precision, to_chars gives the shortest text that from_chars reads back as the same
// double, whatever the locale; 32 characters hold any double so written.
std::string ShortestText(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    c = Lower(c);
  }
  return lowered;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The text behind "name=" up to the next blank, in the lowered line; empty where there is none.
std::string_view ValueOf(std::string_view line, std::string_view name) {
  // The blank in front keeps a name from matching the end of a longer one, as "unit" would in
  // "subunit=".
  const std::string key = " " + std::string(name) + "=";
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) {
    return {};
  }
  std::string_view value = line.substr(at + key.size());
  return value.substr(0, value.find(' '));
}

template <typename T>
std::optional<T> Parsed(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be the number: "0.0254mm" stops early and gives nothing, as does 40000
  // for an int16_t, which is out of range.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

// Whether value is 10 to an integer power.
bool IsPowerOfTen(double value) {
  // Written as a negation so that NaN is refused too, along with zero and negative values, before
  // the logarithm.
  if (!(value > 0) || !std::isfinite(value)) {
    return false;
  }
  const double exponent = std::round(std::log10(value));
  // The relative tolerance absorbs rounding, as when 0.0254 / 25.4 comes out a hair off 0.001.
  return std::abs(value / std::pow(10.0, exponent) - 1) < 1e-9;
}

}  // namespace

std::string PreparedMarkLine(const PreparedFor& prepared) {
  return std::string(kMarkStart) + " " + PreparedValuesText(prepared.unit, prepared.drillCoordFix) +
         " machine=" + std::string(UnitName(prepared.machineUnits));
}

std::string PreparedValuesText(double unit, std::int16_t drillCoordFix) {
  // The number lowered: its text may hold an exponent, and no upper-case letter is needed.
  return "unit=" + Lowered(ShortestText(unit)) + " drillCoordFix=" + std::to_string(drillCoordFix);
}

std::string_view PreparedUnitsLine(const PreparedFor& prepared) {
  const double millimetres = MillimetresPerUnit(prepared);
  if (IsPowerOfTen(millimetres)) {
    return "M71";
  }
  if (IsPowerOfTen(millimetres / MillimetresPer(Units::Inch))) {
    return "M72";
  }
  return {};
}

std::optional<PreparedFor> ReadPreparedMark(std::string_view line) {
  // ValueOf returns views into this string, so it has to outlive them.
  const std::string lowered = Lowered(Trimmed(line)) + " ";
  // The blank behind the start keeps out longer words, such as ";kaltrovin prepared".
  if (!lowered.starts_with(kMarkStart) || lowered[kMarkStart.size()] != ' ') {
    return std::nullopt;
  }
  const std::optional<double> unit = Parsed<double>(ValueOf(lowered, "unit"));
  const std::optional<std::int16_t> fix = Parsed<std::int16_t>(ValueOf(lowered, "drillcoordfix"));
  const std::string_view machine = ValueOf(lowered, "machine");
  if (!unit || !fix || (machine != "mm" && machine != "inch")) {
    return std::nullopt;
  }
  return PreparedFor{*unit, *fix, machine == "inch" ? Units::Inch : Units::Millimetre};
}

std::optional<PreparedFor> FindPreparedMark(std::string_view start) {
  for (int i = 0; i < kLinesSearched && !start.empty(); ++i) {
    const std::size_t end = start.find('\n');
    if (std::optional<PreparedFor> mark = ReadPreparedMark(start.substr(0, end))) {
      return mark;
    }
    // Without a line end the search is over; npos + 1 would wrap to 0 and read the same line
    // again.
    start = end == std::string_view::npos ? std::string_view() : start.substr(end + 1);
  }
  return std::nullopt;
}

std::optional<PreparedFor> FindPreparedMark(std::FILE* stream) {
  char start[kMarkSearched];
  // Leaves the stream up to 1024 bytes further on, so a caller that reads the file from its start
  // has to seek back.
  const std::size_t got = std::fread(start, 1, sizeof start, stream);
  return FindPreparedMark(std::string_view(start, got));
}

// A unit of 0.001 on an inch machine is 0.001 × 25.4 = 0.0254 mm.
double MillimetresPerUnit(const PreparedFor& prepared) {
  return prepared.unit * MillimetresPer(prepared.machineUnits);
}

}  // namespace kaltrovin::excellon
