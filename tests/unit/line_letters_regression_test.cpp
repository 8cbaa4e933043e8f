// ReadDrillLine finds its letters in one pass over the line, which reads each number on the way
// and goes on behind it. Its answer must be the one of the plain definition: the first "T", and
// the first "X" and "Y" unless the line holds "XY", with the coordinates read right behind them.
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "translate/drill_line.h"

namespace kaltrovin {
namespace {

constexpr std::size_t npos = std::string_view::npos;

void ExpectAsDefined(const std::string& line) {
  bool xy = line.find("XY") != npos;
  const std::size_t x = xy ? npos : line.find('X');
  const std::size_t y = xy ? npos : line.find('Y');
  for (std::int16_t drillCoordFix : {0, 1, 3}) {
    std::string digitBuf(static_cast<std::size_t>(drillCoordFix) + 1, '\0');
    const DrillLine read = ReadDrillLine(line, drillCoordFix, digitBuf);
    EXPECT_EQ(read.letters.tool, line.find('T')) << line;
    EXPECT_EQ(read.letters.x, x) << line;
    EXPECT_EQ(read.letters.y, y) << line;
    auto coordBehind = [&](std::size_t at) {
      return DecodeCoord(std::string_view(line).substr(at + 1), drillCoordFix, digitBuf).value;
    };
    if (x != npos) {
      EXPECT_EQ(read.x, coordBehind(x)) << line << " with " << drillCoordFix;
    }
    if (y != npos) {
      EXPECT_EQ(read.y, coordBehind(y)) << line << " with " << drillCoordFix;
    }
  }
}

TEST(LineLettersRegression, RepeatedLettersAndXYAnywhere) {
  for (const char* line : {"", "X", "Y", "XY", "YX", "X1XY", "X1Y2X", "Y1X", "TT5X1X2Y3Y4",
                           "X1Y2XY", "xy X1", "T1XT2Y", "1.5X"}) {
    ExpectAsDefined(line);
  }
}

TEST(LineLettersRegression, RandomLines) {
  std::mt19937 random(6);
  const std::string_view alphabet = "TXY15.-+e ";
  for (int i = 0; i < 100000; ++i) {
    std::string line(random() % 12, ' ');
    for (char& c : line) {
      c = alphabet[random() % alphabet.size()];
    }
    ExpectAsDefined(line);
  }
}

}  // namespace
}  // namespace kaltrovin
