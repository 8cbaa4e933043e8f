// Every valid conversion against the C library's snprintf (glibc, "C" locale), over a seeded random
// set of flags, widths, precisions and awkward values; then the same outputs under a German
// locale.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/exact_fixed.h"
#include "format/format.h"

namespace kaltrovin {
namespace {

constexpr int kCaseCount = 200'000;
constexpr int kMaxReportedMismatches = 20;

// One conversion with its argument and what snprintf wrote for it.
struct Case {
  std::string format;
  FormatArg arg;
  std::string text;  // the storage of a text argument
  std::string expected;
};

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(engine_);
  }
  bool Chance(double p) { return std::bernoulli_distribution(p)(engine_); }
  std::uint64_t Bits() { return engine_(); }
  template <typename T, std::size_t N>
  T Pick(const T (&choices)[N]) {
    return choices[Between(0, N - 1)];
  }

 private:
  std::mt19937_64 engine_;
};

double FromBits(std::uint64_t bits) {
  return std::bit_cast<double>(bits);
}

double AwkwardDouble(Random& random) {
  static const double kSpecial[] = {0.0,
                                    -0.0,
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(),
                                    -std::numeric_limits<double>::quiet_NaN(),
                                    DBL_MAX,
                                    -DBL_MAX,
                                    DBL_MIN,
                                    DBL_TRUE_MIN,
                                    -DBL_TRUE_MIN,
                                    0x1p53,
                                    0x1p53 + 2,
                                    0x1p64,
                                    1e15,
                                    1e16,
                                    1e22,
                                    1e23,
                                    9.9995,
                                    0.00099995,
                                    999999.5,
                                    2.675,
                                    0.1,
                                    1.0,
                                    0.5,
                                    1.5};
  switch (random.Between(0, 8)) {
    case 0:
      return random.Pick(kSpecial);
    case 1:  // any double, often not finite
      return FromBits(random.Bits());
    case 2: {  // subnormal, of either sign
      const std::uint64_t fraction = random.Bits() & ((std::uint64_t{1} << 52) - 1);
      return FromBits(fraction | (random.Bits() & (std::uint64_t{1} << 63)));
    }
    case 3:  // a coordinate in mm
      return random.Uniform(12.345, 250.0) * (random.Chance(0.2) ? -1 : 1);
    case 4:  // a coordinate from drill units, scaled and shifted
      return random.Between(-99999, 999999) * 0.0254 + random.Pick({0.0, 5.0, -12.5});
    case 5:  // a radius
      return random.Uniform(0.15, 3.2);
    case 6:  // a short decimal such as 2.675: close to a tie
      return random.Between(-999999, 999999) / std::pow(10.0, random.Between(0, 6));
    case 7:  // an exact tie at some number of decimals
      return random.Between(1, 1 << 20) / std::ldexp(1.0, random.Between(1, 12));
    default:  // near a power of ten, for %g's choice of notation
      return std::pow(10.0, random.Between(-10, 20)) * (1 - random.Between(0, 3) * 5e-7);
  }
}

std::int32_t AwkwardInt(Random& random) {
  static const std::int32_t kSpecial[] = {
      INT_MIN, INT_MAX, 0,      1,     -1,    127, 128, 255, 256,    -128,   -129, 32767,
      32768,   -32768,  -32769, 65535, 65536, 8,   7,   16,  0x7fff, 0xffff, 10};
  switch (random.Between(0, 2)) {
    case 0:
      return random.Pick(kSpecial);
    case 1:
      return static_cast<std::int32_t>(random.Bits());
    default:
      return random.Between(-1000, 1000);
  }
}

std::string AwkwardText(Random& random) {
  std::string text(random.Between(0, 24), ' ');
  for (char& c : text) {
    c = static_cast<char>(random.Between(1, 255));
  }
  return text;
}

std::string Flags(Random& random) {
  std::string flags(random.Between(0, random.Chance(0.1) ? 8 : 3), ' ');
  for (char& c : flags) {
    c = random.Pick({'-', '+', ' ', '#', '0'});
  }
  return flags;
}

std::string Width(Random& random) {
  switch (random.Between(0, 9)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return "";
    case 4:
      return std::to_string(random.Between(100, 999));
    case 5:
      return std::to_string(random.Between(21, 99));
    default:
      return std::to_string(random.Between(1, 20));
  }
}

// The precision, or -1 for none.
int PrecisionValue(Random& random) {
  switch (random.Between(0, 19)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
      return -1;
    case 5:
      return random.Between(61, 999);
    case 6:
    case 7:
      return random.Between(11, 60);
    default:
      return random.Between(0, 10);
  }
}

std::string PrecisionText(Random& random, int precision) {
  if (precision < 0) {
    return "";
  }
  if (precision == 0 && random.Chance(0.3)) {
    return ".";
  }
  return (random.Chance(0.1) ? ".0" : ".") + std::to_string(precision);
}

template <typename... Value>
std::string Snprintf(const std::string& format, Value... value) {
  static std::vector<char> buffer(8192);
  int length = std::snprintf(buffer.data(), buffer.size(), format.c_str(), value...);
  EXPECT_TRUE(length >= 0 && static_cast<std::size_t>(length) < buffer.size()) << format;
  return std::string(buffer.data(), std::clamp<int>(length, 0, buffer.size() - 1));
}

// An integer length modifier as written on 32-bit Windows, its size there, and the host's
// modifier for a value of that size.
struct IntegerLength {
  const char* windows;
  int bits;
  const char* host;
};

std::string IntegerExpected(const std::string& hostFormat, bool isSigned, int bits,
                            std::int32_t value) {
  const std::int64_t wide = value;
  switch (bits) {
    case 8:
      return isSigned ? Snprintf(hostFormat, int{static_cast<std::int8_t>(wide)})
                      : Snprintf(hostFormat, unsigned{static_cast<std::uint8_t>(wide)});
    case 16:
      return isSigned ? Snprintf(hostFormat, int{static_cast<std::int16_t>(wide)})
                      : Snprintf(hostFormat, unsigned{static_cast<std::uint16_t>(wide)});
    case 32:
      return isSigned ? Snprintf(hostFormat, static_cast<int>(wide))
                      : Snprintf(hostFormat, static_cast<unsigned>(wide));
    default:
      return isSigned ? Snprintf(hostFormat, static_cast<long long>(wide))
                      : Snprintf(hostFormat, static_cast<unsigned long long>(wide));
  }
}

Case RandomCase(Random& random) {
  static const IntegerLength kIntegerLengths[] = {
      {"", 32, ""},     {"hh", 8, "hh"}, {"h", 16, "h"}, {"l", 32, ""},
      {"ll", 64, "ll"}, {"j", 64, "ll"}, {"z", 32, ""},  {"t", 32, ""},
  };
  // A fifth of the conversions have neither flags nor width, as the lines of a real profile
  // do, and the engine takes its shortest way for them.
  std::string head = "%";
  if (random.Chance(0.8)) {
    head += Flags(random);
    head += Width(random);
  }
  int precision = PrecisionValue(random);
  Case c;
  switch (random.Between(0, 19)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {
      const char type = random.Pick({'d', 'i', 'o', 'u', 'x', 'X'});
      const IntegerLength length = random.Pick(kIntegerLengths);
      const std::string spec = head + PrecisionText(random, precision);
      c.format = spec + length.windows + type;
      c.arg = FormatArg::Int(AwkwardInt(random));
      c.expected = IntegerExpected(spec + length.host + type, type == 'd' || type == 'i',
                                   length.bits, c.arg.intValue);
      break;
    }
    case 7:
      c.format = head + PrecisionText(random, precision) + "c";
      c.arg = FormatArg::Int(AwkwardInt(random));
      c.expected = Snprintf(c.format, c.arg.intValue);
      break;
    case 8:
    case 9:
      c.format = head + PrecisionText(random, precision) + "s";
      c.text = AwkwardText(random);
      c.arg = FormatArg::Text({});  // pointed at c.text once the case has its place
      c.expected = Snprintf(c.format, c.text.c_str());
      break;
    default: {
      const char type = random.Pick({'f', 'f', 'f', 'F', 'e', 'E', 'g', 'G', 'a', 'A'});
      const double value = AwkwardDouble(random);
      // Ties of n / 2^k sit at k - 1 decimals; aim at them now and then.
      if (type == 'f' && random.Chance(0.2)) {
        precision = random.Between(0, 12);
      }
      const std::string spec = head + PrecisionText(random, precision);
      // L is the 64-bit long double of 32-bit Windows: on this host that is a plain double.
      const char* length = random.Pick({"", "l", "L"});
      c.format = spec + length + type;
      c.arg = FormatArg::Double(value);
      c.expected = Snprintf(spec + (length[0] == 'l' ? "l" : "") + type, value);
      break;
    }
  }
  return c;
}

// The cases with what snprintf writes for them in the "C" locale, which the program starts in.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = [] {
    Random random(20260317);
    std::vector<Case> all;
    all.reserve(kCaseCount);
    for (int i = 0; i < kCaseCount; ++i) {
      all.push_back(RandomCase(random));
    }
    for (Case& c : all) {
      if (c.arg.type == ArgType::Text) {
        c.arg = FormatArg::Text(c.text);
      }
    }
    return all;
  }();
  return cases;
}

std::span<const ArgType> SignatureFor(ArgType type) {
  switch (type) {
    case ArgType::Int:
      return kToolSignature;  // int first
    case ArgType::Double:
      return kLineSignature;  // double first
    default:
      return kHeadSignature;  // text first
  }
}

std::string Describe(const Case& c) {
  char value[64];
  std::snprintf(value, sizeof value, "%d / %a", c.arg.intValue, c.arg.doubleValue);
  return ::testing::PrintToString(c.format) + " of " + value + " / " +
         ::testing::PrintToString(c.text);
}

// Formats every case with the engine and reports where it differs from the expected text.
void ExpectEngineMatchesSnprintf() {
  int mismatches = 0;
  std::string out;
  for (const Case& c : Cases()) {
    out.clear();
    const FormatArg args[] = {c.arg, FormatArg::Int(0), FormatArg::Int(0)};
    CompiledFormat(c.format, SignatureFor(c.arg.type)).AppendTo(out, args);
    if (out != c.expected && ++mismatches <= kMaxReportedMismatches) {
      ADD_FAILURE() << Describe(c) << "\n  engine:   " << ::testing::PrintToString(out)
                    << "\n  snprintf: " << ::testing::PrintToString(c.expected);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << Cases().size() << " conversions";
}

TEST(FormatDifferentialTest, MatchesSnprintfForEveryValidConversion) {
  ExpectEngineMatchesSnprintf();
}

// Switches the process to a German locale, whose decimal separator is a comma, and back to "C".
class GermanLocale {
 public:
  GermanLocale() : active_(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {}
  ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
  bool active() const { return active_; }

 private:
  bool active_;
};

TEST(FormatDifferentialTest, WritesTheSameUnderAGermanLocale) {
  Cases();  // the expected texts come from the "C" locale
  GermanLocale german;
  ASSERT_TRUE(german.active()) << "the locale de_DE.UTF-8 is missing: scripts/test generates it";
  ASSERT_EQ(Snprintf("%.1f", 2.5), "2,5") << "the locale does not reach the C library";
  ExpectEngineMatchesSnprintf();
}

// Whole lines: literal text, "%%" and one valid conversion per argument used, against snprintf
// of the same line. Only sizes that the host's snprintf reads from an int here, so that the
// line can go to snprintf as it is.
struct LineConversion {
  std::string engine;
  std::string host;
};

LineConversion RandomLineConversion(Random& random, ArgType type) {
  std::string head = "%";
  head += Flags(random);
  head += Width(random);
  head += PrecisionText(random, PrecisionValue(random));
  switch (type) {
    case ArgType::Int: {
      if (random.Chance(0.2)) {
        return {head + "c", head + "c"};
      }
      const char type = random.Pick({'d', 'i', 'o', 'u', 'x', 'X'});
      const char* length = random.Pick({"", "hh", "h", "l", "z", "t"});
      const std::string host = length[0] == 'h' ? length : "";
      return {head + length + type, head + host + type};
    }
    case ArgType::Double: {
      const char type = random.Pick({'f', 'F', 'e', 'E', 'g', 'G', 'a', 'A'});
      const char* length = random.Pick({"", "l", "L"});
      return {head + length + type, head + (length[0] == 'l' ? "l" : "") + type};
    }
    default:
      return {head + "s", head + "s"};
  }
}

// Text between conversions: any bytes but zero, with a "%" only in "%%".
std::string RandomLiteral(Random& random) {
  std::string literal;
  for (int i = random.Between(0, 4); i > 0; --i) {
    std::string piece = AwkwardText(random).substr(0, 3);
    std::replace(piece.begin(), piece.end(), '%', '_');
    literal += random.Chance(0.2) ? "%%" : piece;
  }
  return literal;
}

TEST(FormatDifferentialTest, MatchesSnprintfForWholeLines) {
  Random random(99);
  int mismatches = 0;
  for (int i = 0; i < kCaseCount / 4; ++i) {
    const ArgType kind = random.Pick({ArgType::Int, ArgType::Double, ArgType::Text});
    const std::span<const ArgType> signature = SignatureFor(kind);
    const std::string texts[] = {AwkwardText(random), AwkwardText(random)};
    std::vector<FormatArg> args;
    for (ArgType type : signature) {
      args.push_back(type == ArgType::Int      ? FormatArg::Int(AwkwardInt(random))
                     : type == ArgType::Double ? FormatArg::Double(AwkwardDouble(random))
                                               : FormatArg::Text(texts[args.size()]));
    }
    std::string engineFormat = RandomLiteral(random);
    std::string hostFormat = engineFormat;
    const std::size_t used = random.Between(0, signature.size());
    for (std::size_t a = 0; a < used; ++a) {
      const LineConversion conversion = RandomLineConversion(random, signature[a]);
      const std::string literal = RandomLiteral(random);
      engineFormat += conversion.engine + literal;
      hostFormat += conversion.host + literal;
    }

    std::string expected;
    if (signature.data() == kToolSignature) {
      expected = Snprintf(hostFormat, args[0].intValue, args[1].doubleValue, args[2].intValue);
    } else if (signature.data() == kLineSignature) {
      expected = Snprintf(hostFormat, args[0].doubleValue, args[1].doubleValue, args[2].intValue);
    } else {
      expected = Snprintf(hostFormat, texts[0].c_str(), texts[1].c_str());
    }
    std::string out;
    CompiledFormat(engineFormat, signature).AppendTo(out, args);
    if (out != expected && ++mismatches <= kMaxReportedMismatches) {
      ADD_FAILURE() << ::testing::PrintToString(engineFormat)
                    << "\n  engine:   " << ::testing::PrintToString(out)
                    << "\n  snprintf: " << ::testing::PrintToString(expected);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Texts of conversion parts in any order, valid or not, with awkward arguments: no text may
// make the engine write past the room it reserves for a line (it asserts that in builds with
// assertions) or touch memory it was not given (the sanitizer build watches that). Compiled
// and applied twice, a text gives the same bytes.
TEST(FormatDifferentialTest, AnyTextKeepsToItsRoom) {
  static const char* const kParts[] = {
      "%", "%", "%",  "-", "+", " ", "#", "0", "7", "99", "999", "1000", "99999999999", ".",
      "*", "h", "hh", "l", "L", "j", "z", "t", "d", "i",  "o",   "u",    "x",           "X",
      "c", "s", "f",  "F", "e", "E", "g", "G", "a", "A",  "n",   "p",    "%%",          "\xff"};
  Random random(5);
  for (int i = 0; i < kCaseCount / 4; ++i) {
    std::string text;
    for (int n = random.Between(0, 40); n > 0; --n) {
      text += random.Pick(kParts);
    }
    const ArgType kind = random.Pick({ArgType::Int, ArgType::Double, ArgType::Text});
    const std::span<const ArgType> signature = SignatureFor(kind);
    const std::string longText(random.Between(0, 2000), 'w');
    std::vector<FormatArg> args;
    for (ArgType type : signature) {
      args.push_back(type == ArgType::Int      ? FormatArg::Int(AwkwardInt(random))
                     : type == ArgType::Double ? FormatArg::Double(AwkwardDouble(random))
                                               : FormatArg::Text(longText));
    }
    std::string first;
    std::string second = "already here";
    CompiledFormat(text, signature).AppendTo(first, args);
    CompiledFormat(text, signature).AppendTo(second, args);
    ASSERT_EQ("already here" + first, second) << ::testing::PrintToString(text);
  }
}

// The integer path of fixed notation gives what std::to_chars gives, wherever it applies; it
// applies to every coordinate and radius with up to four decimals.
TEST(ExactFixedTest, AgreesWithToChars) {
  Random random(7);
  int taken = 0;
  for (int i = 0; i < kCaseCount; ++i) {
    const double value =
        std::fabs(random.Chance(0.5) ? AwkwardDouble(random) : random.Uniform(0.0, 1000.0));
    const int precision = random.Between(0, 30);
    if (!std::isfinite(value)) {
      continue;
    }
    char fast[kExactFixedCapacity];
    char* fastEnd = ExactFixed(fast, value, precision);
    if (fastEnd == nullptr) {
      EXPECT_FALSE(value <= 1000.0 && value >= 0.001 && precision <= 4) << value;
      continue;
    }
    ++taken;
    char general[400];
    char* generalEnd =
        std::to_chars(general, std::end(general), value, std::chars_format::fixed, precision).ptr;
    ASSERT_EQ(std::string_view(fast, fastEnd - fast),
              std::string_view(general, generalEnd - general))
        << std::hexfloat << value << " with " << precision << " decimals";
  }
  EXPECT_GT(taken, kCaseCount / 8);
}

}  // namespace
}  // namespace kaltrovin
