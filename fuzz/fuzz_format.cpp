// A format text and its argument values through the format engine, against glibc's snprintf.
// The input's first line names the argument list and gives its values; the rest is the format:
//   line X Y C   (double, double, int)      e.g. "line 1.5 -0x1p-1074 10"
//   tool N R C   (int, double, int)
//   head A B     (text, text)
// Numbers are read with strtod and strtoll, so "nan", "-0", "inf" and hex floats all reach the
// engine. The expected text is built here from the rules of the notation: every valid conversion
// as snprintf writes it, every invalid one as its own text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "format/format.h"
#include "text/digits.h"

namespace kaltrovin::fuzz {
namespace {

constexpr int kMaxWidth = 999;  // a width or precision above this makes a conversion invalid

enum class Length { None, hh, h, l, ll, L, j, z, t };

struct Conversion {
  std::string_view text;     // from "%" to the conversion character, or to the end if cut off
  std::size_t lengthAt = 0;  // where the length modifier starts in text
  Length length = Length::None;
  int width = 0;
  int precision = 0;
  bool star = false;
  bool cutOff = false;
  char type = 0;
};

// Digits at text[at], held at kMaxWidth + 1 so that any longer number stays invalid.
int ReadNumber(std::string_view text, std::size_t& at) {
  int value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    value = std::min(value * 10 + (text[at] - '0'), kMaxWidth + 1);
  }
  return value;
}

// Width or precision: digits or a star.
int ReadWidth(std::string_view text, std::size_t& at, bool& star) {
  if (at < text.size() && text[at] == '*') {
    star = true;
    ++at;
    return 0;
  }
  return ReadNumber(text, at);
}

Length ReadLength(std::string_view text, std::size_t& at) {
  struct Modifier {
    std::string_view text;
    Length length;
  };
  static constexpr Modifier kModifiers[] = {
      {"hh", Length::hh}, {"h", Length::h}, {"ll", Length::ll}, {"l", Length::l},
      {"L", Length::L},   {"j", Length::j}, {"z", Length::z},   {"t", Length::t},
  };
  for (const Modifier& m : kModifiers) {
    if (text.substr(at).starts_with(m.text)) {
      at += m.text.size();
      return m.length;
    }
  }
  return Length::None;
}

// The conversion at the start of text, which begins with "%": flags, width, precision, length
// modifier and one conversion character.
Conversion ParseConversion(std::string_view text) {
  Conversion c;
  std::size_t at = 1;
  while (at < text.size() && std::string_view("-+ #0").find(text[at]) != std::string_view::npos) {
    ++at;
  }
  c.width = ReadWidth(text, at, c.star);
  if (at < text.size() && text[at] == '.') {
    ++at;
    c.precision = ReadWidth(text, at, c.star);
  }
  c.lengthAt = at;
  c.length = ReadLength(text, at);
  c.cutOff = at == text.size();
  c.type = c.cutOff ? 0 : text[at++];
  c.text = text.substr(0, at);
  return c;
}

bool OneOf(char c, std::string_view set) {
  return c != 0 && set.find(c) != std::string_view::npos;
}

bool Fits(const Conversion& c, ArgType type) {
  switch (type) {
    case ArgType::Int:
      return (OneOf(c.type, "diouxX") && c.length != Length::L) ||
             (c.type == 'c' && c.length == Length::None);
    case ArgType::Double:
      return OneOf(c.type, "fFeEgGaA") &&
             (c.length == Length::None || c.length == Length::l || c.length == Length::L);
    case ArgType::Text:
      return c.type == 's' && c.length == Length::None;
  }
  return false;
}

bool Valid(const Conversion& c, ArgType type) {
  return !c.star && c.width <= kMaxWidth && c.precision <= kMaxWidth && Fits(c, type);
}

template <typename Value>
void AppendPrintf(std::string& out, const std::string& format, Value value) {
  int n = std::snprintf(nullptr, 0, format.c_str(), value);
  std::vector<char> text(static_cast<std::size_t>(n) + 1);
  std::snprintf(text.data(), text.size(), format.c_str(), value);
  out.append(text.data(), static_cast<std::size_t>(n));
}

// A valid conversion as glibc writes it, with the integer sizes of the 32-bit Windows platform:
// hh 8 bits, h 16, none, l, z and t 32, ll and j 64. Doubles ignore l and L.
void AppendValid(std::string& out, const Conversion& c, const FormatArg& arg) {
  std::string format(c.text.substr(0, c.lengthAt));
  switch (arg.type) {
    case ArgType::Text:
      return AppendPrintf(out, format + 's', std::string(arg.textValue).c_str());
    case ArgType::Double:
      return AppendPrintf(out, format + c.type, arg.doubleValue);
    case ArgType::Int:
      break;
  }
  bool isSigned = OneOf(c.type, "dic");
  std::int32_t v = arg.intValue;
  switch (c.length) {
    case Length::hh:
      return AppendPrintf(out, format + "hh" + c.type, v);
    case Length::h:
      return AppendPrintf(out, format + "h" + c.type, v);
    case Length::ll:
    case Length::j:
      return isSigned ? AppendPrintf(out, format + "ll" + c.type, static_cast<long long>(v))
                      : AppendPrintf(out, format + "ll" + c.type,
                                     static_cast<unsigned long long>(static_cast<long long>(v)));
    default:
      return isSigned ? AppendPrintf(out, format + c.type, v)
                      : AppendPrintf(out, format + c.type, static_cast<std::uint32_t>(v));
  }
}

std::string Expected(std::string_view format, const std::vector<FormatArg>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    Conversion c = ParseConversion(format.substr(i));
    i += c.text.size();
    if (c.type == '%') {
      out += '%';
    } else if (c.cutOff || next == args.size()) {
      out.append(c.text);
    } else if (const FormatArg& arg = args[next++]; Valid(c, arg.type)) {
      AppendValid(out, c, arg);
    } else {
      out.append(c.text);
    }
  }
  return out;
}

struct Case {
  std::span<const ArgType> signature;
  std::vector<std::string> words;  // the values as written in the input
  std::string_view format;
};

Case ReadCase(std::string_view input) {
  std::size_t lf = input.find('\n');
  std::string_view head = input.substr(0, lf);
  Case c;
  c.format = lf == std::string_view::npos ? std::string_view() : input.substr(lf + 1);
  // A format is a zero-terminated text: the profile reader never gives more.
  c.format = c.format.substr(0, c.format.find('\0'));
  std::string word;
  for (char ch : head) {
    if (ch == ' ') {
      c.words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  c.words.push_back(word);
  c.signature = c.words[0] == "head"   ? std::span<const ArgType>(kHeadSignature)
                : c.words[0] == "tool" ? std::span<const ArgType>(kToolSignature)
                                       : std::span<const ArgType>(kLineSignature);
  c.words.erase(c.words.begin());
  c.words.resize(c.signature.size());
  return c;
}

FormatArg ArgFrom(ArgType type, const std::string& word) {
  switch (type) {
    case ArgType::Int:
      return FormatArg::Int(static_cast<std::int32_t>(std::strtoll(word.c_str(), nullptr, 0)));
    case ArgType::Double:
      return FormatArg::Double(std::strtod(word.c_str(), nullptr));
    case ArgType::Text:
      break;
  }
  // A text argument is a zero-terminated name.
  return FormatArg::Text(std::string_view(word).substr(0, word.find('\0')));
}

// Bytes as C string literal text, for the report of a difference.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += c >= 0x20 && c < 0x7F && c != '\\' ? std::string(1, static_cast<char>(c)) : hex;
  }
  return out;
}

}  // namespace
}  // namespace kaltrovin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaltrovin;
  using namespace kaltrovin::fuzz;
  const Case c = ReadCase({reinterpret_cast<const char*>(data), size});
  std::vector<FormatArg> args;
  for (std::size_t i = 0; i < c.signature.size(); ++i) {
    args.push_back(ArgFrom(c.signature[i], c.words[i]));
  }
  const std::string expected = Expected(c.format, args);
  const CompiledFormat format(c.format, c.signature);
  // Compiled once, applied many times, always appending.
  std::string out = "(";
  format.AppendTo(out, args);
  format.AppendTo(out, args);
  if (out != "(" + expected + expected) {
    std::fprintf(stderr, "format \"%s\"\nexpected \"%s\" twice\n     got \"%s\"\n",
                 Escaped(c.format).c_str(), Escaped(expected).c_str(),
                 Escaped(std::string_view(out).substr(1)).c_str());
    __builtin_trap();
  }
  return 0;
}
