#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "choices/choices.h"
#include "cli/cli.h"
#include "document/plaintext.h"
#include "engine/dice.h"
#include "engine/numbers.h"
#include "record/export.h"
#include "record/jsonout.h"
#include "record/render.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"
#include "spells/spells.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

using nlohmann::json;

std::string Plain(std::string_view sheet_text) { return RtfToPlainText(sheet_text); }

template <typename List>
std::string Joined(const List& parts, std::string_view between) {
  std::string s;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) s += between;
    s += Plain(parts[i]);
  }
  return s;
}

std::string Number(int n) { return std::to_string(n); }

// Lines of plain text as the lines of a sheet, one run each.
TSheet PlainSheet(const std::vector<std::string>& lines) {
  TSheet sheet;
  for (const auto& text : lines) {
    sheet.AddLine();
    if (!text.empty()) sheet.AddRun(TRunStyle::kPlain, false, false, text);
  }
  return sheet;
}

template <typename List>
void AddSpellLevels(std::vector<std::string>& lines, const List& levels) {
  for (const auto& l : levels) {
    std::string line = "\t";
    line.append(SpellLevelNames[l.Level]).append(" level: ").append(Joined(l.Spells, ", "));
    lines.push_back(line);
  }
}

std::string SwordLine(const TItemRecord& item) {
  const TSwordRecord& s = *item.Sword;
  std::string line = "\t" + Plain(item.Name) + " (Int " + Number(s.Intelligence) + ", Ego " +
                     Number(s.Ego) + ", " + s.Alignment.Name;
  if (!s.Communication.empty()) line += ", " + s.Communication;
  if (!s.Languages.empty()) line += ", speaks " + Joined(s.Languages, "/ ");
  for (const auto& a : s.Abilities)
    line += ", " + Plain(a.Text) + " (range " + Number(a.Amount) + "\")";
  for (const auto& p : s.Powers) {
    line += ", " + Plain(p.Text) + " (" + Number(p.Amount) +
            (p.Amount == 1 ? " use/day)" : " uses/day)");
  }
  if (s.HasPurpose)
    line += "; special purpose: " + Plain(s.Purpose) + " (" + Plain(s.PurposePower) + ")";
  return line + ")";
}

// The block's lines made again from the record's fields alone, as the sheet lays them out: when
// they are the lines the block holds, every field is the figure the sheet shows.
std::vector<std::string> LinesFromFields(const TCharacterRecord& r) {
  std::vector<std::string> lines;
  std::vector<std::string> levels, titles;
  for (const auto& c : r.Classes) {
    levels.push_back(c.Abbrev + Number(c.Level));
    titles.push_back(c.Title);
  }
  lines.push_back("\t" + Plain(r.Name) + " (" + Joined(levels, "/") + "; AC" +
                  Number(r.ArmourClass) + "(" + Number(r.ArmourClassNoShield) + ") type " +
                  Number(r.ArmourType) + ", MV " + Number(r.Movement) + "\", THACO " +
                  Number(r.Thac0) + ", hp " + Number(r.HitPoints));

  static const char* const kLabels[] = {"", "Str", "Int", "Wis", "Dex", "Con", "Chr", "Cms"};
  std::vector<std::string> scores;
  for (int k = 1; k < 8; ++k) {
    const TScoreRecord& s = r.Abilities.Scores[k];
    std::string t = std::string(kLabels[k]) + " " + Number(s.Score);
    if (k == 1 && r.Abilities.StrPercent != 0) {
      t += "/" + (r.Abilities.StrPercent == 100
                      ? std::string("00")
                      : (r.Abilities.StrPercent < 10 ? "0" : "") + Number(r.Abilities.StrPercent));
    }
    if (!s.Adjustment.empty()) t += " (" + s.Adjustment + ")";
    scores.push_back(t);
  }
  lines.push_back(Joined(scores, ", "));

  const TSavesRecord& v = r.Saves;
  lines.push_back("Poison " + Number(v[0]) + ", Petrification " + Number(v[1]) + ", Wands " +
                  Number(v[2]) + ", Breath " + Number(v[3]) + ", Spells " + Number(v[4]) + ")");
  lines.push_back(r.Alignment.Name + " " + Plain(r.Race.Name) + " " + Joined(titles, "/") + ".");
  lines.push_back(Plain(r.Appearance));
  if (!r.Equipment.empty()) lines.push_back("Equipment: " + Joined(r.Equipment, ", ") + ".");

  for (const auto& item : r.Items)
    lines.push_back(item.Sword ? SwordLine(item) : "\t" + Plain(item.Name));
  lines.emplace_back();

  if (r.Psionics) {
    const TPsionicsRecord& p = *r.Psionics;
    lines.push_back("Psionic Strength (attack/defense points): " + Number(p.Strength));
    lines.push_back("\tAttack modes: " + Plain(p.AttackModes));
    lines.push_back("\tDefense modes: " + Plain(p.DefenseModes));
    if (!p.Devotions.empty()) lines.push_back("\tDevotions: " + Joined(p.Devotions, ", "));
    if (!p.Sciences.empty()) lines.push_back("\tSciences: " + Joined(p.Sciences, ", "));
    lines.emplace_back();
  }
  std::vector<std::string> listed;
  for (const auto& s : r.ThiefSkills)
    listed.push_back(std::string(s.Skill) + " " + Number(s.Percent) + "%");
  if (!listed.empty()) lines.push_back("Thief Skills: " + Joined(listed, ", ") + ".");
  listed.clear();
  for (const auto& t : r.Turning) listed.push_back(std::string(t.Undead) + " " + t.Result);
  if (!listed.empty()) lines.push_back("Turning Undead: " + Joined(listed, ", ") + ".");

  static const char* const kSides[] = {"", "Clerical", "Druidical", "Magical", "Illusionist"};
  for (const auto& s : r.Spells) {
    std::string head = std::string(kSides[s.CasterType]) + " Spells";
    if (s.FailureChance > 0) head += " (" + Number(s.FailureChance) + "% chance of failure)";
    lines.push_back(head + "...");
    AddSpellLevels(lines, s.Levels);
    lines.emplace_back();
  }
  return lines;
}

// The tables are loaded once for the whole suite and shared through a static member, so tests must
// treat them as read-only. Teardown replaces them with an empty set.
class Records : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tables = LoadTableSet(ShippedTablesDir()); }
  static void TearDownTestSuite() { tables = TTableSet(); }
  static inline TTableSet tables;
};

// The names come back one by one as they went in, even one that is empty or holds ", " itself,
// and a list refilled with fewer and shorter names holds those alone.
TEST(NameList, GivesBackEachNameAndTheLine) {
  TNameList names = {"Fireball", "", "Bigby's Hand, Crushing", "Web"};
  auto each = [](const TNameList& list) {
    std::vector<std::string> out;
    for (const std::string_view name : list) out.emplace_back(name);
    return out;
  };
  EXPECT_EQ(names.Joined(), "Fireball, , Bigby's Hand, Crushing, Web");
  EXPECT_EQ(each(names),
            (std::vector<std::string>{"Fireball", "", "Bigby's Hand, Crushing", "Web"}));
  names.clear();
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(names.Joined(), "");
  names.push_back("Sleep");
  names.push_back("Sleep");
  EXPECT_EQ(names.Joined(), "Sleep, Sleep");
  EXPECT_EQ(each(names), (std::vector<std::string>{"Sleep", "Sleep"}));
  EXPECT_EQ(names, (TNameList{"Sleep", "Sleep"}));
  EXPECT_NE(names, (TNameList{"Sleep, Sleep"})) << "the same line, other names";
}

// Names kept as the spell names are at load, each after ", " and the last followed by the
// padding alone, in a buffer of just that size (so that the sanitizers see a read past it): of
// every length up to and past the padding, in either order, and so many that the list must grow,
// they make the list that adding them one by one makes.
TEST(NameList, PaddedNamesMakeTheListOfTheirNames) {
  std::vector<std::string> names;
  for (std::size_t n = 0; n <= TNameList::kPadding + 8; ++n) {
    names.emplace_back(n, static_cast<char>('a' + n % 26));
  }
  std::string kept;
  std::vector<std::pair<std::size_t, std::size_t>> at;
  for (const std::string& name : names) {
    at.emplace_back(kept.size(), TNameList::kBetween.size() + name.size());
    kept.append(TNameList::kBetween).append(name);
  }
  kept.append(TNameList::kPadding, ' ');
  const std::vector<char> buffer(kept.begin(), kept.end());
  for (const bool backwards : {false, true}) {
    TNameList padded;
    TNameList expected;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::size_t k = backwards ? names.size() - 1 - i : i;
      padded.AddListedPadded(std::string_view(buffer.data() + at[k].first, at[k].second));
      expected.push_back(names[k]);
    }
    EXPECT_EQ(padded, expected) << (backwards ? "longest first" : "shortest first");
    padded.clear();
    padded.AddListedPadded(std::string_view(buffer.data() + at.back().first, at.back().second));
    EXPECT_EQ(padded.Joined(), names.back()) << "the first name drops its \", \"";
  }
}

// A record rolled into again and again, through every race and combination at low, middle and
// high levels (so that its lists grow and shrink from one character to the next), holds what a
// fresh record holds: every field, as JSON Lines shows them, and the block.
TEST_F(Records, ARecordRolledIntoAgainIsAFreshOne) {
  TCharacterRecord reused;
  auto views = [](const TCharacterRecord& record) {
    TMemorySink data;
    WriteRecords(data, TRecordFormat::kJsonLines, {record});
    TMemorySink block;
    WriteRtfBlock(record, block);
    return data.Bytes() + block.Bytes() + PlainTextBlock(record);
  };
  int characters = 0;
  ForEachChoice(tables, {1, 10, 30}, [&](const TChoice& choice) {
    for (std::uint32_t k = 1; k <= 3; ++k) {
      const std::uint32_t seed = k * 2654435761u + static_cast<std::uint32_t>(characters);
      SetRandomSeed(seed);
      RollCharacter(tables, choice.Race, choice.Classes, reused);
      const std::uint32_t after = RandSeed;
      SetRandomSeed(seed);
      const TCharacterRecord fresh = RollCharacter(tables, choice.Race, choice.Classes);
      ASSERT_EQ(RandSeed, after);
      ASSERT_EQ(views(reused), views(fresh)) << "race " << int{choice.Race} << " seed " << seed;
      ++characters;
    }
  });
  EXPECT_GT(characters, 1000);
}

// Every race with every combination it may take, at low, middle and high levels and several
// seeds, on the shipped tables: rolling alone draws what generating draws, each view rendered
// from the record is what reading the block back gives, and the record's fields give back the
// block's lines.
TEST_F(Records, TheFieldsAreWhatTheBlockShows) {
  int characters = 0, swords = 0, scrolls = 0, psionic = 0;
  ForEachChoice(tables, {1, 10, 30}, [&](const TChoice& choice) {
    for (std::uint32_t k = 1; k <= 8; ++k) {
      const std::uint32_t seed = k * 2654435761u;  // seeds far apart: small ones roll alike
      SetRandomSeed(seed);
      TMemorySink block;
      const TCharacterRecord generated =
          GenerateCharacter(tables, choice.Race, choice.Classes, block);
      const std::uint32_t after = RandSeed;
      SetRandomSeed(seed);
      TCharacterRecord record = RollCharacter(tables, choice.Race, choice.Classes);
      SCOPED_TRACE("race " + Number(choice.Race) + " line " + Number(choice.Line) + " position " +
                   Number(choice.Position) + " seed " + std::to_string(seed) + "\n" +
                   RtfToPlainText(block.Bytes()));
      ASSERT_EQ(RandSeed, after) << "rolling draws what generating draws";
      EXPECT_EQ(record.Choices.Line, 0) << "the choices are the front's to set";
      record.Choices = {choice.Race, choice.Line, choice.Position};
      EXPECT_EQ(record.Race.Number, choice.Race);

      TMemorySink rendered;
      WriteRtfBlock(record, rendered);
      ASSERT_EQ(rendered.Bytes(), block.Bytes());
      ASSERT_EQ(PlainLines(generated), PlainLines(record));
      const std::vector<std::string> labels = SpecialPurposeLabels(record);
      EXPECT_EQ(labels, SpecialPurposeLabelsFromRtf(block.Bytes()));
      EXPECT_EQ(block.Notices(),
                std::vector<std::string>(labels.size(), std::string(kSpecialPurposeNotice)));
      EXPECT_EQ(PlainTextBlock(record), RtfToPlainText(block.Bytes()));
      EXPECT_EQ(StyledBlock(record), StyledTextFromRtf(block.Bytes()));

      std::vector<std::string> sheet = RtfToPlainLines(block.Bytes());
      sheet.erase(sheet.begin());
      ASSERT_EQ(PlainLines(record), sheet);
      EXPECT_EQ(LinesFromFields(record), sheet);

      ++characters;
      for (const auto& item : record.Items) {
        swords += item.Sword.has_value();
        scrolls += item.Scroll.CasterType != 0;
        if (item.Scroll.CasterType != 0) {
          std::vector<std::string> spells;
          for (const auto& l : item.Scroll.Levels) spells.push_back(Joined(l.Spells, ", "));
          static const char* const kPrefixes[] = {"", "Clerical", "Druidical", "Magical",
                                                  "Illusionist"};
          EXPECT_EQ(Plain(item.Name), std::string(kPrefixes[item.Scroll.CasterType]) +
                                          " scroll of " + Joined(spells, ", "));
        }
        EXPECT_EQ(item.Cursed, item.Name.find(" *") != std::string::npos) << item.Name;
        if (item.Charges > 0) {
          EXPECT_NE(item.Name.find(" (" + Number(item.Charges) + ")"), std::string::npos)
              << item.Name;
        }
        EXPECT_GE(item.Category, 1);
        EXPECT_LE(item.Category, 8);
      }
      psionic += record.Psionics.has_value();
    }
  });
  // The sample reaches the parts that only some characters have.
  EXPECT_GT(characters, 3000);
  EXPECT_GT(swords, 0);
  EXPECT_GT(scrolls, 0);
  EXPECT_GT(psionic, 0);
}

struct CliRun {
  int status;
  std::string out, err;
};

// Takes the arguments by value because it puts the program name and the command in front of them.
// The run happens in this process, with both output streams caught as strings.
CliRun Cli(std::vector<std::string> args) {
  args.insert(args.begin(), {"vellicor-cli", "generate"});
  std::ostringstream out, err;
  const int status = cli::Run(args, out, err);
  return {status, out.str(), err.str()};
}

// What an RTF document shows of one character: read from its bytes, not from a record.
struct SheetCharacter {
  std::string name, hit_points, saves;
  std::vector<std::string> item_lines;
};

// substr cuts at the end of s, so a text shorter than the prefix compares unequal instead of
// reading past its end.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::vector<SheetCharacter> ReadSheet(const std::string& rtf) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only text closed by a CRLF becomes a line; whatever follows the last one is dropped.
  for (std::size_t end; (end = rtf.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(rtf.substr(start, end - start));
  }
  std::vector<SheetCharacter> sheet;
  constexpr std::string_view kNameStart = "\\tab \\plain\\b\\f8 ";
  constexpr std::string_view kNameEnd = "\\plain\\f8 \\plain\\i\\f8  (";
  constexpr std::string_view kPar = "\\par ";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!StartsWith(lines[i], kNameStart)) continue;
    SheetCharacter c;
    const std::string& first = lines[i];
    c.name = first.substr(kNameStart.size(), first.find(kNameEnd) - kNameStart.size());
    // Searches from the end, so the same letters inside a name could not be taken for the figure.
    // The 5 skips the length of ", hp ".
    const std::size_t hp = first.rfind(", hp ") + 5;
    c.hit_points = first.substr(hp, first.size() - kPar.size() - hp);
    // From the name line at i, scores are at i + 1, saves at i + 2, race and titles at i + 3 and
    // appearance at i + 4. The equipment line, or what follows when there is none, is therefore at
    // i + 5.
    c.saves = lines[i + 2].substr(0, lines[i + 2].find(")\\plain\\f8 \\par "));
    std::size_t k = i + 5;
    if (StartsWith(lines[k], "Equipment: ")) ++k;
    constexpr std::string_view kItalic = "\\plain\\i\\f8 ";
    // The italic stretch opens on the line after the equipment. Cutting its control words off lets
    // the tab test below recognise that line like the others.
    if (StartsWith(lines[k], kItalic)) lines[k].erase(0, kItalic.size());
    for (; StartsWith(lines[k], "\\tab "); ++k) {
      // Both "\tab " and "\par " are 5 characters long: a line of 14 characters holds an item text
      // of 4, starting at offset 5.
      c.item_lines.push_back(lines[k].substr(5, lines[k].size() - 5 - kPar.size()));
    }
    EXPECT_EQ(lines[k], "\\plain\\f8 \\par ") << "the items end the italic stretch";
    sheet.push_back(c);
  }
  return sheet;
}

// A text set again keeps its room: longer, shorter, empty and past the room it has, it holds
// what an assignment gives, in the same bytes while they hold it.
TEST(Sheet, SetTextKeepsTheRoomOfTheText) {
  std::string text;
  text.reserve(40);
  const char* const room = text.data();
  for (const std::string_view to : {"abc", "abcdefghijklmnopqrstuvwxyz", "x", "", "0123456789",
                                    "0123456789012345678901234567890123456789"}) {
    SetText(text, to);
    EXPECT_EQ(text, to);
    EXPECT_EQ(text.data(), room) << to;
  }
  const std::string longer(100, 'z');
  SetText(text, longer);
  EXPECT_EQ(text, longer);
}

// A few thousand characters through vellicor-cli on the shipped tables: the JSON shows the
// names, hit points, saving throws and item names of the RTF document, JSON Lines the same
// characters as the JSON document, and Markdown a section for each under its name.
// The sheet's writers copy a piece by its length and write numbers in place: every length a
// copy tells apart, and numbers to the ends of 64 bits, into a sheet that starts with no room
// and must grow, give the bytes that appending them to a string gives.
TEST(Sheet, WritesWhatAnAppendWrites) {
  const std::string source = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::int64_t numbers[] = {0,
                                  7,
                                  -7,
                                  10,
                                  99,
                                  -100,
                                  32767,
                                  -32768,
                                  4294967295,
                                  std::numeric_limits<std::int64_t>::min(),
                                  std::numeric_limits<std::int64_t>::max()};
  TSheet sheet;
  std::string expected(TSheet::kLineEnd);
  sheet.AddLine(TRunStyle::kPlain, false, false, {});
  for (std::size_t n = 0; n <= source.size(); ++n) {
    sheet.Append(std::string_view(source).substr(0, n));
    expected += source.substr(0, n);
    const std::int64_t number = numbers[n % std::size(numbers)];
    AppendNumber(sheet, number);
    expected += std::to_string(number);
  }
  sheet.Close();
  ASSERT_EQ(sheet.Runs().size(), 1u);
  EXPECT_EQ(sheet.TextOf(sheet.Runs()[0]), expected.substr(TSheet::kLineEnd.size()));
  EXPECT_EQ(sheet.Block(), expected + std::string(TSheet::kLineEnd));
}

TEST(RecordFormats, TheJsonAgreesWithTheRtf) {
  TempDir dir;
  int compared = 0, items = 0;
  for (const auto& choice : {std::pair{"3", "1"}, std::pair{"11", "10"}, std::pair{"29", "30"}}) {
    const char* const seed = choice.first;
    const char* const level = choice.second;
    SCOPED_TRACE(std::string("seed ") + seed + " level " + level);
    auto run = [&](const std::string& format) {
      const std::string file = dir.File(std::string("run.") + format);
      const CliRun r = Cli({"--tables", ShippedTablesDir(), "--count", "1000", "--seed", seed,
                            "--level", level, "--format", format, "-o", file});
      EXPECT_EQ(r.status, 0) << r.err;
      return ReadFile(file);
    };
    const std::vector<SheetCharacter> sheet = ReadSheet(run("rtf"));
    const json document = json::parse(run("json"));
    EXPECT_EQ(document["version"], std::string(ProgramVersion()));
    EXPECT_EQ(document["seed"], std::stoi(seed));
    const json& characters = document["characters"];
    ASSERT_EQ(sheet.size(), 1000u);
    ASSERT_EQ(characters.size(), 1000u);
    for (std::size_t i = 0; i < sheet.size(); ++i) {
      const SheetCharacter& s = sheet[i];
      const json& c = characters[i];
      SCOPED_TRACE("character " + std::to_string(i + 1) + ": " + s.name);
      EXPECT_EQ(c["name"], SheetTextToUtf8(s.name));
      EXPECT_EQ(std::to_string(c["hit_points"].get<int>()), s.hit_points);
      const json& v = c["saving_throws"];
      EXPECT_EQ("Poison " + v["poison"].dump() + ", Petrification " + v["petrification"].dump() +
                    ", Wands " + v["wands"].dump() + ", Breath " + v["breath"].dump() +
                    ", Spells " + v["spells"].dump(),
                s.saves);
      ASSERT_EQ(c["items"].size(), s.item_lines.size());
      for (std::size_t k = 0; k < s.item_lines.size(); ++k) {
        const json& item = c["items"][k];
        const std::string line = SheetTextToUtf8(s.item_lines[k]);
        const std::string name = item["name"];
        if (item["sword"].is_null()) {
          EXPECT_EQ(name, line);
        } else {
          EXPECT_TRUE(StartsWith(line, name + " (Int ")) << line;
        }
        ++items;
      }
      ++compared;
    }

    std::istringstream lines(run("jsonl"));
    std::size_t n = 0;
    for (std::string line; std::getline(lines, line); ++n) {
      ASSERT_LT(n, characters.size());
      EXPECT_EQ(json::parse(line), characters[n]) << "JSON Lines character " << n + 1;
    }
    EXPECT_EQ(n, characters.size());

    const std::string markdown = run("markdown");
    std::size_t at = 0;
    for (const json& c : characters) {
      at = markdown.find("## ", at);
      ASSERT_NE(at, std::string::npos);
      const std::string heading = markdown.substr(at + 3, markdown.find('\n', at) - at - 3);
      EXPECT_EQ(heading, c["name"].get<std::string>());  // the shipped names need no escapes
      ++at;
    }
    EXPECT_EQ(markdown.find("## ", at), std::string::npos);
  }
  EXPECT_EQ(compared, 3000);
  EXPECT_GT(items, 1000);
}

// Data written to standard output stay clean: the notices of a sword's special purpose go to
// standard error, as they do for a document there.
TEST(RecordFormats, NoticesLeaveStandardOutputToTheData) {
  const std::string fixtures = std::string(VELLICOR_SOURCE_DIR) + "/tests/sheet/fixtures-full";
  // The ranger whose sword has a special purpose (the golden blocks of the generator).
  const CliRun r = Cli({"--tables", fixtures, "--race", "17", "--classes", "5", "--level", "5",
                        "--seed", "14", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Special Purpose!\n");
  const json document = json::parse(r.out);
  const json& c = document["characters"][0];
  EXPECT_EQ(c["choices"],
            json::parse(R"({"race": 17, "combination_line": 5, "level_position": 5})"));
  bool purpose = false;
  for (const json& item : c["items"]) {
    purpose =
        purpose || (item["sword"].is_object() && item["sword"]["special_purpose"].is_object());
  }
  EXPECT_TRUE(purpose);

  const CliRun bad = Cli({"--tables", fixtures, "--format", "yaml"});
  EXPECT_EQ(bad.status, cli::kExitUsage);
  EXPECT_NE(bad.err.find("json"), std::string::npos) << bad.err;
}

TEST(RecordFormats, AJsonDocumentIsWholeWithNoCharactersAndAfterAnError) {
  TMemorySink empty;
  WriteJson(empty, {}, TRunInfo{7});
  EXPECT_EQ(json::parse(empty.Bytes()),
            json::parse(R"({"version": ")" + std::string(ProgramVersion()) +
                        R"(", "seed": 7, "characters": []})"));

  TCharacterRecord one;
  one.Name = "Aldo";
  TMemorySink cut;
  {
    // The inner scope destroys the writer before its output is read. finishing the document is
    // left to the destructor, and the parse below succeeds only if the brackets are closed.
    TRecordWriter writer(cut, TRecordFormat::kJson);
    writer.Add(one);
    // An error ends the run here: the writer is destroyed unfinished.
  }
  const json document = json::parse(cut.Bytes());
  // This writer was given no run information, so the seed must be present as null.
  EXPECT_TRUE(document["seed"].is_null());
  ASSERT_EQ(document["characters"].size(), 1u);
  EXPECT_EQ(document["characters"][0]["name"], "Aldo");
}

// The texts of the tables reach JSON as UTF-8 plain text, whatever bytes they hold.
TEST(RecordFormats, TextsAreUtf8WithoutControlWords) {
  TCharacterRecord r;
  r.Name = "Am\xe9lie \\'93la Douce\\'94";
  r.Items.push_back({"{\\b Ring} of \x80 *", 3, TItemPlace::kCarried, true, 0, {}, std::nullopt});
  r.Sheet = PlainSheet({"\tAm\xe9lie (Ft1", "Str 9"});
  const json c = json::parse(CharacterJson(r));
  EXPECT_EQ(c["name"], "Am\u00e9lie \u201cla Douce\u201d");
  EXPECT_EQ(c["items"][0]["name"], "Ring of \u20ac *");
  EXPECT_EQ(c["lines"][0], "\tAm\u00e9lie (Ft1");
  EXPECT_EQ(CharacterJson(r).find('\n'), std::string::npos) << "one line for JSON Lines";
}

// The JSON is written without a tree; a tree of it dumps the same bytes, on one line and
// indented, so its layout and its escapes are the tree library's. The texts hold every byte, a
// quote, control words and escapes of the RTF, a line break inside a line's run, lists that are
// empty and lists deep inside items; as the document holds a character, it is indented two
// levels more.
TEST(RecordFormats, TheJsonIsWhatATreeOfItDumps) {
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  TCharacterRecord r;
  r.Seed = 4294967295u;
  r.Name = "\\tab \\b Tam\\b0  \"the\" \\\\Bold\\\\ \\'e9\\'80 {\\i x}";
  r.Race = {17, every_byte.substr(0x7A)};  // from the braces on: a control word, then bytes
  r.Alignment = {-1, std::string("a\0b\x01\x1f\x7f\x81\x9d\xa0\xff", 10)};
  r.Classes = {{1, "Fighter", "Fi", 6, ""}, {10, "Thief", "Th", 255, "Master\\line Thief"}};
  r.ArmourClass = -10;
  r.Abilities.StrPercent = 100;
  r.Abilities.Scores[2].Adjustment = "+1/\\'93";
  r.Appearance = every_byte.substr(0, 0x7A);
  r.Equipment = {"rope", "", "lamp\\par oil"};
  TItemRecord sword{"Sword +2", 7, TItemPlace::kCarried, true, 3, {}, std::nullopt};
  sword.Sword = TSwordRecord{
      12, 17,   {3, "Lawful good"}, "",     {"Elvish", "Orcish"}, {{"detect \"evil\"", 1}},
      {}, true, "slay\\tab magic",  "blind"};
  TItemRecord scroll{"Scroll", 2, TItemPlace::kShield, false, 0, {}, std::nullopt};
  scroll.Scroll = {3, {{1, {"Sleep", "Light"}}, {9, {}}}};
  r.Items = {sword, scroll};
  r.Psionics = TPsionicsRecord{220, "A, C", "", {}, {"Mass \\\\ Domination"}};
  r.ThiefSkills = {{"PP", 95}, {"F/RT", -5}};
  r.Turning = {{"Skl", "D*"}};
  TSpellSectionRecord spells;
  spells.ClassNo = 3;
  spells.Clerical = true;
  spells.CasterType = 9;
  spells.FailureChance = 30;
  spells.Levels = {{1, {"Bless"}}};
  r.Spells = {spells};
  r.Sheet.AddLine(TRunStyle::kBold, true, true, "Tam");
  r.Sheet.AddRun(TRunStyle::kItalic, true, false, " (\"Ft6\"\\par \\'e9\tab x");
  r.Sheet.AddLine();
  r.Sheet.AddLine(TRunStyle::kPlain, false, true, every_byte.substr(0, 0x7A));
  r.Sheet.AddRun(TRunStyle::kPlain, false, false, "a\\par ");
  r.Sheet.AddLine(TRunStyle::kPlain, true, false, "");
  r.Sheet.Close();

  for (const int indent : {-1, 2, 8}) {  // 8: lines longer than a separator piece
    const std::string out = CharacterJson(r, indent);
    const auto tree = nlohmann::ordered_json::parse(out);
    EXPECT_EQ(out, tree.dump(indent)) << "indent " << indent;
    EXPECT_EQ(tree["name"], SheetTextToUtf8(r.Name));
    EXPECT_EQ(tree["race"]["name"], SheetTextToUtf8(r.Race.Name));
    EXPECT_EQ(tree["alignment"]["name"], SheetTextToUtf8(r.Alignment.Name));
    EXPECT_EQ(tree["appearance"], SheetTextToUtf8(r.Appearance));
    std::vector<std::string> lines;
    for (const std::string& line : PlainLines(r)) lines.push_back(Windows1252ToUtf8(line));
    EXPECT_EQ(tree["lines"].get<std::vector<std::string>>(), lines);
    EXPECT_EQ(lines.size(), 6u) << "a line break in a run parts the line";
  }

  TMemorySink document;
  WriteRecords(document, TRecordFormat::kJson, {r, TCharacterRecord()}, TRunInfo{9});
  EXPECT_EQ(document.Bytes(), nlohmann::ordered_json::parse(document.Bytes()).dump(2) + "\n");
  TMemorySink lines;
  WriteRecords(lines, TRecordFormat::kJsonLines, {r, r});
  EXPECT_EQ(lines.Bytes(), CharacterJson(r) + "\n" + CharacterJson(r) + "\n");
}

// The writer copies strings in words that may overlap and ends a clean run with a word that
// reaches back over it: texts of every short length, with a byte to treat apart at every place
// in them, as texts of the record and as runs of the sheet's lines, after a tab or alone.
TEST(RecordFormats, JsonStringsOfEveryLengthAreWhole) {
  TCharacterRecord r;
  for (const char special : {'"', '\xe9', '{', '\n', '\x01'}) {
    for (int n = 0; n <= 40; ++n) {
      for (int at = -1; at < n; ++at) {
        std::string text;
        for (int i = 0; i < n; ++i) text += i == at ? special : static_cast<char>('a' + i % 26);
        r.Equipment.push_back(text);
        r.Sheet.AddLine(TRunStyle::kPlain, false, at % 2 == 0, text);
      }
    }
  }
  r.Sheet.Close();
  std::vector<std::string> lines;
  for (const std::string& line : PlainLines(r)) lines.push_back(Windows1252ToUtf8(line));
  for (const int indent : {-1, 2}) {
    const std::string out = CharacterJson(r, indent);
    const auto tree = nlohmann::ordered_json::parse(out);
    EXPECT_EQ(out, tree.dump(indent));
    ASSERT_EQ(tree["equipment"].size(), r.Equipment.size());
    for (std::size_t i = 0; i < r.Equipment.size(); ++i) {
      ASSERT_EQ(tree["equipment"][i], SheetTextToUtf8(r.Equipment[i])) << r.Equipment[i];
    }
    EXPECT_EQ(tree["lines"].get<std::vector<std::string>>(), lines);
  }
}

// A line longer than the writer's separator piece (deep, or with a wide indent) makes room for
// itself and the value after it: with a name of every length up to a member's, some text of the
// character meets the end of the writer's first room at each of its bytes.
TEST(RecordFormats, LongJsonLinesMakeRoomForTheirValues) {
  TCharacterRecord r;
  for (int i = 0; i < 120; ++i) r.Equipment.push_back("ten bytes.");
  r.Items = {{"Ring", 3, TItemPlace::kCarried, false, 0, {3, {{1, {"Sleep", "Light"}}}}, {}}};
  for (std::size_t n = 0; n < 100; ++n) {
    r.Name = std::string(n, 'x');
    const std::string out = CharacterJson(r, 40);
    ASSERT_EQ(out, nlohmann::ordered_json::parse(out).dump(40)) << "a name of " << n;
  }
}

// A writer chosen for short lines checks depth only as containers open: the deepest member a
// character has (a spell of a scroll's level) at indents and margins on both sides of the
// longest line such a writer takes, each line after the first moved by the margin.
TEST(RecordFormats, TheDeepestJsonLinesAreWholeAtEveryIndent) {
  TCharacterRecord r;
  r.Items = {{"Scroll", 3, TItemPlace::kCarried, false, 0, {3, {{1, {"Sleep", "Light"}}}}, {}}};
  const struct {
    int indent, margin;
  } kCases[] = {{0, 0}, {2, 4}, {4, 0}, {4, 3}, {4, 4}, {3, 12}, {5, 0}, {1, 30}};
  for (const auto& c : kCases) {
    std::string out = "[";
    AppendCharacterJson(out, r, c.indent, c.margin);
    std::string want = "[" + nlohmann::ordered_json::parse(out.substr(1)).dump(c.indent);
    for (std::size_t at = want.find('\n'); at != std::string::npos; at = want.find('\n', at + 1)) {
      want.insert(at + 1, static_cast<std::size_t>(c.margin), ' ');
    }
    EXPECT_EQ(out, want) << "indent " << c.indent << ", margin " << c.margin;
    EXPECT_NE(out.find("\n" + std::string(7 * c.indent + c.margin, ' ') + "\"Light\""),
              std::string::npos)
        << "indent " << c.indent << ", margin " << c.margin;
  }
}

// Deeper than the lines it was chosen for, a writer of short lines stops before it writes a
// line its piece cannot hold.
TEST(RecordFormats, AShortLinesJsonWriterRefusesToGoDeeper) {
  std::string out;
  TJsonOut<TJsonLayout::kShortLines> j(out, 4, 3);
  for (int depth = 1; depth <= 7; ++depth) j.Array();
  EXPECT_THROW(j.Array(), std::logic_error);
}

// CSV fields as RFC 4180 quotes them: a comma, a quote, a line end or blanks at an end; texts
// in UTF-8 without control words; multi-class figures joined by "/"; a header row first.
TEST(RecordFormats, CsvQuotesWhatWouldBreakAField) {
  TCharacterRecord r;
  r.Name = "\tAm\xe9lie \"the Bold\", of Ash";
  r.Race = {17, "human"};
  r.Alignment = {1, "Lawful\\par good"};
  r.Classes = {{1, "Fighter", "Fi", 6, ""}, {10, " Thief", "Th", 7, ""}};
  r.Choices.Position = 8;
  r.HitPoints = 40;
  r.ArmourClass = -2;
  r.ArmourClassNoShield = -1;
  r.Movement = 12;
  r.Thac0 = 14;
  for (int k = 1; k < 8; ++k) r.Abilities.Scores[k].Score = static_cast<std::int8_t>(10 + k);
  r.Abilities.StrPercent = 100;
  r.Saves = {10, 11, 12, 13, 14};
  r.Seed = 4000000000u;
  EXPECT_EQ(CharacterCsv(r),
            "\"Am\u00e9lie \"\"the Bold\"\", of Ash\",human,\"Lawful\ngood\",Fighter/Thief,6/7,"
            "8,40,-2,-1,12,14,11,100,12,13,14,15,16,17,10,11,12,13,14,4000000000\r\n");
  r.Alignment.Name = " good ";
  r.Abilities.StrPercent = 0;
  r.Choices.Position = 0;
  const std::string row = CharacterCsv(r);
  EXPECT_NE(row.find(",good,"), std::string::npos) << row;
  EXPECT_NE(row.find(",6/7,,40,"), std::string::npos) << "an unknown level position is empty";
  EXPECT_NE(row.find(",11,,12,"), std::string::npos) << "no exceptional strength: empty";

  TMemorySink out;
  WriteRecords(out, TRecordFormat::kCsv, {r, r});
  EXPECT_EQ(out.Bytes(), std::string(CsvHeader()) + row + row);
  EXPECT_EQ(CsvHeader().substr(0, 20), "name,race,alignment,");
}

// The RTF block writes a byte above 127 as its escape, but for one that ends a control symbol
// ("\\" and the byte; after an escaped backslash the byte is text again).
TEST(RecordFormats, TheRtfEscapesBytesAbove127) {
  TCharacterRecord r;
  r.Sheet = PlainSheet({"\tAm\xe9lie \x80\xff", "\\\xe9 \\\\\xe9 \\'e9", ""});
  TMemorySink out;
  WriteRtfBlock(r, out);
  EXPECT_EQ(
      out.Bytes(),
      "\\par \r\n\tAm\\'e9lie \\'80\\'ff\\par \r\n\\\xe9 \\\\\\'e9 \\'e9\\par \r\n\\par \r\n");
  // The text document has the same characters in UTF-8.
  r.Sheet = PlainSheet({"\tAm\xe9lie \x80\xff", "\\\\\xe9 \\'e9"});
  EXPECT_EQ(TextBlock(r), "\n\tAm\u00e9lie \u20ac\u00ff\n\\\u00e9 \u00e9\n");
}

TEST(RecordFormats, MarkdownShowsTheLinesAsParagraphsAndLists) {
  TCharacterRecord r;
  r.Name = "Tam *the* [Bold]";
  r.Sheet = PlainSheet({"\tTam *the* [Bold] (Ft5; AC3(4) type 4, MV 9\", THACO 16, hp 30",
                        "Str 18/00 (+3/+6), Int 9", "Equipment: chain mail, bow & arrows, R&amp;D.",
                        "\tSword +1, +2 vs. <giants>", "\tPotion of Delusion *", "",
                        "+1 looks like a list_marker | and a table", "12. a number",
                        "Magical Spells...", "\t1st level: Sleep", ""});
  EXPECT_EQ(CharacterMarkdown(r),
            "## Tam \\*the\\* \\[Bold\\]\n"
            "\n"
            "Tam \\*the\\* \\[Bold\\] (Ft5; AC3(4) type 4, MV 9\", THACO 16, hp 30\n"
            "\n"
            "Str 18/00 (+3/+6), Int 9\n"
            "\n"
            "Equipment: chain mail, bow & arrows, R\\&amp;D.\n"
            "\n"
            "- Sword +1, +2 vs. \\<giants\\>\n"
            "- Potion of Delusion \\*\n"
            "\n"
            "\\+1 looks like a list\\_marker \\| and a table\n"
            "\n"
            "12\\. a number\n"
            "\n"
            "Magical Spells...\n"
            "\n"
            "- 1st level: Sleep\n"
            "\n");
}

// The heading is the name in UTF-8 plain text, escaped, whether or not the name held a byte
// above 127 or a control word.
TEST(RecordFormats, MarkdownHeadsTheSectionWithThePlainName) {
  const struct {
    std::string name, heading;
  } cases[] = {
      {"Tam", "Tam"},
      {"  Tam *the* Bold", "Tam \\*the\\* Bold"},
      {"Am\xe9lie", "Am\u00e9lie"},
      {"{\\b Tam}", "Tam"},
      {"\\'93Tam\\'94 \x80", "\u201cTam\u201d \u20ac"},
  };
  for (const auto& c : cases) {
    TCharacterRecord r;
    r.Name = c.name;
    EXPECT_EQ(CharacterMarkdown(r), "## " + c.heading + "\n\n") << c.name;
  }
}

// Markdown's escapes, character by character as the rule reads (the writer looks sixteen bytes
// at a time), against the writer over random lines of the bytes that matter, long and short.
std::string EscapedByTheRule(std::string_view text) {
  std::string out;
  bool digits_only = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool line_start = i == 0 && (c == '+' || c == '-' || c == '=');
    const bool number_end = digits_only && i > 0 && (c == '.' || c == ')');
    const bool entity =
        c == '&' && i + 1 < text.size() &&
        (text[i + 1] == '#' || std::isalpha(static_cast<unsigned char>(text[i + 1])));
    if (std::string_view("\\`*_[]<>#|~").find(c) != std::string_view::npos || line_start ||
        number_end || entity) {
      out += '\\';
    }
    digits_only = digits_only && c >= '0' && c <= '9';
    out += c;
  }
  return out;
}

TEST(RecordFormats, MarkdownEscapesWhatTheRuleEscapes) {
  // Mostly letters, so that sixteen bytes in a row often hold none of the others; and bytes
  // that the sixteen-byte test takes in with those that matter ('@' with '`', DEL and 0x1c).
  static constexpr std::string_view kBytes =
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab 19.)+-=&#\\`*_[]<>|~^\xe9@;\x7f\x1c\x03\xfc";
  std::uint32_t state = 12345;
  const auto next = [&](std::uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  for (int k = 0; k < 2000; ++k) {
    std::string line;
    for (std::uint32_t n = next(60); n > 0; --n) line += kBytes[next(kBytes.size())];
    TCharacterRecord r;
    r.Sheet = PlainSheet({"\tName", "x" + line, line});
    // The lines are texts of the sheet: a backslash there begins a control word.
    const std::string utf8 = SheetTextToUtf8(line);
    std::string expected = "## \n\nName\n\n" + EscapedByTheRule("x" + utf8) + "\n\n";
    const std::size_t start = utf8.find_first_not_of(' ');
    if (start != std::string::npos) expected += EscapedByTheRule(utf8.substr(start)) + "\n\n";
    ASSERT_EQ(CharacterMarkdown(r), expected) << line;
  }
}

// The plain text as the rule reads it: each run's text read as RTF on its own, after a TAB
// when it has one, and a line break after each line.
std::string PlainByTheRule(const TSheet& sheet) {
  std::string out = "\n";
  auto run = sheet.Runs().begin();
  for (int line = 0; line < sheet.Lines(); ++line) {
    for (; run != sheet.Runs().end() && run->Line == line; ++run) {
      if (run->Tab) out += '\t';
      out += RtfToPlainText(sheet.TextOf(*run));
    }
    out += '\n';
  }
  return out;
}

// Sheets of hand-picked runs: the writer copies most texts sixteen bytes at a time, and reads
// one that holds a control word, a brace or a line break as RTF, alone, wherever in the text
// that byte stands, however close the text stands to the end of the block.
TEST(RecordFormats, ThePlainTextReadsEachRunAlone) {
  const std::string long_text = "Scroll of Protection from Elementals and Undead";  // 47 bytes
  struct Case {
    std::vector<std::vector<std::string>> lines;  // "\t" first: the run has a tab
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{}, "\n"},
      {{{}, {}, {"x"}, {}, {}}, "\n\n\nx\n\n\n"},
      {{{"\t", "Name", " (Fi7"}}, "\n\tName (Fi7\n"},
      {{{long_text}, {"\t" + long_text}}, "\n" + long_text + "\n\t" + long_text + "\n"},
      // A special byte at the start, the end, and on either side of sixteen bytes.
      {{{"\\tab " + long_text}}, "\n\t" + long_text + "\n"},
      {{{long_text + "{}"}}, "\n" + long_text + "\n"},
      {{{"0123456789abcde\\par f"}}, "\n0123456789abcde\nf\n"},
      {{{"0123456789abcdef\\par g"}}, "\n0123456789abcdef\ng\n"},
      {{{"0123456789abcdef0123456789abcdef\r\n"}}, "\n0123456789abcdef0123456789abcdef\n"},
      // Bytes that the sixteen-byte test stops at but RTF takes as they are.
      {{{"[0123456789abcd|ef] 0123456789\v\f"}}, "\n[0123456789abcd|ef] 0123456789\v\f\n"},
      {{{long_text + "[|]", "\\par|"}}, "\n" + long_text + "[|]\n|\n"},
      // Each text is read alone: a control word does not run on into the next text, nor a
      // backslash at the end of one take in the byte after it.
      {{{"x\\ta", "b y", "z\\", "\\u"}}, "\nxb yz\n"},
      {{{"\\'e9t\\'e9", "\\{\\}"}}, "\n\u00e9t\u00e9{}\n"},
      {{{"\t", "\t\\b", "\t" + long_text + "\\b0"}}, "\n\t\t\t" + long_text + "\n"},
  };
  std::string room = "stale bytes of a longer block before this one, kept as room";
  for (const Case& c : cases) {
    for (const bool closed : {false, true}) {
      TCharacterRecord r;
      r.Sheet.SetKnownAscii(true);
      for (const auto& line : c.lines) {
        r.Sheet.AddLine();
        for (const std::string& run : line) {
          const bool tab = !run.empty() && run[0] == '\t';
          r.Sheet.AddRun(TRunStyle::kItalic, tab, tab, tab ? run.substr(1) : run);
        }
      }
      if (closed) r.Sheet.Close();
      ASSERT_EQ(TextBlock(r), c.expected) << c.expected;
      // Written after other bytes, into room that holds bytes of its own.
      const std::size_t end = PutTextBlock(room, 3, r);
      ASSERT_GE(room.size(), end);
      EXPECT_EQ(room.substr(0, 3), "sta");
      EXPECT_EQ(room.substr(3, end - 3), c.expected);
    }
  }
  // A run added before the first line stands on none, and hides the runs after it.
  TCharacterRecord r;
  r.Sheet.AddRun(TRunStyle::kPlain, false, false, "lost");
  r.Sheet.AddLine(TRunStyle::kPlain, false, false, "also lost");
  EXPECT_EQ(TextBlock(r), PlainByTheRule(r.Sheet));
  EXPECT_EQ(TextBlock(r), "\n\n");
}

// Random sheets of the pieces that matter, long and short, against the rule.
TEST(RecordFormats, ThePlainTextIsWhatEachRunReadAloneGives) {
  // Plain words, short and sixteen bytes long, control words, braces, line breaks, a lone
  // backslash and a byte above 127.
  static constexpr std::string_view kPieces[] = {"a",
                                                 "Long Sword +1, ",
                                                 "0123456789abcdef",
                                                 "\\tab ",
                                                 "\\par ",
                                                 "\\'e9",
                                                 "\\",
                                                 "{",
                                                 "}",
                                                 "\\b",
                                                 " ",
                                                 "\xe9",
                                                 "\\\\",
                                                 "\r\n"};
  std::uint32_t state = 777;
  const auto next = [&](std::uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  std::string room;
  for (int k = 0; k < 3000; ++k) {
    TCharacterRecord r;
    for (std::uint32_t lines = next(6); lines > 0; --lines) {
      r.Sheet.AddLine();
      for (std::uint32_t runs = next(4); runs > 0; --runs) {
        std::string text;
        for (std::uint32_t n = next(8); n > 0; --n)
          text += kPieces[next(static_cast<std::uint32_t>(std::size(kPieces)))];
        r.Sheet.AddRun(static_cast<TRunStyle>(next(3)), next(2) == 0, next(2) == 0, text);
      }
    }
    if (next(2) == 0) r.Sheet.Close();
    const std::string expected = PlainByTheRule(r.Sheet);
    ASSERT_EQ(PlainTextBlock(r), expected);
    ASSERT_EQ(TextBlock(r), Windows1252ToUtf8(expected));
    room.resize(PutTextBlock(room, 0, r));
    ASSERT_EQ(room, Windows1252ToUtf8(expected));
  }
}

}  // namespace
}  // namespace vellicor::test
