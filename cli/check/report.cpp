#include "cli/check/report.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "cli/check/text_util.h"
#include "cli/common/text_output.h"
#include "platform/files.h"
#include "text/cp1252.h"

namespace kaltrovin::check {
namespace {

// Takes an unsigned char because a byte from 0x80 up could be negative as a plain char and would
// then pass for a control character.
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

std::string LinesText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " more line" : " more lines");
}

std::string FurtherLinesText(const Finding& f) {
  std::string text;
  if (f.furtherLines > 0) {
    text += " (and " + LinesText(f.furtherLines) + ")";
  }
  if (f.otherLines > 0) {
    text += " (and " + LinesText(f.otherLines) + " with other findings of this kind)";
  }
  return text;
}

// The line as shown: control characters other than tabs become blanks, so that they neither
// move the cursor nor hide what follows.
std::string ShownSource(std::string_view source) {
  std::string shown(source);
  for (char& c : shown) {
    if (c != '\t' && IsControl(static_cast<unsigned char>(c))) {
      // One byte replaces one byte, so the columns still fit the line.
      c = ' ';
    }
  }
  return shown;
}

// Blanks up to the column, a tab where the line has one, one blank per character; then "^".
std::string CaretLine(std::string_view source, std::size_t column) {
  std::string caret;
  // The column must be at least 1, or the subtraction wraps around. TextFinding calls this only
  // for findings that have a line.
  std::size_t end = std::min(column - 1, source.size());
  for (std::size_t at = 0; at < end;) {
    caret += source[at] == '\t' ? '\t' : ' ';
    // A column behind a two-byte letter is 3, yet the letter gets one blank, so the caret stands
    // under the next character. Length 0 marks an invalid byte, which is stepped over alone.
    std::size_t length = Utf8SequenceLength(source, at);
    at += length == 0 ? 1 : length;
  }
  // A column beyond the end of the source still gets its caret, with blanks for the missing part.
  caret.append(column - 1 - end, ' ');
  return caret + "^";
}

std::string TextFinding(std::string_view file, const Finding& f) {
  // A finding about no file (the defaults) is the command's own.
  std::string place = file.empty() ? "kaltrovin check" : std::string(file);
  if (f.line != 0) {
    place += ":" + std::to_string(f.line);
  }
  std::string text = place + ": " + std::string(SeverityText(f.kind.severity)) + ": " + f.message +
                     FurtherLinesText(f) + " [" + std::string(f.kind.code) + "]\n";
  if (f.line != 0) {
    text += ShownSource(f.source) + "\n";
    text += CaretLine(f.source, f.column) + "\n";
  }
  return text;
}

// Printable ASCII but the quote and the backslash: it stands in a JSON string as it is. A table,
// as each character of every message is looked up.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) {
    plain[c] = c != '"' && c != '\\';
  }
  return plain;
}();
bool Plain(char c) {
  return kPlain[static_cast<unsigned char>(c)];
}

// Whether all eight bytes of block are plain: none below 0x20 or above 0x7E, no quote and no
// backslash, tested on all eight at once. A byte that fails a test sets the top bit of its own
// byte; a carry or borrow it passes on may set others, which changes no answer.
bool AllPlain(std::uint64_t block) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kTops = 0x8080808080808080;
  const auto anyBelow = [](std::uint64_t v, std::uint64_t n) {
    return (v - kOnes * n) & ~v & kTops;
  };
  const std::uint64_t above = ((block + kOnes * (0x7F - 0x7E)) | block) & kTops;
  return (anyBelow(block, 0x20) | above | anyBelow(block ^ (kOnes * '"'), 1) |
          anyBelow(block ^ (kOnes * '\\'), 1)) == 0;
}

// Where the run of plain characters from at ends: eight at a time, then one by one.
std::size_t PlainEnd(std::string_view text, std::size_t at) {
  for (std::uint64_t block = 0; at + sizeof block <= text.size(); at += sizeof block) {
    std::memcpy(&block, text.data() + at, sizeof block);
    if (!AllPlain(block)) {
      break;
    }
  }
  while (at < text.size() && Plain(text[at])) {
    ++at;
  }
  return at;
}

// A JSON string: valid UTF-8 stays as it is, any other byte is taken as Windows-1252.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    // A run of plain characters, appended at once.
    const std::size_t plainEnd = PlainEnd(text, at);
    out.append(text.substr(at, plainEnd - at));
    at = plainEnd;
    if (at == text.size()) {
      break;
    }
    std::size_t length = Utf8SequenceLength(text, at);
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (length == 0) {
      out += Cp1252ToUtf8(text.substr(at, 1));
      length = 1;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (IsControl(c)) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  out += '"';
}

void AppendNumber(std::string& out, std::size_t number) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), number);
  out.append(digits, end.ptr);
}

void AppendJsonFinding(std::string& json, std::string_view file, const Finding& f) {
  json += "{\"file\":";
  AppendJsonString(json, file);
  json += ",\"line\":";
  AppendNumber(json, f.line);
  json += ",\"column\":";
  AppendNumber(json, f.column);
  json += ",\"severity\":\"";
  json += SeverityText(f.kind.severity);
  json += "\",\"code\":\"";
  json += f.kind.code;
  json += "\",\"message\":";
  AppendJsonString(json, f.message);
  json += ",\"source\":";
  AppendJsonString(json, f.source);
  json += ",\"advice\":[";
  for (std::size_t i = 0; i < f.advice.size(); ++i) {
    const Advice& advice = f.advice[i];
    json += i == 0 ? "{\"setting\":" : ",{\"setting\":";
    AppendJsonString(json, advice.setting);
    json += ",\"suggested\":";
    AppendJsonString(json, advice.suggested);
    json += "}";
  }
  json += "],\"further_lines\":";
  AppendNumber(json, f.furtherLines);
  json += ",\"folded_lines\":[";
  for (std::size_t i = 0; i < f.foldedLines.size(); ++i) {
    json += i == 0 ? "" : ",";
    AppendNumber(json, f.foldedLines[i]);
  }
  json += "],\"other_lines\":";
  AppendNumber(json, f.otherLines);
  json += "}\n";
}

}  // namespace

bool WriteFindings(std::FILE* out, std::string_view file,
                   const std::vector<const Finding*>& findings, OutputFormat format) {
  // The findings of a file in one text, written at once.
  std::string text;
  for (const Finding* finding : findings) {
    if (format == OutputFormat::Json) {
      AppendJsonFinding(text, file, *finding);
    } else {
      text += TextFinding(file, *finding);
    }
  }
  return WriteText(out, text);
}

}  // namespace kaltrovin::check
