/*
 * Checks that a printf-like text, compiled for one list of argument types, writes the expected
 * bytes for given values. For the table rows, a helper builds a signature with matching values,
 * Apply compiles the text for that signature and appends to an empty string, and one parameterized
 * test compares the result with the row's expected text. Three plain tests at the end use
 * CompiledFormat directly for what a single application cannot show: text already in the buffer,
 * repeated use, and a copy that outlives its source. Signature and values have to agree position
 * by position, because a conversion is judged by the type of the argument it meets.
 */
#include "format/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace kaltrovin {
namespace {

using namespace std::string_literals;

constexpr double kInf = std::numeric_limits<double>::infinity();
// The sign of a NaN is part of the output: "%E" of kNan gives "NAN", while "%g" of -kNan gives
// "-nan", because negation flips the sign bit even here.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// One of the three argument lists with its values.
struct Arguments {
  // A view that owns no types; the helpers below point it at the signature constants, so copying a
  // case copies no type list.
  std::span<const ArgType> signature;
  // Same order and types as the signature. The text values in the tables come from string
  // literals, whose characters live as long as the program, so a stored case cannot outlast them.
  std::vector<FormatArg> values;
};

// Two texts. The default version shows up in the expected strings: "%s (%s)" with "a.drl" gives
// "a.drl (20.0)".
Arguments Head(std::string_view drillFile, std::string_view version = "20.0") {
  return {kHeadSignature, {FormatArg::Text(drillFile), FormatArg::Text(version)}};
}

// Int, double, int. The last value is fixed at 10, which "%c" writes as a line feed and "%d" as
// "10". With toolNo 1, "%d%d%d%d" therefore gives "1%d10%d": the second conversion meets the
// double and stays as text but uses it up, the third takes the 10, and the fourth finds nothing
// left.
Arguments Tool(std::int32_t toolNo, double radius = 0.5) {
  return {kToolSignature, {FormatArg::Int(toolNo), FormatArg::Double(radius), FormatArg::Int(10)}};
}

// Two doubles and the same closing 10, so a "%d" fits only in third place: "%d %.1f" with 1.5 and
// 2.5 gives "%d 2.5".
Arguments Line(double x, double y = 0) {
  return {kLineSignature, {FormatArg::Double(x), FormatArg::Double(y), FormatArg::Int(10)}};
}

// Compiles anew on each call, so no case can depend on the one before it. AppendTo gets the values
// that belong to the signature used for compiling; mixing two argument lists here would make the
// verdicts on the conversions meaningless.
std::string Apply(std::string_view format, const Arguments& args) {
  std::string out;
  CompiledFormat(format, args.signature).AppendTo(out, args.values);
  return out;
}

// One table row. The strings are std::string rather than character pointers because zero bytes
// matter on both sides: the format "ab\0%d"s must reach the compiler of the format whole to show
// that the text ends at the zero, and "%c|" with 0 must yield a zero byte followed by "|".
struct FormatCase {
  std::string format;
  Arguments args;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase. PrintToString quotes and escapes the strings, which keeps line feeds, zero bytes and
// bytes above 0x7F readable in a failure message.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.format) << " -> " << ::testing::PrintToString(c.expected);
}

// Holds no state; it exists so that several tables, one for each group of rules, can feed the same
// test body. A new group needs only another instantiation with its own prefix.
class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, WritesExpectedText) {
  EXPECT_EQ(Apply(GetParam().format, GetParam().args), GetParam().expected);
}

// A conversion is formatted only where it fits the argument it takes; any other is written as it
// stands and still takes its argument.
INSTANTIATE_TEST_SUITE_P(Validity, FormatTest,
                         ::testing::ValuesIn(std::vector<FormatCase>{
                             {"T%s R%.3f%c", Tool(3, 0.4), "T%s R0.400\n"},
                             {"%s%s%n", Head("a.drl"), "a.drl20.0%n"},
                             {"%d %.1f", Line(1.5, 2.5), "%d 2.5"},
                             {"%f|%d", Tool(3), "%f|%d"},
                             {"%s", Tool(3), "%s"},
                             {"%c%d", Head("a.drl"), "%c%d"},
                             {"%lf %Lf", Line(1.5, 2.5), "1.500000 2.500000"},
                             {"%llf|%hf|%d", Line(1.5, 2.5), "%llf|%hf|10"},
                             {"%lc|%.1f", Tool(65), "%lc|0.5"},
                             {"%ls|%Ls", Head("a.drl"), "%ls|%Ls"},
                             {"%Ld|%.1f", Tool(3), "%Ld|0.5"},
                             {"%*d|%.2f", Tool(3), "%*d|0.50"},
                             {"%.*f|%.1f", Line(1.5, 2.5), "%.*f|2.5"},
                             {"%1000d|%.1f", Tool(3), "%1000d|0.5"},
                             {"%999d", Tool(3), std::string(998, ' ') + "3"},
                             {"%.1000f|%.1f", Line(1.5, 2.5), "%.1000f|2.5"},
                             {"%99999999999999999999d|%.1f", Tool(3), "%99999999999999999999d|0.5"},
                             {"%.99999999999999999999f|%.1f", Line(1.5, 2.5),
                              "%.99999999999999999999f|2.5"},
                             {"%q%.1f", Tool(3), "%q0.5"},
                             {"%n%p%m%d", Tool(3), "%n%p%m%d"},
                             {"%'d|%.1f", Tool(3), "%'d|0.5"},
                         }));

// The text around conversions is written unchanged, whatever the argument list.
INSTANTIATE_TEST_SUITE_P(PassThrough, FormatTest,
                         ::testing::ValuesIn(std::vector<FormatCase>{
                             {"", Tool(3), ""},
                             {"Formatangabe fehlt!", Line(1, 2), "Formatangabe fehlt!"},
                             {"T%d|", Tool(3), "T3|"},
                             {"\xe4\xf6\xfc %d \\n", Tool(3), "\xe4\xf6\xfc 3 \\n"},
                             {"ab\0%d"s, Tool(3), "ab"},
                         }));

// Conversions take the arguments in order; one with no argument left is written as it stands.
INSTANTIATE_TEST_SUITE_P(ArgumentSlots, FormatTest,
                         ::testing::ValuesIn(std::vector<FormatCase>{
                             {"%d%d%d%d", Tool(1), "1%d10%d"},
                             {"%d", Tool(7, 1.25), "7"},
                             {"%.2f", Line(1.5, 2.5), "1.50"},
                             {"%3$d %d", Tool(3), "%3$d %d"},
                             {"%s%s%s%s", Head("a", "b"), "ab%s%s"},
                             {"%.1f %.1f %d %d", Line(1.5, 2.5), "1.5 2.5 10 %d"},
                         }));

// "%" as the conversion character writes one "%" and takes no argument; a conversion cut off by
// the end of the text is written as it stands.
INSTANTIATE_TEST_SUITE_P(Percent, FormatTest,
                         ::testing::ValuesIn(std::vector<FormatCase>{
                             {"%%", Tool(3), "%"},
                             {"100%%%d", Tool(3), "100%3"},
                             {"%5%%d", Tool(3), "%3"},
                             {"%-05.3l%%d", Tool(3), "%3"},
                             {"%*%%d", Tool(3), "%3"},
                             {"%", Tool(3), "%"},
                             {"T%d%", Tool(3), "T3%"},
                             {"%-", Tool(3), "%-"},
                             {"%5", Tool(3), "%5"},
                             {"%.", Tool(3), "%."},
                             {"%l", Tool(3), "%l"},
                             {"%hh", Tool(3), "%hh"},
                             {"%.*", Tool(3), "%.*"},
                             {"%#0-+ 12.4ll", Tool(3), "%#0-+ 12.4ll"},
                         }));

// The int argument takes the size its length modifier has on 32-bit Windows: hh 8 bits, h 16,
// none l z t 32, ll j 64; signed for d i, unsigned for o u x X.
INSTANTIATE_TEST_SUITE_P(IntegerSizes, FormatTest,
                         ::testing::ValuesIn(std::vector<FormatCase>{
                             {"%lu", Tool(-1), "4294967295"},
                             {"%u", Tool(-1), "4294967295"},
                             {"%zu", Tool(-1), "4294967295"},
                             {"%tu", Tool(-1), "4294967295"},
                             {"%llu", Tool(-1), "18446744073709551615"},
                             {"%ju", Tool(-1), "18446744073709551615"},
                             {"%hu", Tool(-1), "65535"},
                             {"%hhu", Tool(-1), "255"},
                             {"%hd", Tool(70000), "4464"},
                             {"%hd", Tool(40000), "-25536"},
                             {"%hhd", Tool(200), "-56"},
                             {"%hhi", Tool(-129), "127"},
                             {"%hhx", Tool(0x1234), "34"},
                             {"%d", Tool(INT_MIN), "-2147483648"},
                             {"%lld", Tool(INT_MIN), "-2147483648"},
                             {"%llx", Tool(-1), "ffffffffffffffff"},
                             {"%lX", Tool(-1), "FFFFFFFF"},
                             {"%lo", Tool(-1), "37777777777"},
                             {"%zd|%jd", Tool(-5), "-5|%jd"},
                         }));

// Flags interact, and the rows fix which one wins. "+" beats the space, and neither touches
// unsigned conversions. "0" gives way to "-" and to a precision: "%05.3d" of 7 is "  007". "#"
// with "o" adds a zero only if the digits do not already start with one: 8 is octal 10, which
// precision 3 makes "010", so nothing is added, but 64 is octal 100 and becomes "0100". Zero with
// precision 0 has no digits, yet keeps a "+" and, under "%#.0o", its single "0".
INSTANTIATE_TEST_SUITE_P(IntegerFlags, FormatTest,
                         ::testing::ValuesIn(std::vector<FormatCase>{
                             {"%+d", Tool(3), "+3"},
                             {"% d", Tool(3), " 3"},
                             {"%+ d", Tool(3), "+3"},
                             {"%+u", Tool(3), "3"},
                             {"% x", Tool(255), "ff"},
                             {"%#o", Tool(8), "010"},
                             {"%#o", Tool(0), "0"},
                             {"%#.3o", Tool(64), "0100"},
                             {"%#5.3o", Tool(8), "  010"},
                             {"%#x", Tool(255), "0xff"},
                             {"%#X", Tool(255), "0XFF"},
                             {"%#x", Tool(0), "0"},
                             {"%#08x", Tool(255), "0x0000ff"},
                             {"%.0d", Tool(0), ""},
                             {"%+.0d", Tool(0), "+"},
                             {"%#.0o", Tool(0), "0"},
                             {"%#.0x", Tool(0), ""},
                             {"%05d", Tool(-42), "-0042"},
                             {"%-05d|", Tool(-42), "-42  |"},
                             {"%05.3d", Tool(7), "  007"},
                             {"%.5d", Tool(-42), "-00042"},
                         }));

// "%c" keeps the low byte of the int: 321 is 256 + 65, so it writes "A" just as 65 does. A value
// of 0 writes a real zero byte and the text after it still follows. The "0" flag pads characters
// and text with blanks, not zeros. For "%s" the precision is an upper limit applied before the
// width: "%.3s" cuts "abcdef" to "abc", "%.0s" writes nothing, and "%.10s" leaves "ab" as it is.
INSTANTIATE_TEST_SUITE_P(CharacterAndText, FormatTest,
                         ::testing::ValuesIn(std::vector<FormatCase>{
                             {"%c", Tool(65), "A"},
                             {"%c", Tool(321), "A"},
                             {"%c|", Tool(0), "\0|"s},
                             {"%3c|", Tool(65), "  A|"},
                             {"%-3c|", Tool(65), "A  |"},
                             {"%05c", Tool(65), "    A"},
                             {"X%.1f Y%.1f%c", Line(1.5, 2.5), "X1.5 Y2.5\n"},
                             {"%s (%s)", Head("a.drl"), "a.drl (20.0)"},
                             {"%.3s|%8s|", Head("abcdef"), "abc|    20.0|"},
                             {"%-6s|%.0s|", Head("ab"), "ab    ||"},
                             {"%05s", Head("ab"), "   ab"},
                             {"%.10s", Head("ab"), "ab"},
                         }));

// Rounding works on the exact binary value: 2.675 is stored slightly below itself and gives
// "2.67", while true ties such as 0.125 and 0.375 go to the even digit, "0.12" and "0.38". "%g"
// picks its style from the exponent after rounding: with the default precision 6, 100000 has
// exponent 5 and stays fixed, 1e6 does not, and 0.00001 with exponent -5 falls below the limit of
// -4. Infinities are padded with blanks even under "0". Negative zero keeps its sign, as does
// -0.0001 when it rounds to zero.
INSTANTIATE_TEST_SUITE_P(
    Floating, FormatTest,
    ::testing::ValuesIn(std::vector<FormatCase>{
        {"%.2f", Line(2.675), "2.67"},
        {"%.3f", Line(-0.0), "-0.000"},
        {"%.3f", Line(-0.0001), "-0.000"},
        {"%.2f", Line(0.125), "0.12"},
        {"%.2f", Line(0.375), "0.38"},
        {"%.0f|%.0f", Line(0.5, 1.5), "0|2"},
        {"%.0f", Line(2.5), "2"},
        {"%.3f", Line(250.0), "250.000"},
        {"%.30f", Line(0.1), "0.100000000000000005551115123126"},
        {"%f", Line(1e20), "100000000000000000000.000000"},
        {"%#.0f", Line(1), "1."},
        {"%f", Line(kInf), "inf"},
        {"%F", Line(kInf), "INF"},
        {"%e", Line(-kInf), "-inf"},
        {"%E", Line(kNan), "NAN"},
        {"%g", Line(-kNan), "-nan"},
        {"%+f", Line(kInf), "+inf"},
        {"%05f", Line(kInf), "  inf"},
        {"%#f", Line(kNan), "nan"},
        {"%e", Line(12345.678), "1.234568e+04"},
        {"%+.1e", Line(12345), "+1.2e+04"},
        {"%.0e", Line(0), "0e+00"},
        {"%#.0e", Line(1), "1.e+00"},
        {"%E", Line(1e-300), "1.000000E-300"},
        {"%g", Line(100000), "100000"},
        {"%g", Line(1e6), "1e+06"},
        {"%g", Line(0.0001), "0.0001"},
        {"%g", Line(0.00001), "1e-05"},
        {"%g", Line(0), "0"},
        {"%g", Line(9.9999999), "10"},
        {"%.3g", Line(0.0001234), "0.000123"},
        {"%.3g", Line(123456), "1.23e+05"},
        {"%G", Line(1e-10), "1E-10"},
        {"%#g", Line(1), "1.00000"},
        {"%#.0g", Line(0), "0."},
        {"%#.3g", Line(100000), "1.00e+05"},
        // glibc: rounding carries out of the fixed range it chose, and '#' keeps no zeros.
        {"%#.3g", Line(999.96), "1.e+03"},
        {"%#g", Line(999999.5), "1.e+06"},
        {"%#.2g", Line(999999.5), "1.0e+06"},
        {"%#.3g", Line(0.000099999), "0.000100"},
        {"%a", Line(1), "0x1p+0"},
        {"%A", Line(0.5), "0X1P-1"},
        {"%a", Line(0), "0x0p+0"},
        {"%a", Line(-0.0), "-0x0p+0"},
        {"%a", Line(5e-324), "0x0.0000000000001p-1022"},
        {"%a", Line(std::numeric_limits<double>::max()), "0x1.fffffffffffffp+1023"},
        {"%.0a", Line(1.5), "0x2p+0"},
        {"%.1a", Line(1), "0x1.0p+0"},
        {"%#.0a", Line(1), "0x1.p+0"},
        {"%010a", Line(1), "0x00001p+0"},
        {"%La", Line(1), "0x1p+0"},
        {"%010.2f", Line(-1.5), "-000001.50"},
        {"%-10.2f|", Line(1.5), "1.50      |"},
        {"% .2f", Line(1.5), " 1.50"},
        {"%+ .2f", Line(1.5), "+1.50"},
    }));

// Callers can build one long text from many pieces, so AppendTo must neither clear the buffer nor
// write from its start.
TEST(CompiledFormatTest, AppendsToWhatTheBufferHolds) {
  const Arguments args = Tool(3);
  std::string out = "abc";
  CompiledFormat("T%d", args.signature).AppendTo(out, args.values);
  EXPECT_EQ(out, "abcT3");
}

// One const object serves several value sets: applying it may leave nothing behind that changes
// the next result, such as a position in the argument list.
TEST(CompiledFormatTest, AppliesAgainWithNewValues) {
  const CompiledFormat format("X%.3f Y%.3f%c", kLineSignature);
  // Not cleared between rounds, so the final comparison also covers the order and the joints of
  // the three pieces.
  std::string out;
  // The lengths differ on purpose of the check: 12.345 gives "X12.345 Y24.690", 250 a longer line,
  // and -0.5 adds signs. Text left over from an earlier round would show.
  for (double x : {12.345, 250.0, -0.5}) {
    const Arguments args = Line(x, x * 2);
    format.AppendTo(out, args.values);
  }
  EXPECT_EQ(out, "X12.345 Y24.690\nX250.000 Y500.000\nX-0.500 Y-1.000\n");
}

// A compiled format has to own what it needs. A view into the caller's string, or a copied pointer
// into the original object, would pass the other tests and break only here.
TEST(CompiledFormatTest, CopyOutlivesTheOriginalAndItsText) {
  std::string text = "T%d R%.3f";
  CompiledFormat original(text, kToolSignature);
  const CompiledFormat copy = original;
  // Replaces the original's contents, so a copy still tied to the original would write "other" or
  // read storage that is gone.
  original = CompiledFormat("other", kToolSignature);
  // Overwrites the characters with as many question marks. A format that merely refers to the text
  // would now write those instead of its own wording.
  text.assign(text.size(), '?');
  const Arguments args = Tool(4, 0.25);
  std::string out;
  copy.AppendTo(out, args.values);
  // Both the literal parts and the conversions, including the precision 3, must have survived the
  // two changes above.
  EXPECT_EQ(out, "T4 R0.250");
}

}  // namespace
}  // namespace kaltrovin
