// The mark that prepare writes: a line the conversion reads nothing from, whatever the profile's
// values, and one the reader reads back and reads the file by.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "excellon/excellon.h"
#include "excellon/prepared_mark.h"
#include "translate/drill_line.h"

namespace kaltrovin::excellon {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(PreparedMark, HoldsNoLetterTheConversionReadsAndReadsBack) {
  const PreparedFor cases[] = {
      {0.0254, 0, Units::Millimetre},
      {0.001, 7, Units::Millimetre},
      {1, 0, Units::Inch},
      {1e-300, 32767, Units::Inch},
      {-2.5e+300, 0, Units::Millimetre},
      {kInfinity, 6, Units::Millimetre},
      {std::nan(""), 0, Units::Millimetre},
  };
  for (const PreparedFor& prepared : cases) {
    const std::string line = PreparedMarkLine(prepared);
    SCOPED_TRACE(line);
    for (const char letter : {'T', 'X', 'Y'}) {
      EXPECT_EQ(line.find(letter), std::string::npos);
    }
    const LineLetters letters = FindLineLetters(line);
    EXPECT_EQ(letters.tool, std::string_view::npos);
    EXPECT_EQ(letters.x, std::string_view::npos);
    EXPECT_EQ(letters.y, std::string_view::npos);
    const std::optional<PreparedFor> read = ReadPreparedMark(line);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->unit == prepared.unit ||
                (std::isnan(read->unit) && std::isnan(prepared.unit)));
    EXPECT_EQ(read->drillCoordFix, prepared.drillCoordFix);
    EXPECT_EQ(read->machineUnits, prepared.machineUnits);
  }
}

TEST(PreparedMark, OnlyAWholeMarkCounts) {
  EXPECT_TRUE(ReadPreparedMark("  ;KALTROVIN PREPARE UNIT=1 DRILLCOORDFIX=0 MACHINE=MM\r"));
  for (const char* line : {";kaltrovin prepared unit=1 drillCoordFix=0 machine=mm",
                           ";kaltrovin prepare unit=one drillCoordFix=0 machine=mm",
                           ";kaltrovin prepare unit=1 drillCoordFix=0",
                           ";kaltrovin prepare unit=1 drillCoordFix=0.5 machine=mm",
                           "; a comment that names kaltrovin prepare unit=1"}) {
    EXPECT_FALSE(ReadPreparedMark(line)) << line;
  }
  // Found on the first lines only, where prepare writes it.
  const std::string mark = ";kaltrovin prepare unit=1 drillCoordFix=0 machine=mm\n";
  EXPECT_TRUE(FindPreparedMark("M71\n" + mark));
  EXPECT_FALSE(FindPreparedMark("M48\n;a\n;b\n;c\n" + mark));
}

TEST(PreparedMark, TheUnitsLineWherePowersOfTenOfAUnitAreTheCoordinates) {
  EXPECT_EQ(PreparedUnitsLine({0.001, 0, Units::Millimetre}), "M71");
  EXPECT_EQ(PreparedUnitsLine({0.0254, 0, Units::Millimetre}), "M72");
  EXPECT_EQ(PreparedUnitsLine({0.0001, 0, Units::Inch}), "M72");
  EXPECT_EQ(PreparedUnitsLine({0.00254 * 3, 0, Units::Millimetre}), "");
}

// A marked file reads as the conversion reads it under the mark's values, whatever else it says:
// fixed-width digits padded on the right, decimal numbers as they stand.
TEST(PreparedMark, TheReaderReadsAMarkedFileAsTheConversionDoes) {
  const Drill fixed = ReadExcellon(
      "M71\n;kaltrovin prepare unit=0.001 drillCoordFix=6 machine=mm\nT1\nX0254Y050800\n");
  ASSERT_EQ(fixed.holes.size(), 1u);
  EXPECT_NEAR(fixed.holes[0].x, 25.4, 1e-9);  // "0254" padded to 025400 thousandths
  EXPECT_NEAR(fixed.holes[0].y, 50.8, 1e-9);
  ASSERT_TRUE(fixed.preparedFor.has_value());
  EXPECT_EQ(fixed.reading.format.basis, Basis::Stated);
  EXPECT_EQ(fixed.reading.units.basis, Basis::Stated);

  const Drill decimal = ReadExcellon(
      "M72\n;kaltrovin prepare unit=0.0254 drillCoordFix=0 machine=inch\nT3\nX1000Y-2.5\n");
  ASSERT_EQ(decimal.holes.size(), 1u);
  EXPECT_NEAR(decimal.holes[0].x, 1000 * 0.0254 * 25.4, 1e-9);
  EXPECT_NEAR(decimal.holes[0].y, -2.5 * 0.0254 * 25.4, 1e-9);
  EXPECT_EQ(decimal.holes[0].tool, 3);

  // What the user gives on the command line overrides the mark.
  ReadOptions options;
  options.units = Units::Millimetre;
  const Drill overridden = ReadExcellon(
      ";kaltrovin prepare unit=0.001 drillCoordFix=0 machine=mm\nT1\nX2.5Y1\n", options);
  EXPECT_FALSE(overridden.preparedFor.has_value());
  ASSERT_EQ(overridden.holes.size(), 1u);
  EXPECT_NEAR(overridden.holes[0].x, 2.5, 1e-9);
}

}  // namespace
}  // namespace kaltrovin::excellon
