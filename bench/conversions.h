// The three conversions that the benchmarks compare, on one generated input.
#pragma once

#include <string>

#include "bench/drill_generator.h"

namespace kaltrovin::bench {

// copy: (a) the stdio line copy; stdio: (b) the obvious stdio conversion; run: the whole Run.
enum class Kind { Copy, Stdio, Run };
inline constexpr Kind kKinds[] = {Kind::Copy, Kind::Stdio, Kind::Run};

const char* KindName(Kind kind);

// Converts the drill file of files (with its tool table and the profile for flavour) into target.
// Never inlined: callgrind counts the instructions of this call, with link-time optimisation too.
[[gnu::noinline]] void Convert(Kind kind, const DrillFiles& files, Flavour flavour,
                               const std::string& target);

}  // namespace kaltrovin::bench
