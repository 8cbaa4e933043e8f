// The one walk over a format text's "%" conversions, against the argument list the text is
// applied with. The compiled format (format.cpp) and check's lint of a profile's formats are its
// two handlers, so that both see the same conversions take the same arguments.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "format/conversion.h"
#include "format/format.h"

namespace kaltrovin {

// A conversion that takes an argument, as the walk meets it.
struct WalkedConversion {
  std::size_t at;        // where its "%" stands in the text
  std::string_view own;  // its text, from the "%" to the conversion character
  const ConversionSpec& spec;
  bool argumentLeft;     // the argument list had one left for it
  std::size_t argIndex;  // the argument it takes, where one was left
  bool fits;             // it can be formatted from that argument; if not, it stands as written
};

// Walks text, which ends at its first zero byte, and calls the handler in the order of the
// text: handler.Literal(piece) for what is written unchanged (plain text, the "%" of a "%%", a
// "%" cut off by the end of the text), and handler.Conversion(conversion) for each conversion
// character. Valid or not, a conversion takes the next argument while there is one.
template <typename Handler>
void WalkFormat(std::string_view text, std::span<const ArgType> signature, Handler& handler) {
  text = text.substr(0, text.find('\0'));
  std::size_t at = 0;
  std::size_t nextArg = 0;
  while (at < text.size()) {
    const std::size_t percent = text.find('%', at);
    if (percent != at) {
      handler.Literal(text.substr(at, percent - at));
      if (percent == std::string_view::npos) {
        return;
      }
    }
    const ParsedConversion parsed = ParseConversion(text.substr(percent));
    const std::string_view own = text.substr(percent, parsed.length);
    at = percent + parsed.length;
    if (parsed.outcome == ParseOutcome::Percent) {
      handler.Literal("%");
    } else if (parsed.outcome == ParseOutcome::CutOff) {
      handler.Literal(own);
    } else {
      const bool left = nextArg < signature.size();
      handler.Conversion(
          WalkedConversion{percent, own, parsed.conversion, left, nextArg,
                           left && ConversionFits(parsed.conversion, signature[nextArg])});
      nextArg += left ? 1 : 0;
    }
  }
}

}  // namespace kaltrovin
