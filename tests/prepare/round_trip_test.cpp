// Prepare a drill file, convert it with the module's run, and compare the program's holes with
// the reader's: for profiles free-form and fixed-width, in millimetres and in inches.
#include "prepare/round_trip.h"

#include <gtest/gtest.h>

#include "cli/prepare/literal_form.h"

namespace kaltrovin::test {
namespace {

using excellon::Units;
using prepare::Mirror;
using prepare::Placement;

// Inch, 2.4 with leading zeros kept, every hole on a grid of 0.001 inch, one at a negative X.
constexpr char kInchFile[] =
    "M48\n"
    ";FILE_FORMAT=2:4\n"
    "INCH,LZ\n"
    "T1C0.0320\n"
    "T2C0.0400\n"
    "%\n"
    "T1\n"
    "X010000Y020000\n"
    "X012500\n"
    "X-00150Y005000\n"
    "T2\n"
    "X015000Y022500\n"
    "M30\n";

// Millimetres with decimal points, a slot drilled as hits, and tools above the table's 100.
constexpr char kMetricFile[] =
    "M48\n"
    "METRIC\n"
    "T101C0.8\n"
    "T105C1.0\n"
    "T7C3.2\n"
    "%\n"
    "T105\n"
    "X12.7Y-3.81\n"
    "X1.05Y2.123\n"
    "X3.0Y2.0G85X8.0Y2.0\n"
    "T7\n"
    "X50.8Y25.4\n"
    "T101\n"
    "X0.001Y99.999\n"
    "M30\n";

// Inch with decimal points: a canned slot, and a routed path of lines and arcs by centre and by
// radius, a bare coordinate line going on cutting; then round holes again.
constexpr char kRoutedFile[] =
    "M48\n"
    "INCH\n"
    "T1C0.0394\n"
    "T2C0.0200\n"
    "%\n"
    "T1\n"
    "X0.1Y0.1\n"
    "X0.2Y0.1G85X0.3Y0.1\n"
    "T2\n"
    "G00X0.4Y0.1\n"
    "M15\n"
    "G01X0.5Y0.1\n"
    "G03X0.6Y0.2I0.0J0.1\n"
    "G02X0.7Y0.3A0.1\n"
    "G01X0.8\n"
    "Y0.4\n"
    "M16\n"
    "G05\n"
    "X0.9Y0.9\n"
    "M30\n";

// One drill text, profile and placement to carry through the whole run. The cases below fill the
// fields by position, so their order matters. The name becomes the test's suffix, so it must be
// unique and hold only letters, digits and underscores.
struct RoundTripCase {
  const char* name;
  const char* drill;
  std::string profile;
  Units machineUnits;
  Placement placement;
  bool optimise;
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, TheProgramDrillsTheReadersHoles) {
  const RoundTripCase& c = GetParam();
  const excellon::Drill drill = excellon::ReadExcellon(c.drill);
  ASSERT_GE(drill.holes.size(), 4u);
  const RoundTrip trip =
      PrepareAndConvert(drill, c.profile, c.machineUnits, c.placement, c.optimise);
  EXPECT_EQ(trip.failure, "");
  EXPECT_EQ(trip.programHoles, drill.holes.size());
  EXPECT_LE(trip.worstPosition, prepare::kCarryToleranceMm);
  EXPECT_LE(trip.worstDiameter, prepare::kCarryToleranceMm);
  EXPECT_EQ(trip.holesWithoutDiameter, 0u);
  EXPECT_EQ(trip.messages, 0u);
  // The lines that mark the file change nothing the conversion writes, and the reader reads the
  // marked file as the conversion does.
  EXPECT_TRUE(trip.sameWithoutMark);
  EXPECT_LE(trip.worstReread, prepare::kCarryToleranceMm);
}

// Fixed-width digits carry no sign, so the fixed-width cases need this placement, which shifts the
// smallest X and Y to 0. In the inch file X -0.150 becomes 0 and X 1.5 becomes 1.65 inch.
const Placement kAtMinimum = {Mirror::None, 0, {true, 0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Profiles, RoundTripTest,
    ::testing::Values(
        RoundTripCase{"InchDefaultProfile", kInchFile, "[Drill]\n", Units::Millimetre, {}, false},
        RoundTripCase{"InchDecimalMillimetres",
                      kInchFile,
                      "[Drill]\nunit=1\nofs=5 -3\n",
                      Units::Millimetre,
                      {},
                      false},
        RoundTripCase{"InchFixed6TenThousandths", kInchFile,
                      "[Drill]\nunit=0.00254\ndrillCoordFix=6\n", Units::Millimetre, kAtMinimum,
                      false},
        RoundTripCase{"InchFixed6Thousandths", kInchFile, "[Drill]\nunit=0.0254\ndrillCoordFix=6\n",
                      Units::Millimetre, kAtMinimum, false},
        RoundTripCase{"InchMachineUnits", kInchFile,
                      "[Drill]\nunit=0.0001\ndrillCoordFix=6\nddmUnit=0.001\n", Units::Inch,
                      kAtMinimum, false},
        RoundTripCase{"InchMirroredRotatedOptimised",
                      kInchFile,
                      "[Drill]\nunit=0.01\n",
                      Units::Millimetre,
                      {Mirror::X, 90, {true, 0, 0}},
                      true},
        RoundTripCase{"MetricDecimalMillimetres",
                      kMetricFile,
                      "[Drill]\nunit=1\n",
                      Units::Millimetre,
                      {},
                      false},
        RoundTripCase{
            "MetricDefaultProfile", kMetricFile, "[Drill]\n", Units::Millimetre, {}, false},
        RoundTripCase{"MetricFixed7Micrometres", kMetricFile,
                      "[Drill]\nunit=0.001\ndrillCoordFix=7\nddmUnit=0.01\n", Units::Millimetre,
                      kAtMinimum, false},
        RoundTripCase{"RoutedFixed7Micrometres", kRoutedFile,
                      "[Drill]\nunit=0.001\ndrillCoordFix=7\nddmUnit=0.01\n", Units::Millimetre,
                      kAtMinimum, false},
        RoundTripCase{"RoutedMirroredOptimised",
                      kRoutedFile,
                      "[Drill]\nunit=1\n",
                      Units::Millimetre,
                      {Mirror::Y, 90, {true, 0, 0}},
                      true},
        RoundTripCase{"MetricInchMachineDecimal",
                      kMetricFile,
                      "[Drill]\nunit=1\nddmUnit=1\n",
                      Units::Inch,
                      {Mirror::Y, 270, {false, 10, 10}},
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the profile's fixed-width steps cannot carry the holes, prepare writes nothing and says
// which hole, and how many more.
TEST(RoundTrip, RefusesAProfileWhoseStepsAreTooCoarse) {
  const RoundTrip trip =
      PrepareAndConvert(excellon::ReadExcellon(kMetricFile),
                        "[Drill]\nunit=0.0254\ndrillCoordFix=6\n", Units::Millimetre, kAtMinimum);
  EXPECT_EQ(
      trip.failure,
      "drill.drl:8: the hole at X 12.699 mm, Y 0.000 mm cannot be written for unit 0.0254 "
      "and drillCoordFix 6: the profile's steps of 0.0254 mm come no nearer to it than "
      "0.001 mm; so are 27 more holes; drillCoordFix=0 (decimal numbers) carries every position "
      "and changes nothing in the program");
}

// A slot's hits lie between its ends, off the file's own grid: a profile of coarse steps cannot
// carry them, and the message says it is a hit.
TEST(RoundTrip, RefusesHitsTheStepsCannotCarry) {
  const RoundTrip trip =
      PrepareAndConvert(excellon::ReadExcellon(kRoutedFile),
                        "[Drill]\nunit=0.0254\ndrillCoordFix=6\n", Units::Millimetre, kAtMinimum);
  EXPECT_TRUE(trip.failure.starts_with("drill.drl:8: the slot's hit at X ")) << trip.failure;
}

TEST(RoundTrip, RefusesNegativeCoordinatesForFixedWidthDigits) {
  // No placement is given, so X-00150, which is -0.150 inch, stays at -3.81 mm. That is a whole
  // 1500 steps of 0.00254 mm, so the sign alone causes the refusal.
  const RoundTrip trip = PrepareAndConvert(excellon::ReadExcellon(kInchFile),
                                           "[Drill]\nunit=0.00254\ndrillCoordFix=6\n");
  EXPECT_EQ(trip.failure,
            "drill.drl:10: the hole at X -3.810 mm, Y 12.700 mm cannot be written for unit "
            "0.00254 and drillCoordFix 6: fixed-width digits carry no sign (--origin min moves "
            "every hole to positive coordinates); drillCoordFix=0 (decimal numbers) carries every "
            "position and changes nothing in the program");
}

}  // namespace
}  // namespace kaltrovin::test
