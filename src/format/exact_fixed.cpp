#include "format/exact_fixed.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "text/digits.h"

namespace kaltrovin {
namespace {

constexpr std::array<std::uint64_t, kMaxExactFixedPrecision + 1> PowersOf(std::uint64_t base) {
  std::array<std::uint64_t, kMaxExactFixedPrecision + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= base;
  }
  return powers;
}

constexpr std::uint64_t kMaxUnits = std::numeric_limits<std::uint64_t>::max();

constexpr std::array<std::uint64_t, kMaxExactFixedPrecision + 1> kPowersOfFive = PowersOf(5);

// The largest significand that can be multiplied by 5^precision in 64 bits; a table, as a
// division costs more than the rest of the conversion.
constexpr std::array<std::uint64_t, kMaxExactFixedPrecision + 1> kMaxSignificands = [] {
  std::array<std::uint64_t, kMaxExactFixedPrecision + 1> limits{};
  for (int p = 0; p <= kMaxExactFixedPrecision; ++p) {
    limits[p] = kMaxUnits / kPowersOfFive[p];
  }
  return limits;
}();

// value = significand * 2^exponent.
struct BinaryValue {
  std::uint64_t significand;
  int exponent;
};

// For a non-negative finite value.
BinaryValue Decompose(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const int biased = static_cast<int>(bits >> 52);
  return biased == 0 ? BinaryValue{fraction, -1074}
                     : BinaryValue{fraction | std::uint64_t{1} << 52, biased - 1075};
}

// The steps of WriteFixed below are declared inline, and so inlined into it, the writer of every
// coordinate: as plain functions they were measured at 811 instead of 789 instructions per line.

// value * 10^precision rounded to an integer, ties to even, where every step fits in 64 bits;
// false otherwise.
inline bool ScaledUnits(double value, int precision, std::uint64_t& units) {
  const BinaryValue v = Decompose(value);
  if (v.significand > kMaxSignificands[precision]) {
    return false;
  }
  // value * 10^precision = significand * 5^precision * 2^(exponent + precision), exactly.
  const std::uint64_t scaled = v.significand * kPowersOfFive[precision];
  const int shift = -(v.exponent + precision);
  if (shift <= 0) {
    // A whole number of units.
    if (-shift > 63 || scaled > kMaxUnits >> -shift) {
      return false;
    }
    units = scaled << -shift;
    return true;
  }
  if (shift >= 64) {
    // Less than one unit, zero included: it rounds up only above the half, which needs 64.
    units = shift == 64 && scaled > std::uint64_t{1} << 63 ? 1 : 0;
    return true;
  }
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const std::uint64_t rest = scaled & ((half << 1) - 1);
  units = scaled >> shift;
  // Rounds up above the half, and at the half to even; in arithmetic rather than a branch on a
  // rest that is as good as random from line to line.
  units += static_cast<std::uint64_t>(rest > half) |
           (static_cast<std::uint64_t>(rest == half) & units & 1);
  return true;
}

// The number of decimal digits of value, at least 1; without a loop or a branch on a length that
// changes from line to line.
int DigitCount(std::uint64_t value) {
  // value | 1 has the digits of value, and one for 0.
  value |= 1;
  const int bits = 64 - std::countl_zero(value);
  const int guess = (bits * 1233) >> 12;  // 1233 / 4096 is just below log10(2)
  // One more where value >= 10^guess: then the difference wraps around and sets the top bit.
  return guess + static_cast<int>((kPowersOfTen[guess] - 1 - value) >> 63);
}

constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes value as count digits that end at last, with leading zeros; value has at most count
// digits. Two at a time, straight into place: a copy from a scratch block would read back bytes
// just stored, which stalls the processor. The digit counts change from line to line, so the
// digit left for an odd count is placed without a branch: for an even count it is a 0 written at
// last, where the caller writes next.
template <typename Unsigned>
inline void WriteDigits(char* last, Unsigned value, int count) {
  char* pair = last;
  for (int pairs = count / 2; pairs > 0; --pairs) {
    pair -= 2;
    std::memcpy(pair, &kDigitPairs[2 * (value % 100)], 2);
    value /= 100;
  }
  char* single = count % 2 != 0 ? pair - 1 : last;
  *single = static_cast<char>('0' + value);
}

// Writes the whole part, and the point and precision digits of the fraction where precision is
// above 0; returns the end.
template <typename Unsigned>
inline char* WriteParts(char* first, Unsigned whole, Unsigned fraction, int precision) {
  char* last = first + DigitCount(whole);
  WriteDigits(last, whole, static_cast<int>(last - first));
  if (precision > 0) {
    *last = '.';
    last += 1 + precision;
    WriteDigits(last, fraction, precision);
  }
  return last;
}

// ExactFixed, inlined into WriteFixed, which so makes no call.
inline char* FixedDigits(char* first, double value, int precision) {
  std::uint64_t units;
  if (precision > kMaxExactFixedPrecision || !ScaledUnits(value, precision, units)) {
    return nullptr;
  }
  // units = whole * 10^precision + fraction. The whole part is the truncated value, or one more
  // where the rounding carries into it; so no division is needed.
  const std::uint64_t scale = kPowersOfTen[precision];
  std::uint64_t whole = static_cast<std::uint64_t>(value);
  std::uint64_t fraction = units - whole * scale;
  if (fraction >= scale) {
    ++whole;
    fraction -= scale;
  }
  // In 32 bits where both parts fit, as coordinates do: dividing by 100 is cheaper there.
  if (whole <= std::numeric_limits<std::uint32_t>::max() && precision <= 9) {
    return WriteParts(first, static_cast<std::uint32_t>(whole),
                      static_cast<std::uint32_t>(fraction), precision);
  }
  return WriteParts(first, whole, fraction, precision);
}

}  // namespace

char* ExactFixed(char* first, double value, int precision) {
  return FixedDigits(first, value, precision);
}

char* WriteFixed(char* first, const ConversionSpec& conversion, const FormatArg& arg) {
  const double value = arg.doubleValue;
  const int precision = conversion.precision < 0 ? kDefaultPrecision : conversion.precision;
  if (std::isfinite(value)) {
    // The sign is written in any case, and the digits over it where there is none: the signs of
    // coordinates change from line to line.
    *first = '-';
    if (char* last = FixedDigits(first + std::signbit(value), std::fabs(value), precision)) {
      return last;
    }
  }
  return WriteFloating(first, conversion, arg);
}

}  // namespace kaltrovin
