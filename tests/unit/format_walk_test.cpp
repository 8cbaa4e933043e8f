// The one walk over a format's conversions, seen through a handler that writes down what it
// meets: the compiled format and check's lint both rest on this order and these arguments.
#include "format/format_walk.h"

#include <string>

#include <gtest/gtest.h>

namespace kaltrovin {
namespace {

// Writes "L(text)" for a literal, "C(own@at:arg)" for a conversion that fits its argument,
// "X(own@at:arg)" for one that does not, and "N(own@at)" for one without an argument left.
struct Recorder {
  std::string steps;

  void Literal(std::string_view text) { steps += "L(" + std::string(text) + ")"; }

  void Conversion(const WalkedConversion& c) {
    std::string where = std::string(c.own) + "@" + std::to_string(c.at);
    if (!c.argumentLeft) {
      steps += "N(" + where + ")";
    } else {
      steps += (c.fits ? "C(" : "X(") + where + ":" + std::to_string(c.argIndex) + ")";
    }
  }
};

TEST(WalkFormat, MeetsPiecesInOrderWithTheArgumentsTheyTake) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view text;
    const char* steps;
  };
  const Case cases[] = {
      {"T%d R%.3f%c", "L(T)C(%d@1:0)L( R)C(%.3f@5:1)C(%c@9:2)"},
      {"%s 100%% %c", "X(%s@0:0)L( 100)L(%)L( )X(%c@9:1)"},
      {"%d%f%d%d", "C(%d@0:0)C(%f@2:1)C(%d@4:2)N(%d@6)"},
      {"%*d %y %5.2", "X(%*d@0:0)L( )X(%y@4:1)L( )L(%5.2)"},
      {"a%d\0%d"sv, "L(a)C(%d@1:0)"},  // a format ends at its zero byte
      {"", ""},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    WalkFormat(c.text, kToolSignature, recorder);
    EXPECT_EQ(recorder.steps, c.steps) << c.text;
  }
}

}  // namespace
}  // namespace kaltrovin
