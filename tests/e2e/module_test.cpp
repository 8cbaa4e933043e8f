// Calls the built Kaltrovin.so as a host would: dlopen, dlsym, one call per conversion.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfenv>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_cases.h"
#include "kaltrovin.h"
#include "support/test_files.h"
#include "text/cp1252.h"

namespace kaltrovin::test {
namespace {

// The module, loaded for one test and unloaded after it, so that every test starts with the
// module storage of a fresh load.
class Module {
 public:
  // RTLD_NOW resolves the module's functions at the load, so a missing one fails here and not in
  // the middle of a call. If the load or the lookup fails, call_ stays null and loaded() says so.
  Module() : handle_(dlopen(KALTROVIN_MODULE_PATH, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_) {
      call_ = reinterpret_cast<KaltrovinFunction>(dlsym(handle_, "Kaltrovin"));
    }
  }
  ~Module() {
    if (handle_) {
      dlclose(handle_);
    }
  }
  bool loaded() const { return call_ != nullptr; }

  // Calls the export and returns what it wrote to standard error.
  std::string Call(const char* drill, const char* target, const char* tools, int32_t unused,
                   const char* settings) {
    // Flushed before descriptor 2 is turned to the file, so that earlier text does not end up in
    // the module's output.
    std::fflush(stderr);
    TempDir dir;
    std::string errors = dir.File("stderr");
    int saved = dup(2);
    int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
    call_(drill, target, tools, unused, settings);
    // The module's text has to reach the file before descriptor 2 is put back.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return ReadBytes(errors);
  }

 private:
  void* handle_;
  KaltrovinFunction call_ = nullptr;
};

// Runs one case in a directory of its own, returning the error lines.
std::string RunCase(const E2eCase& c, const TempDir& dir) {
  for (const auto& [name, bytes] : c.files) {
    std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
    dir.Write(name, bytes);
  }
  // One load serves all calls of the case, so what the module stores in one call, such as tool
  // radii, is there in the next.
  Module module;
  EXPECT_TRUE(module.loaded()) << dlerror();
  auto previous = std::filesystem::current_path();
  // The calls name drill, target and tools relative to the case's directory, so it must be the
  // current one while they run.
  std::filesystem::current_path(dir.path());
  std::string errors;
  for (const E2eCall& call : c.calls) {
    std::string settings = dir.File(call.settings.empty() ? "no-such-profile.ini" : call.settings);
    errors += module.Call(call.drill.c_str(), call.target.c_str(), call.tools.c_str(), 0,
                          settings.c_str());
  }
  std::filesystem::current_path(previous);
  return errors;
}

class SharedCases : public ::testing::TestWithParam<E2eCase> {};

TEST_P(SharedCases, TargetAndErrorsAsExpected) {
  const E2eCase& c = GetParam();
  TempDir dir;
  std::string errors = RunCase(c, dir);
  std::string expectedErrors;
  for (const std::string& box : c.expectedBoxes) {
    // The boxes are kept in Windows-1252, where ö is the one byte F6; the module writes UTF-8,
    // where it takes two, and ends each message with a line break.
    expectedErrors += Cp1252ToUtf8(box) + "\n";
  }
  EXPECT_EQ(ReadBytes(dir.File(c.calls.back().target)), c.expectedTarget);
  EXPECT_EQ(errors, expectedErrors);
}

INSTANTIATE_TEST_SUITE_P(Module, SharedCases, ::testing::ValuesIn(EndToEndCases()),
                         [](const auto& info) {
                           // GoogleTest allows no dashes in test names: no-settings-file becomes
                           // nosettingsfile.
                           std::string name = info.param.name;
                           std::erase(name, '-');
                           return name;
                         });

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp keeps the test body from running, so the tests below can call
    // the module without checking it.
    ASSERT_TRUE(module.loaded()) << dlerror();
    drill = dir.Write("drill.drl", "T1\nX1Y2\n");
    tools = dir.Write("tools.txt", "T1 0.5\n");
    settings = dir.Write("settings.ini",
                         "[Drill]\nfmtHead=H|\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"
                         "fmtTool=T%d R%.2f%c\nfmtLine=X%.2f Y%.2f%c\nunit=1\n");
    target = dir.File("out.plv");
  }
  Module module;
  TempDir dir;
  std::string drill, tools, settings, target;
};

TEST_F(ModuleTest, FourthArgumentHasNoEffect) {
  std::string outputs[2];
  const int32_t values[2] = {0, -123456};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(
        module.Call(drill.c_str(), target.c_str(), tools.c_str(), values[i], settings.c_str()), "");
    outputs[i] = ReadBytes(target);
  }
  EXPECT_EQ(outputs[0], "H\r\nT1 R0.25\r\nX1.00 Y2.00\r\n");
  EXPECT_EQ(outputs[0], outputs[1]);
}

TEST_F(ModuleTest, FailedWriteIsTold) {
  // /dev/full can be opened but refuses writes for lack of space, which leads to the message about
  // an incomplete write, not the one about opening.
  std::string errors = module.Call(drill.c_str(), "/dev/full", tools.c_str(), 0, settings.c_str());
  EXPECT_EQ(errors,
            "Zieldatei '/dev/full' für PLOVA-Bohrprogramm konnte nicht vollständig geschrieben "
            "werden!\n");
}

TEST_F(ModuleTest, DirectoriesCannotBeOpened) {
  // Linux lets a directory be opened for reading and fails only at the read, so a successful open
  // does not yet show that an input is usable.
  std::string sub = dir.File("sub");
  std::filesystem::create_directory(sub);
  EXPECT_EQ(module.Call(sub.c_str(), target.c_str(), tools.c_str(), 0, settings.c_str()),
            "Datei '" + sub + "' für Bohrdaten kann nicht geöffnet werden!\n");
  EXPECT_EQ(module.Call(drill.c_str(), target.c_str(), sub.c_str(), 0, settings.c_str()),
            "Datei '" + sub + "' für Bohrertabelle kann nicht geöffnet werden!\n");
  EXPECT_EQ(module.Call(drill.c_str(), sub.c_str(), tools.c_str(), 0, settings.c_str()),
            "Zieldatei '" + sub + "' für PLOVA-Bohrprogramm kann nicht geöffnet werden!\n");
  // The first two calls name this target, and a bad input must not leave even an empty file there.
  EXPECT_EQ(ReadBytes(target), "<missing>");
}

TEST_F(ModuleTest, TargetThatIsAnInputByAnyNameIsLeftAlone) {
  std::string link = dir.File("link.ini");
  // The link has another path than the settings file, so comparing names would not show that both
  // are one file.
  std::filesystem::create_symlink(settings, link);
  std::string before = ReadBytes(settings);
  EXPECT_EQ(module.Call(drill.c_str(), link.c_str(), tools.c_str(), 0, settings.c_str()),
            "Zieldatei '" + link + "' für PLOVA-Bohrprogramm kann nicht geöffnet werden!\n");
  EXPECT_EQ(ReadBytes(settings), before);
}

TEST_F(ModuleTest, LongFileNamesAreToldWhole) {
  // 254 characters stay just under the usual limit of 255 for a file name, so the file is simply
  // missing.
  std::string missing = dir.File(std::string(250, 'd') + ".drl");
  EXPECT_EQ(module.Call(missing.c_str(), target.c_str(), tools.c_str(), 0, settings.c_str()),
            "Datei '" + missing + "' für Bohrdaten kann nicht geöffnet werden!\n");
}

TEST_F(ModuleTest, NullNamesAreFilesThatCannotBeOpened) {
  // All names are null, yet only one line comes: the drill file is the first to fail and ends the
  // call.
  EXPECT_EQ(module.Call(nullptr, nullptr, nullptr, 0, nullptr),
            "Datei '' für Bohrdaten kann nicht geöffnet werden!\n");
}

TEST_F(ModuleTest, OverlappingCallsWaitForEachOther) {
  // Two threads convert different files at once; each target must come out as if alone.
  auto convert = [&](const std::string& tag, int tool) {
    // The line of 2000 small x gives no output, as small letters are not read as coordinates. The
    // tag is also the X value, so output from the other thread's files would show.
    std::string drill = dir.Write(tag + ".drl", std::string(2000, 'x') + "\n" + "T" +
                                                    std::to_string(tool) + "\nX" + tag + "\n");
    std::string tools = dir.Write(tag + ".txt", "T" + std::to_string(tool) + " 2\n");
    std::string target = dir.File(tag + ".plv");
    bool allGood = true;
    for (int i = 0; i < 50; ++i) {
      module.Call(drill.c_str(), target.c_str(), tools.c_str(), 0, settings.c_str());
      allGood &= ReadBytes(target) ==
                 "H\r\nT" + std::to_string(tool) + " R1.00\r\nX" + tag + ".00 Y0.00\r\n";
    }
    return allGood;
  };
  bool good[2] = {};
  std::thread other([&] { good[0] = convert("11", 1); });
  good[1] = convert("22", 2);
  // Each thread writes its own element, and good[0] may be read only after the join.
  other.join();
  EXPECT_TRUE(good[0]);
  EXPECT_TRUE(good[1]);
}

TEST_F(ModuleTest, ExportsOnlyKaltrovin) {
  // nm lists the dynamic symbols that the module defines, and awk keeps their names, so a second
  // export would add a line.
  std::string command = "nm -D --defined-only '" KALTROVIN_MODULE_PATH "' | awk '{print $3}'";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string names;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    names += buffer;
  }
  pclose(pipe);
  EXPECT_EQ(names, "Kaltrovin\n");
}

TEST_F(ModuleTest, ComputesRoundingToNearestWhateverTheHostSetAndKeepsTheHostsMode) {
  // All digits of inexact products and sums, and of a product beyond the range.
  std::string exact = dir.Write("exact.ini",
                                "[Drill]\nfmtHead=\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"
                                "fmtTool=T%d R%.17g%c\nfmtLine=X%.17g Y%.17g%c\n"
                                "unit=0.0254\nofs=0.1 1.79e308\nddmUnit=0.3\n");
  // 1000 * 0.0254 + 0.1 is 25.5, and 7 * 0.0254 + 0.1 is 0.2778. 1e308 * 0.0254 + 1.79e308 is
  // about 1.815e308, above the largest double of about 1.798e308: rounding to nearest gives inf,
  // while rounding down or toward zero would stop at the largest double.
  std::string numbers = dir.Write("numbers.drl", "T1\nX1000Y-2000\nX7Y1e308\n");
  const std::string expected =
      "T1 R0.074999999999999997\r\nX25.5 Y1.79e+308\r\nX0.27779999999999999 Yinf\r\n";
  for (int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    module.Call(numbers.c_str(), target.c_str(), tools.c_str(), 0, exact.c_str());
    const int modeAfter = std::fegetround();
    // Set back before the checks, so that they and the reading of the target run in the usual
    // mode.
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(modeAfter, mode);
    EXPECT_EQ(ReadBytes(target), expected) << "rounding mode " << mode;
  }
}

}  // namespace
}  // namespace kaltrovin::test
