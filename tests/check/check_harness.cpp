/*
 * Runs the check command inside the test process and turns its report into records that tests can
 * compare. CheckFiles writes the inputs to a temporary directory, builds the arguments and passes
 * them to RunCheckCommand, which gives the command two temporary files as its streams, reads them
 * back and parses the first as JSON lines. ExpectFinding and ExpectNoFinding build on CheckFiles
 * and judge the findings of one code. The parser relies on the exact key order of the report, so a
 * line of another shape gives no record.
 */
#include "check/check_harness.h"

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string_view>

#include <gtest/gtest.h>

#include "cli/check/check_run.h"
#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

// Takes over f: it is closed here, so the caller must not use it again. The rewind is needed
// because the command leaves the position behind its last write.
std::string ReadAll(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    text.append(chunk, n);
  }
  std::fclose(f);
  return text;
}

std::string Unescaped(std::string text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
    }
    plain += text[i];
  }
  return plain;
}

std::vector<Reported> ParseJsonLines(const std::string& out) {
  static const std::regex kLine(
      R"re(^\{"file":"(.*)","line":(\d+),"column":(\d+),"severity":"(\w+)","code":"([a-z-]+)","message":"(.*)","source":".*","advice":\[(.*)\],"further_lines":(\d+),"folded_lines":\[([\d,]*)\],"other_lines":(\d+)\}$)re");
  std::vector<Reported> findings;
  std::size_t begin = 0;
  while (begin < out.size()) {
    // The last line may lack a line break: find then gives npos, and substr takes all that is
    // left.
    std::size_t end = out.find('\n', begin);
    std::string line = out.substr(begin, end - begin);
    begin = end == std::string::npos ? out.size() : end + 1;
    std::smatch m;
    if (std::regex_match(line, m, kLine)) {
      findings.push_back({std::filesystem::path(Unescaped(m[1])).filename().string(),
                          std::stoul(m[2]), std::stoul(m[3]), m[4], m[5], Unescaped(m[6]),
                          Unescaped(m[7]), std::stoul(m[8]), m[9], std::stoul(m[10])});
    }
  }
  return findings;
}

}  // namespace

std::vector<Reported> CheckOutput::Of(const std::string& code) const {
  std::vector<Reported> of;
  for (const Reported& r : findings) {
    if (r.code == code) {
      of.push_back(r);
    }
  }
  return of;
}

CheckOutput RunCheckCommand(const std::vector<std::string>& args) {
  // The views borrow the strings of args, which outlive the call.
  std::vector<std::string_view> views(args.begin(), args.end());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  CheckOutput result;
  result.status = check::RunCheck(views, out, err);
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  result.findings = ParseJsonLines(result.out);
  return result;
}

CheckOutput CheckFiles(const CheckInputs& inputs) {
  TempDir dir;
  std::vector<std::string> args = {"--output-format=json"};
  if (inputs.table) {
    args.insert(args.end(), {"-t", dir.Write("tools.txt", *inputs.table)});
  }
  if (inputs.profile) {
    args.insert(args.end(), {"-s", dir.Write("profile.ini", "[Drill]\n" + *inputs.profile)});
  }
  args.push_back(dir.Write("drill.drl", inputs.drill));
  return RunCheckCommand(args);
}

void ExpectFinding(const FindingCase& c) {
  SCOPED_TRACE(c.what);
  CheckOutput output = CheckFiles(c.inputs);
  std::vector<Reported> found = output.Of(c.code);
  // A failed ASSERT leaves the function, so found[0] below exists whenever it is reached.
  ASSERT_EQ(found.size(), 1u) << output.out;
  EXPECT_EQ(found[0].file, c.file);
  EXPECT_EQ(found[0].line, c.line);
  EXPECT_EQ(found[0].column, c.column);
  EXPECT_NE(found[0].message.find(c.messagePart), std::string::npos) << found[0].message;
}

void ExpectNoFinding(const QuietCase& c) {
  SCOPED_TRACE(c.what);
  CheckOutput output = CheckFiles(c.inputs);
  EXPECT_TRUE(output.Of(c.code).empty()) << output.out;
}

}  // namespace kaltrovin::test
