#include "cli/decimal_text.h"

#include <charconv>

namespace kaltrovin {

std::string DecimalText(double value, int decimals) {
  // Room for the 309 digits of the largest double, its sign, point and decimals.
  char buffer[400];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace kaltrovin
