// Drill files more than one test suite reads.
#pragma once

namespace kaltrovin::test {

// A board whose drill file states every part of its reading (units, zeros, digit format, tool
// sizes): two tools, three holes, nothing inferred.
inline constexpr char kStatedInchBoard[] =
    "M48\n"
    ";FILE_FORMAT=2:4\n"
    "INCH,TZ\n"
    "T1C0.0320\n"
    "T2C0.0400\n"
    "%\n"
    "T1\n"
    "X10000Y20000\n"
    "X12500\n"
    "T2\n"
    "X15000Y22500\n"
    "M30\n";

}  // namespace kaltrovin::test
