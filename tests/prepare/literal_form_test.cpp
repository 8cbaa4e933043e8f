// Numbers written for the literal reading: each text, read back as the conversion reads it,
// gives the position or diameter in the machine's units.
#include "cli/prepare/literal_form.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "translate/drill_line.h"

namespace kaltrovin::prepare {
namespace {

using excellon::Units;

// The defaults describe a millimetre machine whose tool table is in millimetres, so most cases
// state only the unit and the number of fixed digits; 0 digits means decimal numbers.
MachineProfile Profile(double unit, std::int16_t drillCoordFix,
                       Units machineUnits = Units::Millimetre, double ddmUnit = 1) {
  // MachineProfile takes ddmUnit before the machine units, the reverse of the parameters above.
  // Keep the order in mind when adding a field.
  return {unit, drillCoordFix, ddmUnit, machineUnits};
}

// An empty fault means the coordinate can be written, and text is then the exact expected output.
struct CoordinateCase {
  const char* name;
  MachineProfile profile;
  double millimetres;
  const char* text;  // "" where a fault is expected
  std::optional<CarryFault> fault;
};

class CoordinateTest : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(CoordinateTest, WritesTheTextOrTheFault) {
  const CoordinateCase& c = GetParam();
  LiteralNumber number = CoordinateWriter(c.profile).Coordinate(c.millimetres);
  // Both members are checked in each case, so a fault must come with empty text and a written
  // number with no fault.
  EXPECT_EQ(number.text, c.text);
  EXPECT_EQ(number.fault, c.fault);
}

// The text is millimetres / millimetres per machine unit / unit: 12.7 / 0.0254 = 500, and on the
// inch machine 25.4 / 25.4 / 0.0001 = 10000, padded to 010000. Three digits end at 999, so 1.0 mm
// in steps of 0.001 needs a fourth and is TooLarge. 1.0 / 0.00254 is 393.7; the nearest step, 394,
// reads back as 1.00076 mm, too far off, hence Imprecise. An error of exactly half a 0.001 step
// still passes. 1e25 would fit 30 digits but exceeds a 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Profiles, CoordinateTest,
    ::testing::Values(
        CoordinateCase{"MillimetresDecimal", Profile(1, 0), 12.7, "12.7", {}},
        CoordinateCase{"FewestDecimals", Profile(1, 0), 3, "3", {}},
        CoordinateCase{"NegativeDecimal", Profile(1, 0), -1.25, "-1.25", {}},
        CoordinateCase{"NegativeZeroUnsigned", Profile(1, 0), -0.0, "0", {}},
        CoordinateCase{"DefaultUnitThousandths", Profile(0.0254, 0), 12.7, "500", {}},
        CoordinateCase{"NegativeUnitTurnsTheSign", Profile(-0.01, 0), 1.5, "-150", {}},
        CoordinateCase{"FixedWidthTenThousandths", Profile(0.00254, 6), 2.54, "001000", {}},
        CoordinateCase{"FixedWidthThousandths", Profile(0.0254, 6), 2.54, "000100", {}},
        CoordinateCase{"FixedWidthZero", Profile(0.0254, 6), 0, "000000", {}},
        CoordinateCase{"FixedWidthLargest", Profile(0.001, 3), 0.999, "999", {}},
        CoordinateCase{"FixedWidthHalfStepPasses", Profile(0.001, 4), 0.0005, "0000", {}},
        CoordinateCase{"FixedWidthTinyNegativeIsZero", Profile(0.001, 4), -0.0004, "0000", {}},
        CoordinateCase{"FixedWidthNoSign", Profile(0.00254, 6), -2.54, "", CarryFault::NeedsSign},
        CoordinateCase{"FixedWidthTooManyDigits", Profile(0.001, 3), 1.0, "", CarryFault::TooLarge},
        CoordinateCase{"FixedWidthBeyondAnyInteger", Profile(1, 30), 1e25, "",
                       CarryFault::TooLarge},
        CoordinateCase{"StepsTooCoarse", Profile(0.00254, 6), 1.0, "", CarryFault::Imprecise},
        CoordinateCase{"UnitZeroFixed", Profile(0, 6), 1.0, "", CarryFault::NotFinite},
        CoordinateCase{"UnitZeroDecimal", Profile(0, 0), 1.0, "", CarryFault::NotFinite},
        CoordinateCase{"InchMachineFixed", Profile(0.0001, 6, Units::Inch), 25.4, "010000", {}},
        CoordinateCase{"InchMachineDecimal", Profile(1, 0, Units::Inch), 2.54, "0.1", {}},
        CoordinateCase{
            "WideFieldReadAsText", Profile(0.001, 25), 1.5, "0000000000000000000001500", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// For profiles with steps of at most 0.001 mm, a written coordinate reads back, times unit, as
// the position to within the tolerance; decimal numbers read back as good as exactly.
TEST(CoordinateWriter, ReadsBackAsThePosition) {
  // The fixed widths are just enough for the largest position below: 987.654321 mm in steps of
  // 1e-5 mm is 98765432, eight digits. A larger position would need wider profiles. Dividing by
  // 3.7 gives decimals that do not end, which tests how many digits are written.
  const MachineProfile profiles[] = {Profile(1, 0),
                                     Profile(0.0254, 0),
                                     Profile(0.001, 0),
                                     Profile(0.001, 7),
                                     Profile(25.4, 0, Units::Inch),
                                     Profile(0.00001, 7, Units::Inch),
                                     Profile(1e-5, 8),
                                     Profile(3.7, 0)};
  // 1.0005 lies halfway between two steps of 0.001, the worst case for rounding.
  const double positions[] = {0, 0.1, 1, 1.0005, 2.54, 12.345678, 99.99, 123.456, 987.654321};
  // One buffer is handed to every DecodeCoord call; its 32 characters exceed the widest fixed
  // field used here, 8 digits.
  std::string digitBuf(32, '\0');
  for (const MachineProfile& profile : profiles) {
    const double perUnit = excellon::MillimetresPer(profile.machineUnits);
    for (double position : positions) {
      LiteralNumber number = CoordinateWriter(profile).Coordinate(position);
      ASSERT_FALSE(number.fault) << position << " unit " << profile.unit;
      // Decoding with the conversion's own reader, and with the drillCoordFix the text was written
      // for, tests the agreement of the two. The value times unit is in machine units, and perUnit
      // turns it into millimetres.
      const double readBack =
          DecodeCoord(number.text, profile.drillCoordFix, digitBuf).value * profile.unit * perUnit;
      // Fixed digits round to whole steps: 12.345678 at 0.001 becomes 0012346, off by 0.000322 mm.
      // Decimal numbers get only the slack that floating-point arithmetic needs.
      const double tolerance = profile.drillCoordFix == 0 ? 1e-9 : kCarryToleranceMm;
      EXPECT_NEAR(readBack, position, tolerance)
          << number.text << " unit " << profile.unit << " fix " << profile.drillCoordFix;
    }
  }
}

// The decimal text by its plain definition: of the integers nearest to the quotient times 10^0
// to 10^17, the first whose text, read back as the conversion reads it, gives the target as good
// as exactly; else the shortest text of the quotient, where that reads back within tolerance.
std::string PlainDecimal(double target, double factor, double tolerance, double exact) {
  std::string digitBuf;
  auto readBack = [&](const std::string& text) {
    return DecodeCoord(text, 0, digitBuf).value * factor;
  };
  const double quotient = target / factor;
  for (int decimals = 0; decimals <= 17; ++decimals) {
    const double units = std::nearbyint(quotient * std::pow(10.0, decimals));
    if (!(std::abs(units) <= 9007199254740992.0)) {
      break;
    }
    std::string digits = std::to_string(static_cast<std::int64_t>(std::abs(units)));
    if (decimals > 0) {
      const auto point = static_cast<std::size_t>(decimals);
      digits.insert(0, digits.size() <= point ? point + 1 - digits.size() : 0, '0');
      digits.insert(digits.size() - point, ".");
    }
    const std::string text = (units < 0 ? "-" : "") + digits;
    if (std::abs(readBack(text) - target) <= exact) {
      return text;
    }
  }
  char buffer[32];
  const std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, quotient).ptr);
  return std::abs(readBack(text) - target) <= tolerance ? text : "";
}

// The writer, which leaves out the reading back, against the plain definition on positions with
// few and with many decimals, for units that divide them evenly and units that do not.
TEST(CoordinateWriter, DecimalsAsThePlainDefinition) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> across(-2000, 2000);
  std::uniform_int_distribution<int> decimals(0, 8);
  for (double unit : {1.0, 0.0254, 0.001, 0.01, 25.4, 0.3, 3.7, -0.01, 1e-5}) {
    for (Units machine : {Units::Millimetre, Units::Inch}) {
      const CoordinateWriter writer(Profile(unit, 0, machine));
      const double perUnit = excellon::MillimetresPer(machine);
      for (int i = 0; i < 3000; ++i) {
        const double scale = std::pow(10.0, decimals(random));
        const double position = i % 2 ? across(random) : std::round(across(random) * scale) / scale;
        const std::string expected =
            PlainDecimal(position / perUnit, unit, kCarryToleranceMm / perUnit, 1e-9 / perUnit);
        const LiteralNumber number = writer.Coordinate(position);
        ASSERT_EQ(number.text, expected) << position << " unit " << unit;
        ASSERT_EQ(number.fault.has_value(), expected.empty()) << position << " unit " << unit;
      }
    }
  }
}

// Values where rounding to an integer or writing the digits is easy to get wrong: halfway
// between two steps, ties to even, negative zero, the smallest and largest positions written
// with decimals, and units (0.0254, 25.4, ddmUnit 0.001 inch) whose quotients have no short text.
TEST(CoordinateWriter, HardValuesAsThePlainDefinition) {
  // After a number of 3 (or 9) decimals come ones that 3 (9) decimals do not fit or that fewer
  // fit: the writer's guess of the decimals from the number before must not stick.
  const double positions[] = {0.0,
                              -0.0,
                              0.5,
                              1.5,
                              2.5,
                              -2.5,
                              0.0005,
                              -0.0005,
                              0.0015,
                              0.0025,
                              1e-7,
                              -1e-7,
                              1e-12,
                              0.49999999999999994,
                              4503599627370495.5,
                              1e15,
                              -1e15,
                              1e16,
                              9007199254740993.0,
                              123.456,
                              1.2345,
                              1.2340000004,
                              1.2340000011,
                              12.3450000009,
                              12.34,
                              12.3,
                              -12.345,
                              1.123456789,
                              1.2340000006,
                              0.1 + 0.2,
                              2.54,
                              -25.4,
                              99999.9999,
                              1e300,
                              5e-324};
  const double units[] = {1, 0.001, 0.0254, 25.4, 1e-5, 0.5, 3.7};
  for (const double unit : units) {
    for (const Units machine : {Units::Millimetre, Units::Inch}) {
      const double perUnit = excellon::MillimetresPer(machine);
      const CoordinateWriter writer(Profile(unit, 0, machine, unit));
      for (const double position : positions) {
        const std::string expected =
            PlainDecimal(position / perUnit, unit, kCarryToleranceMm / perUnit, 1e-9 / perUnit);
        const LiteralNumber coordinate = writer.Coordinate(position);
        EXPECT_EQ(coordinate.text, expected) << position << " unit " << unit;
        EXPECT_EQ(coordinate.fault.has_value(), expected.empty()) << position << " unit " << unit;
        // The tool table's diameters take the same way, with ddmUnit for unit.
        EXPECT_EQ(writer.Diameter(position).text, expected) << position << " ddmUnit " << unit;
      }
    }
  }
}

// Fixed-width digits by their plain definition: the nearest integer, its text padded with zeros
// to the width, read back as the conversion reads it.
std::optional<std::string> PlainFixed(double target, double factor, std::int16_t width) {
  const double rounded = std::nearbyint(target / factor);
  if (!std::isfinite(rounded) || rounded < 0 || rounded >= 1e19) {
    return std::nullopt;
  }
  std::string text = std::to_string(static_cast<std::uint64_t>(rounded));
  if (text.size() > static_cast<std::size_t>(width)) {
    return std::nullopt;
  }
  text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  std::string digitBuf;
  const double readBack = DecodeCoord(text, width, digitBuf).value * factor;
  return std::abs(readBack - target) <= kCarryToleranceMm ? std::optional(text) : std::nullopt;
}

TEST(CoordinateWriter, FixedWidthHardValuesAsThePlainDefinition) {
  const double positions[] = {0,   -0.0,    0.0005, 0.0015,  0.0025,  0.0035, 2.5,
                              3.5, -0.0004, 0.001,  99.9995, 999.999, 1e7,    1e16};
  for (const double unit : {0.001, 0.0001, 0.01, 1.0}) {
    for (const std::int16_t width :
         {std::int16_t{3}, std::int16_t{6}, std::int16_t{19}, std::int16_t{20}, std::int16_t{24}}) {
      const CoordinateWriter writer(Profile(unit, width));
      for (const double position : positions) {
        const std::optional<std::string> expected = PlainFixed(position, unit, width);
        const LiteralNumber number = writer.Coordinate(position);
        EXPECT_EQ(number.text, expected.value_or("")) << position << " unit " << unit;
        EXPECT_EQ(number.fault.has_value(), !expected) << position << " unit " << unit;
      }
    }
  }
}

TEST(CoordinateWriter, DiametersForDdmUnit) {
  EXPECT_EQ(CoordinateWriter(Profile(1, 0)).Diameter(0.8).text, "0.8");
  EXPECT_EQ(CoordinateWriter(Profile(1, 0, Units::Millimetre, 0.5)).Diameter(0.8).text, "1.6");
  EXPECT_EQ(CoordinateWriter(Profile(1, 0, Units::Inch, 0.001)).Diameter(0.762).text, "30");
  EXPECT_EQ(CoordinateWriter(Profile(1, 0, Units::Millimetre, 0)).Diameter(0.8).fault,
            CarryFault::NotFinite);
}

TEST(CoordinateWriter, ALineHoldsBothCoordinates) {
  EXPECT_TRUE(CoordinateWriter(Profile(1, 0)).FitsLine());
  EXPECT_TRUE(CoordinateWriter(Profile(1, 98)).FitsLine());  // 2 + 2 x 98 = 198 characters
  // 2 + 2 x 99 = 200 characters, just over what a line holds.
  EXPECT_FALSE(CoordinateWriter(Profile(1, 99)).FitsLine());
}

}  // namespace
}  // namespace kaltrovin::prepare
