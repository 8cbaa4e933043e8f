/*
 * Validates UTF-8 sequences and builds the number, line and quotation fragments of messages. The
 * functions share no state; numbers go through std::to_chars, so the decimal point does not depend
 * on the locale.
 */
#include "cli/check/text_util.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kaltrovin::check {

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) {
    return 1;
  }
  // The lead byte decides the length and the range of the first continuation byte, which rules
  // out overlong forms, surrogates and code points above U+10FFFF.
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // The size test comes first, so a sequence cut off by the end of the text gives 0 before its
  // second byte is read. E0 80 80 also ends here: behind E0 the second byte must be at least A0.
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
    return 0;
  }
  for (std::size_t i = at + 2; i < at + length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

std::string NumberText(double value) {
  constexpr int kSignificant = 6;
  char buffer[400];
  const double magnitude = std::abs(value);
  // Negated so that NaN takes this branch too, along with 0: neither has a logarithm that could
  // give a count of decimals.
  if (!(magnitude >= 1e-12 && magnitude < 1e15)) {
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, kSignificant);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
  }
  // Fixed notation, as a profile value is written: six significant digits, no trailing zeros.
  int decimals =
      std::max(0, kSignificant - 1 - static_cast<int>(std::floor(std::log10(magnitude))));
  // 25.4 has the exponent 1, so decimals is 4 and "25.4000" is trimmed to "25.4" below. 1234567
  // would get -1, which max raises to 0, so all its seven digits stay.
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, error == std::errc() ? end : buffer);
  // Without a point the zeros belong to the number: 100000 must keep them.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
      text.pop_back();
    }
  }
  return text;
}

std::string LineText(std::size_t line) {
  return "line " + std::to_string(line);
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace kaltrovin::check
