#include "translate/drill_line.h"

#include <charconv>

namespace kaltrovin {

std::size_t KeptDigits(std::string_view text, std::size_t width) {
  const auto end = text.begin() + std::min(width, text.size());
  return static_cast<std::size_t>(std::find_if_not(text.begin(), end, IsDigit) - text.begin());
}

LineLetters FindLineLetters(std::string_view line) {
  std::string noDigitBuf;
  return ReadDrillLine(line, 0, noDigitBuf).letters;
}

namespace drill_line_detail {

// The padded text is the kept digits and width - digits zeros: the same number as the kept
// digits with an exponent, which reads in time of the line, not of the width, and rounds alike.
Coord DecodeWideCoord(std::string_view text, std::size_t width, std::string& digitBuf) {
  const std::size_t digits = KeptDigits(text, width);
  digitBuf.assign(text.substr(0, digits));
  if (digits == 0) {
    return {0, 0};
  }
  digitBuf += 'e';
  char exponent[24];
  const auto written = std::to_chars(exponent, exponent + sizeof exponent, width - digits);
  digitBuf.append(exponent, written.ptr);
  return {LeadingDecimal(digitBuf), digits};
}

}  // namespace drill_line_detail
}  // namespace kaltrovin
