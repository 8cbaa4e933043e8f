// Fixed notation with few decimals in 64-bit integer arithmetic: the hot path of the coordinate
// and tool lines, much cheaper than the general conversion and exact by construction.
#pragma once

#include "format/field_writers.h"

namespace kaltrovin {

// The most decimals ExactFixed takes: 10^19 is the largest power of ten below 2^64.
inline constexpr int kMaxExactFixedPrecision = 19;

// The room ExactFixed needs: it writes at most 21 characters, and may write one more behind them.
inline constexpr int kExactFixedCapacity = 40;

// Writes the non-negative finite value with precision digits after the point (no point for 0),
// correctly rounded, ties to even: the characters std::to_chars writes for it in fixed notation.
// Returns the end; or nullptr, having written nothing, where the precision is above
// kMaxExactFixedPrecision or the exact value times 10^precision does not fit in 64 bits, and the
// caller takes the general path.
char* ExactFixed(char* first, double value, int precision);

// f and F with no flags, no width and at most kMaxExactFixedPrecision decimals, written as
// WriteFloating writes them: through ExactFixed where it applies.
char* WriteFixed(char* first, const ConversionSpec& conversion, const FormatArg& arg);

}  // namespace kaltrovin
