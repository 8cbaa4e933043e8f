/*
 * Builds an error text by replacing its first conversion with the argument, and prints it as one
 * line.
 */
#include "platform/messages.h"

#include "platform/files.h"

namespace kaltrovin {

std::string ComposeMessage(const ErrorMessage& message) {
  std::string_view text = message.text;
  std::size_t conversion = text.find('%');
  if (conversion == std::string_view::npos || conversion + 1 >= text.size()) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size() + message.argument.size());
  out.append(text.substr(0, conversion));
  out.append(message.argument);
  // Skips '%' and one letter, so "%5d" would leave "d" behind. The argument is not searched: a '%'
  // in a file name stays.
  out.append(text.substr(conversion + 2));
  return out;
}

void PrintErrorLine(std::FILE* stream, std::string_view prefix, const ErrorMessage& message) {
  // Converted before composing, so the argument's bytes stay out of the conversion.
  std::string text = TerminalText(message.text);
  std::string line =
      std::string(prefix) + ComposeMessage({text, message.argument, message.failure});
  line += '\n';
  Print(stream, line);
  std::fflush(stream);
}

}  // namespace kaltrovin
