/*
 * Checks how values are looked up in an INI-style profile, first on byte strings in memory and
 * then on real files. The table rows give KeptProfile a content and a section and compare what
 * Find returns for a key. A second test reads through ReadString, which adds the default text and
 * the limit on characters. The NativeProfileTest cases take the path through NativePlatform and
 * OpenProfile, where the name, the reading of the file and its failure come into play.
 */
#include "platform/profile_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"
#include "support/test_files.h"

namespace kaltrovin {
namespace {

using namespace std::literals;

// A profile in UTF-16 with its byte-order mark, as a Windows editor saves it.
std::string Utf16File(std::u16string_view text, bool bigEndian) {
  // Neither mark contains a zero byte, so building the string from a plain literal keeps both
  // bytes.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Goes by code units, not characters: a surrogate pair is written as its two units, and a lone
  // surrogate passes through unchanged, which the case with 0xD800 needs.
  for (char16_t unit : text) {
    // Splitting by shift and mask makes the result independent of the byte order of the machine
    // running the test. For U+20AC the high byte is 0x20 and the low byte 0xAC, so the file holds
    // 20 AC in big-endian order and AC 20 in little-endian order.
    char high = static_cast<char>(unit >> 8);
    char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// One lookup and its answer. Content, section and key are raw bytes in std::string, since some
// contents hold zero bytes that a character pointer would end at.
struct ProfileCase {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters and
  // digits.
  const char* name;
  std::string content;
  std::string section;
  std::string key;
  // Tells two outcomes apart: nullopt means no value was found, an empty string means the key has
  // an empty value. "unit=" gives "", whereas a line with just "unit" gives nullopt.
  std::optional<std::string> expected;
};

// Prints the name alone; the contents would fill a failure message with line breaks, control bytes
// and long runs of characters.
void PrintTo(const ProfileCase& c, std::ostream* os) {
  *os << c.name;
}

// The order of steps matters and is fixed by the rows. In ZeroBeforeBlanksAndQuote the zero byte
// cuts the line first, then the blank behind the quote is trimmed, and only then the quotes go,
// leaving "T %d". Blanks inside quotes stay, so there is no second trimming. A key line without
// "=" ends the search: in "unit" followed by "unit=3" the 3 is not found. Lines before the first
// header form a section with an empty name, so a later "[]" is a duplicate and is not searched. A
// single byte left at the end of UTF-16 text is dropped.
const std::vector<ProfileCase> kCases = {
    // Names: ASCII letters folded, other bytes exact, blanks trimmed.
    {"KeyCaseFolded", "[Drill]\nFMTTOOL=T%d\n", "Drill", "fmtTool", "T%d"},
    {"SectionCaseFolded", "[dRILL]\nunit=1\n", "Drill", "unit", "1"},
    {"NamesTrimmed", "[ \tDrill \t]\n \t unit \t = 2 \t\n", "Drill", "unit", "2"},
    {"AskedNamesTrimmed", "[Drill]\nunit=2\n", " Drill\t", "\tunit ", "2"},
    {"NonAsciiLettersNotFolded", "[\xE4]\nunit=1\n", "\xC4", "unit", std::nullopt},
    {"NonAsciiNamesExact", "[\xC4]\n\xE4=1\n", "\xC4", "\xE4", "1"},
    {"ControlBlanksTrimmed", "[Drill]\nunit=\x0B\x0C\x1A 5\x1A\x0B\n", "Drill", "unit", "5"},
    {"NoBreakSpaceKeptInValue", "[Drill]\nfmtTool=\xA0T%d\xA0\n", "Drill", "fmtTool",
     "\xA0T%d\xA0"},
    {"NoBreakSpaceKeptInKey", "[Drill]\n\xA0unit=3\n", "Drill", "unit", std::nullopt},

    // Quotes: one pair of equal quotes around the trimmed value goes, once.
    {"DoubleQuotesRemoved", "[Drill]\nfmtTool=\" T%d \"\n", "Drill", "fmtTool", " T%d "},
    {"SingleQuotesRemoved", "[Drill]\nfmtTool='T%d'\n", "Drill", "fmtTool", "T%d"},
    {"QuotesAfterTrimming", "[Drill]\nfmtTool= \"T%d\" \n", "Drill", "fmtTool", "T%d"},
    {"MixedQuotesKept", "[Drill]\nfmtTool=\"T%d'\n", "Drill", "fmtTool", "\"T%d'"},
    {"InnerQuoteKept", "[Drill]\nfmtTool=\"a\"b\"\n", "Drill", "fmtTool", "a\"b"},
    {"QuotesRemovedOnce", "[Drill]\nfmtTool=\"\"x\"\"\n", "Drill", "fmtTool", "\"x\""},
    {"OpeningQuoteOnlyKept", "[Drill]\nfmtTool=\"abc\n", "Drill", "fmtTool", "\"abc"},
    {"LoneQuoteKept", "[Drill]\nfmtTool=\"\n", "Drill", "fmtTool", "\""},
    {"TwoQuotesGiveEmpty", "[Drill]\nfmtTool=''\n", "Drill", "fmtTool", ""},

    // Sections: the first of a name is searched, alone; the first occurrence of a key wins.
    {"FirstSectionWins", "[Drill]\nunit=1\n[Drill]\nunit=2\n", "Drill", "unit", "1"},
    {"DuplicateSectionNotMerged", "[Drill]\nddmUnit=1\n[drill]\nunit=2\n", "Drill", "unit",
     std::nullopt},
    {"FirstKeyWins", "[Drill]\nunit=1\nUNIT=2\n", "Drill", "unit", "1"},
    {"KeyOfOtherSectionNotFound", "[Other]\nunit=1\n[Drill]\n", "Drill", "unit", std::nullopt},
    {"KeyAfterSectionEndNotFound", "[Drill]\n[Other]\nunit=1\n", "Drill", "unit", std::nullopt},
    {"OtherSectionFirst", "[Other]\nunit=1\n[Drill]\nunit=2\n", "Drill", "unit", "2"},
    {"MissingSection", "[Other]\nunit=1\n", "Drill", "unit", std::nullopt},
    {"EmptyFile", "", "Drill", "unit", std::nullopt},
    {"KeyBeforeAnySectionIsInEmptyName", "unit=1\n[Drill]\nunit=2\n", "", "unit", "1"},
    {"KeyBeforeAnySectionNotInDrill", "unit=1\n[Drill]\n", "Drill", "unit", std::nullopt},
    {"LaterEmptyNameNotSearched", "unit=1\n[]\nfmtTool=T\n", "", "fmtTool", std::nullopt},

    // Headers: "[" first, a "]" somewhere; the name runs to the last "]".
    {"HeaderWithoutCloseIsNoHeader", "[Other]\n[Drill\nunit=1\n", "Drill", "unit", std::nullopt},
    {"HeaderWithoutCloseKeepsSection", "[Drill]\n[Other\nunit=1\n", "Drill", "unit", "1"},
    {"TextBehindHeaderIgnored", "[ Drill ] junk\nunit=1\n", "Drill", "unit", "1"},
    {"NameRunsToLastBracket", "[Drill]x]\nunit=1\n", "Drill]x", "unit", "1"},
    {"NameWithBracketIsOther", "[Drill]x]\nunit=1\n", "Drill", "unit", std::nullopt},
    {"HeaderAfterBlanks", " \t[Drill]\nunit=1\n", "Drill", "unit", "1"},
    {"HeaderWithEqualsIsHeader", "[Drill]=5\nunit=2\n", "Drill", "unit", "2"},
    {"CommentedHeaderIsNoHeader", "[Other]\n;[Drill]\nunit=1\n", "Drill", "unit", std::nullopt},

    // Keys and values: split at the first "="; no comments.
    {"LineWithoutEqualsIsKeyWithoutValue", "[Drill]\nunit\nunit=3\n", "Drill", "unit",
     std::nullopt},
    {"KeyWithoutValueTrimmed", "[Drill]\n \tunit \t\nunit=3\n", "Drill", "unit", std::nullopt},
    {"KeyWithoutValueFoldedAndLater", "[Drill]\nunit=3\nUNIT\n", "Drill", "unit", "3"},
    {"CommentLineNamesNoAskedKey", "[Drill]\n; a comment\nunit=3\n", "Drill", "unit", "3"},
    {"ValueHoldsEquals", "[Drill]\nfmtLine=X=%f Y=%f\n", "Drill", "fmtLine", "X=%f Y=%f"},
    {"KeyEndsAtFirstEquals", "[Drill]\na=b=c\n", "Drill", "a=b", std::nullopt},
    {"EmptyValue", "[Drill]\nunit=\n", "Drill", "unit", ""},
    {"BlankValue", "[Drill]\nunit= \t\n", "Drill", "unit", ""},
    {"EmptyKey", "[Drill]\n=1\n", "Drill", "", "1"},
    {"SemicolonAndHashInValue", "[Drill]\nfmtLine=X%.3f;Y%.3f # end\n", "Drill", "fmtLine",
     "X%.3f;Y%.3f # end"},
    {"SemicolonLineHoldsOtherKey", "[Drill]\n;unit=5\nunit=6\n", "Drill", "unit", "6"},
    {"SemicolonLineIsNotTheKey", "[Drill]\n;unit=5\n", "Drill", "unit", std::nullopt},
    {"SemicolonLineKeyKeepsSemicolon", "[Drill]\n;unit=5\n", "Drill", ";unit", "5"},
    {"HashLineKeyKeepsHash", "[Drill]\n#unit=5\n", "Drill", "#unit", "5"},
    {"BarsAndPercentsUnchanged", "[Drill]\nfmtHead=/* %s (%s) %% */||\n", "Drill", "fmtHead",
     "/* %s (%s) %% */||"},
    {"LongValueWhole", "[Drill]\nfmtHead=" + std::string(300, 'x') + "\n", "Drill", "fmtHead",
     std::string(300, 'x')},

    // Line ends: any CR or LF, and the end of the file.
    {"CrOnly", "[Drill]\runit=1\rfmtTool=T\r", "Drill", "fmtTool", "T"},
    {"CrLf", "[Drill]\r\nunit=1\r\n", "Drill", "unit", "1"},
    {"RunOfLineEnds", "[Drill]\r\r\n\n\runit=1\n\r", "Drill", "unit", "1"},
    {"CrEndsValue", "[Drill]\nunit=1\r2\n", "Drill", "unit", "1"},
    {"LastLineWithoutLineEnd", "[Drill]\nunit=7", "Drill", "unit", "7"},

    // A zero byte ends the value; the rest of its line is ignored, later lines are read.
    {"ZeroEndsValue", "[Drill]\nunit=12\0 34\n"s, "Drill", "unit", "12"},
    {"LinesAfterZeroRead", "[Drill]\nunit=12\0 34\nfmtTool=T\n"s, "Drill", "fmtTool", "T"},
    {"ZeroBeforeBlanksAndQuote", "[Drill]\nfmtTool=\"T %d\" \0x\"\n"s, "Drill", "fmtTool", "T %d"},
    {"ZeroInKeyIsExact", "[Drill]\nun\0it=1\n"s, "Drill", "unit", std::nullopt},

    // Encodings: a UTF-8 mark is skipped; UTF-16 is decoded to UTF-8; other bytes stand.
    {"Utf8MarkSkipped", "\xEF\xBB\xBF[Drill]\nunit=1\n", "Drill", "unit", "1"},
    {"Utf8ValueUnchanged", "\xEF\xBB\xBF[Drill]\nfmtHead=Ma\xC3\x9F\n", "Drill", "fmtHead",
     "Ma\xC3\x9F"},
    {"MarkInsideValueKept", "[Drill]\nfmtHead=\xEF\xBB\xBFx\n", "Drill", "fmtHead",
     "\xEF\xBB\xBFx"},
    {"Cp1252BytesUnchanged", "[Drill]\nfmtHead=Ma\xDF \x80\n", "Drill", "fmtHead", "Ma\xDF \x80"},
    {"Utf16LittleEndian", Utf16File(u"[Drill]\r\nfmtHead=Ma\u00DF \u20AC\r\n", false), "Drill",
     "fmtHead", "Ma\xC3\x9F \xE2\x82\xAC"},
    {"Utf16BigEndian", Utf16File(u"[Drill]\r\nfmtHead=Ma\u00DF \u20AC\r\n", true), "Drill",
     "fmtHead", "Ma\xC3\x9F \xE2\x82\xAC"},
    {"Utf16SurrogatePair", Utf16File(u"[Drill]\nfmtHead=\U0001F529\n", false), "Drill", "fmtHead",
     "\xF0\x9F\x94\xA9"},
    {"Utf16LoneSurrogate", Utf16File(u"[Drill]\nfmtHead=a\xD800z\n", true), "Drill", "fmtHead",
     "a\xEF\xBF\xBDz"},
    {"Utf16NamesMatchedDecoded", Utf16File(u"[Dr\u00E4ll]\nma\u00DF=1\n", false), "Dr\xC3\xA4ll",
     "ma\xC3\x9F", "1"},
    {"Utf16NoBreakSpaceKept", Utf16File(u"[Drill]\nunit=\u00A01\n", false), "Drill", "unit",
     "\xC2\xA0"
     "1"},
    {"Utf16ZeroEndsValue", Utf16File(u"[Drill]\nunit=1\0 2\nfmtTool=T\n"sv, true), "Drill", "unit",
     "1"},
    {"Utf16OddByteDropped", Utf16File(u"[Drill]\nunit=1", false) + "\x32", "Drill", "unit", "1"},
};

// Needs no files: the content goes straight from the row to KeptProfile, so a failure here lies in
// parsing or decoding and not in file access.
class KeptProfileTest : public ::testing::TestWithParam<ProfileCase> {};

// Each row gets a newly built profile. It is a temporary that lives until the comparison is
// finished, so a result that refers to its text would still be valid there.
TEST_P(KeptProfileTest, FindsTheValueOfTheWindowsReader) {
  const ProfileCase& c = GetParam();
  EXPECT_EQ(KeptProfile(c.content, c.section).Find(c.key), c.expected);
}

// Names the tests after the rows instead of their index, so that a failure points to its rule and
// inserting a row renames no other test.
INSTANTIATE_TEST_SUITE_P(Profiles, KeptProfileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cuts count characters: one per byte in a file read as its bytes stand, one per UTF-8 sequence
// in a decoded file, whose values are never cut inside a character.
TEST(KeptProfileCut, CountsCharactersOfTheFilesEncoding) {
  // One character but two bytes, so a limit counted in bytes and one counted in characters give
  // different results.
  const std::string u = "\xC3\xBC";  // "ü" in UTF-8
  // Repeats text count times; a count of 0 gives an empty string.
  auto times = [](const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      out += text;
    }
    return out;
  };
  struct Case {
    std::string content;
    // A limit in characters, which for a decoded file can allow more bytes than its number: 198 of
    // the two-byte letter take 396 bytes.
    std::size_t maxCharacters;
    std::string expected;
  };
  // The same 150 letters, 300 bytes, come out whole under the limit 198 when the file has a mark,
  // but without one are cut to 198 bytes, which is 99 letters. In the row with a leading "a", 99
  // characters are that "a" and 98 letters; the 60 letters stay whole under 99, where a byte limit
  // would stop in the middle of the fiftieth. The last row has no key, and the default is cut by
  // the same rule: 5 characters leave "defau".
  const Case cases[] = {
      {"\xEF\xBB\xBF[Drill]\nk=" + times(u, 150), 198, times(u, 150)},
      {"\xEF\xBB\xBF[Drill]\nk=" + times(u, 250), 198, times(u, 198)},
      {"\xEF\xBB\xBF[Drill]\nk=" + times(u, 60), 99, times(u, 60)},
      {"\xEF\xBB\xBF[Drill]\nk=a" + times(u, 99), 99, "a" + times(u, 98)},
      {"\xEF\xBB\xBF[Drill]\nk=" + times("\xE2\x82\xAC", 100), 99, times("\xE2\x82\xAC", 99)},
      {Utf16File(u"[Drill]\nk=" + std::u16string(150, u'\u00FC'), false), 198, times(u, 150)},
      {"[Drill]\nk=" + times(u, 150), 198, times(u, 99)},  // no mark: bytes are characters
      {"[Drill]\nk=" + std::string(150, '\xFC'), 99, std::string(99, '\xFC')},
      {"\xEF\xBB\xBF[Drill]\n", 5, "defau"},
  };
  for (const Case& c : cases) {
    KeptProfile profile(c.content, "Drill");
    // The default text is offered in each row but expected in the last one alone, so a key that is
    // wrongly not found shows up as "default text".
    EXPECT_EQ(profile.ReadString("k", "default text", c.maxCharacters), c.expected) << c.content;
  }
}

// Through the platform, on real files.
class NativeProfileTest : public ::testing::Test {
 protected:
  // Opens the profile anew for each call, so a test sees the file as it is at that moment. The
  // value is returned as a std::string of its own, because the opened profile is released when the
  // statement ends.
  std::string Read(const char* key, const std::string& defaultText, const std::string& file) {
    return NativePlatform()
        .OpenProfile("Drill", file.c_str())
        ->ReadString(key, defaultText.c_str(), kProfileValueLength);
  }

  // GoogleTest builds a new fixture for each test, so the tests do not share this object.
  test::TempDir dir;
};

TEST_F(NativeProfileTest, MissingSectionOrKeyGivesDefault) {
  // The key "unit" stands only in the other section and must not be taken from there. Finding
  // "ofs" proves that the asked section itself was read, so the default for "unit" is not the
  // result of a failed open.
  std::string file = dir.Write("drill.ini", "[Other]\nunit=1\n[Drill]\nofs=1 2\n");
  EXPECT_EQ(Read("unit", "0.0254", file), "0.0254");
  EXPECT_EQ(Read("ofs", "0 0", file), "1 2");
}

// The default replaces a missing key, not an empty value: a user can switch an output off by
// leaving its text empty.
TEST_F(NativeProfileTest, EmptyValueIsNotTheDefault) {
  std::string file = dir.Write("drill.ini", "[Drill]\nfmtTool=\n");
  EXPECT_EQ(Read("fmtTool", "Formatangabe fehlt!", file), "");
}

TEST_F(NativeProfileTest, ValueCutTo198Characters) {
  // 250 characters in two letters: a "b" in the result means the cut came too late, fewer than 198
  // of "a" that it came too early.
  std::string value = std::string(198, 'a') + std::string(52, 'b');
  std::string file = dir.Write("drill.ini", "[Drill]\nfmtHead=" + value + "\r\n");
  EXPECT_EQ(Read("fmtHead", "x", file), std::string(198, 'a'));
}

// The limit holds for the default as well. The text has 200 characters, and the "bc" at its end
// must be gone.
TEST_F(NativeProfileTest, DefaultCutTo198Characters) {
  std::string file = dir.Write("drill.ini", "[Drill]\n");
  EXPECT_EQ(Read("fmtHead", std::string(198, 'a') + "bc", file), std::string(198, 'a'));
}

// The file is read once, when the profile is opened: a pipe serves every key.
TEST_F(NativeProfileTest, PipeServesEveryKey) {
  // The doubled backslashes leave "\n" for the shell's printf, which turns it into line feeds.
  // Bytes read from a pipe are gone, so opening or reading the source again for the second key
  // would find nothing.
  std::FILE* pipe = ::popen("printf '[Drill]\\nunit=1\\nofs=2 3\\n'", "r");
  ASSERT_NE(pipe, nullptr);
  // OpenProfile takes a name, and this path names the descriptor that is already open, so the pipe
  // can be passed like a file.
  const std::string file = "/dev/fd/" + std::to_string(::fileno(pipe));
  // Has to come before the pipe is closed. Both lookups below run after that and can only be
  // answered from what was kept here.
  std::shared_ptr<Profile> profile = NativePlatform().OpenProfile("Drill", file.c_str());
  ::pclose(pipe);
  EXPECT_EQ(profile->ReadString("unit", "0.0254", kProfileValueLength), "1");
  EXPECT_EQ(profile->ReadString("ofs", "0 0", kProfileValueLength), "2 3");
}

// A read that fails makes a file that cannot be read, as one that cannot be opened: every key
// takes its default.
TEST_F(NativeProfileTest, UnreadableFileGivesDefaults) {
  // Three different failures: a name without a file, a directory, and a file whose error comes
  // only on reading. The last one matters because a successful open alone must not count as
  // readable.
  const std::string unreadable[] = {dir.File("absent.ini"), dir.path().string(),
                                    "/proc/self/mem"};  // opens, but its first read fails
  for (const std::string& file : unreadable) {
    std::shared_ptr<Profile> profile = NativePlatform().OpenProfile("Drill", file.c_str());
    // The defaults alone could not tell a failed read from a file without the key; Readable makes
    // that difference visible to the caller.
    EXPECT_FALSE(profile->Readable()) << file;
    EXPECT_EQ(profile->ReadString("unit", "0.0254", kProfileValueLength), "0.0254") << file;
  }
  // The counterpart: an empty file holds no keys either, but it was read without error and must
  // count as readable.
  EXPECT_TRUE(NativePlatform().OpenProfile("Drill", dir.Write("e.ini", "").c_str())->Readable());
}

TEST_F(NativeProfileTest, RelativeNameFromCurrentDirectory) {
  dir.Write("drill.ini", "[Drill]\nunit=1\n");
  // The current directory belongs to the whole process, so it is saved here and put back after the
  // lookup.
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // Read into a variable while the directory is changed; the name has no path, so the lookup
  // depends on where the process stands at this point.
  std::string value = Read("unit", "0.0254", "drill.ini");
  // Restored before the check and before the fixture ends, so that later tests do not run inside
  // this test's temporary directory.
  std::filesystem::current_path(previous);
  EXPECT_EQ(value, "1");
}

}  // namespace
}  // namespace kaltrovin
