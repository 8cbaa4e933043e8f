#include "cli/common/progress.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace kaltrovin {
namespace {

using namespace std::chrono_literals;

class ProgressTest : public ::testing::Test {
 protected:
  void TearDown() override { std::fclose(terminal); }

  std::string Written() {
    std::fflush(terminal);
    std::string text(static_cast<std::size_t>(std::ftell(terminal)), '\0');
    std::rewind(terminal);
    text.resize(std::fread(text.data(), 1, text.size(), terminal));
    std::fseek(terminal, 0, SEEK_END);
    return text;
  }
  Progress::Clock Clock() {
    return [this] { return std::chrono::steady_clock::time_point() + now; };
  }

  std::FILE* terminal = std::tmpfile();
  std::chrono::milliseconds now{0};
};

// Quiet for the first second; then at most four lines a second, each over the one before, and
// the last one cleared at the end.
TEST_F(ProgressTest, TellsALongRunOnlyAndClearsItsLine) {
  Progress progress(terminal, "b.drl", Clock());
  now = 900ms;
  progress.UpdateNow(5, 6);
  EXPECT_EQ(Written(), "");
  now = 1000ms;
  progress.UpdateNow(12345, 12350);
  const std::string first = "\rkaltrovin: b.drl: 12,345 holes read, to line 12,350";
  EXPECT_EQ(Written(), first);
  now = 1200ms;
  progress.UpdateNow(20000, 20005);
  EXPECT_EQ(Written(), first);  // too soon after it
  now = 1250ms;
  progress.UpdateNow(1, 2);  // a shorter line covers the longer one
  const std::string second =
      "\rkaltrovin: b.drl: 1 hole read, to line 2" + std::string(first.size() - 41, ' ');
  EXPECT_EQ(Written(), first + second);
  progress.End();  // blanks what the last line wrote, the padding blank already
  const std::string cleared = "\r" + std::string(40, ' ') + "\r";
  EXPECT_EQ(Written(), first + second + cleared);
  progress.End();  // once only
  EXPECT_EQ(Written(), first + second + cleared);
}

// Update asks the clock once per 1024 holes; no terminal, nothing at all.
TEST_F(ProgressTest, UpdateLooksSeldomAndNeverWithoutATerminal) {
  // How often the clock is asked over 4096 holes and one UpdateNow.
  auto looks = [](std::FILE* shownOn) {
    int asked = 0;
    Progress progress(shownOn, "b.drl", [&] {
      ++asked;
      return std::chrono::steady_clock::time_point() + 2s;
    });
    for (std::size_t hole = 1; hole <= 4096; ++hole) {
      progress.Update(hole, hole);
    }
    progress.UpdateNow(4096, 4096);
    return asked;
  };
  EXPECT_EQ(looks(terminal), 1 + 4 + 1);  // at the start, every 1024 holes, and once more
  EXPECT_EQ(looks(nullptr), 0);
  EXPECT_EQ(TerminalOrNull(terminal), nullptr);  // a file is no terminal
}

}  // namespace
}  // namespace kaltrovin
