// Small text helpers of the diagnosis.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/digits.h"

namespace kaltrovin::check {

inline bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the valid UTF-8 sequence that starts at text[at], or 0 where none does.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// A number for a message: up to six significant digits, without the C locale.
std::string NumberText(double value);

// "line 12", for messages that point at another line.
std::string LineText(std::size_t line);

// The text in double quotes.
std::string Quoted(std::string_view text);

}  // namespace kaltrovin::check
