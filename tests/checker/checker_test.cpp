// The checker of the table files: a sound set passes, and every kind of fault is reported with
// its file, line and table, and with nothing else.
#include "check/checker.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/tables.h"
#include "sheet/loadtables.h"
#include "tests/support/testsupport.h"

namespace vellicor::test {
namespace {

// Runs the table checker on whole folders of tables and compares its report with what each test
// expects. Most tests work on a temporary copy of the fixture set: a case edits the copy through
// line-and-field helpers, works out where the reports must appear, and the check then runs on the
// edited folder. The comparison goes both ways, so a lost report and an extra one both fail. The
// same cases are run again on sets loaded into memory. Further tests cover sound sets, folders and
// files that cannot be read, the order of the report and its text. The order of the names here
// matters, since two tests expect one report for each file in just this order.
constexpr std::array<const char*, 8> kFiles = {"ABILITY.TBL", "CLASSES.TBL", "MULTICLS.TBL",
                                               "SWORDS.TBL",  "SPELLS.TBL",  "MAGIC.TBL",
                                               "GEAR.TBL",    "NAMES.TBL"};

// Gives one indented line for each problem, in the order of the report. It serves the failure
// messages, and one test compares two whole reports through it, so a change in order or wording
// shows there too.
std::string Listing(const std::vector<TCheckProblem>& problems) {
  std::ostringstream s;
  for (const auto& p : problems) s << "  " << FormatProblem(p) << '\n';
  return problems.empty() ? "  (none)\n" : s.str();
}

// A copy of the sound fixture set in a temporary folder, with helpers to edit it line by line.
// Lines are addressed by table and by their place after the header (0 is the header itself),
// so that the expected locations follow the fixture when it changes.
class TableSet {
 public:
  // Each test gets its own copy, so an edit never reaches the fixture that the other tests read.
  // The copy throws if a fixture file is missing, which fails the test before any check runs.
  TableSet() {
    for (const char* f : kFiles) {
      std::filesystem::copy_file(FixtureDir("checker") + "/" + f, dir_.File(f));
    }
  }
  [[nodiscard]] std::string Dir() const { return dir_.Path().string(); }

  // The 1-based line of the file that is line k after the header of a table.
  [[nodiscard]] int Line(const std::string& file, int table, int k = 0) const {
    return Header(Lines(file), table) + k + 1;
  }
  // Sets one TAB-separated piece of a line (column 0 is the label, 1 the threshold, 2 field 1).
  int SetColumn(const std::string& file, int table, int k, int column, const std::string& value) {
    auto lines = Lines(file);
    const int i = Header(lines, table) + k;
    std::vector<std::string> parts = Split(lines[i]);
    // A row may leave out its trailing fields. Setting column 5 of a row with 2 pieces makes 6 of
    // them, with columns 2 to 4 empty, instead of writing past the end.
    if (static_cast<int>(parts.size()) <= column) parts.resize(column + 1);
    parts[column] = value;
    std::string joined;
    for (std::size_t p = 0; p < parts.size(); ++p) joined += (p > 0 ? "\t" : "") + parts[p];
    lines[i] = joined;
    Store(file, lines);
    return i + 1;
  }
  // Sets field n of a keyed or rolled row (the piece after n + 1 TABs).
  int SetField(const std::string& file, int table, int k, int field, const std::string& value) {
    // Column 0 is the label and column 1 the threshold, so field 1 is column 2. Table 503 has
    // neither, its fields start at column 0, and so its cases use SetColumn and count from there.
    return SetColumn(file, table, k, field + 1, value);
  }
  // Deletes one TAB-separated piece of a line, so that the pieces after it move one place left.
  int DeleteColumn(const std::string& file, int table, int k, int column) {
    // The column must exist in the row, because erasing past the last piece is undefined. Unlike
    // setting a column to an empty text, this makes the row one piece shorter, which is what the
    // tests of lost fields need.
    auto lines = Lines(file);
    const int i = Header(lines, table) + k;
    std::vector<std::string> parts = Split(lines[i]);
    parts.erase(parts.begin() + column);
    std::string joined;
    for (std::size_t p = 0; p < parts.size(); ++p) joined += (p > 0 ? "\t" : "") + parts[p];
    lines[i] = joined;
    Store(file, lines);
    return i + 1;
  }
  // Cuts a keyed or rolled row after its first `fields` fields, leaving out the ones after them.
  int KeepFields(const std::string& file, int table, int k, int fields) {
    auto lines = Lines(file);
    const int i = Header(lines, table) + k;
    std::vector<std::string> parts = Split(lines[i]);
    // The 2 added pieces are the label and the threshold, so 22 fields means 24 pieces. Taking the
    // smaller size keeps a row that is already shorter as it is, where a plain resize would pad it
    // with empty fields.
    parts.resize(std::min(parts.size(), static_cast<std::size_t>(fields + 2)));
    std::string joined;
    for (std::size_t p = 0; p < parts.size(); ++p) joined += (p > 0 ? "\t" : "") + parts[p];
    lines[i] = joined;
    Store(file, lines);
    return i + 1;
  }
  // With k = 0 this replaces the header itself. If the new text has another table number, the old
  // number can no longer be found, so use the returned line instead of calling Line for that table
  // afterwards.
  int SetLine(const std::string& file, int table, int k, const std::string& text) {
    auto lines = Lines(file);
    const int i = Header(lines, table) + k;
    lines[i] = text;
    Store(file, lines);
    return i + 1;
  }
  // Every line below moves up by one, so deleting the same k again removes the next line. To
  // delete two given lines by their first places, delete the lower one first.
  void DeleteLine(const std::string& file, int table, int k) {
    auto lines = Lines(file);
    lines.erase(lines.begin() + Header(lines, table) + k);
    Store(file, lines);
  }
  // The new line goes in front of line k. With k = 0 it lands just above the table's header, and
  // repeated calls with 0 leave the new lines in the order of the calls, since the header moves
  // down each time.
  void InsertLine(const std::string& file, int table, int k, const std::string& text) {
    auto lines = Lines(file);
    lines.insert(lines.begin() + Header(lines, table) + k, text);
    Store(file, lines);
  }
  [[nodiscard]] std::string Read(const std::string& file) const {
    return ReadFile(dir_.File(file));
  }
  void Write(const std::string& file, const std::string& bytes) {
    WriteFile(dir_.File(file), bytes);
  }
  void Remove(const std::string& file) { std::filesystem::remove(dir_.File(file)); }

 private:
  // Splits at CR LF only, so a lone LF stays inside its line, which one case relies on. A line end
  // at the end of the file adds no empty line, and a last line without one is still kept. A file
  // with LF alone comes back as a single line, so the helpers that address lines cannot edit it.
  [[nodiscard]] std::vector<std::string> Lines(const std::string& file) const {
    const std::string bytes = Read(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2) {
      lines.push_back(bytes.substr(start, p - start));
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
  }
  // Ends each line with CR LF, the last one too, even if it had no line end before. Edits of the
  // line ends themselves therefore go through Read and Write.
  void Store(const std::string& file, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    Write(file, bytes);
  }
  // Finds the first header with this number, so a second header of the same table further down is
  // never the one addressed. The search begins at index 1, because the first line of a file is not
  // a table header.
  static int Header(const std::vector<std::string>& lines, int table) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (!lines[i].empty() && lines[i][0] == '<' && HeaderNumber(lines[i]) == table) {
        return static_cast<int>(i);
      }
    }
    // This records a failure but does not stop the test. The index 0 lets the caller go on, so its
    // edit then counts from the first line of the file and later messages may only follow from
    // this one.
    ADD_FAILURE() << "the fixture has no table " << table;
    return 0;
  }
  // Keeps empty pieces, also at the end: "a", TAB, TAB, "b" gives 3 pieces and "a", TAB gives 2.
  // Joining the pieces with TABs therefore restores the line exactly, and an edit changes only the
  // piece it names. There is always at least one piece, even for an empty line.
  static std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t p; (p = line.find('\t', start)) != std::string::npos; start = p + 1) {
      parts.push_back(line.substr(start, p - start));
    }
    parts.push_back(line.substr(start));
    return parts;
  }

  TempDir dir_;
};

// A problem the check must report: its place, and a piece of its message.
struct Expected {
  std::string File;
  // Is 0 where the report belongs to no single line, as for a missing file or a missing table.
  int Line;
  // Is 0 for reports about the file or about a line as such, for example one that is too long,
  // even if the line lies inside a table.
  int Table;
  // Must occur somewhere in the message. Many cases give only the start or the telling part, so
  // the rest of the wording can change without touching them.
  std::string Fragment;
  bool Warning = false;
};

Expected Problem(std::string file, int line, int table, std::string fragment) {
  return {std::move(file), line, table, std::move(fragment), false};
}
Expected Warning(std::string file, int line, int table, std::string fragment) {
  return {std::move(file), line, table, std::move(fragment), true};
}

// Gives the set's NAMES.TBL sound name lists by race and sex: table 510 with one people for
// every race but the human (row 17), which takes list 521/522 up to 50 and 523/524 above.
void AddNameLists(TableSet& t) {
  // The text is put straight after the existing bytes, so the file must end with a line end or the
  // new header would join its last line. Within table 510, line k is the row of race k.
  std::string names = t.Read("NAMES.TBL") + "<510> Name lists by race\r\n";
  for (int race = 1; race <= 18; ++race) {
    // In the row of race 17, field 1 is the bound 50, fields 2 and 3 the lists 521 and 522, field
    // 4 the bound 100, and fields 5 and 6 the lists 523 and 524. The other races have the first
    // three fields only, with the bound 100. The name-list cases address these fields by number.
    names += "race\t" + std::to_string(race) +
             (race == 17 ? "\t50\t521\t522\t100\t523\t524\r\n" : "\t100\t521\t522\r\n");
  }
  names += "[END]\r\n";
  for (const char* list : {"521", "522", "523", "524"}) {
    names += std::string("<") + list + "> names\r\nAnna\r\nBert\r\n[END]\r\n";
  }
  t.Write("NAMES.TBL", names);
}

struct FaultCase {
  // Becomes part of the test's name through CaseName. Google Test takes only letters, digits and
  // underscores there, and two cases must not share a name.
  const char* Name;
  // Breaks the set and returns every problem and warning the check must then report.
  std::function<std::vector<Expected>(TableSet&)> Break;
};

// The list is built at the first call and then kept, so both users get the same cases. Each case
// gets a fresh set, does its edits first and then builds its expectations, because places found
// with Line must be those of the edited file. The order of the expectations in a case does not
// matter.
const std::vector<FaultCase>& FaultCases() {
  static const std::vector<FaultCase> cases = {
      // ---- files and lines
      {"MissingFile",
       [](TableSet& t) {
         t.Remove("NAMES.TBL");
         return std::vector{Problem("NAMES.TBL", 0, 0, "the file is missing from the folder")};
       }},
      {"LfLineEnds",
       [](TableSet& t) {
         // Works on the raw bytes, since storing the file line by line would put the CRs back. One
         // report for the file is all that is expected, with no further ones for the tables in it.
         std::string bytes = t.Read("NAMES.TBL");
         bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
         t.Write("NAMES.TBL", bytes);
         return std::vector{Problem("NAMES.TBL", 0, 0, "the lines end in LF alone")};
       }},
      {"LoneLfInsideALine",
       [](TableSet& t) {
         // The line reads as one, LF and all: a warning; a file of LF line ends is a problem.
         const int line = t.SetField("GEAR.TBL", 702, 3, 1, "neat\nand tidy");
         // The report has table 0 although the line is a row of table 702. The expected line
         // number comes from the same CR LF splitting, so the LF inside the text does not shift
         // it.
         return std::vector{Warning("GEAR.TBL", line, 0, "the line holds a LF without CR")};
       }},
      {"LineLongerThan127",
       [](TableSet& t) {
         // The 130 letters and the 4 other characters of the row, TABs included, make the 134 in
         // the message.
         const int line = t.SetField("GEAR.TBL", 701, 2, 1, std::string(130, 'x'));
         return std::vector{Warning("GEAR.TBL", line, 0, "the line has 134 characters")};
       }},
      {"HeaderWithBlankBeforeTheBracket",
       [](TableSet& t) {
         // The blank before the bracket spoils the number, so one slip gives two reports: a
         // warning at the header line, and a problem without a line because table 602 is then not
         // found.
         const int line = t.SetLine("GEAR.TBL", 602, 0, "<602 > Armour");
         return std::vector{Warning("GEAR.TBL", line, 0, "reads as table 0"),
                            Problem("GEAR.TBL", 0, 602, "the table is missing (armour)")};
       }},
      {"SecondHeaderOfOneNumber",
       [](TableSet& t) {
         t.InsertLine("GEAR.TBL", 704, 0, "<601> More gear values");
         t.InsertLine("GEAR.TBL", 704, 0, "1\t1\t3\t1\t1\t1");
         // Both new lines stand right above header 704, first the header and then its row. The
         // second header of table 601 is therefore two lines above 704, and Line for 601 could not
         // be used, as it finds the first one.
         return std::vector{
             Warning("GEAR.TBL", t.Line("GEAR.TBL", 704) - 2, 601, "a second header of table 601")};
       }},
      // ---- keyed tables
      {"MissingTable",
       [](TableSet& t) {
         // Renaming the header removes table 105 but leaves its rows in place. The unknown table
         // 195 itself is not reported.
         t.SetLine("ABILITY.TBL", 105, 0, "<195> Constitution");
         return std::vector{Problem("ABILITY.TBL", 0, 105, "the table is missing (constitution)")};
       }},
      {"WeaponKeyNotCovered",
       [](TableSet& t) {
         // The last row's threshold drops to 3000 while a weapon draw can give 3002, so exactly
         // the keys 3001 and 3002 fall out. Gaps at the end of a table are reported at its last
         // row.
         const int line = t.SetColumn("GEAR.TBL", 603, 3, 1, "3000");
         return std::vector{Problem("GEAR.TBL", line, 603,
                                    "keys 3001 to 3002 are not covered (weapon draw 3002): the "
                                    "last row's threshold is 3000")};
       }},
      {"RowWithOneTab",
       [](TableSet& t) {
         // A row needs two TABs, after the label and after the threshold, and this line has one.
         // The search for key 5 stops here, so all keys from 5 up to the highest race, 18, count
         // as not covered, even though good rows follow.
         const int line = t.SetLine("ABILITY.TBL", 111, 5, "5 grey elf\t0");
         return std::vector{Problem("ABILITY.TBL", line, 111,
                                    "keys 5 to 18 are not covered (race 18): the search reaches "
                                    "this line, which is not a row")};
       }},
      {"StrengthAbove17NotCovered",
       [](TableSet& t) {
         t.DeleteLine("ABILITY.TBL", 101, 6);
         t.DeleteLine("ABILITY.TBL", 101, 5);
         return std::vector{Problem("ABILITY.TBL", t.Line("ABILITY.TBL", 101, 4), 101,
                                    "key 18 is not covered (strength 18 of a")};
       }},
      {"CmsBeyondItsLastRow",
       // Cms has no limits: 3 to 18 and the charisma table's adjustments of -1 to +1.
       [](TableSet& t) {
         // The highest key is 18 from the dice plus 1 from charisma, which is 19. The rows that
         // are left end at 15, so the gap is 16 to 19.
         t.DeleteLine("ABILITY.TBL", 107, 4);
         return std::vector{Problem("ABILITY.TBL", t.Line("ABILITY.TBL", 107, 3), 107,
                                    "keys 16 to 19 are not covered (Cms 19 of a")};
       }},
      {"ClassLevelsNotCovered",
       [](TableSet& t) {
         t.DeleteLine("CLASSES.TBL", 301, 4);
         return std::vector{Problem("CLASSES.TBL", t.Line("CLASSES.TBL", 301, 3), 301,
                                    "keys 11 to 30 are not covered (Fighter level 30: a human "
                                    "Fighter at level position 30)")};
       }},
      {"LevelsThroughTable501",
       // A half-elf magic-user/thief takes its levels from table 501, cut by table 502.
       [](TableSet& t) {
         // Both edits are needed: the first lets the thief reach level 25, and the second ends the
         // class table at 24, so just one key is left over. The report stands in CLASSES.TBL,
         // where the row is missing, and not in the file that gives the level.
         t.SetField("MULTICLS.TBL", 501, 3, 20, "25");
         const int line = t.SetColumn("CLASSES.TBL", 314, 4, 1, "24");
         return std::vector{
             Problem("CLASSES.TBL", line, 314, "key 25 is not covered (Thief level 25:")};
       }},
      {"SaveGroupWithoutTable",
       [](TableSet& t) {
         // Group 5 leads to table 125, which the fixture does not have. The report names that
         // table and has no line, although the edit was made in table 115.
         t.SetField("ABILITY.TBL", 115, 12, 3, "5");
         return std::vector{
             Problem("ABILITY.TBL", 0, 125, "the table is missing (saving throws of Monk)")};
       }},
      {"TurningLevelNotCovered",
       [](TableSet& t) {
         t.DeleteLine("ABILITY.TBL", 116, 4);
         return std::vector{
             Problem("ABILITY.TBL", t.Line("ABILITY.TBL", 116, 3), 116,
                     "keys 10 to 30 are not covered (turning level 30: a human Cleric")};
       }},
      {"EffectiveLevelNotCovered",
       [](TableSet& t) {
         const int line = t.SetColumn("GEAR.TBL", 601, 3, 1, "20");
         return std::vector{
             Problem("GEAR.TBL", line, 601, "keys 21 to 30 are not covered (effective level 30")};
       }},
      {"SwordRollNotCovered",
       [](TableSet& t) {
         // This row covered roll 100 alone, as the one above it ends at 99. With its threshold
         // lowered to 99, it leaves 100 uncovered and can no longer be reached itself, hence two
         // reports at one line.
         const int line = t.SetColumn("SWORDS.TBL", 901, 5, 1, "99");
         return std::vector{
             Problem("SWORDS.TBL", line, 901, "key 100 is not covered (intelligence roll 100)"),
             Warning("SWORDS.TBL", line, 901, "the row is never reached")};
       }},
      {"ThresholdsNotAscending",
       [](TableSet& t) {
         // With threshold 2 this row takes no number that the rows above have not taken already.
         // Number 3 then falls through to the next row, which has 4, so the second warning stands
         // one line further down.
         const int line = t.SetColumn("ABILITY.TBL", 154, 3, 1, "2");
         return std::vector{
             Warning("ABILITY.TBL", line, 154, "the row is never reached: its threshold 2"),
             Warning("ABILITY.TBL", line + 1, 154, "the numbers 3 and 4 both reach this row")};
       }},
      // ---- numbers that read as 0
      {"NumberWithATrailingBlank",
       [](TableSet& t) {
         // A text that begins as a number but goes on with something else reads as 0 and is a
         // problem, because a number was clearly meant. A text that does not begin as one, such as
         // "-", also reads as 0 but gives only a warning.
         const int line = t.SetField("GEAR.TBL", 601, 2, 3, "2 ");
         return std::vector{Problem("GEAR.TBL", line, 601,
                                    "field 3 \"2 \" starts as the number 2 but goes on with a "
                                    "blank, so it reads as 0; write the number alone")};
       }},
      {"NumberWithALetterO",
       [](TableSet& t) {
         const int line = t.SetField("CLASSES.TBL", 301, 2, 6, "1O");
         return std::vector{Problem("CLASSES.TBL", line, 301,
                                    "field 6 \"1O\" starts as the number 1 but goes on with \"O\" "
                                    "(a letter O for the digit 0?)")};
       }},
      {"PlainlyNotANumber",
       [](TableSet& t) {
         const int line = t.SetField("GEAR.TBL", 601, 2, 3, "-");
         return std::vector{
             Warning("GEAR.TBL", line, 601, "field 3 \"-\" is not a clean number and reads as 0")};
       }},
      {"ThresholdWithATrailingBlank",
       [](TableSet& t) {
         // The spoiled threshold reads as 0, below the thresholds before it, so the row also
         // becomes unreachable. Both reports share the line but differ in kind.
         const int line = t.SetColumn("GEAR.TBL", 602, 10, 1, "9 ");
         return std::vector{
             Problem("GEAR.TBL", line, 602,
                     "the threshold \"9 \" starts as the number 9 but goes on with a blank"),
             Warning("GEAR.TBL", line, 602, "the row is never reached: its threshold 0")};
       }},
      // ---- rows that lost a field
      {"FieldDeletedFromAClassLevelRow",
       // THAC0 deleted: the fields after it move left, and the row is one short.
       [](TableSet& t) {
         // Column 7 is field 6. The check sees only that the row is one short, so it names the
         // last field, 30, as missing and not the one that was deleted.
         const int line = t.DeleteColumn("CLASSES.TBL", 301, 2, 7);
         return std::vector{Problem("CLASSES.TBL", line, 301,
                                    "the row has 29 fields, but the rows of the table have 30: "
                                    "field 30 (the base of thief skill RL) is missing")};
       }},
      {"MovementDeletedFromChainMail",
       [](TableSet& t) {
         // Column 4 is field 3. The row had 3 fields, with its fourth already left out, so one
         // deletion leaves 2 and the report names both 3 and 4.
         const int line = t.DeleteColumn("GEAR.TBL", 602, 6, 4);
         return std::vector{Problem("GEAR.TBL", line, 602,
                                    "the row has 2 fields, but the rows of the table have 4: "
                                    "fields 3 (the movement rate) to 4 (the movement rate "
                                    "under the second name) are missing")};
       }},
      {"ColumnDeletedFromAWholeTable",
       // One mistake, one report: the rows of lines 3 to 5 are folded into one.
       [](TableSet& t) {
         for (int k = 1; k <= 3; ++k) t.DeleteColumn("GEAR.TBL", 601, k, 5);
         return std::vector{Problem("GEAR.TBL", t.Line("GEAR.TBL", 601, 1), 601,
                                    "the rows of lines 3 to 5 have 3 fields, but the rows of the "
                                    "table have 4: field 4 (the missile value) is missing")};
       }},
      {"RaceFlagsCutShort",
       [](TableSet& t) {
         // Fields start at column 0 in this table, so column 21 is field 22: three classes, the
         // name and 18 race flags make 22.
         const int line = t.DeleteColumn("MULTICLS.TBL", 503, 2, 21);
         return std::vector{Problem("MULTICLS.TBL", line, 503,
                                    "the row has 21 fields, but the rows of the table have 22: "
                                    "field 22 (the flag of race 18) is missing")};
       }},
      // ---- rows that leave out trailing fields that read as empty
      {"LevelRowsWithoutThiefSkills",
       // Every row of the class stops after the magical spells of level 9: sound.
       [](TableSet& t) {
         // All rows are cut to the same length, so no row stands out against its neighbours, and
         // the fields left out read as empty, which is allowed for these.
         for (int k = 1; k <= 4; ++k) t.KeepFields("CLASSES.TBL", 301, k, 22);
         return std::vector<Expected>{};
       }},
      {"BonusSpellRowsThatListOnlyTheLevelsTheyGive",
       // Longer rows as wisdom rises: 1, 1, 3, 4, 6 and 9 fields.
       [](TableSet& t) {
         // The counter moves on inside the loop, so the nth length goes to the nth row. Rows that
         // grow from one to the next are not taken for rows that lost a field.
         int k = 1;
         for (const int fields : {1, 1, 3, 4, 6, 9}) t.KeepFields("ABILITY.TBL", 103, k++, fields);
         return std::vector<Expected>{};
       }},
      {"BonusSpellRowsShorterAsTheKeyRises",
       [](TableSet& t) {
         // The lengths now fall with the key: 6, 5, 3, 1, 1 and 1 fields. Together with the case
         // before, this shows that a steady change of length is accepted in either direction.
         t.SetLine("ABILITY.TBL", 103, 1, "3-8\t8\t-1\t\t1\t1\t1\t1");
         t.SetLine("ABILITY.TBL", 103, 2, "9-12\t12\t0\t\t1\t1\t1");
         t.SetLine("ABILITY.TBL", 103, 3, "13-15\t15\t0\t\t1");
         t.SetLine("ABILITY.TBL", 103, 4, "16-17\t17\t1");
         t.SetLine("ABILITY.TBL", 103, 5, "18\t18\t2");
         t.SetLine("ABILITY.TBL", 103, 6, "19+\t127\t3");
         return std::vector<Expected>{};
       }},
      {"TurningRowsThatStopAfterTheirLastUndead",
       [](TableSet& t) {
         int k = 1;
         for (const int fields : {3, 4, 5, 7}) t.KeepFields("ABILITY.TBL", 116, k++, fields);
         return std::vector<Expected>{};
       }},
      {"FieldDeletedFromARowOfShortRows",
       // The rows around it have 22 fields, so THAC0 deleted shows as one field missing.
       [](TableSet& t) {
         // All four rows are cut first, so that the deleted column is measured against neighbours
         // of 22 fields and not against the full 30.
         for (int k = 1; k <= 4; ++k) t.KeepFields("CLASSES.TBL", 301, k, 22);
         const int line = t.DeleteColumn("CLASSES.TBL", 301, 2, 7);
         return std::vector{Problem("CLASSES.TBL", line, 301,
                                    "the row has 21 fields, but the rows on both sides have 22: "
                                    "field 22 (the magical spells of level 9) is missing; a field "
                                    "deleted anywhere in the row moves the ones after it")};
       }},
      {"FieldDeletedFromABonusSpellRow",
       [](TableSet& t) {
         const int line = t.DeleteColumn("ABILITY.TBL", 103, 3, 4);
         return std::vector{Problem("ABILITY.TBL", line, 103,
                                    "the row has 8 fields, but the rows of the table have 9: "
                                    "field 9 (the bonus clerical spells of level 7) is missing")};
       }},
      {"FieldDeletedFromTheFirstOrLastRow",
       // One row at an end, shorter than the others, which are all of one length.
       [](TableSet& t) {
         // An end row has a neighbour on one side only, so its loss shows just because the other
         // rows all have one length. The first two deletions take field 6, and the third takes
         // field 13, the last one of a turning row.
         const int first = t.DeleteColumn("CLASSES.TBL", 301, 1, 7);
         const int last = t.DeleteColumn("CLASSES.TBL", 303, 4, 7);
         const int turning = t.DeleteColumn("ABILITY.TBL", 116, 4, 14);
         const std::string missing =
             "the row has 29 fields, but the rows of the table have 30: "
             "field 30 (the base of thief skill RL) is missing";
         return std::vector{Problem("ABILITY.TBL", turning, 116,
                                    "the row has 12 fields, but the rows of the table have 13"),
                            Problem("CLASSES.TBL", first, 301, missing),
                            Problem("CLASSES.TBL", last, 303, missing)};
       }},
      {"TrailingFieldsThatDoNotReadAsEmpty",
       // Left out of every row alike, but empty is no movement rate, hit die or name (the rows
       // that no key reaches, armour value 1 and Thief level 5, are not reported).
       [](TableSet& t) {
         for (int k = 1; k <= 10; ++k) t.KeepFields("GEAR.TBL", 602, k, 1);
         for (int k = 1; k <= 4; ++k) t.KeepFields("CLASSES.TBL", 314, k, 3);
         const std::string armour =
             " 1 field, but the rows of the table have 4: fields 2 (the armour's second name) to "
             "4 (the movement rate under the second name) are missing";
         const std::string levels =
             " 3 fields, but the rows of the table have 30: fields 4 (the hit die) to 30 (the base "
             "of thief skill RL) are missing";
         // In both tables the second row is not reported, which breaks the run: the first row gets
         // a report of its own, and the rows from the third on are folded into another. The line
         // ranges in the messages are written out and depend on where the fixture has these
         // tables.
         return std::vector{
             Problem("GEAR.TBL", t.Line("GEAR.TBL", 602, 1), 602, "the row has" + armour),
             Problem("GEAR.TBL", t.Line("GEAR.TBL", 602, 3), 602,
                     "the rows of lines 9 to 15 have" + armour),
             Problem("CLASSES.TBL", t.Line("CLASSES.TBL", 314, 1), 314, "the row has" + levels),
             Problem("CLASSES.TBL", t.Line("CLASSES.TBL", 314, 3), 314,
                     "the rows of lines 70 to 71 have" + levels)};
       }},
      // ---- rolled tables
      {"RollLineMissing",
       [](TableSet& t) {
         t.DeleteLine("GEAR.TBL", 701, 1);
         return std::vector{Problem("GEAR.TBL", t.Line("GEAR.TBL", 701, 1), 701,
                                    "the line after the header is a row, not a roll line")};
       }},
      {"RollNotCovered",
       [](TableSet& t) {
         t.SetLine("GEAR.TBL", 702, 1, "1d4");
         return std::vector{Problem("GEAR.TBL", t.Line("GEAR.TBL", 702, 4), 702,
                                    "the roll 4 is not covered (the dice \"1d4\" give 1 to 4): the "
                                    "last row's threshold is 3")};
       }},
      {"DiceThatWrap",
       [](TableSet& t) {
         // Three dice of 100 give 3 to 300, but the total is kept in 8 bits: 256 becomes 0 and 300
         // becomes 44. The wrapped totals fill the range 0 to 255, and the rows cover it only up
         // to 4.
         t.SetLine("SWORDS.TBL", 908, 1, "3d100");
         return std::vector{Problem("SWORDS.TBL", t.Line("SWORDS.TBL", 908, 5), 908,
                                    "the rolls 5 to 255 are not covered (the dice \"3d100\" give 0 "
                                    "to 255 (the dice total is kept in 8 bits: it passes 255 and "
                                    "wraps round))")};
       }},
      {"RowThatNeverComesUp",
       [](TableSet& t) {
         t.SetLine("GEAR.TBL", 701, 1, "1d3");
         return std::vector{
             Warning("GEAR.TBL", t.Line("GEAR.TBL", 701, 5), 701,
                     "the row never comes up: no roll of the dice \"1d3\" (1 to 3)")};
       }},
      {"DiceWithABlank",
       [](TableSet& t) {
         // The line is that of the dice, so line + 2 is the second row. Once the sides are
         // misread, that row can no longer come up, which adds the warning.
         const int line = t.SetLine("GEAR.TBL", 704, 1, "1d2 ");
         return std::vector{Problem("GEAR.TBL", line, 704,
                                    "the dice \"1d2 \" hold \"2 \", which starts as the number 2 "
                                    "but goes on with a blank"),
                            Warning("GEAR.TBL", line + 2, 704, "the row never comes up")};
       }},
      {"RowsThatNeverComeUpFoldIntoOne",
       [](TableSet& t) {
         t.SetLine("GEAR.TBL", 701, 1, "1d1");
         return std::vector{Warning("GEAR.TBL", t.Line("GEAR.TBL", 701, 3), 701,
                                    "the rows of lines 44 to 46 never come up: no roll of the "
                                    "dice \"1d1\" (always 1) lands on them")};
       }},
      // ---- lists
      {"ListWithoutEnd",
       [](TableSet& t) {
         t.DeleteLine("NAMES.TBL", 501, 5);
         return std::vector{
             Problem("NAMES.TBL", t.Line("NAMES.TBL", 501), 501, "no [END] line ends the list")};
       }},
      {"ListRunningIntoTheNextTable",
       [](TableSet& t) {
         // Here another header follows, so the missing [END] shows as a warning. It stands at the
         // line of header 102 but carries table 101, whose list runs on.
         t.DeleteLine("SPELLS.TBL", 101, 3);
         return std::vector{Warning("SPELLS.TBL", t.Line("SPELLS.TBL", 102), 101,
                                    "the list of table 101 runs on past this header")};
       }},
      {"NamesBeyondASigned16BitCount",
       [](TableSet& t) {
         std::string names = "names\r\n<501> Names\r\n";
         for (int i = 1; i <= 71900; ++i) names += "Name " + std::to_string(i) + "\r\n";
         t.Write("NAMES.TBL", names + "[END]\r\n");
         return std::vector{
             Problem("NAMES.TBL", 2, 501,
                     "the list holds 71900 names, but the program counts them in a signed "
                     "16-bit number, which holds at most 32767: the count wraps round to 6364, so "
                     "only the first 6364 are ever drawn")};
       }},
      {"NoName",
       [](TableSet& t) {
         for (int i = 0; i < 4; ++i) t.DeleteLine("NAMES.TBL", 501, 1);
         return std::vector{
             Problem("NAMES.TBL", t.Line("NAMES.TBL", 501), 501, "the list holds no name")};
       }},
      // ---- the name lists by race and sex (a set may lack them: the fixture does)
      {"NameListTableMissing",
       [](TableSet& t) {
         AddNameLists(t);
         // Field 6 is the second list of the second people, so this also shows that the check
         // follows the names beyond the first people of a row. The report stands at the row that
         // names the list, since the list itself has no place.
         const int row = t.SetField("NAMES.TBL", 510, 17, 6, "525");
         return std::vector{
             Problem("NAMES.TBL", row, 510, "the list table 525 that race 17 names is missing")};
       }},
      {"NameListRaceWithoutRow",
       [](TableSet& t) {
         AddNameLists(t);
         t.DeleteLine("NAMES.TBL", 510, 18);
         return std::vector{Problem("NAMES.TBL", t.Line("NAMES.TBL", 510, 17), 510,
                                    "key 18 is not covered (the names of race 18 by sex)")};
       }},
      {"NameListPeopleWithOneSex",
       [](TableSet& t) {
         AddNameLists(t);
         const int row = t.SetField("NAMES.TBL", 510, 3, 3, "");
         return std::vector{
             Problem("NAMES.TBL", row, 510, "people 1 of race 3 has no list for one sex")};
       }},
      {"NameListBoundsThatFall",
       [](TableSet& t) {
         // Two rows break different rules. For race 17 the second bound, 40, lies below the first,
         // 50, which is a problem. For race 2 the only bound is 90, so the rolls above it belong
         // to nobody, which is a warning.
         AddNameLists(t);
         const int row = t.SetField("NAMES.TBL", 510, 17, 4, "40");
         const int short_row = t.SetField("NAMES.TBL", 510, 2, 1, "90");
         return std::vector{
             Problem("NAMES.TBL", row, 510,
                     "the d% bound 40 of people 2 of race 17 must be above 50 and at most 100"),
             Warning("NAMES.TBL", short_row, 510, "the last d% bound of race 2 is 90, not 100")};
       }},
      {"NameListEmptyOrUnended",
       [](TableSet& t) {
         AddNameLists(t);
         t.DeleteLine("NAMES.TBL", 521, 1);
         t.DeleteLine("NAMES.TBL", 521, 1);
         t.DeleteLine("NAMES.TBL", 524, 3);
         return std::vector{
             Problem("NAMES.TBL", t.Line("NAMES.TBL", 521), 521, "the list holds no name"),
             Problem("NAMES.TBL", t.Line("NAMES.TBL", 524), 524, "no [END] line ends the list")};
       }},
      {"BarredWordsMalformed",
       [](TableSet& t) {
         const int line = t.SetField("GEAR.TBL", 701, 2, 2, "13, 14");
         return std::vector{Problem("GEAR.TBL", line, 701,
                                    "field 2 \"13, 14\" is not a list of whom the word is barred "
                                    "for")};
       }},
      {"EveryWordBarred",
       [](TableSet& t) {
         // Rows 1 to 4 of table 701: the halflings may take only row 2, which women may not.
         for (int k = 2; k <= 5; ++k)
           t.SetField("GEAR.TBL", 701, k, 2, k == 3 ? "female" : "13-15");
         // A male halfling can still take row 2, so only the female halflings are left without a
         // word. That gives one report for each of the three races, all at the header of the
         // table.
         std::vector<Expected> expected;
         for (const char* race : {"13", "14", "15"}) {
           expected.push_back(Problem("GEAR.TBL", t.Line("GEAR.TBL", 701), 701,
                                      std::string("every word is barred for race ") + race +
                                          ", female: a character with a sex stops on it"));
         }
         return expected;
       }},
      {"EmptySpellList",
       [](TableSet& t) {
         // Only the [END] line is left after both spells are gone. An empty list is a problem
         // because a class, here the Cleric at level 6, needs a spell from it.
         t.DeleteLine("SPELLS.TBL", 105, 1);
         t.DeleteLine("SPELLS.TBL", 105, 1);
         return std::vector{Problem("SPELLS.TBL", t.Line("SPELLS.TBL", 105), 105,
                                    "the list holds no spell, but Cleric level 6")};
       }},
      // ---- texts that the document writes
      {"UnbalancedBraces",
       [](TableSet& t) {
         const int name = t.SetLine("NAMES.TBL", 501, 2, "Ilvenna {the Fair");
         const int weapon = t.SetField("GEAR.TBL", 603, 1, 1, "long} sword");
         t.SetLine("NAMES.TBL", 501, 3, "Brannoc \\{the Tall\\}");  // written as RTF asks: sound
         return std::vector{
             Problem("NAMES.TBL", name, 501,
                     "the name \"Ilvenna {the Fair\" has a \"{\" that no \"}\" closes"),
             Problem("GEAR.TBL", weapon, 603,
                     "field 1 (the weapon's name) \"long} sword\" has a \"}\" with no \"{\" "
                     "before it")};
       }},
      {"ControlBytes",
       [](TableSet& t) {
         // The length 9 is given because a string made from the literal alone would end at its NUL
         // byte: 5 letters, the NUL and 3 more letters.
         const int spell = t.SetLine("SPELLS.TBL", 101, 2, std::string("Bless\0ing", 9));
         const int look = t.SetField("GEAR.TBL", 702, 2, 1, "\x1b[1mgrim");
         return std::vector{
             Problem("SPELLS.TBL", spell, 101,
                     "the spell's name \"Bless<00>ing\" holds the control byte 00 (NUL)"),
             Problem("GEAR.TBL", look, 702, "holds the control byte 1B (ESC)")};
       }},
      {"Backslashes",
       [](TableSet& t) {
         // Control words that only format or write a character are warnings, since the text may
         // mean them. Those that bring data, objects or links into the document are problems, as a
         // later case shows.
         const int build = t.SetField("GEAR.TBL", 701, 2, 1, "Back\\slash");
         const int title = t.SetField("CLASSES.TBL", 301, 1, 1, "Veteran\\par");
         return std::vector{
             Warning("GEAR.TBL", build, 701,
                     "field 1 (the build) \"Back\\slash\" holds a backslash, which starts the "
                     "RTF control word \"\\slash\""),
             Warning("CLASSES.TBL", title, 301, "control word \"\\par\"")};
       }},
      {"EscapedCharacters",
       // "\'hh" writes a character of the code page: a reminder that says which one.
       [](TableSet& t) {
         // In the file this is a backslash, an apostrophe and "e9". The expected message has the
         // character itself as the UTF-8 bytes C3 A9. The second text has no hexadecimal digits
         // after the apostrophe, so there is no character to name.
         const int name = t.SetLine("NAMES.TBL", 501, 1, "Jos\\'e9");
         const int broken = t.SetLine("NAMES.TBL", 501, 2, "Ren\\'x");
         return std::vector{
             Warning("NAMES.TBL", name, 501,
                     "the name \"Jos\\'e9\" holds the RTF escape \"\\'e9\", which the word "
                     "processor shows as the character E9 of the Windows-1252 code page, "
                     "\"\xc3\xa9\"; leave it if that character is meant"),
             Warning("NAMES.TBL", broken, 501, "without two hexadecimal digits after it")};
       }},
      {"ControlWordsThatCarryDataObjectsOrLinks",
       // Each is a problem; formatting words beside them change nothing, and an escaped
       // backslash before the letters makes them text.
       [](TableSet& t) {
         const int bin = t.SetLine("NAMES.TBL", 501, 1, "Al\\bin3000 do");
         // The bold words and the ignorable-group mark around the field are passed over, and the
         // report names the word that starts the field.
         const int link =
             t.SetLine("NAMES.TBL", 501, 2, "\\b Bo\\b0 {\\field{\\*\\fldinst HYPERLINK x}}");
         const int object = t.SetField("GEAR.TBL", 603, 1, 1, "long sword{\\object\\objdata 01}");
         // The capitals are deliberate: the word must be found in any case of its letters, and the
         // message shows it as it was written.
         const int picture = t.SetField("GEAR.TBL", 702, 2, 1, "grim{\\PICT 89}");
         // The text ends in one backslash. It would join with the first character that the
         // document writes after the build and change its meaning, so it is a problem although no
         // control word follows.
         const int trailing = t.SetField("GEAR.TBL", 701, 2, 1, "lean\\");
         t.SetLine("NAMES.TBL", 501, 3, "Brannoc \\\\bin");  // a backslash, then "bin": sound
         return std::vector{
             Problem("NAMES.TBL", bin, 501,
                     "the name \"Al\\bin3000 do\" holds the RTF control word \"\\bin\", which "
                     "embeds binary data, as many bytes as its number gives: a table text must "
                     "not carry data, objects or links into the document"),
             Problem("NAMES.TBL", link, 501, "control word \"\\field\", which starts a field"),
             Problem("GEAR.TBL", object, 603, "control word \"\\object\", which embeds an object"),
             Problem("GEAR.TBL", picture, 702, "control word \"\\PICT\", which embeds a picture"),
             Problem("GEAR.TBL", trailing, 701,
                     "field 1 (the build) \"lean\\\" ends in a backslash, which takes the next "
                     "character that the document writes with it")};
       }},
      {"Utf8Names",
       // One warning for the file, at its first line with such bytes.
       [](TableSet& t) {
         const int first = t.SetLine("NAMES.TBL", 501, 1, "Jos\xc3\xa9");
         t.SetLine("NAMES.TBL", 501, 3, "Bj\xc3\xb6rn");
         return std::vector{Warning(
             "NAMES.TBL", first, 501,
             "the text \"Jos\xc3\xa9\" holds bytes that are not ASCII (C3 A9): the document "
             "declares the Windows-1252 code page, where they show as \"Jos\xc3\x83\xc2\xa9\"; "
             "they look like UTF-8, so convert the file from UTF-8 to Windows-1252, for example "
             "with: iconv -f UTF-8 -t WINDOWS-1252 NAMES.TBL > converted.TBL (2 lines of the file "
             "hold such bytes)")};
       }},
      {"Windows1252Text",
       [](TableSet& t) {
         // A single byte E9 before a blank is not valid UTF-8, so the message only gives the
         // general hint and not the command for converting the file.
         const int line = t.SetField("ABILITY.TBL", 154, 1, 1, "Caf\xe9 trance");
         return std::vector{Warning(
             "ABILITY.TBL", line, 154,
             "holds bytes that are not ASCII (E9): the document declares the Windows-1252 code "
             "page, where they show as \"Caf\xc3\xa9 trance\"; a file saved as UTF-8 must be "
             "converted")};
       }},
      // ---- classes and combinations
      {"ClassWithoutAlignment",
       [](TableSet& t) {
         // Fields 8 to 16 are the nine alignments. All must be cleared, because a single one left
         // would give the class something to choose.
         for (int f = 8; f <= 16; ++f) t.SetField("ABILITY.TBL", 115, 12, f, "0");
         return std::vector{Problem("ABILITY.TBL", t.Line("ABILITY.TBL", 115, 12), 115,
                                    "class 12 (Monk) allows no alignment")};
       }},
      {"CombinationWithoutCommonAlignment",
       [](TableSet& t) {
         // The row keeps its full 22 fields, three classes, the name and 18 race flags, so that
         // the alignments are the only thing wrong with it. The flag 0 is that of race 17, the
         // human.
         const int line = t.SetLine(
             "MULTICLS.TBL", 503, 14,
             "2\t11\t0\tPaladin/Assassin\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t0\t1");
         return std::vector{Problem("MULTICLS.TBL", line, 503,
                                    "the classes of Paladin/Assassin share no alignment")};
       }},
      {"SingleClassLineOutOfPlace",
       [](TableSet& t) {
         const int line = t.SetColumn("MULTICLS.TBL", 503, 3, 0, "5");
         return std::vector{Problem("MULTICLS.TBL", line, 503, "line 3 must hold class 3 alone"),
                            Warning("MULTICLS.TBL", t.Line("MULTICLS.TBL", 503, 5), 503,
                                    "line 5 has the same classes as line 3")};
       }},
      {"TwentySixCombinations",
       [](TableSet& t) {
         // After the deletion the [END] line has moved up to place 27, and the report points at
         // it.
         t.DeleteLine("MULTICLS.TBL", 503, 27);
         return std::vector{Problem("MULTICLS.TBL", t.Line("MULTICLS.TBL", 503, 27), 503,
                                    "the table must have 27 lines of class combinations, but its "
                                    "[END] line comes after line 26")};
       }},
      {"Lines24And25Disagree",
       [](TableSet& t) {
         const int line = t.SetLine("MULTICLS.TBL", 503, 25,
                                    "1\t9\t14\tFighter/Illusionist/"
                                    "Thief\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t0\t1");
         return std::vector{
             Problem("MULTICLS.TBL", line, 503,
                     "line 25 must begin with the classes of line 24 (1, 8), not (1, 9)"),
             Warning("MULTICLS.TBL", t.Line("MULTICLS.TBL", 503, 27), 503,
                     "line 27 has the same classes as line 25")};
       }},
      {"RaceFlagThatIsNotExactlyOne",
       [](TableSet& t) {
         const int line = t.SetColumn("MULTICLS.TBL", 503, 1, 4, " 1");
         return std::vector{Warning("MULTICLS.TBL", line, 503, "field 5 \" 1\" is not exactly 1")};
       }},
      {"RaceLimitThatWraps",
       [](TableSet& t) {
         // A class alone gets 2 levels more than the limit: 254 + 2 = 256, which is 0 in one byte.
         // The highest level would thus turn into none at all.
         const int line = t.SetField("MULTICLS.TBL", 502, 17, 2, "254");
         return std::vector{
             Problem("MULTICLS.TBL", line, 502,
                     "the level limit of Fighter (field 2) is 254: the 2 extra levels "
                     "of a class alone are counted in one byte, so it wraps round to 0")};
       }},
      {"MultiClassLevelZero",
       [](TableSet& t) {
         const int line = t.SetField("MULTICLS.TBL", 501, 1, 15, "0");
         return std::vector{
             Warning("MULTICLS.TBL", line, 501,
                     "field 15 gives Fighter of line 21 (Fighter/Thief) of table 503 level 0")};
       }},
      // ---- spells
      {"CasterTypeMissing",
       // The cleric loses its caster type: its spells and its scrolls both fail.
       [](TableSet& t) {
         // One edit shows in two files. CLASSES.TBL still gives the class spells that its type no
         // longer allows, and the scroll row of MAGIC.TBL is still open to Clerics, who now count
         // as casting none.
         const int line = t.SetField("ABILITY.TBL", 115, 3, 6, "0");
         return std::vector{
             Problem("ABILITY.TBL", line, 115,
                     "class 3 (Cleric) has clerical-side spells in CLASSES.TBL table "
                     "303, but field 6 gives caster type 0"),
             Problem("MAGIC.TBL", t.Line("MAGIC.TBL", 302, 2), 302,
                     "that characters who cast no spells can get: Cleric, Cleric/Assassin")};
       }},
      {"MoreThan17SpellsOfALevel",
       // Wisdom 18 adds 2 first-level spells to the 16 of the row.
       [](TableSet& t) {
         // Neither number is too high by itself: 16 from the row and 2 for wisdom 18 make 18, one
         // above the limit. The report stands at the class row, not at the bonus table.
         const int line = t.SetField("CLASSES.TBL", 303, 4, 7, "16");
         return std::vector{
             Problem("CLASSES.TBL", line, 303,
                     "the row gives class 3 (Cleric) 18 clerical spells of level 1 (16 "
                     "from field 7 and 2 for wisdom 18 from table 103): at most 17")};
       }},
      {"SpellLevelWithoutAList",
       [](TableSet& t) {
         // Field 21 gives spells of level 8, but the illusionist lists end at level 7, so there
         // would be no list to draw from.
         const int line = t.SetField("CLASSES.TBL", 309, 4, 21, "1");
         return std::vector{
             Problem("CLASSES.TBL", line, 309,
                     "the row gives Illusionist level 11 (a grey dwarf Illusionist at level "
                     "position 11) illusionist spells of level 8, but there are illusionist "
                     "spell lists for levels 1 to 7 only")};
       }},
      // ---- equipment
      {"ClassWithoutAWeapon",
       [](TableSet& t) {
         // In this table the field of a class is its number plus 1, so class 7 is field 8. Two
         // rows permit the class, and both must refuse it before the check has anything to report.
         t.SetField("GEAR.TBL", 603, 1, 8, "0");
         t.SetField("GEAR.TBL", 603, 2, 8, "0");
         return std::vector{Problem("GEAR.TBL", t.Line("GEAR.TBL", 603), 603,
                                    "no row permits class 7 (Cavalier) (exactly 1 in field 8)")};
       }},
      {"ClassWithoutAMissileWeapon",
       [](TableSet& t) {
         t.SetField("GEAR.TBL", 604, 4, 4, "0");
         return std::vector{
             Problem("GEAR.TBL", t.Line("GEAR.TBL", 604), 604, "no row permits class 3 (Cleric)")};
       }},
      {"MissileRowAcrossAKeyBoundary",
       [](TableSet& t) {
         // The first row now runs to 270, across the boundary at 266. The keys are all still
         // covered, so this is a warning, and it stands at the header because no single row is at
         // fault.
         t.SetColumn("GEAR.TBL", 604, 1, 1, "270");
         return std::vector{
             Warning("GEAR.TBL", t.Line("GEAR.TBL", 604), 604, "no row ends at 266")};
       }},
      {"WastedItemChance",
       [](TableSet& t) {
         // The field is the category plus 1, so category 7 is field 8. The chance is wasted
         // because no sword row accepts a Cleric, so a draw there could never give an item.
         const int line = t.SetField("GEAR.TBL", 611, 3, 8, "2");
         return std::vector{Warning("GEAR.TBL", line, 611,
                                    "class 3 (Cleric) has a chance of 2 for category 7 (swords), "
                                    "but every row of MAGIC.TBL table 307 refuses it")};
       }},
      // ---- magic items
      {"MagicColumnOnTheChargesField",
       // Column 15 holds the charges dice, which read as 0: the thief may use no wand.
       [](TableSet& t) {
         // The first report is about the column itself and the second about what follows from it:
         // with every wand row now refused, the thief's chance for category 4 in GEAR.TBL leads
         // nowhere.
         const int line = t.SetField("ABILITY.TBL", 115, 10, 17, "15");
         return std::vector{Problem("ABILITY.TBL", line, 115,
                                    "field 17, the magic-item column of class 10 (Thief), is 15"),
                            Warning("GEAR.TBL", t.Line("GEAR.TBL", 611, 10), 611,
                                    "class 10 (Thief) has a chance of 1 for category 4")};
       }},
      {"ChainToAMissingTable",
       [](TableSet& t) {
         // In a rolled table k = 2 is the first row. It was the only way to table 321, so naming a
         // missing table here also leaves 321 without a use, and both are reported.
         const int line = t.SetField("MAGIC.TBL", 303, 2, 12, "329");
         return std::vector{
             Problem("MAGIC.TBL", line, 303,
                     "field 12 names table 329, which MAGIC.TBL does not have"),
             Warning("MAGIC.TBL", t.Line("MAGIC.TBL", 321), 321, "the table is never rolled")};
       }},
      {"PrefixTableMissing",
       [](TableSet& t) {
         // The asterisk after the number marks a prefix table. The number must still name a table
         // of the file, and table 373 loses the only row that led to it.
         const int line = t.SetField("MAGIC.TBL", 371, 3, 12, "374*");
         return std::vector{
             Problem("MAGIC.TBL", line, 371,
                     "names the prefix table 374, which MAGIC.TBL does not have"),
             Warning("MAGIC.TBL", t.Line("MAGIC.TBL", 373), 373, "the table is never rolled")};
       }},
      {"ChainThatLoops",
       [](TableSet& t) {
         // Table 307 leads to 371, which now leads back to 307, so a draw might never end. Table
         // 372 was reached only through this row and is now never rolled.
         const int line = t.SetField("MAGIC.TBL", 371, 2, 12, "307");
         return std::vector{
             Problem("MAGIC.TBL", line, 371,
                     "field 12 leads back to table 307, which is already on the chain "
                     "307 -> 371 -> 307"),
             Warning("MAGIC.TBL", t.Line("MAGIC.TBL", 372), 372, "the table is never rolled")};
       }},
      {"ScrollForAClassWithoutSpells",
       [](TableSet& t) {
         // Emptying field 3 opens the scroll row to the fighters. They cast nothing, so no spell
         // could be chosen for their scroll.
         const int line = t.SetField("MAGIC.TBL", 302, 2, 3, "");
         return std::vector{
             Problem("MAGIC.TBL", line, 302,
                     "a spell-scroll row (field 12 \"**\") that characters who cast no "
                     "spells can get: Fighter, Fighter/Assassin, Fighter/Thief")};
       }},
      {"ScrollLevelDiceAbove9",
       [](TableSet& t) {
         const int line = t.SetField("MAGIC.TBL", 302, 2, 18, "1d10");
         return std::vector{
             Problem("MAGIC.TBL", line, 302,
                     "the spell-level dice \"1d10\" of magical scrolls (field 18) give "
                     "1 to 10: spell levels are 1 to 9")};
       }},
      {"ScrollWithoutSpells",
       [](TableSet& t) {
         const int line = t.SetField("MAGIC.TBL", 302, 2, 15, "0");
         return std::vector{Problem("MAGIC.TBL", line, 302,
                                    "the number of spells \"0\" (field 15) gives always 0")};
       }},
      {"ScrollRowInASubTable",
       // The number of spells may come from the row that leads to the scroll's table: sound.
       [](TableSet& t) {
         // The row in table 302 keeps its number of spells and now leads to table 309, which holds
         // the code and the level dice. The check must therefore carry the number along the chain,
         // or it would report the new row for giving none.
         t.SetField("MAGIC.TBL", 302, 2, 12, "309");
         t.SetField("MAGIC.TBL", 302, 2, 17, "");  // the level dice move to table 309
         t.SetField("MAGIC.TBL", 302, 2, 18, "");
         // The three lines go in above header 311 in the order of the calls: header, dice, row. In
         // the row, 12 TABs after the threshold put the code in field 12, and 5 more put the two
         // level dice in fields 17 and 18.
         t.InsertLine("MAGIC.TBL", 311, 0, "<309> Spell scrolls");
         t.InsertLine("MAGIC.TBL", 311, 0, "1d1");
         t.InsertLine("MAGIC.TBL", 311, 0, "1\t1\t\t\t\t\t\t\t\t\t\t\t\t**\t\t\t\t\t1d4\t1d6");
         return std::vector<Expected>{};
       }},
      {"UnknownFieldTwelve",
       [](TableSet& t) {
         // Field 12 must be a table number or a known code as a whole. The number inside "see 311"
         // is not used, so table 311 is no longer reached either.
         const int line = t.SetField("MAGIC.TBL", 301, 4, 12, "see 311");
         return std::vector{
             Warning("MAGIC.TBL", line, 301,
                     "field 12 \"see 311\" is neither a table number nor a code"),
             Warning("MAGIC.TBL", t.Line("MAGIC.TBL", 311), 311, "the table is never rolled")};
       }},
      // ---- psionics, turning
      {"TooManyDevotions",
       [](TableSet& t) {
         const int line = t.SetField("ABILITY.TBL", 153, 4, 1, "7");
         return std::vector{Problem("ABILITY.TBL", line, 153,
                                    "field 1 gives 7 devotions: a character holds at most 6")};
       }},
      {"TurningRowWithoutUndead",
       [](TableSet& t) {
         // The 13 TABs after the threshold make 13 empty fields, the full length of a turning row.
         // The report is thus about the empty content and not about missing fields.
         const int line = t.SetLine("ABILITY.TBL", 116, 2, "3-5\t5" + std::string(13, '\t'));
         return std::vector{
             Warning("ABILITY.TBL", line, 116,
                     "the row lists no kind of undead (fields 1 to 13 are empty), so "
                     "characters of turning level 3 to 5 get no turning line")};
       }},
      // ---- swords
      {"OwnerAlignmentNeverPermitted",
       [](TableSet& t) {
         // The owner alignments start after field 2, so alignment 5 is field 7. Row 6 was the only
         // one to allow it, and the report stands at the header, as no row is left to point to.
         t.SetField("SWORDS.TBL", 902, 6, 7, "0");
         return std::vector{Problem("SWORDS.TBL", t.Line("SWORDS.TBL", 902), 902,
                                    "no row permits an owner of alignment 5 (neutral")};
       }},
      {"SwordAlignmentOutOfRange",
       [](TableSet& t) {
         // The row with the bad alignment no longer counts as a usable one. It was the only row
         // for owners of alignment 1, so a second report follows at the header.
         const int line = t.SetField("SWORDS.TBL", 902, 2, 2, "10");
         return std::vector{
             Problem("SWORDS.TBL", line, 902, "field 2 gives the sword alignment 10"),
             Problem("SWORDS.TBL", t.Line("SWORDS.TBL", 902), 902,
                     "no row permits an owner of alignment 1 (lawful good")};
       }},
      {"PrimaryAbilityNumber13",
       [](TableSet& t) {
         const int line = t.SetField("SWORDS.TBL", 903, 2, 1, "13");
         return std::vector{
             Problem("SWORDS.TBL", line, 903, "the primary ability number 13: it must be 1 to 12")};
       }},
      {"PowerNumber18",
       [](TableSet& t) {
         const int line = t.SetField("SWORDS.TBL", 904, 3, 1, "18");
         return std::vector{Problem("SWORDS.TBL", line, 904,
                                    "the extraordinary power number 18: it must be 1 to 17")};
       }},
      {"PowersThatNeverEnd",
       [](TableSet& t) {
         // The number 16 means roll again. With it in all rows no roll ever gives a power, so the
         // rolling would not stop.
         t.SetField("SWORDS.TBL", 904, 2, 1, "16");
         t.SetField("SWORDS.TBL", 904, 3, 1, "16");
         return std::vector{
             Problem("SWORDS.TBL", t.Line("SWORDS.TBL", 904), 904,
                     "every row rolls again: with no row that gives an extraordinary power")};
       }},
  };
  return cases;
}

// Google Test finds this by its name and the argument's namespace. Without it, a failed case would
// be printed as the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.Name; }

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, IsReportedAtItsPlaceAndNothingElse) {
  TableSet tables;
  const std::vector<Expected> expected = GetParam().Break(tables);
  const std::vector<TCheckProblem> problems = CheckTableFiles(tables.Dir()).Problems;
  for (const auto& e : expected) {
    // Place, kind and a piece of the text must all match in one and the same report. A problem
    // given as a warning, or a right message at the wrong line, does not count.
    const bool found = std::any_of(problems.begin(), problems.end(), [&](const TCheckProblem& p) {
      return p.File == e.File && p.Line == e.Line && p.Table == e.Table && p.Warning == e.Warning &&
             p.Message.find(e.Fragment) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected " << (e.Warning ? "a warning" : "a problem") << " at " << e.File
                       << ":" << e.Line << " table " << e.Table << ": " << e.Fragment
                       << "\nthe check reported:\n"
                       << Listing(problems);
  }
  for (const auto& p : problems) {
    // The other direction: each report must belong to an expected place and kind. The text is not
    // compared again here, since the loop above has looked for it, and the full report is shown if
    // this fails.
    const bool wanted = std::any_of(expected.begin(), expected.end(), [&](const Expected& e) {
      return p.File == e.File && p.Line == e.Line && p.Table == e.Table && p.Warning == e.Warning;
    });
    EXPECT_TRUE(wanted) << "unexpected: " << FormatProblem(p);
  }
}

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& c) { return c.param.Name; }

INSTANTIATE_TEST_SUITE_P(Checker, FaultTest, ::testing::ValuesIn(FaultCases()), CaseName);

// A set that loads whole is checked as its folder is, but for what only the bytes show (the
// length of a line, a byte 26): the desktop program checks the set it has loaded.
TEST(Checker, ALoadedSetGetsTheReportOfItsFolder) {
  // Counts the cases that really get compared, so that the test cannot pass by skipping them all.
  int loaded = 0;
  for (const auto& c : FaultCases()) {
    TableSet tables;
    // The expectations that the case returns are not used. Here the report on the folder is itself
    // the standard for the report on the loaded set.
    c.Break(tables);
    TTableSet set;
    try {
      set = LoadTableSet(tables.Dir());
    } catch (const std::exception&) {
      continue;  // a set that does not load is only checked as a folder
    }
    ++loaded;
    std::vector<TCheckProblem> expected;
    // The result is a temporary, but the loop binds to its data member and so keeps it alive until
    // the end. A function that returned a reference to the list would not.
    for (const auto& p : CheckTableFiles(tables.Dir()).Problems) {
      // A line's full length is known only from the bytes of the file, so the loaded set cannot
      // report it. This warning is taken out of the folder's report before the two are compared.
      if (p.Message.find("after the 127th") == std::string::npos) expected.push_back(p);
    }
    const TCheckResult result = CheckTables(set);
    // Compares the whole reports as text, so order, places and wording must be equal, not only the
    // set of problems.
    EXPECT_EQ(Listing(result.Problems), Listing(expected)) << c.Name;
    EXPECT_EQ(result.FilesRead, 8) << c.Name;
  }
  EXPECT_GT(loaded, 30) << "most faults leave a set that loads";

  // A file whose lines end in LF alone loads as one line, which the set still shows.
  TableSet tables;
  std::string bytes = tables.Read("MAGIC.TBL");
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  tables.Write("MAGIC.TBL", bytes);
  const TCheckResult result = CheckTables(LoadTableSet(tables.Dir()));
  ASSERT_EQ(result.Problems.size(), 1u) << Listing(result.Problems);
  // A position of 0 means that the message starts with this text. The file name is followed
  // directly by the message, as the report has neither line nor table.
  EXPECT_EQ(FormatProblem(result.Problems[0]).rfind("MAGIC.TBL: the lines end in LF alone", 0), 0u);
  EXPECT_EQ(result.FilesRead, 8);
  EXPECT_EQ(result.FilesWithoutTables, 1);
}

// This is the ground the fault cases stand on: the fixture alone gives no report, so whatever a
// case reports comes from its own edit.
TEST(Checker, SoundFixtureSetPasses) {
  const TCheckResult result = CheckTableFiles(FixtureDir("checker"));
  EXPECT_TRUE(result.Problems.empty()) << Listing(result.Problems);
  EXPECT_EQ(result.FilesRead, 8);
  // 21 ABILITY, 14 CLASSES, 3 MULTICLS, 8 SWORDS, 30 SPELLS, 13 MAGIC, 9 GEAR and 1 NAMES table.
  EXPECT_EQ(result.TablesChecked, 105);
  EXPECT_TRUE(result.Sound(true));
}

// The same ground for the name-list cases: the added lists must give no report before a case
// damages them.
TEST(Checker, SoundNameListsPass) {
  TableSet tables;
  AddNameLists(tables);
  const TCheckResult result = CheckTableFiles(tables.Dir());
  EXPECT_TRUE(result.Problems.empty()) << Listing(result.Problems);
}

TEST(Checker, ShippedTablesHaveNoProblem) {
  const TCheckResult result = CheckTableFiles(ShippedTablesDir());
  std::vector<TCheckProblem> errors, warnings;
  // Sorts each report into one of two lists. Only problems fail the test, while warnings are
  // printed for whoever runs it, since they can be meant.
  for (const auto& p : result.Problems) (p.Warning ? warnings : errors).push_back(p);
  EXPECT_TRUE(errors.empty()) << "problems of data/:\n" << Listing(errors);
  if (!warnings.empty()) std::cout << "warnings of data/:\n" << Listing(warnings);
  EXPECT_EQ(result.FilesRead, 8);
}

TEST(Checker, MissingFolderIsAProblemOfEveryFile) {
  const TCheckResult result = CheckTableFiles(FixtureDir("checker") + "/no-such-folder");
  // Must stop the test if the count differs, because the loop below reads one problem for each
  // name in kFiles.
  ASSERT_EQ(result.Problems.size(), 8u) << Listing(result.Problems);
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    EXPECT_EQ(result.Problems[i].File, kFiles[i]);
    EXPECT_NE(result.Problems[i].Message.find("does not exist"), std::string::npos);
  }
  EXPECT_EQ(result.FilesRead, 0);

  // The path exists but is a file. The message must then say so, and not that the folder does not
  // exist.
  const TCheckResult file = CheckTableFiles(FixtureDir("checker") + "/ABILITY.TBL");
  ASSERT_EQ(file.Problems.size(), 8u) << Listing(file.Problems);
  EXPECT_NE(file.Problems[0].Message.find("ABILITY.TBL\" is not a folder"), std::string::npos)
      << file.Problems[0].Message;
}

// A file that is there but cannot be read is not missing: the report gives the system's reason.
TEST(Checker, UnreadableFilesAreSaidWithTheSystemsReason) {
  TableSet links;
  // The real file must go first, as a link cannot be created under a name that is taken. The
  // link's target is relative, so it points to itself, and opening it fails with ELOOP.
  links.Remove("NAMES.TBL");
  std::filesystem::create_symlink("NAMES.TBL", links.Dir() + "/NAMES.TBL");  // a loop of links
  const TCheckResult loop = CheckTableFiles(links.Dir());
  ASSERT_EQ(loop.Problems.size(), 1u) << Listing(loop.Problems);
  EXPECT_EQ(FormatProblem(loop.Problems[0]),
            "NAMES.TBL: the file cannot be read: " + std::string(std::strerror(ELOOP)));

  // A folder that may not be searched. Root reads it all the same, so as root the check runs in
  // a child process that has given up root for the unprivileged user 65534.
  TableSet locked;
  const std::string folder = locked.Dir() + "/tables";
  std::filesystem::create_directory(folder);
  // User 65534 must be able to pass through the outer folder, so others get the right to enter it.
  // The refusal then comes from the inner folder, which is the one under test.
  std::filesystem::permissions(locked.Dir(), std::filesystem::perms::owner_all |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_exec);
  std::filesystem::permissions(folder, std::filesystem::perms::none);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The pipe exists before the fork, so both processes hold its ends. The child must be a separate
  // process because giving up root cannot be undone, and the later tests should run as before.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    // The group is changed before the user, since a process that is no longer root may not change
    // its group. If either call fails, the child ends with status 2 instead of testing as root,
    // where the folder would be readable.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    std::string report;
    for (const auto& p : CheckTableFiles(folder).Problems) report += FormatProblem(p) + "\n";
    const bool written =
        write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    // Leaves without running destructors or exit handlers, which belong to the parent's copy of
    // the test. Status 3 means that the report was not written in full.
    _exit(written ? 0 : 3);
  }
  // The parent must close its own writing end. While any writing end is open, the read below would
  // wait for more instead of seeing the end of the report.
  close(fds[1]);
  std::string report;
  char buffer[4096];
  // Reads to the end before waiting for the child. The other way round, a report larger than the
  // pipe holds would block the child in its write and the parent in its wait.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Gives the rights back before the assertion on the status, which may leave the test at once. A
  // folder without rights could not be read or emptied by an ordinary user afterwards.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's status " << status;
  std::string expected;
  // The folder itself is there, so the refusal shows at each file, in the order of kFiles. The
  // reason is taken from strerror here too, so the test does not depend on the system's wording.
  for (const char* f : kFiles) {
    expected += std::string(f) + ": the file cannot be read: " + std::strerror(EACCES) + "\n";
  }
  EXPECT_EQ(report, expected);
}

TEST(Checker, ProblemsComeInFileAndLineOrder) {
  TableSet t;
  // The edits are made out of order on purpose: GEAR.TBL before ABILITY.TBL, and table 603 before
  // 601. A report that followed the edits or the kind of check would then fail.
  t.SetColumn("GEAR.TBL", 603, 3, 1, "3000");
  t.SetColumn("ABILITY.TBL", 101, 6, 1, "17");
  t.SetField("GEAR.TBL", 601, 2, 3, "2 ");
  const auto problems = CheckTableFiles(t.Dir()).Problems;
  ASSERT_EQ(problems.size(), 3u) << Listing(problems);
  EXPECT_EQ(problems[0].File, "ABILITY.TBL");
  EXPECT_EQ(problems[1].File, "GEAR.TBL");
  EXPECT_LT(problems[1].Line, problems[2].Line);
}

TEST(Checker, FormatsProblemsWithTheirPlace) {
  EXPECT_EQ(FormatProblem({"GEAR.TBL", 812, 603, "key 3002 is not covered", false}),
            "GEAR.TBL:812: table 603: key 3002 is not covered");
  // A line of 0 is left out together with its colon, and a table of 0 likewise in the next
  // example, so no "0" ever appears as a place.
  EXPECT_EQ(FormatProblem({"GEAR.TBL", 0, 602, "the table is missing", false}),
            "GEAR.TBL: table 602: the table is missing");
  EXPECT_EQ(FormatProblem({"NAMES.TBL", 0, 0, "the file is missing", false}),
            "NAMES.TBL: the file is missing");
  EXPECT_EQ(FormatProblem({"GEAR.TBL", 30, 604, "no row ends at 266", true}),
            "GEAR.TBL:30: table 604: warning: no row ends at 266");
  TCheckResult r;
  r.FilesRead = 8;
  r.TablesChecked = 146;
  // Two problems and one warning, so the summary must count them apart and use the plural for one
  // and the singular for the other.
  r.Problems = {{"A", 1, 1, "x", false}, {"A", 2, 1, "y", false}, {"A", 3, 1, "z", true}};
  EXPECT_EQ(CheckSummary(r), "8 files, 146 tables checked: 2 problems, 1 warning.");
}

}  // namespace
}  // namespace vellicor::test
