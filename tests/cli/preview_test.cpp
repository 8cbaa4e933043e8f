#include "cli/convert/preview.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <regex>
#include <span>
#include <utility>

#include <gtest/gtest.h>

namespace kaltrovin {
namespace {

// The picture, as WritePreview writes it.
std::string RenderPreview(const DrillRecord& record,
                          const PreviewLabels& labels = {"board.drl", LengthUnit::Millimetre},
                          std::span<const SlotShape> slots = {}) {
  std::FILE* stream = std::tmpfile();
  EXPECT_TRUE(WritePreview(record, labels, stream, slots));
  std::string svg(static_cast<std::size_t>(std::ftell(stream)), '\0');
  std::rewind(stream);
  svg.resize(std::fread(svg.data(), 1, svg.size(), stream));
  std::fclose(stream);
  return svg;
}

std::string RenderPreview(const DrillRecord& record, std::span<const SlotShape> slots) {
  return RenderPreview(record, {"board.drl", LengthUnit::Millimetre}, slots);
}

// The group <g id="id"> of the picture, with the groups inside it.
std::string Group(const std::string& svg, const std::string& id) {
  // The id must be the tag's first attribute. A missing group gives an empty string, which the
  // ring test uses to show that no such group was written.
  std::size_t start = svg.find("<g id=\"" + id + "\"");
  if (start == std::string::npos) {
    return "";
  }
  // Counts open groups so that a nested group's end tag does not end the search. With one group
  // inside another the depth runs 1, 2, 1, 0, and the cut is made at 0.
  int depth = 0;
  for (std::size_t at = start; at != std::string::npos; at = svg.find('<', at + 1)) {
    if (svg.compare(at, 3, "<g ") == 0) {
      ++depth;
    } else if (svg.compare(at, 4, "</g>") == 0 && --depth == 0) {
      // The depth drops only at an end tag, because the comparison before it must hold first. The
      // 4 takes in the end tag itself.
      return svg.substr(start, at + 4 - start);
    }
  }
  return svg.substr(start);
}

struct Circle {
  double cx, cy, r;
  std::string fill;
};

std::vector<Circle> Circles(const std::string& svg) {
  // Attribute order matters: a circle without a fill directly after its radius is not found. The
  // number classes hold no letters, so "inf" or "nan" would not match either.
  static const std::regex pattern(
      R"re(<circle cx="([-0-9.]+)" cy="([-0-9.]+)" r="([-0-9.]+)" fill="([^"]+)")re");
  std::vector<Circle> circles;
  for (std::sregex_iterator it(svg.begin(), svg.end(), pattern), end; it != end; ++it) {
    circles.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4]});
  }
  return circles;
}

struct Cross {
  double x, y;  // the centre
  std::string stroke;
};

std::vector<Cross> Crosses(const std::string& svg) {
  // The first stroke is a relative line from one end of the cross to the other, so the centre lies
  // half its offset from the start: "M8 8l4 4" gives (10, 10).
  static const std::regex pattern(
      R"re(<path d="M([-0-9.]+) ([-0-9.]+)l([-0-9.]+) ([-0-9.]+)m[^"]*" stroke="([^"]+)")re");
  std::vector<Cross> crosses;
  for (std::sregex_iterator it(svg.begin(), svg.end(), pattern), end; it != end; ++it) {
    double x0 = std::stod((*it)[1]), y0 = std::stod((*it)[2]);
    double dx = std::stod((*it)[3]), dy = std::stod((*it)[4]);
    crosses.push_back({x0 + dx / 2, y0 + dy / 2, (*it)[5]});
  }
  return crosses;
}

// The legend's rows, each as its three column texts.
std::vector<std::vector<std::string>> LegendRows(const std::string& svg) {
  // The dot does not match a line break, so a row has to stand on one line of the SVG and the
  // greedy match cannot run on into the next row.
  static const std::regex row(R"re(<text y="[^"]+">(.*)</text>)re");
  static const std::regex cell(R"re(<tspan x="[^"]+">([^<]*)</tspan>)re");
  std::vector<std::vector<std::string>> rows;
  // Kept in a variable because the regex iterator points into the string while the loop runs; the
  // same holds for the text of a row below.
  std::string legend = Group(svg, "legend");
  for (std::sregex_iterator it(legend.begin(), legend.end(), row), end; it != end; ++it) {
    std::string text = (*it)[1];
    std::vector<std::string> cells;
    for (std::sregex_iterator c(text.begin(), text.end(), cell); c != end; ++c) {
      cells.push_back((*c)[1]);
    }
    rows.push_back(cells);
  }
  return rows;
}

// Two tools and a hole before any tool line.
DrillRecord Board() {
  DrillRecord record(true);
  // Comes before any tool line, so it is drawn as a cross and is missing from Circles. The circles
  // are therefore numbered 0 to 3 for (0,0), (10,0), (10,5) and (0,5).
  record.CoordinateLine(2, 2, false);
  record.ToolLine(1, 0.5);
  record.CoordinateLine(0, 0, false);
  record.CoordinateLine(10, 0, false);
  record.CoordinateLine(10, 5, false);
  record.ToolLine(2, 1.0);
  record.CoordinateLine(0, 5, false);
  return record;
}

TEST(RenderPreview, DrawsOneCirclePerHoleAtItsScaledPositionWithYUp) {
  std::string svg = RenderPreview(Board());
  std::vector<Circle> c = Circles(Group(svg, "holes"));
  ASSERT_EQ(c.size(), 4u);
  double scale = (c[1].cx - c[0].cx) / 10;  // pixels per unit, from (0,0) and (10,0)
  // Without this, a picture with its holes all on one spot would give scale 0 and satisfy the
  // position checks below.
  EXPECT_GT(scale, 0);
  EXPECT_NEAR(c[1].cy, c[0].cy, 0.01);
  // SVG's y grows downwards, so the higher hole has the smaller cy and the subtraction runs from
  // the lower hole to the upper.
  EXPECT_NEAR(c[0].cy - c[2].cy, 5 * scale, 0.02);  // y = 5 lies above y = 0
  EXPECT_NEAR(c[2].cx, c[1].cx, 0.01);
  EXPECT_NEAR(c[3].cx, c[0].cx, 0.01);
  EXPECT_NEAR(c[3].cy, c[2].cy, 0.01);
  EXPECT_NEAR(c[0].r, 0.5 * scale, 0.01);
  EXPECT_NEAR(c[3].r, 1.0 * scale, 0.01);
}

TEST(RenderPreview, GivesEachToolOneColourOfItsOwn) {
  std::vector<Circle> c = Circles(Group(RenderPreview(Board()), "holes"));
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].fill, c[1].fill);
  EXPECT_EQ(c[0].fill, c[2].fill);
  EXPECT_NE(c[0].fill, c[3].fill);
}

TEST(RenderPreview, MarksHolesWithoutRadiusByACross) {
  std::string svg = RenderPreview(Board());
  std::vector<Cross> crosses = Crosses(Group(svg, "holes"));
  std::vector<Circle> circles = Circles(Group(svg, "holes"));
  ASSERT_EQ(crosses.size(), 1u);  // the hole at (2, 2), before any tool line
  ASSERT_EQ(circles.size(), 4u);
  double scale = (circles[1].cx - circles[0].cx) / 10;
  // The cross is located from the circle at (0, 0): 2 units to the right and, in SVG's downward y,
  // 2 units less.
  EXPECT_NEAR(crosses[0].x, circles[0].cx + 2 * scale, 0.02);
  EXPECT_NEAR(crosses[0].y, circles[0].cy - 2 * scale, 0.02);
  EXPECT_NE(crosses[0].stroke, circles[0].fill);
}

TEST(RenderPreview, LegendHasARowPerToolWithDiameterAndHoles) {
  std::string svg = RenderPreview(Board());
  EXPECT_EQ(LegendRows(svg), (std::vector<std::vector<std::string>>{
                                 {"tool", "diameter mm", "holes"},
                                 {"no tool", "-", "1"},
                                 {"T1", "1.000", "3"},
                                 {"T2", "2.000", "1"},
                             }));
  EXPECT_NE(Group(svg, "legend").find(">lengths in mm</text>"), std::string::npos);
  // The swatches show the holes' colours, in the rows' order.
  std::string legend = Group(svg, "legend");
  std::vector<Circle> swatches = Circles(legend);
  std::vector<Circle> holes = Circles(Group(svg, "holes"));
  ASSERT_EQ(swatches.size(), 2u);
  EXPECT_EQ(swatches[0].fill, holes[0].fill);
  EXPECT_EQ(swatches[1].fill, holes[3].fill);
  EXPECT_EQ(Crosses(legend).size(), 1u);
}

TEST(RenderPreview, ScaleBarIsARoundLengthAtTheMapsScale) {
  std::string svg = RenderPreview(Board());
  std::vector<Circle> c = Circles(Group(svg, "holes"));
  ASSERT_EQ(c.size(), 4u);
  double scale = (c[1].cx - c[0].cx) / 10;
  std::smatch bar;
  std::string group = Group(svg, "scale");
  ASSERT_TRUE(std::regex_search(
      group, bar,
      std::regex(
          R"re(d="M([0-9.]+) [0-9.]+V[0-9.]+H([0-9.]+)V[^"]*"[^>]*/>\n<text[^>]*>([0-9.]+) mm<)re")));
  double length = std::stod(bar[3]);
  EXPECT_NEAR(std::stod(bar[2]) - std::stod(bar[1]), length * scale, 0.02);
  double mantissa = length / std::pow(10.0, std::floor(std::log10(length)));
  EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << length;
}

// The axes' lengths: ticks on the map's border at multiples of the scale bar's length, each
// with its length, which stands where the hole of that coordinate stands.
TEST(RenderPreview, TicksGiveTheAxesLengthsAtTheBarsSteps) {
  std::string svg = RenderPreview(Board());
  std::vector<Circle> c = Circles(Group(svg, "holes"));
  ASSERT_EQ(c.size(), 4u);
  std::string ticks = Group(svg, "ticks");
  static const std::regex tick(
      R"re(<text x="([-0-9.]+)" y="([-0-9.]+)" text-anchor="(middle|end)"[^>]*>([-0-9.]+)</text>)re");
  std::map<std::string, double> xAt, yAt;  // a length's place along each axis
  for (std::sregex_iterator it(ticks.begin(), ticks.end(), tick), end; it != end; ++it) {
    if ((*it)[3] == "middle") {
      xAt[(*it)[4]] = std::stod((*it)[1]);
    } else {
      yAt[(*it)[4]] = std::stod((*it)[2]) - 4;
    }
  }
  // The board spans 0 to 10 by 0 to 5 with a bar of 2: X 0 to 10, Y 0 to 4 at least.
  for (std::string length : {"0", "2", "4", "6", "8", "10"}) {
    EXPECT_TRUE(xAt.contains(length)) << length << " in " << ticks;
  }
  EXPECT_NEAR(xAt["0"], c[1].cx - 10 * (c[1].cx - c[0].cx) / 10, 0.01);
  EXPECT_NEAR(xAt["10"], c[1].cx, 0.01);
  EXPECT_NEAR(yAt["0"], c[0].cy, 0.01);
  EXPECT_NEAR(yAt["4"], c[0].cy - 4 * (c[1].cx - c[0].cx) / 10, 0.02);
}

// The title names the drill file (as XML text) and counts as the summary does; hovering over a
// hole tells its tool, diameter, position and source line.
TEST(RenderPreview, TitlesTheMapAndEveryHole) {
  DrillRecord record(true);
  record.ToolLine(3, 0.4);
  record.CoordinateLine(12.7, 5.08, false, 42);
  record.CoordinateLine(1, 2, false, 43);
  std::string svg = RenderPreview(record, {"b<&>\"1\".drl", LengthUnit::Millimetre});
  EXPECT_NE(svg.find("<title>Drill map of b&lt;&amp;&gt;&quot;1&quot;.drl: 2 holes with 1 tool"
                     "</title>"),
            std::string::npos)
      << svg.substr(0, 400);
  EXPECT_NE(svg.find(">b&lt;&amp;&gt;&quot;1&quot;.drl: 2 holes with 1 tool</text>"),
            std::string::npos);
  static const std::regex hoverText(R"re(<circle [^>]*><title>([^<]*)</title></circle>)re");
  std::string holes = Group(svg, "holes");
  std::vector<std::string> titles;
  for (std::sregex_iterator it(holes.begin(), holes.end(), hoverText), end; it != end; ++it) {
    titles.push_back((*it)[1]);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "T3, diameter 0.800 mm, X 12.700 Y 5.080 mm, line 42",
                        "T3, diameter 0.800 mm, X 1.000 Y 2.000 mm, line 43",
                    }));
  // Every mark has one, crosses and holes before the first tool line as well.
  std::string board = Group(RenderPreview(Board()), "holes");
  std::size_t count = 0;
  for (std::size_t at = board.find("<title>"); at != std::string::npos;
       at = board.find("<title>", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 5u);
  EXPECT_NE(board.find("<title>no tool, X 2.000 Y 2.000 mm</title>"), std::string::npos);
}

// A name that is no UTF-8 is read as Windows-1252, so that the picture stays well-formed.
TEST(RenderPreview, KeepsTheTitleWellFormedWhateverTheNamesBytes) {
  std::string svg = RenderPreview(Board(), {"caf\xE9\x01.drl", LengthUnit::Millimetre});
  EXPECT_NE(svg.find("<title>Drill map of caf\xC3\xA9?.drl:"), std::string::npos);
}

// The unit is said wherever a length is: in mm or inches, or as the program's where the program
// measures the holes in neither.
TEST(RenderPreview, SaysTheUnitOfItsLengths) {
  const struct {
    LengthUnit unit;
    std::string bar;
    std::string note;
  } cases[] = {
      {LengthUnit::Millimetre, "2 mm", "lengths in mm"},
      {LengthUnit::Inch, "2 in", "lengths in inches"},
      {LengthUnit::Unknown, "2 units", "lengths in the program's own units,"},
  };
  for (const auto& c : cases) {
    std::string svg = RenderPreview(Board(), {"board.drl", c.unit});
    EXPECT_NE(Group(svg, "scale").find(">" + c.bar + "</text>"), std::string::npos) << c.bar;
    EXPECT_NE(Group(svg, "legend").find(">" + c.note + "</text>"), std::string::npos) << c.note;
  }
}

// A hole too small to be seen at the map's scale is drawn larger, which the legend says.
TEST(RenderPreview, SaysWhichToolsAreDrawnLargerThanTrue) {
  DrillRecord record(true);
  record.ToolLine(1, 0.05);  // 0.1 across on a board of 100: 0.72 pixels
  record.CoordinateLine(0, 0, false);
  record.ToolLine(2, 2);
  record.CoordinateLine(100, 100, false);
  std::string svg = RenderPreview(record);
  std::vector<std::vector<std::string>> rows = LegendRows(svg);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"T1", "0.100 *", "1"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"T2", "4.000", "1"}));
  EXPECT_NE(Group(svg, "legend").find(">* drawn larger than true, to be seen</text>"),
            std::string::npos);
  EXPECT_EQ(RenderPreview(Board()).find("drawn larger"), std::string::npos);
}

TEST(ProgramUnit, MeasuresTheProgramsHolesAgainstTheDrillFiles) {
  using excellon::Hole;
  const std::vector<Hole> meant = {{10, 10, 1, 1}, {60, 30, 1, 2}};  // 50 mm across
  const struct {
    Extent program;
    LengthUnit unit;
  } cases[] = {
      {{10, 60, 10, 30}, LengthUnit::Millimetre},
      {{-5, 44.5, 0, 20}, LengthUnit::Millimetre},  // offset, within 1 %
      {{0, 50 / 25.4, 0, 0.5}, LengthUnit::Inch},
      {{0, 500, 0, 200}, LengthUnit::Unknown},  // a profile ten times off
      {{3, 3, 4, 4}, LengthUnit::Unknown},      // one place
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgramUnit(c.program, meant), c.unit) << c.program.maxX;
  }
  EXPECT_EQ(ProgramUnit({0, 50, 0, 20}, {}), LengthUnit::Unknown);
  EXPECT_EQ(ProgramUnit({0, 50, 0, 20}, {{1, 1, 1, 1}}), LengthUnit::Unknown);
}

TEST(RenderPreview, FitsTheLongerSideOfAnyBoardIntoTheSameWidth) {
  for (double size : {0.05, 3.0, 1200.0}) {
    DrillRecord record(true);
    // The radius grows with the board, so the three sizes have the same proportions and should
    // give the same picture width.
    record.ToolLine(1, size / 100);
    record.CoordinateLine(0, 0, false);
    record.CoordinateLine(size, size / 2, false);
    std::vector<Circle> c = Circles(Group(RenderPreview(record), "holes"));
    ASSERT_EQ(c.size(), 2u);
    // The width runs from hole edge to hole edge, hence the two radii. For size 3 the radius is
    // 0.03 and the extent 3.06, so 720 pixels mean about 235.3 per unit: 705.9 between the centres
    // plus 14.1 for the radii.
    EXPECT_NEAR(c[1].cx - c[0].cx + 2 * c[0].r, 720, 0.05) << size;
  }
}

TEST(RenderPreview, LeavesOutHolesThatCannotBePlaced) {
  DrillRecord record(true);
  record.ToolLine(1, 0.5);
  record.CoordinateLine(1, 1, false);
  record.CoordinateLine(std::numeric_limits<double>::infinity(), 1, false);
  record.CoordinateLine(1, std::nan(""), false);
  std::string svg = RenderPreview(record);
  EXPECT_EQ(Circles(Group(svg, "holes")).size(), 1u);
  // Searches the whole picture, since one unplaceable hole could also spoil the bounds, the axes
  // or the scale bar.
  EXPECT_EQ(svg.find("inf"), std::string::npos);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  // The legend still counts the two holes that are not drawn: it tells what the record holds, not
  // what the map shows.
  EXPECT_EQ(LegendRows(svg)[1], (std::vector<std::string>{"T1", "1.000", "3"}));
}

TEST(RenderPreview, DrawsTheOriginAndAxesWhereverTheHolesLie) {
  // KiCad's page coordinates: the board lies at X 100 to 150, Y -100 to -50.
  DrillRecord record(true);
  record.ToolLine(1, 0.5);
  record.CoordinateLine(100, -100, false);
  record.CoordinateLine(150, -50, false);
  std::string svg = RenderPreview(record);
  std::vector<Circle> holes = Circles(Group(svg, "holes"));
  ASSERT_EQ(holes.size(), 2u);
  // The holes lie 50 units apart in X, from 100 to 150.
  double scale = (holes[1].cx - holes[0].cx) / 50;
  std::smatch origin;
  std::string axes = Group(svg, "axes");
  ASSERT_TRUE(std::regex_search(
      axes, origin, std::regex(R"re(<circle cx="([-0-9.]+)" cy="([-0-9.]+)" r="3")re")));
  // The origin lies 100 units to the left of the first hole, outside the area the holes cover, and
  // must be drawn there all the same.
  EXPECT_NEAR(std::stod(origin[1]), holes[0].cx - 100 * scale, 0.02);
  EXPECT_NEAR(std::stod(origin[2]), holes[0].cy - 100 * scale, 0.02);  // above: Y up
  EXPECT_NE(axes.find(">X</text>"), std::string::npos);
  EXPECT_NE(axes.find(">Y</text>"), std::string::npos);
}

using Lab = std::array<double, 3>;

// The CIELAB coordinates of an sRGB colour "#rrggbb" (D65 white).
Lab LabOf(std::string_view hex) {
  // The offsets 1, 3 and 5 skip the "#" and pick the two digits of each channel. The value is
  // scaled to 0 to 1 and the sRGB curve undone, because the matrix below applies to linear light.
  auto linear = [&](std::size_t at) {
    double c = std::stoi(std::string(hex.substr(at, 2)), nullptr, 16) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  double r = linear(1), g = linear(3), b = linear(5);
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  // The cube root is replaced by a straight line near zero. For black, t = 0 gives 16 / 116, so
  // the lightness is 116 * 16 / 116 - 16 = 0.
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The CIEDE2000 colour difference, as Sharma, Wu and Dalal give it.
double Ciede2000(const Lab& first, const Lab& second) {
  constexpr double kPi = 3.14159265358979323846;
  auto rad = [&](double degrees) { return degrees * kPi / 180; };
  auto [l1, a1, b1] = first;
  auto [l2, a2, b2] = second;
  double meanC = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
  // Stretches the a axis for colours near grey: g is 0.5 at chroma 0 and falls towards 0 for
  // strong colours. The hues and chromas below must use the stretched values.
  double g = 0.5 * (1 - std::sqrt(std::pow(meanC, 7) / (std::pow(meanC, 7) + std::pow(25, 7))));
  double a1p = (1 + g) * a1, a2p = (1 + g) * a2;
  double c1 = std::hypot(a1p, b1), c2 = std::hypot(a2p, b2);
  // Maps the angle from atan2 into 0 to 360 degrees, which the wrapping of differences and means
  // below relies on.
  auto hue = [&](double bb, double aa) {
    double h = std::atan2(bb, aa) * 180 / kPi;
    return h < 0 ? h + 360 : h;
  };
  double h1 = hue(b1, a1p), h2 = hue(b2, a2p);
  double dh = c1 * c2 == 0 ? 0 : h2 - h1;
  // Takes the shorter way round the hue circle: from 350 to 10 the plain difference is -340, which
  // becomes 20. A grey has no meaningful hue, so its difference was set to 0 above.
  dh = dh > 180 ? dh - 360 : dh < -180 ? dh + 360 : dh;
  double dH = 2 * std::sqrt(c1 * c2) * std::sin(rad(dh / 2));
  double meanL = (l1 + l2) / 2, meanCp = (c1 + c2) / 2;
  // Averages the hues across the 0/360 seam. For 350 and 10 they differ by more than 180 and sum
  // to 360, so the mean is 0 and not 180. If one colour is grey its hue counts as 0, and the sum
  // is the other's hue.
  double meanH = c1 * c2 == 0               ? h1 + h2
                 : std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2
                 : h1 + h2 < 360            ? (h1 + h2 + 360) / 2
                                            : (h1 + h2 - 360) / 2;
  double t = 1 - 0.17 * std::cos(rad(meanH - 30)) + 0.24 * std::cos(rad(2 * meanH)) +
             0.32 * std::cos(rad(3 * meanH + 6)) - 0.20 * std::cos(rad(4 * meanH - 63));
  // Peaks at 30 for a mean hue of 275, in the blues, and fades to about 11 at 25 degrees away.
  // Through rt it makes chroma and hue differences interact there.
  double rotation = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
  double rc = 2 * std::sqrt(std::pow(meanCp, 7) / (std::pow(meanCp, 7) + std::pow(25, 7)));
  double sl = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
  double sc = 1 + 0.045 * meanCp, sh = 1 + 0.015 * meanCp * t;
  double rt = -std::sin(rad(2 * rotation)) * rc;
  double dl = (l2 - l1) / sl, dc = (c2 - c1) / sc, dhs = dH / sh;
  return std::sqrt(dl * dl + dc * dc + dhs * dhs + rt * dc * dhs);
}

double ColourDifference(std::string_view a, std::string_view b) {
  return Ciede2000(LabOf(a), LabOf(b));
}

// The limits in the next test are only as good as these two functions, so the difference formula
// and the conversion from hex are checked separately first.
TEST(ColourDifference, MatchesPublishedValues) {
  // Pairs 1, 17 and 34 of the CIEDE2000 test data of Sharma, Wu and Dalal.
  EXPECT_NEAR(Ciede2000({50, 2.6772, -79.7751}, {50, 0, -82.7485}), 2.0425, 1e-4);
  EXPECT_NEAR(Ciede2000({50, 2.5, 0}, {73, 25, -18}), 27.1492, 1e-4);
  EXPECT_NEAR(Ciede2000({22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}), 2.0373, 1e-4);
  // sRGB red in CIELAB.
  Lab red = LabOf("#ff0000");
  EXPECT_NEAR(red[0], 53.24, 0.01);
  EXPECT_NEAR(red[1], 80.09, 0.05);
  EXPECT_NEAR(red[2], 67.20, 0.05);
}

TEST(ToolMarkAt, ToolsThatShareAShapeDifferClearlyInColour) {
  // Over 28 tools: any two tools differ in shape, or their colours lie at least 20 apart
  // (CIEDE2000; 2.3 is just noticeable). Golden-angle hues came to 5.9 over 14 tools and 1.3 over
  // 30.
  constexpr std::size_t kTools = 28;
  double smallest = 1000;
  for (std::size_t i = 0; i < kTools; ++i) {
    for (std::size_t j = i + 1; j < kTools; ++j) {
      ToolMark a = ToolMarkAt(i), b = ToolMarkAt(j);
      if (a.shape == b.shape) {
        smallest = std::min(smallest, ColourDifference(a.colour, b.colour));
      }
    }
  }
  RecordProperty("smallest_colour_difference", std::to_string(smallest));
  EXPECT_GE(smallest, 20.0);
  // Each colour stands out from the map's background and from the grey of holes without a tool.
  for (std::size_t i = 0; i < kToolColours; ++i) {
    EXPECT_GE(ColourDifference(ToolMarkAt(i).colour, "#f4f2e8"), 30.0) << i;
    EXPECT_GE(ColourDifference(ToolMarkAt(i).colour, "#7f7f7f"), 18.0) << i;
  }
}

TEST(RenderPreview, PastThePalettesColoursTheMarksChangeShape) {
  DrillRecord record(true);
  for (int tool = 1; tool <= static_cast<int>(kToolColours) + 2; ++tool) {
    record.ToolLine(tool, 0.5);
    record.CoordinateLine(tool, 0, false);
  }
  std::string holes = Group(RenderPreview(record), "holes");
  std::vector<Circle> circles = Circles(holes);
  ASSERT_EQ(circles.size(), kToolColours);
  static const std::regex square(R"re(<rect [^>]*fill="([^"]+)")re");
  std::vector<std::string> squareFills;
  for (std::sregex_iterator it(holes.begin(), holes.end(), square), end; it != end; ++it) {
    squareFills.push_back((*it)[1]);
  }
  // The two tools past the palette take the colours of T1 and T2, as squares.
  EXPECT_EQ(squareFills, (std::vector<std::string>{circles[0].fill, circles[1].fill}));
}

TEST(RenderPreview, RingsHolesFromLinesWhoseLetterHasNoNumber) {
  DrillRecord record(true);
  record.ToolLine(1, 0.5);
  record.CoordinateLine(0, 0, true);  // such as ";TYPE=PLATED" before the first hole
  record.CoordinateLine(10, 5, false);
  std::string svg = RenderPreview(record);
  std::vector<Circle> holes = Circles(Group(svg, "holes"));
  // Ends at the radius, unlike the pattern in Circles, so a ring is found whatever attributes
  // follow.
  static const std::regex ringPattern(
      R"re(<circle cx="([-0-9.]+)" cy="([-0-9.]+)" r="([0-9.]+)")re");
  std::string rings = Group(svg, "rings");
  std::smatch ring;
  ASSERT_TRUE(std::regex_search(rings, ring, ringPattern));
  EXPECT_NEAR(std::stod(ring[1]), holes[0].cx, 0.01);
  EXPECT_NEAR(std::stod(ring[2]), holes[0].cy, 0.01);
  // The ring shares the hole's centre and must be wider, or the hole would hide it.
  EXPECT_GT(std::stod(ring[3]), holes[0].r);
  // Counts the matches: one ring for two holes, so the hole at (10, 5), recorded with false, has
  // none.
  EXPECT_EQ(std::distance(std::sregex_iterator(rings.begin(), rings.end(), ringPattern),
                          std::sregex_iterator()),
            1);
  EXPECT_NE(Group(svg, "legend").find("ringed: "), std::string::npos);
  // Board records its holes with false throughout, and then the group is left out altogether, not
  // written empty.
  EXPECT_EQ(Group(RenderPreview(Board()), "rings"), "");
}

// A slot's outline: its centre line as the picture's path says it, with the stroke's width.
struct Outline {
  double startX, startY;
  bool arc;
  double radius;  // an arc's
  bool largeArc, sweep;
  double endX, endY;
  double width;
};

std::vector<Outline> Outlines(const std::string& svg) {
  static const std::regex pattern(
      R"re(<path d="M([-0-9.]+) ([-0-9.]+)(?:L|A([-0-9.]+) [-0-9.]+ 0 ([01]) ([01]) )([-0-9.]+) ([-0-9.]+)" stroke="[^"]+" stroke-width="([-0-9.]+)")re");
  std::vector<Outline> outlines;
  for (std::sregex_iterator it(svg.begin(), svg.end(), pattern), end; it != end; ++it) {
    const bool arc = (*it)[3].matched;
    outlines.push_back({std::stod((*it)[1]), std::stod((*it)[2]), arc,
                        arc ? std::stod((*it)[3]) : 0, (*it)[4] == "1", (*it)[5] == "1",
                        std::stod((*it)[6]), std::stod((*it)[7]), std::stod((*it)[8])});
  }
  return outlines;
}

// The centre of an SVG arc of equal radii, from its end points and flags, as SVG defines it: of
// the two circles through both ends, the sweep and large-arc flags choose one.
std::pair<double, double> ArcCentreOf(const Outline& o) {
  const double mx = (o.startX + o.endX) / 2, my = (o.startY + o.endY) / 2;
  const double hx = (o.startX - o.endX) / 2, hy = (o.startY - o.endY) / 2;
  const double half = std::hypot(hx, hy);
  const double away = std::sqrt(std::max(o.radius * o.radius - half * half, 0.0)) / half;
  const double sign = o.largeArc != o.sweep ? 1 : -1;
  return {mx + sign * away * hy, my - sign * away * hx};
}

// Each slot beneath the holes, stroked with its tool's diameter: a line, and arcs that turn the
// way the table shows them, about the centre the hits lie around.
TEST(RenderPreview, DrawsSlotsAsTheAreaTheirToolSweeps) {
  DrillRecord record(true);
  record.ToolLine(1, 0.5);
  // Marks at the ends and the arcs' centres, to find them in the picture.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {2.0, 2.0}, {2.0, 0.0}, {0.0, 2.0}, {6.0, 0.0}}) {
    record.CoordinateLine(x, y, false);
  }
  const SlotShape slots[] = {
      {1, 0, 0, 6, 0},                     // a line
      {1, 0, 0, 2, 2, true, 2, 0, true},   // a clockwise quarter about (2, 0)
      {1, 0, 0, 2, 2, true, 0, 2, false},  // an anticlockwise quarter about (0, 2)
      {1, 2, 2, 0, 0, true, 2, 0, true},   // three quarters about (2, 0)
      {std::nullopt, 0, 0, 6, 0},          // a tool that drills nothing: not drawn
  };
  const std::string svg = RenderPreview(record, slots);
  ASSERT_LT(svg.find("<g id=\"slots\""), svg.find("<g id=\"holes\""));  // beneath the holes
  const std::vector<Circle> marks = Circles(Group(svg, "holes"));
  ASSERT_EQ(marks.size(), 5u);
  const std::vector<Outline> outlines = Outlines(Group(svg, "slots"));
  ASSERT_EQ(outlines.size(), 4u);
  for (const Outline& outline : outlines) {
    EXPECT_NEAR(outline.width, 2 * marks[0].r, 0.02);  // the tool's diameter
    EXPECT_NEAR(outline.startX, outline.arc && outline.largeArc ? marks[1].cx : marks[0].cx, 0.01);
  }
  EXPECT_FALSE(outlines[0].arc);
  EXPECT_NEAR(outlines[0].endX, marks[4].cx, 0.01);
  const std::pair<double, double> centres[] = {
      {marks[2].cx, marks[2].cy}, {marks[3].cx, marks[3].cy}, {marks[2].cx, marks[2].cy}};
  for (int i = 0; i < 3; ++i) {
    const Outline& arc = outlines[static_cast<std::size_t>(i) + 1];
    ASSERT_TRUE(arc.arc);
    EXPECT_EQ(arc.largeArc, i == 2);
    const auto [cx, cy] = ArcCentreOf(arc);
    EXPECT_NEAR(cx, centres[i].first, 0.05) << "arc " << i;
    EXPECT_NEAR(cy, centres[i].second, 0.05) << "arc " << i;
  }
}

TEST(WritePreview, TellsAFailedWrite) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  DrillRecord record(true);
  record.ToolLine(1, 0.5);
  for (int i = 0; i < 100000; ++i) {  // more than one piece of output
    record.CoordinateLine(i, i, false);
  }
  EXPECT_FALSE(WritePreview(record, {"board.drl", LengthUnit::Millimetre}, full));
  std::fclose(full);
}

TEST(RenderPreview, WithoutHolesSaysSo) {
  DrillRecord record(true);
  record.ToolLine(1, 0.5);
  // A tool without holes leaves no extent to derive a scale from. The result must still be a
  // complete SVG, with a message in place of the map and no coloured circle, not even a legend
  // swatch.
  std::string svg = RenderPreview(record);
  EXPECT_NE(svg.find("no holes to draw"), std::string::npos);
  EXPECT_TRUE(Circles(svg).empty());
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

}  // namespace
}  // namespace kaltrovin
