/*
 * Checks the text CommandPlatform writes for the module's messages and the way it reads settings.
 * Each test gets its own temporary file in place of standard error; messages go in through
 * ShowError, and Printed reads the whole text back at the end. Identical messages are held back
 * and counted, so the expected output depends on when EndRepeats or a different message closes the
 * row. The settings tests write profiles to a temporary directory and read values through the
 * sections that OpenProfile returns.
 */
#include "cli/common/command_platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/messages.h"
#include "support/test_files.h"

namespace kaltrovin {
namespace {

class CommandPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(errors, nullptr); }
  void TearDown() override { std::fclose(errors); }

  // The position after the last write is the length of the text. The rewind is also what C
  // requires between writing to a stream and reading from it.
  std::string Printed() {
    std::string text(static_cast<std::size_t>(std::ftell(errors)), '\0');
    std::rewind(errors);
    text.resize(std::fread(text.data(), 1, text.size(), errors));
    return text;
  }

  // Must stay declared before platform: members are initialised in this order, and platform is
  // given the stream.
  std::FILE* errors = std::tmpfile();
  CommandPlatform platform{errors};
};

TEST_F(CommandPlatformTest, PrintsEachMessageAsAnErrorLineInUtf8) {
  // The text is Windows-1252; the file name is passed on as the bytes it is, whatever they are.
  platform.ShowError({"Datei '%s' f\xFCr Bohrdaten", "caf\xE9.drl", Failure::FileAccess});
  platform.ShowError({"Zu viele Bohrdurchmesser! (max. %d)", "100", Failure::ToolTable});
  EXPECT_EQ(Printed(),
            "kaltrovin: error: Datei 'caf\xE9.drl' f\xC3\xBCr Bohrdaten\n"
            "kaltrovin: error: Zu viele Bohrdurchmesser! (max. 100)\n"
            "kaltrovin: note: a tool of the tool table lies beyond the module's T1 to T100: its "
            "line is left out\n");
}

// The system's reason is the one of the failure just before the message; none where there was
// none.
TEST_F(CommandPlatformTest, FollowsTheModulesGermanMessagesWithAnEnglishNote) {
  errno = ENOENT;
  platform.ShowError({kDrillFileNotOpened, "a.drl", Failure::FileAccess});
  // With errno at 0 the note for the next message ends without a colon and a reason.
  errno = 0;
  platform.ShowError({kTargetNotOpened, "a.plv", Failure::FileAccess});
  // This value must not show up: the message after it is English already and gets no note that
  // could carry a reason.
  errno = ENOSPC;
  platform.ShowError({"Settings file '%s' cannot be read", "p.ini", Failure::FileAccess});
  // The literals break after \xB6 because a hex escape takes in every hex digit that follows, and
  // the f of "ffnet" is one.
  EXPECT_EQ(Printed(),
            "kaltrovin: error: Datei 'a.drl' f\xC3\xBCr Bohrdaten kann nicht ge\xC3\xB6"
            "ffnet werden!\n"
            "kaltrovin: note: the drill file 'a.drl' cannot be opened: " +
                std::string(std::strerror(ENOENT)) +
                "\n"
                "kaltrovin: error: Zieldatei 'a.plv' f\xC3\xBCr PLOVA-Bohrprogramm kann nicht "
                "ge\xC3\xB6"
                "ffnet werden!\n"
                "kaltrovin: note: the program 'a.plv' cannot be opened for writing\n"
                "kaltrovin: error: Settings file 'p.ini' cannot be read\n");
}

// Three equal messages give one full line and "2 more times". The text and the argument must both
// match, so 'b.drl' after 'a.drl' starts a new row.
TEST_F(CommandPlatformTest, FoldsIdenticalMessagesInARow) {
  const ErrorMessage tooMany{"Zu viele Bohrdurchmesser! (max. %d)", "100", Failure::ToolTable};
  for (int i = 0; i < 3; ++i) {
    platform.ShowError(tooMany);
  }
  platform.ShowError({"Datei '%s'", "a.drl", Failure::FileAccess});
  platform.ShowError({"Datei '%s'", "b.drl", Failure::FileAccess});  // another argument
  platform.ShowError({"Datei '%s'", "b.drl", Failure::FileAccess});
  platform.EndRepeats();
  platform.ShowError({"Datei '%s'", "b.drl", Failure::FileAccess});  // a row anew
  platform.EndRepeats();
  // With no repeats counted, ending the row again prints nothing.
  platform.EndRepeats();
  EXPECT_EQ(Printed(),
            "kaltrovin: error: Zu viele Bohrdurchmesser! (max. 100)\n"
            "kaltrovin: note: a tool of the tool table lies beyond the module's T1 to T100: its "
            "line is left out\n"
            "kaltrovin: error: ... and 2 more times\n"
            "kaltrovin: error: Datei 'a.drl'\n"
            "kaltrovin: error: Datei 'b.drl'\n"
            "kaltrovin: error: ... and 1 more time\n"
            "kaltrovin: error: Datei 'b.drl'\n");
}

// The section is found although its case differs, blanks around the key and the value are dropped,
// and a key that is absent yields the default passed in.
TEST_F(CommandPlatformTest, ReadsProfilesAsTheNativePlatformDoes) {
  test::TempDir dir;
  std::string profile = dir.Write("p.ini", "[drill]\r\n unit = 1.5 \r\n");
  std::shared_ptr<Profile> section = platform.OpenProfile("Drill", profile.c_str());
  EXPECT_EQ(section->ReadString("unit", "0.0254", kProfileValueLength), "1.5");
  EXPECT_EQ(section->ReadString("ofs", "0 0", kProfileValueLength), "0 0");
  EXPECT_EQ(Printed(), "");
}

// The settings file is read once for all of the command's conversions, so a pipe serves each.
TEST_F(CommandPlatformTest, SettingsReadOnceServeEveryRun) {
  test::TempDir dir;
  std::string profile = dir.Write("p.ini", "[Drill]\r\nunit=1.5\r\n");
  EXPECT_TRUE(platform.ReadSettingsOnce(profile.c_str()));
  // Changes the file after it was read: a second read would give 7 instead of 1.5.
  dir.Write("p.ini", "[Drill]\r\nunit=7\r\n");
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(platform.OpenProfile("Drill", profile.c_str())
                  ->ReadString("unit", "0.0254", kProfileValueLength),
              "1.5");
  }
  EXPECT_FALSE(platform.ReadSettingsOnce(dir.File("absent.ini").c_str()));
}

}  // namespace
}  // namespace kaltrovin
