// FindLineLetters finds its letters in one pass over the line. Its answer must be the one of the
// plain definition: the first "T", and the first "X" and "Y" unless the line holds "XY".
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "translate/translate_drill_data.h"

namespace kaltrovin {
namespace {

constexpr std::size_t npos = std::string_view::npos;

void ExpectAsDefined(const std::string& line) {
  bool xy = line.find("XY") != npos;
  LineLetters letters = FindLineLetters(line);
  EXPECT_EQ(letters.tool, line.find('T')) << line;
  EXPECT_EQ(letters.x, xy ? npos : line.find('X')) << line;
  EXPECT_EQ(letters.y, xy ? npos : line.find('Y')) << line;
}

TEST(LineLettersRegression, RepeatedLettersAndXYAnywhere) {
  for (const char* line : {"", "X", "Y", "XY", "YX", "X1XY", "X1Y2X", "Y1X", "TT5X1X2Y3Y4",
                           "X1Y2XY", "xy X1", "T1XT2Y", "1.5X"}) {
    ExpectAsDefined(line);
  }
}

TEST(LineLettersRegression, RandomLines) {
  std::mt19937 random(6);
  const std::string_view alphabet = "TXY1.- ";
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
