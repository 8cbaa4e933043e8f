// Decimal digits: the one test for a digit, and the powers of ten that fit in 64 bits.
#pragma once

#include <array>
#include <cstdint>

namespace kaltrovin {

inline constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// 10^0 to 10^19: every integer of up to 19 decimal digits fits in 64 bits.
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

}  // namespace kaltrovin
