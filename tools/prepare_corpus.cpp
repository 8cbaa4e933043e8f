// Prepares every drill file of a corpus directory (its MANIFEST.tsv names the kind of each file
// and the report that belongs to it) for several profiles, converts each result with the
// module's run, and prints per file the holes, tools, reading and findings, and per profile
// whether the program's holes are the reader's holes. A hole off by more than 0.0005 mm in a
// program that prepare wrote fails the run; a profile that cannot carry the holes is refused
// by prepare, which is right.
//   prepare_corpus DIRECTORY
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/prepare/literal_form.h"
#include "excellon/excellon.h"
#include "prepare/round_trip.h"

namespace kaltrovin::test {
namespace {

namespace fs = std::filesystem;
using excellon::Units;

struct Profile {
  const char* name;
  std::string text;
  Units machineUnits;
  bool originAtMinimum;  // fixed-width digits carry no sign
};

const std::vector<Profile>& Profiles() {
  static const std::vector<Profile> profiles = {
      {"default", "[Drill]\n", Units::Millimetre, false},
      {"mm", "[Drill]\nunit=1\nofs=5 -3\n", Units::Millimetre, false},
      {"um-fix7", "[Drill]\nunit=0.001\ndrillCoordFix=7\n", Units::Millimetre, true},
      {"0.00254-fix6", "[Drill]\nunit=0.00254\ndrillCoordFix=6\n", Units::Millimetre, true},
      {"inch", "[Drill]\nunit=1\nddmUnit=0.1\n", Units::Inch, false},
  };
  return profiles;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Entry {
  std::string file;
  std::string kind;
  std::string notes;
};

std::vector<Entry> Manifest(const fs::path& dir) {
  std::istringstream lines(ReadAll(dir / "MANIFEST.tsv"));
  std::vector<Entry> entries;
  std::string line;
  std::getline(lines, line);  // the column names
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) {
      fields.push_back(cell);
    }
    if (fields.size() >= 9) {
      entries.push_back({fields[0], fields[5], fields[8]});
    }
  }
  return entries;
}

// The report a drill file's notes pair it with: an Eagle .dri, an Altium .DRR, an Allegro log.
std::string ReportOf(const Entry& drill, const std::vector<Entry>& entries) {
  for (const Entry& other : entries) {
    const std::string extension = fs::path(other.file).extension().string();
    const bool report = extension == ".dri" || extension == ".DRR" || extension == ".log";
    const bool paired = drill.notes.find(other.file) != std::string::npos ||
                        other.notes.find(drill.file) != std::string::npos;
    if (other.kind == "tooltable" && report && paired) {
      return other.file;
    }
  }
  return {};
}

std::string ReadingText(const excellon::Reading& reading) {
  using excellon::BasisName;
  std::string text = std::string(excellon::UnitName(reading.units.value)) + "/" +
                     std::string(BasisName(reading.units.basis));
  if (reading.digitsOnly) {
    text += " " + std::to_string(reading.format.value.integers) + "." +
            std::to_string(reading.format.value.decimals) + "/" +
            std::string(BasisName(reading.format.basis)) +
            (reading.zeros.value == excellon::Zeros::Leading ? " LZ/" : " TZ/") +
            std::string(BasisName(reading.zeros.basis));
  }
  if (reading.decimalPoints) {
    text += " decimal";
  }
  return text;
}

// A finding kind in a word of the table.
const char* KindWord(excellon::FindingKind kind) {
  using excellon::FindingKind;
  switch (kind) {
    case FindingKind::Slot:
      return "slot";
    case FindingKind::Route:
      return "route";
    case FindingKind::Unplunged:
      return "unplunged";
    case FindingKind::Repeat:
      return "repeat";
    case FindingKind::Pattern:
      return "pattern";
    case FindingKind::ZeroSet:
      return "G93";
    case FindingKind::Incremental:
      return "G91";
    case FindingKind::Comment:
      return "comment";
    case FindingKind::UndefinedTool:
      return "undefined-tool";
    case FindingKind::RedefinedTool:
      return "redefined-tool";
    case FindingKind::Unknown:
      break;
  }
  return "unknown";
}

std::string FindingsText(const excellon::Drill& drill) {
  std::map<excellon::FindingKind, std::size_t> counts;
  for (const excellon::Finding& finding : drill.findings) {
    if (finding.kind != excellon::FindingKind::Comment) {
      counts[finding.kind] += finding.count;
    }
  }
  std::string text;
  for (const auto& [kind, count] : counts) {
    text += (text.empty() ? "" : ",") + std::string(KindWord(kind)) + "=" + std::to_string(count);
  }
  return text.empty() ? "-" : text;
}

// The slots (paths) and the hits that drill them.
std::pair<std::size_t, std::size_t> SlotsAndHits(const excellon::Drill& drill) {
  std::size_t paths = 0;
  std::size_t hits = 0;
  for (std::size_t i = 0; i < drill.slots.size(); ++i) {
    paths += drill.slots[i].path == i ? 1 : 0;
    hits += drill.slots[i].hits;
  }
  return {paths, hits};
}

// "exact" with the worst distance in micrometres, "refused", or "WRONG".
std::string Verdict(const RoundTrip& trip, bool& wrong) {
  if (!trip.failure.empty()) {
    std::fprintf(stderr, "%s\n", trip.failure.c_str());
    return "refused";
  }
  const double limit = prepare::kCarryToleranceMm;
  if (!trip.sameWithoutMark || !(trip.worstReread <= limit)) {
    wrong = true;
    return trip.sameWithoutMark ? "WRONG(reread off " + std::to_string(trip.worstReread) + " mm)"
                                : "WRONG(the mark changes the program)";
  }
  if (trip.programHoles != trip.holes || !(trip.worstPosition <= limit) ||
      !(trip.worstDiameter <= limit)) {
    wrong = true;
    return "WRONG(" + std::to_string(trip.programHoles) + " holes, off " +
           std::to_string(trip.worstPosition) + " mm)";
  }
  char text[32];
  std::snprintf(text, sizeof text, "exact(%.2fum)", trip.worstPosition * 1000);
  return text;
}

}  // namespace
}  // namespace kaltrovin::test

int main(int argc, char** argv) {
  using namespace kaltrovin::test;
  if (argc != 2) {
    std::fputs("usage: prepare_corpus DIRECTORY\n", stderr);
    return 2;
  }
  const fs::path dir = argv[1];
  const std::vector<Entry> entries = Manifest(dir);
  bool wrong = false;
  std::size_t drills = 0;
  std::printf("%-58s %6s %5s %5s %5s  %-30s %-28s", "file", "holes", "tools", "slots", "hits",
              "reading", "findings");
  for (const Profile& profile : Profiles()) {
    std::printf(" %s", profile.name);
  }
  std::printf("\n");
  for (const Entry& entry : entries) {
    if (entry.kind != "drill") {
      continue;
    }
    ++drills;
    kaltrovin::excellon::ReadOptions options;
    const std::string report = ReportOf(entry, entries);
    if (!report.empty()) {
      options.reportText = ReadAll(dir / report);
    }
    const kaltrovin::excellon::Drill drill =
        kaltrovin::excellon::ReadExcellon(ReadAll(dir / entry.file), options);
    const auto [slots, hits] = SlotsAndHits(drill);
    std::printf("%-58s %6zu %5zu %5zu %5zu  %-30s %-28s",
                (entry.file + (report.empty() ? "" : " +r")).c_str(), drill.holes.size(),
                drill.tools.size(), slots, hits, ReadingText(drill.reading).c_str(),
                FindingsText(drill).c_str());
    for (const Profile& profile : Profiles()) {
      kaltrovin::prepare::Placement placement;
      placement.origin.atMinimum = profile.originAtMinimum;
      const RoundTrip trip =
          PrepareAndConvert(drill, profile.text, profile.machineUnits, placement, false);
      std::printf(" %s", Verdict(trip, wrong).c_str());
    }
    std::printf("\n");
  }
  std::printf("%zu drill files prepared for %zu profiles: %s\n", drills, Profiles().size(),
              wrong ? "SOME PROGRAMS ARE WRONG" : "every program that was written is exact");
  return wrong || drills == 0 ? 1 : 0;
}
