// Profile files that are easy to read wrongly, for holding our POSIX profile reader against the
// system's GetPrivateProfileStringA. Writes every file, the Windows test host's commands that
// read the values under Wine, and the host's output that our reader predicts; the two outputs
// must be equal.
//
//   profile_cases DIR   writes DIR/profiles/*.ini, DIR/profile-calls.txt, DIR/profile-expected.txt
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_records.h"
#include "platform/platform.h"
#include "text/cp1252.h"

namespace kaltrovin::test {
namespace {

constexpr char kDefault[] = "(default)";

struct ProfileQuery {
  std::string section;
  std::string key;
  std::string defaultText = kDefault;
};

struct ProfileCase {
  std::string name;
  std::optional<std::string> content;  // none: the file does not exist
  std::vector<ProfileQuery> queries;
  // A UTF-8 or UTF-16 file is returned in each platform's own code page: UTF-8 here, Windows-1252
  // there. Such a case states the Windows-1252 text of its values, which must say what ours do.
  std::optional<std::string> inWindows1252 = std::nullopt;
};

const ProfileQuery kFmtTool{"Drill", "fmtTool"};
const ProfileQuery kFmtLine{"Drill", "fmtLine"};

std::string Repeat(const std::string& text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    out += text;
  }
  return out;
}
std::string Quoted(const std::string& text) {
  return '"' + text + '"';
}

// Text of the first 256 code points, one byte each, in UTF-16 behind its byte order mark.
std::string Utf16(std::string_view latin1, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : latin1) {
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

// A [Drill] section with one key per value, named k1, k2, ..., and the queries of all of them.
ProfileCase KeyPerValue(std::string name, const std::vector<std::string>& values) {
  ProfileCase c{std::move(name), "[Drill]\r\n", {}};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string key = "k" + std::to_string(i + 1);
    *c.content += key + "=" + values[i] + "\r\n";
    c.queries.push_back({"Drill", key});
  }
  return c;
}

std::vector<ProfileCase> ProfileCases() {
  // GetPrivateProfileStringA's buffer holds 198 characters; a quoted value of exactly that
  // length loses one more character under Wine alone, so it is left out.
  const std::string longDefault = Repeat("d", 250);
  return {
      {"missing-file", std::nullopt, {kFmtTool, {"Drill", "fmtHead", longDefault}}},
      {"empty-file", "", {kFmtTool}},
      {"missing-section", "[Other]\r\nfmtTool=other\r\n", {kFmtTool}},
      {"missing-key", "[Drill]\r\nfmtLine=line\r\n", {kFmtTool, {"Drill", "fmtHead", longDefault}}},
      {"empty-value", "[Drill]\r\nfmtTool=\r\nfmtLine=   \r\n", {kFmtTool, kFmtLine}},
      {"names-in-other-case",
       "[dRILL]\r\nFMTTOOL=upper key\r\nfmtline=lower key\r\n",
       {kFmtTool, kFmtLine, {"DRILL", "FmtTool"}}},
      {"blanks-around-names-and-values",
       "  [ Drill ]  \r\n  fmtTool  =  spaced value  \r\n\tfmtLine\t=\ttabbed value\t\r\n",
       {kFmtTool, kFmtLine, {" Drill ", " fmtTool "}}},
      {"blanks-inside-names", "[Dr ill]\r\nfmt Tool=inner blank\r\n", {{"Dr ill", "fmt Tool"}}},
      KeyPerValue("quotes",
                  {Quoted("double quoted"), "'single quoted'", Quoted(""),
                   Quoted("  blanks kept  "), "\"unbalanced", "unbalanced\"", "\"mixed'", "\"",
                   "\"a\" and \"b\"", "  \"blanks outside\"  ", "\"quote\" then text"}),
      {"duplicate-keys", "[Drill]\r\nfmtTool=first\r\nfmtTool=second\r\n", {kFmtTool}},
      {"duplicate-sections",
       "[Drill]\r\nfmtTool=first\r\n[Other]\r\nfmtTool=other\r\n[Drill]\r\nfmtTool=second\r\n"
       "fmtLine=only in the second\r\n",
       {kFmtTool, kFmtLine}},
      {"no-equals-sign", "[Drill]\r\nfmtTool\r\nfmtLine=after it\r\n", {kFmtTool, kFmtLine}},
      // A line without "=" names the key without a value: the first occurrence, so the default.
      {"key-without-value-before-its-value",
       "[Drill]\r\n  fmtTool \t\r\nfmtTool=T%d R%.3f%c\r\n; a comment\r\nfmtLine=L\r\n",
       {kFmtTool, kFmtLine, {"Drill", "; a comment"}}},
      {"comments-and-comment-signs-in-values",
       "; a comment\r\n[Drill]\r\nfmtTool=a;b#c ; d\r\n;fmtLine=commented\r\n#fmtHead=hashed\r\n",
       {kFmtTool, kFmtLine, {"Drill", ";fmtLine"}, {"Drill", "fmtHead"}, {"Drill", "#fmtHead"}}},
      {"bars-percents-and-equals-signs",
       "[Drill]\r\nfmtHead=/* %s (%s) */||\r\nfmtTool=T%02d R%6.3f%c\r\nfmtLine=a=b==c\r\n",
       {{"Drill", "fmtHead"}, kFmtTool, kFmtLine}},
      KeyPerValue("long-values",
                  {Repeat("a", 197), Repeat("b", 198), Repeat("c", 199), Repeat("e", 250),
                   Quoted(Repeat("f", 196)), Quoted(Repeat("g", 197)), Quoted(Repeat("h", 199)),
                   Quoted(Repeat("i", 250))}),
      {"lf-line-ends", "[Drill]\nfmtTool=lf only\nfmtLine=second\n", {kFmtTool, kFmtLine}},
      {"cr-line-ends", "[Drill]\rfmtTool=cr only\rfmtLine=second\r", {kFmtTool, kFmtLine}},
      {"mixed-line-ends",
       "[Drill]\r\nfmtTool=crlf\nfmtLine=lf\rfmtHead=cr\r\n",
       {kFmtTool, kFmtLine, {"Drill", "fmtHead"}}},
      {"no-final-line-break", "[Drill]\r\nfmtTool=last line", {kFmtTool}},
      {"utf8-bom", "\xEF\xBB\xBF[Drill]\r\nfmtTool=after a bom\r\n", {kFmtTool}},
      {"utf8-bom-and-umlaut",
       "\xEF\xBB\xBF[Drill]\r\nfmtTool=f\xC3\xBCr\r\n",
       {kFmtTool},
       "f\xFCr"},
      // Cuts count characters, not the bytes of their UTF-8 encoding.
      {"utf8-bom-and-150-umlauts",
       "\xEF\xBB\xBF[Drill]\r\nfmtTool=" + Repeat("\xC3\xBC", 150) + "\r\n",
       {kFmtTool},
       Repeat("\xFC", 150)},
      {"utf8-bom-and-250-umlauts",
       "\xEF\xBB\xBF[Drill]\r\nfmtTool=" + Repeat("\xC3\xBC", 250) + "\r\n",
       {kFmtTool},
       Repeat("\xFC", 198)},
      {"utf16le-bom-and-250-umlauts",
       Utf16("[Drill]\r\nfmtTool=" + Repeat("\xFC", 250) + "\r\n", false),
       {kFmtTool},
       Repeat("\xFC", 198)},
      {"utf16le-bom", Utf16("[Drill]\r\nfmtTool=little end\r\n", false), {kFmtTool}},
      {"utf16be-bom", Utf16("[Drill]\r\nfmtTool=big end\r\n", true), {kFmtTool}},
      {"utf16le-bom-and-umlaut",
       Utf16("[Drill]\r\nfmtTool=f\xFCr\r\n", false),
       {kFmtTool},
       "f\xFCr"},
      {"windows-1252-bytes", "[Drill]\r\nfmtTool=f\xFCr \xA7 \x80\r\n", {kFmtTool}},
      {"key-before-any-section", "fmtTool=before\r\n[Drill]\r\nfmtTool=inside\r\n", {kFmtTool}},
      {"text-behind-section-name", "[Drill] trailing text\r\nfmtTool=behind\r\n", {kFmtTool}},
      {"unclosed-section-name", "[Drill\r\nfmtTool=unclosed\r\n", {kFmtTool}},
  };
}

void WriteProfileCases(const std::filesystem::path& dir) {
  HostRecords calls(dir / "profile-calls.txt");
  HostRecords expected(dir / "profile-expected.txt");
  for (const ProfileCase& c : ProfileCases()) {
    const std::string file = (dir / "profiles" / (c.name + ".ini")).string();
    if (c.content) {
      WriteFileBytes(file, *c.content);
    }
    const std::string mark = "profile " + c.name;
    calls.Command({"mark", mark});
    expected.Output("mark", {mark});
    for (const ProfileQuery& q : c.queries) {
      calls.Command({"profile", file, q.section, q.key, q.defaultText});
      const std::string value =
          NativePlatform()
              .OpenProfile(q.section.c_str(), file.c_str())
              ->ReadString(q.key.c_str(), q.defaultText.c_str(), kProfileValueLength);
      if (c.inWindows1252 && Cp1252ToUtf8(*c.inWindows1252) != value) {
        throw std::runtime_error(c.name + ": our reader gives '" + value + "'");
      }
      expected.Output("value", {q.section, q.key, c.inWindows1252.value_or(value)});
    }
  }
}

}  // namespace
}  // namespace kaltrovin::test

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: profile_cases DIR\n", stderr);
    return 2;
  }
  try {
    kaltrovin::test::WriteProfileCases(std::filesystem::absolute(argv[1]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "profile_cases: %s\n", e.what());
    return 1;
  }
  return 0;
}
