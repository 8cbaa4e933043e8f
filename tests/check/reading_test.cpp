// Units, zero suppression and digits: where `unit` and `drillCoordFix` read the coordinates
// otherwise than the file means them.
#include <gtest/gtest.h>

#include "check/check_harness.h"

namespace kaltrovin::test {
namespace {

const std::string kTzInch24 =
    "M48\n;FILE_FORMAT=2:4\nINCH,TZ\nT1C0.03\n%\nT1\nX16910Y10810\nX1691Y1081\nM30\n";
// Here trailing zeros are suppressed, so X0024 has to be filled up to the six digits of 2:4:
// 002400, which is 0.24 inch. Read as a whole number it would be 24, a hundredth of that.
const std::string kLzInch24 = ";FILE_FORMAT=2:4\nINCH,LZ\nT1\nX0024Y00236\n";

// A fitting unit is the size in millimetres of the last digit as drillCoordFix reads it. Four inch
// decimals give 0.0001 * 25.4 = 0.00254, so the default 0.0254 comes out ten times too large.
TEST(CheckReading, FindsUnitFactorsThatDoNotFitTheFile) {
  // The two numbers in each case are the line and column of the finding, here the line that
  // declares the unit system. In the fixed-width case X00242 fills up to 00242000, and 242000 *
  // 0.0001 is 24.2 mm. The decimal comma ends the number after its first 0, so the unit is judged
  // as 0.
  const FindingCase cases[] = {
      {"METRIC with the inch factor",
       {"M48\nMETRIC\nT1C0.8\n%\nT1\nX1000Y2000\nM30\n"},
       "unit-factor",
       2,
       1,
       "unit 0.0254 is an inch factor; millimetres need a power of ten"},
      {"M72 with a millimetre factor",
       {"M72\nT1\nX100Y200\n", {}, "unit=0.001\n"},
       "unit-factor",
       1,
       1,
       "in inches (M72), but unit 0.001 is a millimetre factor"},
      {"the right system, ten times too large",
       {kTzInch24},
       "unit-factor",
       3,
       1,
       "makes every distance 10 times too large: inch coordinates with 4 decimals "
       "(FILE_FORMAT=2:4 on line 2) read with drillCoordFix 0 need unit 0.00254"},
      {"decimal millimetres",
       {"METRIC\nT1\nX1.5Y2.5\n"},
       "unit-factor",
       1,
       1,
       "decimal millimetre coordinates need unit 1"},
      {"the factor for the fixed width the file needs",
       {";FILE_FORMAT=4:4\nMETRIC,LZ\nT1\nX00242Y002365\n", {}, "drillCoordFix=8\nunit=0.001\n"},
       "unit-factor",
       2,
       1,
       "read with drillCoordFix 8 need unit 0.0001"},
      {"a decimal comma reads as 0",
       {"METRIC\nT1\nX1.5Y2.5\n", {}, "unit=0,0254\n"},
       "unit-factor",
       1,
       1,
       "unit 0 fits neither inches nor millimetres"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
}

// Silence is expected both where the factor is right and where the file gives too little to judge
// it by: an INCH line without a digit format, or a file without coordinates.
TEST(CheckReading, AcceptsUnitFactorsThatFit) {
  // The full-width case shows that zeros written out change nothing: X012345 read with six digits
  // is 12345, and 12345 * 0.00254 is 31.3563 mm, which is 1.2345 inch.
  const QuietCase cases[] = {
      {"decimal millimetres with 1", {"METRIC\nT1\nX1.5Y2.5\n", {}, "unit=1\n"}, "unit-factor"},
      {"four inch decimals", {kTzInch24, {}, "unit=0.00254\n"}, "unit-factor"},
      {"inches with no digit format named", {"INCH\nT1\nX100Y200\n"}, "unit-factor"},
      {"no coordinates to misplace", {"M48\nMETRIC\n%\nM30\n"}, "unit-factor"},
      {"a full width read with its own digits",
       {";FILE_FORMAT=2:4\nINCH,LZ\nT1\nX012345Y001000\n", {}, "drillCoordFix=6\nunit=0.00254\n"},
       "unit-factor"},
  };
  for (const QuietCase& c : cases) {
    ExpectNoFinding(c);
  }
}

// A drillCoordFix above 0 fills short coordinates with zeros on the right and cuts long ones; 0
// reads the number as written. Each case breaks one of these readings, and the message has to
// quote the misread coordinate with its wrong value.
TEST(CheckReading, FindsCoordinatesThatTheDigitSettingMisreads) {
  const FindingCase cases[] = {
      {"TZ padded on the right",
       {"INCH,TZ \nT1\nX16910Y10810\nX1691Y1081\n", {}, "drillCoordFix=5\n"},
       "suppressed-leading-zeros",
       4,
       1,
       "(TZ on line 1), but drillCoordFix 5 pads on the right: X1691 reads as 16910, not 01691; "
       "this file needs drillCoordFix 0"},
      {"leading zeros suppressed as the shapes show",
       {"M72\nT1\nX16910Y10810\nX1691Y1081\n", {}, "drillCoordFix=5\n"},
       "suppressed-leading-zeros",
       4,
       1,
       "no coordinate begins with a zero"},
      {"LZ read as whole numbers, width from the format",
       {kLzInch24},
       "suppressed-trailing-zeros",
       4,
       1,
       "(LZ on line 2), but drillCoordFix 0 reads whole numbers: X0024 reads as 24, not 002400; "
       "this file needs drillCoordFix 6"},
      {"digits beyond the fixed width",
       {"M48\nINCH,LZ\n%\nT1\nX00130505Y00130500\n", {}, "drillCoordFix=6\n"},
       "too-many-digits",
       5,
       1,
       "X00130505 has 8 digits, but drillCoordFix 6 keeps the first 6 and drops \"05\""},
      {"a decimal point in a fixed width",
       {"METRIC\nT1\nX1.5Y2.25\n", {}, "drillCoordFix=6\n"},
       "decimal-points",
       3,
       1,
       "X1.5 reads as 100000; this file needs drillCoordFix 0"},
      {"decimal points and digits alone",
       {"INCH\nT1\nX1.5Y2.5\nX16910Y10810\n"},
       "mixed-coordinates",
       4,
       1,
       "X16910 has no decimal point, but X1.5 on line 3 has one: no drillCoordFix reads both"},
      {"a sign in a fixed width",
       {"INCH,LZ\nT1\nX-001000Y030000\n", {}, "drillCoordFix=6\n"},
       "signed-coordinate",
       3,
       1,
       "a sign ends the digits at once: X-001000 reads as 0"},
      {"signs and suppressed trailing zeros",
       {"INCH,LZ\nT1\nX-001Y03\nX000105Y030005\n"},
       "suppressed-trailing-zeros",
       3,
       1,
       "no drillCoordFix reads this file whole: it needs drillCoordFix 6 or more (its longest "
       "coordinate has 6 digits), with a unit to match, and a fixed width reads signed "
       "coordinates as 0"},
      {"suppressed trailing zeros and no digit format",
       {"INCH,LZ\nT1\nX0045Y0115\nX011Y0125\n"},
       "suppressed-trailing-zeros",
       4,
       1,
       "X011 reads as 11, not 0110; this file needs drillCoordFix 4 or more (its longest "
       "coordinate has 4 digits), with a unit to match"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
}

// These settings differ from the ideal one without changing a position, so the rule named in each
// case has to stay quiet.
TEST(CheckReading, AcceptsDigitSettingsThatReadTheFile) {
  // Width 7 drops no digit of a six-digit file, and cutting X00130500 to six digits loses just the
  // zeros at its end. X0 stays 0 however it is padded, which is also why it may stand beside
  // coordinates with decimal points.
  const QuietCase cases[] = {
      {"TZ read free-form",
       {"INCH,TZ\nT1\nX16910Y10810\nX1691Y1081\n"},
       "suppressed-leading-zeros"},
      {"TZ with every digit kept",
       {"INCH,TZ\nT1\nX016910Y010810\nX001691Y001081\n", {}, "drillCoordFix=6\n"},
       "suppressed-leading-zeros"},
      {"zeros read as zero in every reading",
       {"INCH,TZ\nT1\nX0Y0\nX16910Y10810\n", {}, "drillCoordFix=5\n"},
       "suppressed-leading-zeros"},
      {"LZ read with its width", {kLzInch24, {}, "drillCoordFix=6\n"}, "suppressed-trailing-zeros"},
      {"LZ read wider than it needs", {kLzInch24, {}, "drillCoordFix=7\n"}, "too-many-digits"},
      {"only zeros dropped",
       {"INCH,LZ\nT1\nX00130500Y00130500\n", {}, "drillCoordFix=6\n"},
       "too-many-digits"},
      {"signs read free-form", {"INCH\nT1\nX-001000Y+030000\n"}, "signed-coordinate"},
      {"zeros beside decimal points", {"METRIC\nT1\nG93X0Y0\nX1.5Y2.5\n"}, "mixed-coordinates"},
  };
  for (const QuietCase& c : cases) {
    ExpectNoFinding(c);
  }
}

}  // namespace
}  // namespace kaltrovin::test
