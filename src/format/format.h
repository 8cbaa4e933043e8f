// printf-notation formats from the profile, compiled once against a fixed argument list and then
// applied many times. No profile text ever reaches the C library's printf: every conversion is
// checked against the argument it would take, and formatted by our own code without the locale.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kaltrovin {

enum class ArgType : std::uint8_t { Int, Double, Text };

// One value of a format's argument list.
struct FormatArg {
  ArgType type;
  std::int32_t intValue = 0;
  double doubleValue = 0;
  std::string_view textValue;

  static FormatArg Int(std::int32_t v) { return {ArgType::Int, v, 0, {}}; }
  static FormatArg Double(double v) { return {ArgType::Double, 0, v, {}}; }
  static FormatArg Text(std::string_view v) { return {ArgType::Text, 0, 0, v}; }
};

// The fixed argument lists of the three formats.
inline constexpr ArgType kHeadSignature[] = {ArgType::Text, ArgType::Text};
inline constexpr ArgType kToolSignature[] = {ArgType::Int, ArgType::Double, ArgType::Int};
inline constexpr ArgType kLineSignature[] = {ArgType::Double, ArgType::Double, ArgType::Int};

class CompiledFormat {
 public:
  // Parses text once against the argument list it will be applied with.
  CompiledFormat(std::string_view text, std::span<const ArgType> signature);

  // Appends the formatted text to out. args must match the signature given at compile time.
  void AppendTo(std::string& out, std::span<const FormatArg> args) const;

 private:
  // The engine's compiled form of the text (the format engine owns this section).
  struct Piece {
    std::string_view literal;
  };
  std::string text_;
  std::vector<Piece> pieces_;
};

}  // namespace kaltrovin
