#include "cli/preview.h"

#include <cmath>
#include <limits>
#include <map>
#include <regex>

#include <gtest/gtest.h>

namespace kaltrovin {
namespace {

// The group <g id="id"> of the picture, with the groups inside it.
std::string Group(const std::string& svg, const std::string& id) {
  std::size_t start = svg.find("<g id=\"" + id + "\"");
  if (start == std::string::npos) {
    return "";
  }
  int depth = 0;
  for (std::size_t at = start; at != std::string::npos; at = svg.find('<', at + 1)) {
    if (svg.compare(at, 3, "<g ") == 0) {
      ++depth;
    } else if (svg.compare(at, 4, "</g>") == 0 && --depth == 0) {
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
  static const std::regex pattern(
      R"re(<path d="M([-0-9.]+) ([-0-9.]+)L([-0-9.]+) ([-0-9.]+)M[^"]*" stroke="([^"]+)")re");
  std::vector<Cross> crosses;
  for (std::sregex_iterator it(svg.begin(), svg.end(), pattern), end; it != end; ++it) {
    double x0 = std::stod((*it)[1]), y0 = std::stod((*it)[2]);
    double x1 = std::stod((*it)[3]), y1 = std::stod((*it)[4]);
    crosses.push_back({(x0 + x1) / 2, (y0 + y1) / 2, (*it)[5]});
  }
  return crosses;
}

// The legend's rows, each as its three column texts.
std::vector<std::vector<std::string>> LegendRows(const std::string& svg) {
  static const std::regex row(R"re(<text y="[^"]+">(.*)</text>)re");
  static const std::regex cell(R"re(<tspan x="[^"]+">([^<]*)</tspan>)re");
  std::vector<std::vector<std::string>> rows;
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
  record.CoordinateLine(2, 2);
  record.ToolLine(1, 0.5);
  record.CoordinateLine(0, 0);
  record.CoordinateLine(10, 0);
  record.CoordinateLine(10, 5);
  record.ToolLine(2, 1.0);
  record.CoordinateLine(0, 5);
  return record;
}

TEST(RenderPreview, DrawsOneCirclePerHoleAtItsScaledPositionWithYUp) {
  std::string svg = RenderPreview(Board());
  std::vector<Circle> c = Circles(Group(svg, "holes"));
  ASSERT_EQ(c.size(), 4u);
  double scale = (c[1].cx - c[0].cx) / 10;  // pixels per unit, from (0,0) and (10,0)
  EXPECT_GT(scale, 0);
  EXPECT_NEAR(c[1].cy, c[0].cy, 0.01);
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
  EXPECT_NEAR(crosses[0].x, circles[0].cx + 2 * scale, 0.02);
  EXPECT_NEAR(crosses[0].y, circles[0].cy - 2 * scale, 0.02);
  EXPECT_NE(crosses[0].stroke, circles[0].fill);
}

TEST(RenderPreview, LegendHasARowPerToolWithRadiusAndHoles) {
  std::string svg = RenderPreview(Board());
  EXPECT_EQ(LegendRows(svg), (std::vector<std::vector<std::string>>{
                                 {"tool", "radius", "holes"},
                                 {"no tool", "-", "1"},
                                 {"T1", "0.500", "3"},
                                 {"T2", "1.000", "1"},
                             }));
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
          R"re(d="M([0-9.]+) [0-9.]+V[0-9.]+H([0-9.]+)V[^"]*"[^>]*/>\n<text[^>]*>([0-9.]+)<)re")));
  double length = std::stod(bar[3]);
  EXPECT_NEAR(std::stod(bar[2]) - std::stod(bar[1]), length * scale, 0.02);
  double mantissa = length / std::pow(10.0, std::floor(std::log10(length)));
  EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << length;
}

TEST(RenderPreview, FitsTheLongerSideOfAnyBoardIntoTheSameWidth) {
  for (double size : {0.05, 3.0, 1200.0}) {
    DrillRecord record(true);
    record.ToolLine(1, size / 100);
    record.CoordinateLine(0, 0);
    record.CoordinateLine(size, size / 2);
    std::vector<Circle> c = Circles(Group(RenderPreview(record), "holes"));
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[1].cx - c[0].cx + 2 * c[0].r, 720, 0.05) << size;
  }
}

TEST(RenderPreview, LeavesOutHolesThatCannotBePlaced) {
  DrillRecord record(true);
  record.ToolLine(1, 0.5);
  record.CoordinateLine(1, 1);
  record.CoordinateLine(std::numeric_limits<double>::infinity(), 1);
  record.CoordinateLine(1, std::nan(""));
  std::string svg = RenderPreview(record);
  EXPECT_EQ(Circles(Group(svg, "holes")).size(), 1u);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(LegendRows(svg)[1], (std::vector<std::string>{"T1", "0.500", "3"}));
}

TEST(RenderPreview, WithoutHolesSaysSo) {
  DrillRecord record(true);
  record.ToolLine(1, 0.5);
  std::string svg = RenderPreview(record);
  EXPECT_NE(svg.find("no holes to draw"), std::string::npos);
  EXPECT_TRUE(Circles(svg).empty());
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

}  // namespace
}  // namespace kaltrovin
