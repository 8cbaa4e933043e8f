#include "cli/common/decimal_text.h"

#include <charconv>

namespace kaltrovin {

void AppendDecimal(std::string& out, double value, int decimals) {
  // Room for the 309 digits of the largest double, its sign, point and decimals.
  char buffer[400];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error == std::errc()) {
    out.append(buffer, end);
  } else {
    out += '?';
  }
}

std::string DecimalText(double value, int decimals) {
  std::string text;
  AppendDecimal(text, value, decimals);
  return text;
}

std::string GroupedCount(std::size_t count) {
  std::string digits = std::to_string(count);
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return digits;
}

}  // namespace kaltrovin
