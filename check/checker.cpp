#include "check/checker.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <utility>

#include "check/dicerange.h"
#include "engine/numbers.h"
#include "engine/tables.h"

namespace vellicor {

namespace {

// ---------------------------------------------------------------------------------------------
// What the rules rely on, as figures.

// The eight files, in the order of start-up.
enum FileId : int {
  kAbility,
  kClasses,
  kMultiCls,
  kSwords,
  kSpells,
  kMagic,
  kGear,
  kNames,
  kFiles
};
constexpr std::array<const char*, kFiles> kFileNames = {
    "ABILITY.TBL", "CLASSES.TBL", "MULTICLS.TBL", "SWORDS.TBL",
    "SPELLS.TBL",  "MAGIC.TBL",   "GEAR.TBL",     "NAMES.TBL"};

constexpr int kRaceCount = 18;
constexpr int kClassCount = 14;
constexpr int kAlignmentCount = 9;
constexpr int kCombinationLines = 27;
constexpr int kLevelPositions = 30;
constexpr int kLineLimit = 127;
constexpr int kWeaponKeys = 3002;
constexpr int kMissileKeys = 571;
constexpr int kMaxSpellsOfALevel = 17;
constexpr int kMaxDisciplines = 6;
constexpr int kDevotions = 22;
constexpr int kSciences = 18;
constexpr int kSwordRollLow = 76;
constexpr int kSwordRollHigh = 100;

// Class numbers with rules of their own.
constexpr int kPaladin = 2;
constexpr int kCleric = 3;
constexpr int kDruid = 4;
constexpr int kLastThief = 14;

constexpr std::array<const char*, kAlignmentCount + 1> kAlignmentNames = {
    "",        "lawful good",     "neutral good", "chaotic good", "lawful neutral",
    "neutral", "chaotic neutral", "lawful evil",  "neutral evil", "chaotic evil"};
constexpr std::array<const char*, 9> kCategoryNames = {"",
                                                       "potions",
                                                       "scrolls",
                                                       "rings",
                                                       "rods, staves and wands",
                                                       "miscellaneous magic",
                                                       "armour and shields",
                                                       "swords",
                                                       "miscellaneous weapons"};
constexpr std::array<const char*, 5> kCasterNames = {"", "clerical", "druidical", "magical",
                                                     "illusionist"};

// ---------------------------------------------------------------------------------------------
// Small helpers on row texts.

// Field n (1-based) of a text, as GetField gives it, as a view into the text.
std::string_view FieldOf(std::string_view text, int n) {
  if (n < 1) {
    // GetField's reading of field 0: the first field when the text has a TAB, else nothing.
    const std::size_t tab = text.find('\t');
    return tab == std::string_view::npos ? std::string_view() : text.substr(0, tab);
  }
  std::size_t start = 0;
  for (int k = 1; k < n; ++k) {
    const std::size_t tab = text.find('\t', start);
    if (tab == std::string_view::npos) return {};
    start = tab + 1;
  }
  const std::size_t end = text.find('\t', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

int Num(std::string_view row, int n) { return TextToInt(FieldOf(row, n)); }
int Byte(std::string_view row, int n) { return LowByte(TextToInt(FieldOf(row, n))); }
int Signed8(int v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v)); }

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }
std::string Str(int v) { return std::to_string(v); }
bool IsHeaderLine(std::string_view line) { return !line.empty() && line[0] == '<'; }

// Permission and flag fields: a "yes" is exactly "1".
bool IsYes(std::string_view field) { return field == "1"; }

// Caster types of spell lists: which levels have a list at all.
bool HasSpellList(int type, int level) {
  return type >= 1 && type <= 4 && level >= 1 && (level <= 7 || (type == 3 && level <= 9));
}

// The first magical spell level that an intelligence cuts off (10: none).
int FirstCutLevel(int intelligence) {
  if (intelligence < 10) return 5;
  if (intelligence < 12) return 6;
  if (intelligence < 14) return 7;
  if (intelligence < 16) return 8;
  if (intelligence < 18) return 9;
  return 10;
}

// ---------------------------------------------------------------------------------------------
// The declared tables: which tables the rules read, how, and which of their fields are numbers
// or "yes" flags. The keys they are asked for are worked out from the data (Checker::Universe).

enum class Access { kKeyed, kRolled, kCounted };
enum class Kind { kNumber, kFlag };

struct FieldRange {
  int First;
  int Last;
  Kind What;
};

struct TableSpec {
  FileId File;
  int Table;
  Access How;
  std::string What;  // what the table holds, for messages
  std::vector<FieldRange> Fields;
};

const std::vector<TableSpec>& FixedTables() {
  static const std::vector<TableSpec> specs = {
      {kAbility, 100, Access::kKeyed, "exceptional strength", {{1, 2, Kind::kNumber}}},
      {kAbility, 101, Access::kKeyed, "strength", {{1, 2, Kind::kNumber}}},
      {kAbility, 102, Access::kKeyed, "intelligence", {}},
      {kAbility, 103, Access::kKeyed, "wisdom", {{1, 1, Kind::kNumber}, {3, 9, Kind::kNumber}}},
      {kAbility, 104, Access::kKeyed, "dexterity", {{1, 7, Kind::kNumber}}},
      {kAbility, 105, Access::kKeyed, "constitution", {{1, 2, Kind::kNumber}}},
      {kAbility, 106, Access::kKeyed, "charisma", {{2, 4, Kind::kNumber}}},
      {kAbility, 107, Access::kKeyed, "comeliness", {{2, 3, Kind::kNumber}}},
      {kAbility,
       111,
       Access::kKeyed,
       "races",
       {{2, 2, Kind::kNumber}, {6, 25, Kind::kNumber}, {28, 35, Kind::kNumber}}},
      {kAbility,
       112,
       Access::kKeyed,
       "class ability limits and armour",
       {{3, 5, Kind::kNumber}, {7, 24, Kind::kNumber}}},
      {kAbility,
       115,
       Access::kKeyed,
       "classes",
       {{3, 7, Kind::kNumber}, {8, 16, Kind::kFlag}, {17, 17, Kind::kNumber}}},
      {kAbility, 116, Access::kKeyed, "turning undead", {}},
      {kAbility, 151, Access::kRolled, "psionic attack modes", {}},
      {kAbility, 152, Access::kRolled, "psionic defense modes", {}},
      {kAbility, 153, Access::kRolled, "psionic discipline counts", {{1, 2, Kind::kNumber}}},
      {kAbility, 154, Access::kKeyed, "psionic devotions", {}},
      {kAbility, 155, Access::kKeyed, "psionic sciences", {}},
      {kMultiCls,
       501,
       Access::kKeyed,
       "levels of the multi-class combinations",
       {{1, 29, Kind::kNumber}}},
      {kMultiCls, 502, Access::kKeyed, "race level limits", {{2, 15, Kind::kNumber}}},
      {kSwords,
       901,
       Access::kKeyed,
       "sword intelligence",
       {{1, 3, Kind::kNumber}, {6, 6, Kind::kNumber}}},
      {kSwords,
       902,
       Access::kRolled,
       "sword alignment",
       {{2, 2, Kind::kNumber}, {3, 11, Kind::kFlag}}},
      {kSwords,
       903,
       Access::kRolled,
       "sword primary abilities",
       {{1, 1, Kind::kNumber}, {3, 3, Kind::kNumber}}},
      {kSwords,
       904,
       Access::kRolled,
       "sword extraordinary powers",
       {{1, 1, Kind::kNumber}, {3, 3, Kind::kNumber}}},
      {kSwords, 905, Access::kRolled, "sword special purposes", {}},
      {kSwords, 906, Access::kRolled, "sword language counts", {{1, 1, Kind::kNumber}}},
      {kSwords, 907, Access::kRolled, "sword special-purpose powers", {}},
      {kSwords, 908, Access::kRolled, "sword languages", {}},
      {kGear, 601, Access::kKeyed, "gear values", {{1, 4, Kind::kNumber}}},
      {kGear, 602, Access::kKeyed, "armour", {{3, 3, Kind::kNumber}}},
      {kGear, 603, Access::kKeyed, "weapons", {{2, 15, Kind::kFlag}}},
      {kGear, 604, Access::kKeyed, "missile weapons", {{2, 15, Kind::kFlag}}},
      {kGear, 611, Access::kKeyed, "magic-item chances", {{2, 9, Kind::kNumber}}},
      {kGear, 701, Access::kRolled, "appearance: build", {}},
      {kGear, 702, Access::kRolled, "appearance: look", {}},
      {kGear, 703, Access::kRolled, "appearance: manner", {}},
      {kGear, 704, Access::kRolled, "appearance: habit", {}},
      {kNames, 501, Access::kCounted, "names", {}},
  };
  return specs;
}

// Keys a keyed table is asked for, each with why the rules ask it (for the message).
using KeySet = std::map<int, std::string>;

template <typename Why>
void AddKey(KeySet& keys, int key, Why&& why) {
  if (keys.find(key) == keys.end()) keys.emplace(key, why());
}

// ---------------------------------------------------------------------------------------------
// The problems found, with their places.

struct Entry {
  int File;
  int Line;
  int Table;
  std::string Message;
  bool Warning;
  int Order;
};

// The rows of one table as a lookup sees them.
struct RowIndex {
  int Header = -1;
  std::vector<int> Lines;       // 0-based lines of the rows, from the first one on
  std::vector<int> Thresholds;  // their thresholds
  int Stop = 0;                 // the first line after them that is not a row (or the end)

  [[nodiscard]] int Find(int key) const {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      if (Thresholds[i] >= key) return Lines[i];
    }
    return -1;
  }
};

// What the structure check of a table found: the rows that the keys or rolls reach.
struct TableState {
  int Header = -1;
  std::map<int, int> KeyRow;   // keyed: key -> 0-based line of its row
  std::map<int, int> RollRow;  // rolled: roll -> 0-based line of its row
  std::vector<int> Reached;    // 0-based lines of the rows reached, in file order
  TDiceOutcomes Dice;
  int Count = -1;  // counted: the lines before [END]; -1 without one
};

// One class of table 115.
struct ClassData {
  bool Known = false;
  int Line = 0;  // 0-based line of its row
  std::string Name;
  int SaveGroup = 0;
  int MinLevel = 0;
  int MaxLevel = 0;
  int Priest = 0;
  int Wizard = 0;
  int Column = 0;
  int AlignmentMask = 0;  // bit k: alignment k allowed
};

// One line of table 503.
struct Combo {
  int Number = 0;  // 1..27
  int Line = 0;    // 0-based line of the file
  std::array<int, 3> Classes{};
  int Count = 1;
  std::string Text;
  std::array<bool, kRaceCount + 1> Races{};
  bool Offered = false;  // some race may take it
  int SameAs = 0;        // the first line with the same three classes: the one ChooseLevels finds
  bool Usable = false;   // classes and layout fit, so levels can be worked out
};

struct Selection {
  int Race = 0;
  int Combo = 0;  // index into combos_
  int Position = 0;
  std::array<int, 3> Level{};
  int Effective = 0;
};

// The range of every score a race and class combination can end with.
struct Ranges {
  bool Known = false;
  std::array<int, 8> Lo{};  // 1 Str .. 6 Chr, 7 Cms
  std::array<int, 8> Hi{};
};

// Where the need for a spell list comes from.
struct SpellNeed {
  FileId File;
  int Line;  // 0-based
  int Table;
  std::string Who;
};

// A distinct set of classes that some race may take, for magic items and swords.
struct Party {
  std::array<int, 3> Classes{};
  int Count = 1;
  std::string Text;
  int CasterTypes = 0;             // bit t: caster type t
  int AlignmentMask = 0;           // alignments all its classes allow
  std::array<bool, 9> Category{};  // category m is rolled for it
};

constexpr std::array<const char*, 7> kScoreNames = {
    "", "strength", "intelligence", "wisdom", "dexterity", "constitution", "charisma"};

class Checker {
 public:
  explicit Checker(std::string dir) : dir_(std::move(dir)) {}

  TCheckResult Run() {
    Load();
    Headers();
    Catalogue();
    Universe();
    Structure();
    ClassChecks();
    CombinationChecks();
    LimitChecks();
    TurningChecks();
    PsionicChecks();
    GearChecks();
    MagicChecks();
    SpellChecks();  // after the magic items, which add the lists that scrolls pick from
    SwordChecks();
    ListChecks();
    return Result();
  }

 private:
  // ---- reporting

  void Report(FileId f, int line0, int table, std::string message, bool warning) {
    const int line = line0 < 0 ? 0 : line0 + 1;
    auto key = std::make_tuple(static_cast<int>(f), line, table, message);
    if (!seen_.insert(key).second) return;
    entries_.push_back(
        {f, line, table, std::move(message), warning, static_cast<int>(entries_.size())});
  }
  void Error(FileId f, int line0, int table, std::string message) {
    Report(f, line0, table, std::move(message), false);
  }
  void Warn(FileId f, int line0, int table, std::string message) {
    Report(f, line0, table, std::move(message), true);
  }

  TCheckResult Result() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      return std::tie(a.File, a.Line, a.Order) < std::tie(b.File, b.Line, b.Order);
    });
    TCheckResult r;
    for (const auto& e : entries_) {
      r.Problems.push_back({kFileNames[e.File], e.Line, e.Table, e.Message, e.Warning});
    }
    r.FilesRead = static_cast<int>(std::count(present_.begin(), present_.end(), true));
    r.TablesChecked = static_cast<int>(states_.size());
    return r;
  }

  // ---- files and lines

  [[nodiscard]] const TTableFile& F(FileId f) const { return files_[f]; }
  [[nodiscard]] std::string_view LineOf(FileId f, int i) const { return files_[f].Line(i).view(); }
  [[nodiscard]] std::string_view ResultOf(FileId f, int i) const {
    return LineOf(f, i).substr(files_[f].Row(i).ResultStart);
  }

  void Load() {
    std::error_code ec;
    const std::filesystem::path folder = dir_.empty() ? "." : dir_;
    const bool folder_exists = std::filesystem::is_directory(folder, ec);
    for (int i = 0; i < kFiles; ++i) {
      const auto f = static_cast<FileId>(i);
      const std::string path = TablePath(dir_, kFileNames[f]);
      if (!folder_exists) {
        Error(f, -1, 0,
              "the file cannot be read: the folder " + Quote(folder.string()) + " does not exist");
        continue;
      }
      if (std::filesystem::is_directory(path, ec)) {
        Error(f, -1, 0, "the file cannot be read: " + Quote(path) + " is a folder");
        continue;
      }
      std::ifstream in(path, std::ios::binary);
      if (!in) {
        const int err = errno;
        if (!std::filesystem::exists(path, ec)) {
          Error(f, -1, 0, "the file is missing from the folder " + Quote(folder.string()));
        } else {
          Error(f, -1, 0, "the file cannot be read: " + std::string(std::strerror(err)));
        }
        continue;
      }
      std::ostringstream bytes;
      bytes << in.rdbuf();
      const std::string text = bytes.str();
      files_[f].LoadFromBytes(kFileNames[f], text);
      present_[f] = true;
      Bytes(f, text);
    }
  }

  // What only the bytes show: line ends, line lengths, an early end of the file.
  void Bytes(FileId f, std::string_view bytes) {
    std::size_t crs = 0, lone_lfs = 0;
    int first_lone_lf = -1;
    int line = 0;  // 0-based, counted as the loader counts lines
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
      const char c = bytes[pos];
      if (c == 26) {
        const std::string_view rest = bytes.substr(pos + 1);
        if (rest.find_first_not_of(" \t\r\n\x1a") != std::string_view::npos) {
          Warn(f, line, 0, "a byte 26 ends the file here: everything after it is never read");
        }
        break;
      }
      if (c == '\r') {
        ++crs;
        if (length > kLineLimit) {
          Warn(f, line, 0,
               "the line has " + Str(static_cast<int>(length)) +
                   " characters: everything after the 127th is cut off");
        }
        ++line;
        length = 0;
        if (pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
        continue;
      }
      if (c == '\n') {
        ++lone_lfs;
        if (first_lone_lf < 0) first_lone_lf = line;
      }
      ++length;
    }
    if (length > kLineLimit) {
      Warn(f, line, 0,
           "the line has " + Str(static_cast<int>(length)) +
               " characters: everything after the 127th is cut off");
    }
    if (lone_lfs > 0 && lone_lfs >= crs) {
      Error(f, -1, 0,
            "the lines end in LF alone: the program ends a line only at CR (CR LF), so it reads "
            "the whole file as one line and finds none of its tables; save it with CR LF line "
            "ends");
      present_[f] = false;  // its tables cannot be found; say so once, not once per table
    } else if (lone_lfs > 0) {
      Error(f, first_lone_lf, 0,
            "the line holds a LF without CR: the program does not end a line there, so this line "
            "and the next are read as one");
    }
  }

  // Header lines: numbers that read as 0, and second headers of one number.
  void Headers() {
    for (int i = 0; i < kFiles; ++i) {
      const auto f = static_cast<FileId>(i);
      if (!present_[f]) continue;
      std::map<int, int> first;
      for (int l = 1; l < F(f).LineCount(); ++l) {
        const std::string_view line = LineOf(f, l);
        if (!IsHeaderLine(line)) continue;
        const int n = HeaderNumber(line);
        const std::size_t close = line.find('>');
        if (close == std::string_view::npos) {
          Warn(f, l, 0,
               "the header " + Quote(line.substr(0, 20)) + " has no \">\": it reads as table 0");
          continue;
        }
        if (n == 0 && !IsCleanNumber(line.substr(1, close - 1))) {
          Warn(f, l, 0,
               "the header " + Quote(line.substr(0, close + 1)) +
                   " reads as table 0: the number must be followed directly by \">\"");
          continue;
        }
        if (auto [it, added] = first.emplace(n, l); !added) {
          Warn(f, l, n,
               "a second header of table " + Str(n) + ": only the first one, at line " +
                   Str(it->second + 1) + ", is ever found");
        }
      }
    }
  }

  [[nodiscard]] int HeaderOf(FileId f, int table) const {
    if (!present_[f]) return -1;
    return F(f).FindHeader(static_cast<std::int16_t>(table));
  }

  // The rows of a table from its first row on (after the roll line of a rolled table), up to
  // the first line that is not a row, a header or an [END] line.
  const RowIndex* Index(FileId f, int table, bool rolled) {
    const auto key = std::make_tuple(static_cast<int>(f), table, rolled);
    if (auto it = indexes_.find(key); it != indexes_.end()) return &it->second;
    const int h = HeaderOf(f, table);
    if (h < 0) return nullptr;
    RowIndex ix;
    ix.Header = h;
    int i = h + (rolled ? 2 : 1);
    for (; i < F(f).LineCount(); ++i) {
      const auto& row = F(f).Row(i);
      if (!row.IsRow || row.IsEnd || IsHeaderLine(LineOf(f, i))) break;
      ix.Lines.push_back(i);
      ix.Thresholds.push_back(row.Threshold);
    }
    ix.Stop = std::min(i, F(f).LineCount());
    return &indexes_.emplace(key, std::move(ix)).first->second;
  }

  // The 0-based line of the row a key reaches, or -1 (the table is missing or no row reaches it).
  int LookupLine(FileId f, int table, int key) {
    const RowIndex* ix = Index(f, table, false);
    return ix == nullptr ? -1 : ix->Find(key);
  }
  std::optional<std::string_view> Lookup(FileId f, int table, int key) {
    const int line = LookupLine(f, table, key);
    if (line < 0) return std::nullopt;
    return ResultOf(f, line);
  }

  // ---- names for messages

  [[nodiscard]] std::string ClassName(int c) const {
    if (c >= 1 && c <= kClassCount && classes_[c].Known && !classes_[c].Name.empty()) {
      return classes_[c].Name;
    }
    return "class " + Str(c);
  }
  [[nodiscard]] std::string ClassLabel(int c) const {
    const std::string name = ClassName(c);
    return name.rfind("class ", 0) == 0 ? name : "class " + Str(c) + " (" + name + ")";
  }
  [[nodiscard]] std::string RaceName(int r) const {
    if (r >= 1 && r <= kRaceCount && !race_names_[r].empty()) return race_names_[r];
    return "race " + Str(r);
  }
  [[nodiscard]] std::string Who(const Selection& s) const {
    return "a " + RaceName(s.Race) + " " + combos_[s.Combo].Text + " at level position " +
           Str(s.Position);
  }
  [[nodiscard]] std::string WhoRaceCombo(int race, int combo) const {
    return "a " + RaceName(race) + " " + combos_[combo].Text;
  }

  // ---- the catalogue: classes, race names, combinations

  void Catalogue() {
    for (int c = 1; c <= kClassCount; ++c) {
      const int line = LookupLine(kAbility, 115, c);
      if (line < 0) continue;
      const std::string_view row = ResultOf(kAbility, line);
      ClassData& d = classes_[c];
      d.Known = true;
      d.Line = line;
      d.Name = std::string(FieldOf(row, 1));
      d.SaveGroup = Byte(row, 3);
      d.MinLevel = Byte(row, 4);
      d.MaxLevel = Byte(row, 5);
      d.Priest = Byte(row, 6);
      d.Wizard = Byte(row, 7);
      d.Column = Byte(row, 17);
      for (int k = 1; k <= kAlignmentCount; ++k) {
        if (IsYes(FieldOf(row, 7 + k))) d.AlignmentMask |= 1 << k;
      }
    }
    for (int r = 1; r <= kRaceCount; ++r) {
      if (auto row = Lookup(kAbility, 111, r)) race_names_[r] = std::string(FieldOf(*row, 1));
    }

    const int h = HeaderOf(kMultiCls, 503);
    if (h < 0) return;
    for (int j = 1; j <= kCombinationLines; ++j) {
      const int i = h + j;
      if (i >= F(kMultiCls).LineCount() || F(kMultiCls).Row(i).IsEnd ||
          IsHeaderLine(LineOf(kMultiCls, i))) {
        break;  // reported by CombinationChecks
      }
      const std::string_view line = LineOf(kMultiCls, i);
      Combo c;
      c.Number = j;
      c.Line = i;
      for (int k = 0; k < 3; ++k) c.Classes[k] = LowByte(TextToInt(FieldOf(line, k + 1)));
      c.Count = c.Classes[1] == 0 ? 1 : c.Classes[2] == 0 ? 2 : 3;
      c.Text = std::string(FieldOf(line, 4));
      if (c.Text.empty()) c.Text = "line " + Str(j);
      for (int r = 1; r <= kRaceCount; ++r) {
        c.Races[r] = IsYes(FieldOf(line, 4 + r));
        c.Offered = c.Offered || c.Races[r];
      }
      c.SameAs = j;
      for (const auto& earlier : combos_) {
        if (earlier.Classes == c.Classes) {
          c.SameAs = earlier.Number;
          break;
        }
      }
      bool classes_ok = true;
      for (int k = 0; k < c.Count; ++k) {
        const int cls = c.Classes[k];
        classes_ok = classes_ok && cls >= 1 && cls <= kClassCount && classes_[cls].Known;
      }
      const int s = c.SameAs;
      const bool layout_ok = s <= 13   ? c.Count == 1 && c.Classes[0] == s
                             : s <= 24 ? c.Count == 2
                                       : c.Count == 3;
      c.Usable = classes_ok && layout_ok;
      combos_.push_back(c);
    }
  }

  // ---- everything the rules can ask for: levels, scores, keys

  void Universe() {
    Levels();
    Scores();
    SpellNeeds();
    Parties();
    FixedKeys();
  }

  // Every level a class can reach: ChooseLevels for every line, race and level position.
  void Levels() {
    for (std::size_t ci = 0; ci < combos_.size(); ++ci) {
      const Combo& c = combos_[ci];
      if (!c.Usable) continue;
      const int j = c.SameAs;
      for (int race = 1; race <= kRaceCount; ++race) {
        if (!c.Races[race]) continue;
        const int limits_line = LookupLine(kMultiCls, 502, race);
        if (limits_line < 0) continue;
        const std::string_view limits = ResultOf(kMultiCls, limits_line);
        for (int pos = 1; pos <= kLevelPositions; ++pos) {
          Selection s;
          s.Race = race;
          s.Combo = static_cast<int>(ci);
          s.Position = pos;
          if (j <= 13) {
            const ClassData& info = classes_[j];
            int cap = Byte(limits, j + 1);
            if (j != kDruid) cap = (cap + 2) & 0xFF;
            int hi = info.MaxLevel;
            if (cap < hi) hi = cap;
            int level = pos;
            if (level < info.MinLevel) level = info.MinLevel;
            if (level > hi) level = hi;
            s.Level[0] = level;
            if (level == 0 && info.MaxLevel == 0) {
              Warn(kAbility, info.Line, 115,
                   "the highest level of " + ClassLabel(j) +
                       " (field 5) is 0, so the class alone is always at level 0");
            }
          } else {
            const int row_line = LookupLine(kMultiCls, 501, pos);
            if (row_line < 0) continue;
            const std::string_view row = ResultOf(kMultiCls, row_line);
            const int n = j <= 24 ? 2 : 3;
            const int first = j <= 24 ? 2 * (j - 14) + 1 : 3 * (j - 25) + 21;
            for (int k = 0; k < n; ++k) {
              const int field = first + k;
              int level = Byte(row, field);
              const int limit = Byte(limits, c.Classes[k] + 1);
              if (level > limit) level = limit;
              s.Level[k] = level;
              if (level != 0) continue;
              if (Byte(row, field) == 0) {
                Warn(kMultiCls, row_line, 501,
                     "field " + Str(field) + " gives " + ClassName(c.Classes[k]) + " of line " +
                         Str(c.Number) + " (" + c.Text +
                         ") of table 503 level 0; levels start at 1");
              } else {
                Warn(kMultiCls, limits_line, 502,
                     "field " + Str(c.Classes[k] + 1) + " limits " + ClassName(c.Classes[k]) +
                         " of the " + RaceName(race) + " to level 0, which line " + Str(c.Number) +
                         " (" + c.Text + ") of table 503 then has");
              }
            }
          }
          const int sum = s.Level[0] + s.Level[1] + s.Level[2];
          s.Effective = c.Count == 1   ? s.Level[0]
                        : c.Count == 2 ? (sum * 5 / 6) & 0xFF
                                       : (sum * 5 / 9) & 0xFF;
          selections_.push_back(s);
        }
      }
    }

    for (const auto& s : selections_) {
      const Combo& c = combos_[static_cast<std::size_t>(s.Combo)];
      for (int k = 0; k < c.Count; ++k) {
        const int cls = c.Classes[k];
        const int level = s.Level[k];
        AddKey(level_keys_[cls], level,
               [&] { return ClassName(cls) + " level " + Str(level) + ": " + Who(s); });
      }
      AddKey(effective_keys_, s.Effective,
             [&] { return "effective level " + Str(s.Effective) + ": " + Who(s); });
      int turning = 0;
      if (c.Classes[0] == kPaladin && s.Level[0] > 2) turning = s.Level[0] - 2;
      for (int k = 0; k < c.Count; ++k) {
        if (c.Classes[k] == kCleric) turning = s.Level[k];
      }
      if (turning != 0) {
        AddKey(turning_keys_, turning,
               [&] { return "turning level " + Str(turning) + ": " + Who(s); });
      }
      auto& best = best_effective_[{s.Race, s.Combo}];
      best = std::max(best, s.Effective);
    }
  }

  // The range of every score after adjustments and limits, for every race and combination.
  void Scores() {
    for (const auto& [rc, best] : best_effective_) {
      const auto [race, ci] = rc;
      const Combo& c = combos_[static_cast<std::size_t>(ci)];
      const auto race_row = Lookup(kAbility, 111, race);
      if (!race_row) continue;
      std::array<std::string_view, 3> class_rows{};
      bool rows_ok = true;
      for (int k = 0; k < c.Count; ++k) {
        auto row = Lookup(kAbility, 112, c.Classes[k]);
        if (!row)
          rows_ok = false;
        else
          class_rows[static_cast<std::size_t>(k)] = *row;
      }
      if (!rows_ok) continue;

      Ranges r;
      r.Known = true;
      const int bonus = std::max(best - 1, 0);
      for (int k = 1; k <= 6; ++k) {
        int lo = 3, hi = 18 + bonus;
        // Adjustments add up in 8 bits: where they can pass the limits of a signed byte the
        // score can wrap round to anything, and only the limits after it still hold.
        auto add = [&](std::string_view row) {
          const int adj = Num(row, 3 * k + 4);
          lo += adj;
          hi += adj;
          if (lo < -128 || hi > 127 || lo > 127 || hi < -128) {
            lo = -128;
            hi = 127;
          }
        };
        bool wraps = hi > 127;
        if (wraps) lo = -128, hi = 127;
        add(*race_row);
        for (int i = 0; i < c.Count; ++i) add(class_rows[static_cast<std::size_t>(i)]);
        auto limit = [&](std::string_view row, FileId f, int table, int line) {
          const int l = Num(row, 3 * k + 5);
          const int h = Num(row, 3 * k + 6);
          if (l < -128 || l > 127 || h < -128 || h > 127) {
            Warn(f, line, table,
                 "the " + std::string(kScoreNames[static_cast<std::size_t>(k)]) + " limits " +
                     Str(l) + " and " + Str(h) +
                     " lie outside -128 to 127, where scores are kept; they wrap round");
            lo = -128;
            hi = 127;
            return;
          }
          auto clamp = [&](int x) {
            if (x < l) x = l;
            if (x > h) x = h;
            return x;
          };
          lo = clamp(lo);
          hi = clamp(hi);
        };
        limit(*race_row, kAbility, 111, LookupLine(kAbility, 111, race));
        for (int i = 0; i < c.Count; ++i) {
          limit(class_rows[static_cast<std::size_t>(i)], kAbility, 112,
                LookupLine(kAbility, 112, c.Classes[static_cast<std::size_t>(i)]));
        }
        r.Lo[static_cast<std::size_t>(k)] = lo;
        r.Hi[static_cast<std::size_t>(k)] = hi;
      }

      // Cms: the roll, the race's adjustment and the charisma table's, never limited.
      int lo4 = 0, hi4 = 0;
      bool any = false;
      for (int chr = r.Lo[6]; chr <= r.Hi[6]; ++chr) {
        if (auto row = Lookup(kAbility, 106, chr)) {
          const int v = Num(*row, 4);
          lo4 = any ? std::min(lo4, v) : v;
          hi4 = any ? std::max(hi4, v) : v;
          any = true;
        }
      }
      const int cms_adj = Num(*race_row, 25);
      r.Lo[7] = 3 + cms_adj + lo4;
      r.Hi[7] = 18 + cms_adj + hi4;
      if (r.Lo[7] < -128 || r.Hi[7] > 127) {
        r.Lo[7] = -128;
        r.Hi[7] = 127;
      }
      ranges_[rc] = r;

      const std::string who = WhoRaceCombo(race, ci);
      static constexpr std::array<int, 8> kTables = {100, 101, 102, 103, 104, 105, 106, 107};
      for (int k = 1; k <= 7; ++k) {
        KeySet& keys = keys_[{kAbility, kTables[static_cast<std::size_t>(k)]}];
        for (int v = r.Lo[static_cast<std::size_t>(k)]; v <= r.Hi[static_cast<std::size_t>(k)];
             ++v) {
          AddKey(keys, v, [&] {
            return (k == 7 ? std::string("Cms")
                           : std::string(kScoreNames[static_cast<std::size_t>(k)])) +
                   " " + Str(v) + " of " + who;
          });
        }
      }
      // Exceptional strength: 0 for everyone, 1 up to the race's highest for warriors of 18.
      KeySet& percent = keys_[{kAbility, 100}];
      AddKey(percent, 0, [&] { return "no exceptional strength: " + who; });
      bool warrior = false;
      for (int k = 0; k < c.Count; ++k) {
        const int cls = c.Classes[static_cast<std::size_t>(k)];
        warrior = warrior || cls == 1 || cls == 2 || cls == 5 || cls == 6 || cls == 7;
      }
      if (warrior && r.Lo[1] <= 18 && r.Hi[1] >= 18) {
        const int cap = Num(*race_row, 6);
        const int top = std::min(cap, 100);
        if (top < 1) {
          AddKey(percent, Signed8(cap), [&] { return "exceptional strength of " + who; });
        }
        for (int p = 1; p <= top; ++p) {
          AddKey(percent, p, [&] { return "exceptional strength " + Str(p) + " of " + who; });
        }
      }
    }
  }

  // The spell lists that memorised spells draw on, and the spell counts of each level.
  void SpellNeeds() {
    std::set<std::tuple<int, int, int, int, int>> done;
    for (const auto& s : selections_) {
      auto rit = ranges_.find({s.Race, s.Combo});
      if (rit == ranges_.end()) continue;
      const Ranges& r = rit->second;
      const Combo& c = combos_[static_cast<std::size_t>(s.Combo)];
      for (int k = 0; k < c.Count; ++k) {
        const int cls = c.Classes[static_cast<std::size_t>(k)];
        const int level = s.Level[static_cast<std::size_t>(k)];
        if (!done.insert({cls, level, r.Lo[3], r.Hi[3], r.Hi[2]}).second) continue;
        const int line = LookupLine(kClasses, 300 + cls, level);
        if (line < 0) continue;
        const std::string_view row = ResultOf(kClasses, line);
        const int table = 300 + cls;
        const std::string who = ClassName(cls) + " level " + Str(level) + " (" + Who(s) + ")";

        // Clerical side: only with wisdom 9 or more; wisdom adds bonus spells.
        if (Signed8(Byte(row, 7)) > 0 && r.Hi[3] > 8) {
          const int type = classes_[cls].Priest;
          if (CasterTypeOk(cls, type, 6, 1, 2, "clerical")) {
            for (int wis = r.Hi[3]; wis >= std::max(9, r.Lo[3]); --wis) {
              const auto bonus = Lookup(kAbility, 103, wis);
              if (!bonus) continue;
              std::array<int, 8> count{};
              for (int l = 1; l <= 7; ++l) {
                count[static_cast<std::size_t>(l)] = Byte(row, 6 + l);
                if (Signed8(count[static_cast<std::size_t>(l)]) > 0) {
                  count[static_cast<std::size_t>(l)] =
                      (count[static_cast<std::size_t>(l)] + Byte(*bonus, l + 2)) & 0xFF;
                }
              }
              if (wis < 17)
                count[6] = count[7] = 0;
              else if (wis < 18)
                count[7] = 0;
              for (int l = 1; l <= 7; ++l) {
                const int n = count[static_cast<std::size_t>(l)];
                if (Signed8(n) <= 0) continue;
                if (n > kMaxSpellsOfALevel && too_many_.insert({line, l}).second) {
                  Error(kClasses, line, table,
                        "the row gives " + ClassLabel(cls) + " " + Str(n) + " " +
                            kCasterNames[static_cast<std::size_t>(type)] + " spells of level " +
                            Str(l) + " (" + Str(Byte(row, 6 + l)) + " from field " + Str(6 + l) +
                            " and " + Str(n - Byte(row, 6 + l)) + " for wisdom " + Str(wis) +
                            " from table 103): at most 17 spells of one level");
                }
                NeedSpells(type, l, {kClasses, line, table, who});
              }
            }
          }
        }
        // Magical side: intelligence cuts the highest levels.
        if (Signed8(Byte(row, 14)) > 0) {
          const int type = classes_[cls].Wizard;
          if (CasterTypeOk(cls, type, 7, 3, 4, "magical")) {
            const int cut = FirstCutLevel(r.Hi[2]);
            for (int l = 1; l < cut && l <= 9; ++l) {
              const int n = Byte(row, 13 + l);
              if (Signed8(n) <= 0) continue;
              if (n > kMaxSpellsOfALevel && too_many_.insert({line, 10 + l}).second) {
                Error(kClasses, line, table,
                      "the row gives " + ClassLabel(cls) + " " + Str(n) + " " +
                          kCasterNames[static_cast<std::size_t>(type)] + " spells of level " +
                          Str(l) + " (field " + Str(13 + l) + "): at most 17 spells of one level");
              }
              NeedSpells(type, l, {kClasses, line, table, who});
            }
          }
        }
      }
    }
  }

  // A class with spells on one side needs a caster type of 1 to 4 there (ideally lo or hi).
  bool CasterTypeOk(int cls, int type, int field, int lo, int hi, const char* side) {
    const ClassData& d = classes_[cls];
    if (type < 1 || type > 4) {
      Error(kAbility, d.Line, 115,
            ClassLabel(cls) + " has " + side + "-side spells in CLASSES.TBL table " +
                Str(300 + cls) + ", but field " + Str(field) + " gives caster type " + Str(type) +
                ": it must be " + Str(lo) + " (" + kCasterNames[static_cast<std::size_t>(lo)] +
                ") or " + Str(hi) + " (" + kCasterNames[static_cast<std::size_t>(hi)] + ")");
      return false;
    }
    if (type != lo && type != hi) {
      Warn(kAbility, d.Line, 115,
           ClassLabel(cls) + " casts its " + side + "-side spells from the " +
               kCasterNames[static_cast<std::size_t>(type)] + " lists (field " + Str(field) +
               " is " + Str(type) + "), but writes them under the heading of " +
               kCasterNames[static_cast<std::size_t>(hi)] + " spells; " + Str(lo) + " or " +
               Str(hi) + " was expected");
    }
    return true;
  }

  void NeedSpells(int type, int level, SpellNeed origin) {
    spell_needs_.try_emplace({type, level}, std::move(origin));
  }

  // The distinct class sets that some race may take.
  void Parties() {
    std::map<std::array<int, 3>, int> index;
    for (const auto& c : combos_) {
      if (!c.Usable || !c.Offered) continue;
      auto [it, added] = index.emplace(c.Classes, static_cast<int>(parties_.size()));
      if (!added) continue;
      Party p;
      p.Classes = c.Classes;
      p.Count = c.Count;
      p.Text = c.Text;
      p.AlignmentMask = 0x3FE;
      for (int k = 0; k < c.Count; ++k) {
        const ClassData& d = classes_[c.Classes[static_cast<std::size_t>(k)]];
        p.AlignmentMask &= d.AlignmentMask;
        for (const int t : {d.Priest, d.Wizard}) {
          if (t >= 1 && t <= 4) p.CasterTypes |= 1 << t;
        }
        if (auto chances = Lookup(kGear, 611, c.Classes[static_cast<std::size_t>(k)])) {
          for (int m = 1; m <= 8; ++m) {
            if (Byte(*chances, m + 1) > 0) p.Category[static_cast<std::size_t>(m)] = true;
          }
        }
      }
      parties_.push_back(p);
    }
  }

  // Keys that do not depend on the levels.
  void FixedKeys() {
    auto range = [&](FileId f, int table, int lo, int hi, const std::string& what) {
      KeySet& keys = keys_[{f, table}];
      for (int k = lo; k <= hi; ++k) AddKey(keys, k, [&] { return what + " " + Str(k); });
    };
    range(kAbility, 111, 1, kRaceCount, "race");
    range(kAbility, 112, 1, kClassCount, "class");
    range(kAbility, 115, 1, kClassCount, "class");
    range(kAbility, 154, 1, kDevotions, "devotion");
    range(kAbility, 155, 1, kSciences, "science");
    range(kMultiCls, 501, 1, kLevelPositions, "level position");
    range(kMultiCls, 502, 1, kRaceCount, "race");
    range(kSwords, 901, kSwordRollLow, kSwordRollHigh, "intelligence roll");
    range(kGear, 603, 1, kWeaponKeys, "weapon draw");
    range(kGear, 604, 1, kMissileKeys, "missile-weapon draw");
    range(kGear, 611, 1, kClassCount, "class");
    keys_[{kAbility, 116}] = turning_keys_;
    keys_[{kGear, 601}] = effective_keys_;

    // Armour values: between the lowest and highest of the classes, or 0.
    KeySet& armour = keys_[{kGear, 602}];
    AddKey(armour, 0, [] { return std::string("armour value 0 (no armour, or magic armour)"); });
    for (const auto& c : combos_) {
      if (!c.Usable || !c.Offered) continue;
      int lowest = 10, highest = 0;
      bool ok = true;
      for (int k = 0; k < c.Count; ++k) {
        auto row = Lookup(kAbility, 112, c.Classes[static_cast<std::size_t>(k)]);
        if (!row) {
          ok = false;
          break;
        }
        lowest = std::min(lowest, Byte(*row, 3));
        highest = std::max(highest, Byte(*row, 4));
      }
      if (!ok) continue;
      if (c.Classes[static_cast<std::size_t>(c.Count - 1)] == kLastThief) highest = 3;
      const int from = lowest <= highest ? lowest : highest;
      for (int v = from; v <= highest; ++v) {
        const int value = Signed8(v) == 1 ? 0 : Signed8(v);
        AddKey(armour, value, [&] { return "armour value " + Str(value) + " of a " + c.Text; });
      }
    }
  }

  // ---- the structure of every table the rules read

  void Structure() {
    for (const auto& spec : FixedTables()) CheckSpec(spec, spec.Table);
    // Saving throws: table 120 + the save group of every class.
    std::map<int, std::vector<int>> groups;
    for (int c = 1; c <= kClassCount; ++c) {
      if (classes_[c].Known) groups[classes_[c].SaveGroup].push_back(c);
    }
    for (const auto& [group, members] : groups) {
      KeySet& keys = keys_[{kAbility, 120 + group}];
      for (const int c : members) {
        for (const auto& [level, why] : level_keys_[c]) keys.try_emplace(level, why);
      }
      std::string names;
      for (const int c : members) names += (names.empty() ? "" : ", ") + ClassName(c);
      CheckSpec({kAbility,
                 120 + group,
                 Access::kKeyed,
                 "saving throws of " + names,
                 {{1, 5, Kind::kNumber}}},
                120 + group);
    }
    for (int c = 1; c <= kClassCount; ++c) {
      keys_[{kClasses, 300 + c}] = level_keys_[c];
      CheckSpec({kClasses,
                 300 + c,
                 Access::kKeyed,
                 "levels of " + ClassName(c),
                 {{3, 22, Kind::kNumber}, {23, 30, Kind::kNumber}}},
                300 + c);
    }
    for (int type = 1; type <= 4; ++type) {
      for (int level = 1; level <= 9; ++level) {
        if (!HasSpellList(type, level)) continue;
        CheckSpec({kSpells,
                   100 * type + level,
                   Access::kCounted,
                   std::string(kCasterNames[static_cast<std::size_t>(type)]) + " spells of level " +
                       Str(level),
                   {}},
                  100 * type + level);
      }
    }
  }

  TableState* State(FileId f, int table) {
    auto it = states_.find({f, table});
    return it == states_.end() ? nullptr : &it->second;
  }

  void CheckSpec(const TableSpec& spec, int table) {
    const FileId f = spec.File;
    if (!present_[f]) return;
    const int h = HeaderOf(f, table);
    if (h < 0) {
      Error(f, -1, table, "the table is missing (" + spec.What + ")");
      return;
    }
    TableState& state = states_[{f, table}];
    state.Header = h;
    switch (spec.How) {
      case Access::kKeyed:
        CheckKeyed(f, table, state, keys_[{f, table}]);
        break;
      case Access::kRolled:
        CheckRolled(f, table, state);
        break;
      case Access::kCounted:
        CheckCounted(f, table, state);
        return;
    }
    CheckThresholdText(f, table, spec.How == Access::kRolled);
    CheckFields(f, table, state, spec.Fields);
  }

  void CheckKeyed(FileId f, int table, TableState& state, const KeySet& keys) {
    const RowIndex& ix = *Index(f, table, false);
    CheckOrder(f, table, ix, nullptr);
    std::set<int> reached;
    int uncovered = 0, first_uncovered = 0, last_uncovered = 0;
    std::string why;
    for (const auto& [key, reason] : keys) {
      const int line = ix.Find(key);
      if (line >= 0) {
        state.KeyRow[key] = line;
        reached.insert(line);
        continue;
      }
      if (uncovered++ == 0) first_uncovered = key;
      last_uncovered = key;
      why = reason;
    }
    state.Reached.assign(reached.begin(), reached.end());
    if (uncovered > 0) {
      const std::string keys_text =
          uncovered == 1 ? "key " + Str(last_uncovered)
                         : "keys " + Str(first_uncovered) + " to " + Str(last_uncovered);
      ReportUncovered(f, table, ix,
                      keys_text + (uncovered == 1 ? " is" : " are") + " not covered (" + why + ")");
    } else {
      CheckStopLine(f, table, ix);
    }
  }

  // A key or roll that no row reaches: say where the search ends and why.
  void ReportUncovered(FileId f, int table, const RowIndex& ix, const std::string& what) {
    const int stop = ix.Stop;
    if (stop < F(f).LineCount()) {
      const std::string_view line = LineOf(f, stop);
      if (!line.empty() && !IsHeaderLine(line) && !F(f).Row(stop).IsEnd) {
        Error(f, stop, table,
              what +
                  ": the search reaches this line, which is not a row (a row needs two "
                  "TABs: label TAB threshold TAB fields)");
        return;
      }
    }
    if (ix.Lines.empty()) {
      Error(f, ix.Header, table, what + ": the table has no rows");
      return;
    }
    const int max_threshold = *std::max_element(ix.Thresholds.begin(), ix.Thresholds.end());
    Error(f, ix.Lines.back(), table,
          what + ": the last row's threshold is " + Str(ix.Thresholds.back()) +
              (max_threshold != ix.Thresholds.back()
                   ? " (the highest, " + Str(max_threshold) + ", comes earlier)"
                   : ""));
  }

  // A line right after the rows that is neither a row nor the end of the table.
  void CheckStopLine(FileId f, int table, const RowIndex& ix) {
    if (ix.Stop >= F(f).LineCount()) return;
    const std::string_view line = LineOf(f, ix.Stop);
    if (line.empty() || IsHeaderLine(line) || F(f).Row(ix.Stop).IsEnd) return;
    Warn(f, ix.Stop, table,
         "the line is not a row (a row needs two TABs): no lookup reaches it, but a key or roll "
         "above " +
             Str(ix.Thresholds.empty() ? 0 : ix.Thresholds.back()) + " would stop here");
  }

  // Rows that no key or roll can reach because their thresholds do not ascend; for rolled
  // tables also rows that no roll of the dice lands on.
  void CheckOrder(FileId f, int table, const RowIndex& ix, const TableState* rolled) {
    int highest = 0;
    for (std::size_t i = 0; i < ix.Lines.size(); ++i) {
      const int t = ix.Thresholds[i];
      if (i > 0 && t <= highest) {
        Warn(f, ix.Lines[i], table,
             "the row is never reached: its threshold " + Str(t) + " is not above the threshold " +
                 Str(highest) + " of an earlier row (thresholds must ascend)");
      } else if (rolled != nullptr && std::find(rolled->Reached.begin(), rolled->Reached.end(),
                                                ix.Lines[i]) == rolled->Reached.end()) {
        Warn(f, ix.Lines[i], table,
             "the row never comes up: no roll of the dice " +
                 Quote(FieldOf(LineOf(f, ix.Header + 1), 1)) + " (" + rolled->Dice.Describe() +
                 ") lands on it");
      }
      highest = i == 0 ? t : std::max(highest, t);
    }
  }

  void CheckThresholdText(FileId f, int table, bool rolled) {
    const RowIndex& ix = *Index(f, table, rolled);
    for (const int line : ix.Lines) {
      const std::string_view threshold = FieldOf(LineOf(f, line), 2);
      if (!IsCleanNumber(threshold)) {
        Warn(f, line, table,
             "the threshold " + Quote(threshold) + " is not a clean number and reads as 0");
      }
    }
  }

  void CheckRolled(FileId f, int table, TableState& state) {
    const int h = state.Header;
    if (h + 1 >= F(f).LineCount() || IsHeaderLine(LineOf(f, h + 1)) || F(f).Row(h + 1).IsEnd) {
      Error(f, h, table,
            "the table has no roll line: a rolled table needs a dice expression such as d% on "
            "the line after its header");
      return;
    }
    const std::string_view dice_text = FieldOf(LineOf(f, h + 1), 1);
    state.Dice = DiceOutcomes(dice_text);
    if (!state.Dice.IsExpression()) {
      Error(f, h + 1, table,
            "the roll line " + Quote(dice_text) +
                " is not a dice expression (such as d%, 1d20 or 2d6+1): every roll reads as 0" +
                (F(f).Row(h + 1).IsRow ? "; is the roll line missing?" : ""));
      return;
    }
    if (!state.Dice.HasDie && F(f).Row(h + 1).IsRow) {
      Error(f, h + 1, table,
            "the line after the header is a row, not a roll line: a rolled table needs a dice "
            "expression such as d% there (as it stands, every roll is " +
                Str(state.Dice.Min()) + ")");
      return;
    }
    for (const auto& part : state.Dice.Unclean) {
      Warn(f, h + 1, table,
           "the dice " + Quote(dice_text) + " hold " + Quote(part) +
               ", which is not a clean number and reads as 0");
    }
    const RowIndex& ix = *Index(f, table, true);
    std::set<int> reached;
    std::vector<int> uncovered;
    for (const int v : state.Dice.Values) {
      const int line = ix.Find(v);
      if (line < 0) {
        uncovered.push_back(v);
        continue;
      }
      state.RollRow[v] = line;
      reached.insert(line);
    }
    state.Reached.assign(reached.begin(), reached.end());
    if (!uncovered.empty()) {
      const std::string rolls = uncovered.size() == 1 ? "the roll " + Str(uncovered.back()) + " is"
                                                      : "the rolls " + Str(uncovered.front()) +
                                                            " to " + Str(uncovered.back()) + " are";
      ReportUncovered(f, table, ix,
                      rolls + " not covered (the dice " + Quote(dice_text) + " give " +
                          state.Dice.Describe() + ")");
    } else {
      CheckStopLine(f, table, ix);
    }
    CheckOrder(f, table, ix, &state);
  }

  void CheckCounted(FileId f, int table, TableState& state) {
    const int h = state.Header;
    int foreign = -1;
    for (int i = h + 1; i < F(f).LineCount(); ++i) {
      if (F(f).Row(i).IsEnd) {
        state.Count = i - h - 1;
        if (foreign >= 0) {
          Warn(f, foreign, table,
               "the list of table " + Str(table) +
                   " runs on past this header to its [END] at line " + Str(i + 1) +
                   ": the lines of table " + Str(HeaderNumber(LineOf(f, foreign))) +
                   " count as entries of table " + Str(table));
        }
        return;
      }
      if (foreign < 0 && IsHeaderLine(LineOf(f, i))) foreign = i;
    }
    Error(f, h, table,
          "no [END] line ends the list: the program counts its lines up to a line that begins "
          "with [END]");
  }

  void CheckFields(FileId f, int table, const TableState& state,
                   const std::vector<FieldRange>& fields) {
    for (const int line : state.Reached) {
      const std::string_view row = ResultOf(f, line);
      for (const auto& range : fields) {
        for (int n = range.First; n <= range.Last; ++n)
          CheckField(f, line, table, row, n, range.What);
      }
    }
  }

  void CheckField(FileId f, int line, int table, std::string_view row, int n, Kind kind) {
    const std::string_view v = FieldOf(row, n);
    if (v.empty()) return;
    if (kind == Kind::kNumber && !IsCleanNumber(v)) {
      Warn(f, line, table,
           "field " + Str(n) + " " + Quote(v) + " is not a clean number and reads as 0");
    } else if (kind == Kind::kFlag && v != "1" && v != "0") {
      Warn(f, line, table,
           "field " + Str(n) + " " + Quote(v) +
               " is not exactly 1, so it reads as no (write 1 or 0)");
    }
  }

  // ---- the meaning of the data

  // Table 115: alignments, magic-item columns, levels.
  void ClassChecks() {
    for (int c = 1; c <= kClassCount; ++c) {
      const ClassData& d = classes_[c];
      if (!d.Known) continue;
      if (d.AlignmentMask == 0) {
        Error(kAbility, d.Line, 115,
              ClassLabel(c) + " allows no alignment: one of fields 8 to 16 must be exactly 1");
      }
      const int col = d.Column;
      if (col == 0 || col == 1 || col == 2 || (col >= 12 && col <= 18)) {
        const std::string use = col == 0   ? "is not a field"
                                : col == 1 ? "is the item's name"
                                : col == 2 ? "is the never-given field"
                                           : "is one of the item's value fields 12 to 18";
        Error(kAbility, d.Line, 115,
              "field 17, the magic-item column of " + ClassLabel(c) + ", is " + Str(col) +
                  ", which " + use + " of every MAGIC.TBL row; use 3 to 11 or 19 and above");
      }
      if (d.MinLevel > d.MaxLevel) {
        Warn(kAbility, d.Line, 115,
             "the lowest level of " + ClassLabel(c) + " (" + Str(d.MinLevel) +
                 ") is above its highest (" + Str(d.MaxLevel) +
                 "): the class alone is always at level " + Str(d.MaxLevel));
      }
    }
  }

  // Table 503: 27 lines in the layout the level rule and the dialog read.
  void CombinationChecks() {
    const int h = HeaderOf(kMultiCls, 503);
    if (!present_[kMultiCls]) return;
    if (h < 0) {
      Error(kMultiCls, -1, 503, "the table is missing (class combinations)");
      return;
    }
    states_[{kMultiCls, 503}].Header = h;
    if (static_cast<int>(combos_.size()) < kCombinationLines) {
      const int i = h + static_cast<int>(combos_.size()) + 1;
      const std::string what = i >= F(kMultiCls).LineCount() ? "the file ends"
                               : F(kMultiCls).Row(i).IsEnd   ? "its [END] line comes"
                                                             : "the header of another table comes";
      Error(kMultiCls, std::min(i, F(kMultiCls).LineCount() - 1), 503,
            "the table must have 27 lines of class combinations, but " + what + " after line " +
                Str(static_cast<int>(combos_.size())));
    } else {
      const int after = h + kCombinationLines + 1;
      if (after >= F(kMultiCls).LineCount() || !F(kMultiCls).Row(after).IsEnd) {
        Warn(kMultiCls, std::min(after, F(kMultiCls).LineCount() - 1), 503,
             "the 27 lines of class combinations should be followed by an [END] line: lines after "
             "the 27th are never read");
      }
    }

    std::map<std::string, int> texts;
    std::array<bool, kRaceCount + 1> race_has_line{};
    for (const auto& c : combos_) {
      const std::string_view line = LineOf(kMultiCls, c.Line);
      for (int k = 1; k <= 3; ++k) CheckField(kMultiCls, c.Line, 503, line, k, Kind::kNumber);
      for (int r = 1; r <= kRaceCount; ++r)
        CheckField(kMultiCls, c.Line, 503, line, 4 + r, Kind::kFlag);
      for (int r = 1; r <= kRaceCount; ++r) race_has_line[r] = race_has_line[r] || c.Races[r];

      const int j = c.Number;
      bool bad_class = false;
      for (int k = 0; k < c.Count; ++k) {
        const int cls = c.Classes[static_cast<std::size_t>(k)];
        if (cls < 1 || cls > kClassCount) {
          Error(kMultiCls, c.Line, 503,
                "field " + Str(k + 1) + " gives class " + Str(cls) + ": class numbers are 1 to 14");
          bad_class = true;
        }
      }
      if (j <= 13 && (c.Classes[0] != j || c.Count != 1)) {
        Error(kMultiCls, c.Line, 503,
              "line " + Str(j) + " must hold class " + Str(j) + " alone (" + Str(j) +
                  ", 0, 0): the level rule takes the line number as the class number");
      } else if (j >= 14 && j <= 24 && (c.Count != 2 || c.Classes[2] != 0)) {
        Error(kMultiCls, c.Line, 503,
              "line " + Str(j) + " must hold two classes (a, b, 0): its levels come from fields " +
                  Str(2 * (j - 14) + 1) + " and " + Str(2 * (j - 14) + 2) + " of table 501");
      } else if (j >= 25 && c.Count != 3) {
        Error(kMultiCls, c.Line, 503,
              "line " + Str(j) + " must hold three classes: its levels come from fields " +
                  Str(3 * (j - 25) + 21) + " to " + Str(3 * (j - 25) + 23) + " of table 501");
      }
      if (c.SameAs != j) {
        Warn(kMultiCls, c.Line, 503,
             "line " + Str(j) + " has the same classes as line " + Str(c.SameAs) +
                 ": the level rule always finds line " + Str(c.SameAs) + " and takes its levels");
      }
      if (FieldOf(line, 4).empty()) {
        Warn(kMultiCls, c.Line, 503, "field 4, the text the class list shows, is empty");
      } else if (auto [it, added] = texts.emplace(c.Text, j); !added) {
        Warn(kMultiCls, c.Line, 503,
             "the text " + Quote(c.Text) + " is also the text of line " + Str(it->second) +
                 ": the dialog always takes the first line with that text");
      }
      if (!c.Offered) {
        Warn(kMultiCls, c.Line, 503,
             "no race may take " + c.Text + ": none of fields 5 to 22 is exactly 1");
      }
      if (bad_class || !c.Offered) continue;
      int common = 0x3FE;
      bool known = true;
      for (int k = 0; k < c.Count; ++k) {
        const ClassData& d = classes_[c.Classes[static_cast<std::size_t>(k)]];
        known = known && d.Known;
        common &= d.AlignmentMask;
      }
      if (known && common == 0 && c.Count > 1) {
        Error(kMultiCls, c.Line, 503,
              "the classes of " + c.Text +
                  " share no alignment (ABILITY.TBL table 115, fields 8 "
                  "to 16): no alignment can be drawn for such a character");
      }
    }

    // Lines 24 and 25 read the same two fields of table 501.
    if (combos_.size() >= 25) {
      const Combo& two = combos_[23];
      const Combo& three = combos_[24];
      if (two.Count == 2 && three.Count == 3 &&
          (two.Classes[0] != three.Classes[0] || two.Classes[1] != three.Classes[1])) {
        Error(kMultiCls, three.Line, 503,
              "lines 24 and 25 both take their first two levels from fields 21 and 22 of table "
              "501, so line 25 must begin with the classes of line 24 (" +
                  Str(two.Classes[0]) + ", " + Str(two.Classes[1]) + "), not (" +
                  Str(three.Classes[0]) + ", " + Str(three.Classes[1]) + ")");
      }
    }
    if (static_cast<int>(combos_.size()) == kCombinationLines) {
      for (int r = 1; r <= kRaceCount; ++r) {
        if (!race_has_line[r]) {
          Warn(kMultiCls, h, 503,
               "no line may be taken by race " + Str(r) + " (" + RaceName(r) +
                   "): its class list stays empty");
        }
      }
    }
  }

  // Table 502: the 2 extra levels of a class alone are counted in one byte.
  void LimitChecks() {
    const TableState* state = State(kMultiCls, 502);
    if (state == nullptr) return;
    for (const int line : state->Reached) {
      const std::string_view row = ResultOf(kMultiCls, line);
      for (int c = 1; c <= kClassCount; ++c) {
        if (c == kDruid) continue;
        const int limit = Byte(row, c + 1);
        if (limit >= 254) {
          Error(kMultiCls, line, 502,
                "the level limit of " + ClassName(c) + " (field " + Str(c + 1) + ") is " +
                    Str(limit) +
                    ": the 2 extra levels of a class alone are counted in one byte, "
                    "so it wraps round to " +
                    Str((limit + 2) & 0xFF) + "; keep limits below 254");
        }
      }
    }
  }

  // Every spell list that memorised spells and scrolls pick from has spells.
  void SpellChecks() {
    for (const auto& [tl, need] : spell_needs_) {
      const auto [type, level] = tl;
      const int table = 100 * type + level;
      if (!HasSpellList(type, level)) {
        Error(need.File, need.Line, need.Table,
              "the row gives " + need.Who + " " + kCasterNames[static_cast<std::size_t>(type)] +
                  " spells of level " + Str(level) + ", but there are " +
                  kCasterNames[static_cast<std::size_t>(type)] + " spell lists for levels 1 to " +
                  (type == 3 ? "9" : "7") + " only");
        continue;
      }
      const TableState* state = State(kSpells, table);
      if (state == nullptr || state->Count < 0) continue;  // reported as missing or unended
      if ((state->Count & 0xFF) == 0) {
        Error(kSpells, state->Header, table,
              std::string(state->Count == 0
                              ? "the list holds no spell"
                              : "the list holds " + Str(state->Count) +
                                    " spells, a count that wraps round to 0 in 8 bits") +
                  ", but " + need.Who + " picks " + kCasterNames[static_cast<std::size_t>(type)] +
                  " spells of level " + Str(level) + " from it");
      }
    }
    for (int type = 1; type <= 4; ++type) {
      for (int level = 1; level <= 9; ++level) {
        const TableState* state =
            HasSpellList(type, level) ? State(kSpells, 100 * type + level) : nullptr;
        if (state == nullptr || state->Count < 0) continue;
        if (state->Count > 255 && (state->Count & 0xFF) != 0) {
          Error(kSpells, state->Header, 100 * type + level,
                "the list holds " + Str(state->Count) +
                    " spells, but the count is kept in 8 "
                    "bits: only the first " +
                    Str(state->Count & 0xFF) + " are ever picked");
        }
        for (int i = 1; i <= state->Count; ++i) {
          const std::string_view line = LineOf(kSpells, state->Header + i);
          if (line.empty()) {
            Warn(kSpells, state->Header + i, 100 * type + level,
                 "an empty line in the list counts as a spell with no name");
          }
        }
      }
    }
  }

  // Table 116: every turning level used lists at least one kind of undead.
  void TurningChecks() {
    const TableState* state = State(kAbility, 116);
    if (state == nullptr) return;
    std::map<int, std::pair<int, int>> levels;  // row -> lowest and highest turning level
    for (const auto& [level, line] : state->KeyRow) {
      auto [it, added] = levels.emplace(line, std::pair{level, level});
      if (!added) it->second.second = level;
    }
    for (const auto& [line, range] : levels) {
      const std::string_view row = ResultOf(kAbility, line);
      bool any = false;
      for (int k = 1; k <= 13; ++k) any = any || !FieldOf(row, k).empty();
      if (!any) {
        Warn(kAbility, line, 116,
             "the row lists no kind of undead (fields 1 to 13 are empty), so characters of "
             "turning level " +
                 (range.first == range.second ? Str(range.first)
                                              : Str(range.first) + " to " + Str(range.second)) +
                 " get no turning line");
      }
    }
  }

  void PsionicChecks() {
    if (const TableState* counts = State(kAbility, 153)) {
      for (const int line : counts->Reached) {
        const std::string_view row = ResultOf(kAbility, line);
        const char* what[] = {"", "devotions", "sciences"};
        for (int k = 1; k <= 2; ++k) {
          const int n = Byte(row, k);
          if (n > kMaxDisciplines) {
            Error(kAbility, line, 153,
                  "field " + Str(k) + " gives " + Str(n) + " " + what[k] +
                      ": a character holds at most 6");
          }
        }
      }
    }
    for (const auto& [table, name] :
         {std::pair<int, const char*>{154, "devotion"}, {155, "science"}}) {
      const TableState* state = State(kAbility, table);
      if (state == nullptr) continue;
      std::map<int, int> first_key;
      for (const auto& [key, line] : state->KeyRow) {
        auto [it, added] = first_key.emplace(line, key);
        if (!added) {
          Warn(kAbility, line, table,
               "the numbers " + Str(it->second) + " and " + Str(key) +
                   " both reach this row: a character could list the same " + name +
                   " twice; give every number its own row");
        }
      }
    }
  }

  // Tables 603 and 604: every class may use some row; 604 keeps its key ranges apart.
  void GearChecks() {
    for (const auto& [table, what] :
         {std::pair<int, const char*>{603, "weapon"}, {604, "missile weapon"}}) {
      const TableState* state = State(kGear, table);
      if (state == nullptr) continue;
      for (int c = 1; c <= kClassCount; ++c) {
        bool permitted = false;
        for (const int line : state->Reached)
          permitted = permitted || IsYes(FieldOf(ResultOf(kGear, line), c + 1));
        if (!permitted) {
          Error(kGear, state->Header, table,
                "no row permits " + ClassLabel(c) + " (exactly 1 in field " + Str(c + 1) +
                    "): the " + what + " draw of such a character would go on for ever");
        }
      }
    }
    if (const TableState* missiles = State(kGear, 604)) {
      const RowIndex& ix = *Index(kGear, 604, false);
      for (const auto& [end, kind] : {std::pair<int, const char*>{266, "bows (keys 1 to 266)"},
                                      {506, "crossbows (keys 267 to 506)"},
                                      {546, "slings (keys 507 to 546)"}}) {
        if (std::find(ix.Thresholds.begin(), ix.Thresholds.end(), end) == ix.Thresholds.end()) {
          Warn(kGear, missiles->Header, 604,
               "no row ends at " + Str(end) + ": the program takes keys by their ranges, " + kind +
                   ", so a row that spans the boundary gives the wrong ammunition");
        }
      }
    }
  }

  // ---- MAGIC.TBL

  [[nodiscard]] bool ClassPermits(int cls, std::string_view row) const {
    const int col = classes_[cls].Column;
    const std::string_view field = FieldOf(row, col);
    return field.empty() || TextToInt(field) > 0;
  }
  [[nodiscard]] bool PartyPermits(const Party& p, std::string_view row) const {
    if (p.Classes[2] == kLastThief) return ClassPermits(kLastThief, row);
    for (int k = 0; k < p.Count; ++k) {
      if (ClassPermits(p.Classes[static_cast<std::size_t>(k)], row)) return true;
    }
    return false;
  }
  [[nodiscard]] std::uint32_t PermitMask(std::string_view row) const {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < parties_.size(); ++i) {
      if (PartyPermits(parties_[i], row)) mask |= 1u << i;
    }
    return mask;
  }

  static bool NeverGiven(std::string_view row) {
    const std::string_view never = FieldOf(row, 2);
    return !never.empty() && TextToInt(never) > 0;
  }

  void MagicChecks() {
    if (!present_[kMagic]) return;
    // The tables an item can roll on: the category tables and every table a field 12 names.
    std::set<int> item_tables, prefix_tables;
    std::map<int, std::vector<std::pair<int, int>>> edges;  // table -> (row line, next table)
    std::vector<int> work;
    for (int m = 1; m <= 8; ++m) {
      if (HeaderOf(kMagic, 300 + m) < 0) {
        Error(kMagic, -1, 300 + m,
              "the table is missing (magic items of category " + Str(m) + ", " +
                  kCategoryNames[static_cast<std::size_t>(m)] + ")");
        continue;
      }
      item_tables.insert(300 + m);
      work.push_back(300 + m);
    }
    std::vector<int> scroll_rows;
    while (!work.empty()) {
      const int table = work.back();
      work.pop_back();
      CheckSpec({kMagic, table, Access::kRolled, "magic items", {}}, table);
      const TableState* state = State(kMagic, table);
      if (state == nullptr) continue;
      for (const int line : state->Reached) {
        const std::string_view row = ResultOf(kMagic, line);
        MagicRowFields(line, table, row);
        if (NeverGiven(row)) continue;
        const std::string_view code = FieldOf(row, 12);
        if (code.empty() || code == "***" || (code[0] == '*' && code != "**")) continue;
        if (code == "**") {
          scroll_rows.push_back(line);
          continue;
        }
        if (code.back() == '*') {
          const std::string_view number = code.substr(0, code.size() - 1);
          const int prefix = TextToInt(number);
          if (HeaderOf(kMagic, prefix) < 0) {
            Error(kMagic, line, table,
                  "field 12 " + Quote(code) + " names the prefix table " + Str(prefix) +
                      ", which MAGIC.TBL does not have");
          } else if (prefix_tables.insert(prefix).second) {
            CheckSpec({kMagic, prefix, Access::kRolled, "name prefixes", {}}, prefix);
          }
          continue;
        }
        const int next = TextToInt(code);
        if (!IsCleanNumber(code)) {
          Warn(kMagic, line, table,
               "field 12 " + Quote(code) +
                   " is neither a table number nor a code (**, ***, N*): it ends the item");
          continue;
        }
        if (next == 0) continue;
        if (HeaderOf(kMagic, next) < 0) {
          Error(kMagic, line, table,
                "field 12 names table " + Str(next) + ", which MAGIC.TBL does not have");
          continue;
        }
        edges[table].push_back({line, next});
        if (item_tables.insert(next).second) work.push_back(next);
      }
    }
    MagicLoops(edges);
    MagicReach(item_tables, edges, scroll_rows);

    // Tables nothing rolls on.
    for (const auto table : F(kMagic).TableNumbers()) {
      if (item_tables.count(table) != 0 || prefix_tables.count(table) != 0 || table == 0) continue;
      Warn(kMagic, HeaderOf(kMagic, table), table,
           "the table is never rolled: it is not a category table (301 to 308) and no row that can "
           "come up names it in field 12");
    }
  }

  // The number and dice fields of a magic-item row.
  void MagicRowFields(int line, int table, std::string_view row) {
    CheckField(kMagic, line, table, row, 2, Kind::kNumber);
    std::set<int> columns;
    for (int c = 1; c <= kClassCount; ++c) {
      if (classes_[c].Known) columns.insert(classes_[c].Column);
    }
    for (const int col : columns) {
      // A column that collides with another field is reported with the class (ClassChecks).
      if (col >= 3 && (col < 12 || col > 18))
        CheckField(kMagic, line, table, row, col, Kind::kNumber);
    }
    for (const int n : {13, 14}) {
      std::string_view v = FieldOf(row, n);
      if (!v.empty() && v[0] == '*') v.remove_prefix(1);
      if (!FieldOf(row, n).empty() && !IsCleanNumber(v)) {
        Warn(kMagic, line, table,
             "field " + Str(n) + " " + Quote(FieldOf(row, n)) +
                 " is not a clean number (or * and a number) and reads as 0");
      }
    }
    const bool scroll = FieldOf(row, 12) == "**";
    for (const int n : scroll ? std::vector<int>{15, 17, 18} : std::vector<int>{15}) {
      const std::string_view dice = FieldOf(row, n);
      if (dice.empty()) continue;
      for (const auto& part : DiceOutcomes(dice).Unclean) {
        Warn(kMagic, line, table,
             "the dice " + Quote(dice) + " of field " + Str(n) + " hold " + Quote(part) +
                 ", which is not a clean number and reads as 0");
      }
    }
    CheckField(kMagic, line, table, row, 16, Kind::kNumber);
    if (!scroll) CheckField(kMagic, line, table, row, 17, Kind::kNumber);
  }

  // Chains of field-12 tables that lead back to a table already on the chain.
  void MagicLoops(const std::map<int, std::vector<std::pair<int, int>>>& edges) {
    std::map<int, int> colour;  // 1 on the chain, 2 done
    std::vector<int> chain;
    std::function<void(int)> visit = [&](int table) {
      colour[table] = 1;
      chain.push_back(table);
      if (auto it = edges.find(table); it != edges.end()) {
        for (const auto& [line, next] : it->second) {
          if (colour[next] == 1) {
            std::string path;
            for (auto p = std::find(chain.begin(), chain.end(), next); p != chain.end(); ++p) {
              path += Str(*p) + " -> ";
            }
            Error(kMagic, line, table,
                  "field 12 leads back to table " + Str(next) + ", which is already on the chain " +
                      path + Str(next) + ": an item could follow these rows for ever");
          } else if (colour[next] == 0) {
            visit(next);
          }
        }
      }
      chain.pop_back();
      colour[table] = 2;
    };
    for (int m = 1; m <= 8; ++m) {
      if (colour[300 + m] == 0 && State(kMagic, 300 + m) != nullptr) visit(300 + m);
    }
  }

  // Which class sets can arrive at each row, and what that asks of the rows.
  void MagicReach(const std::set<int>& item_tables,
                  const std::map<int, std::vector<std::pair<int, int>>>& edges,
                  const std::vector<int>& scroll_rows) {
    std::map<int, std::uint32_t> arrive;
    std::vector<int> work;
    for (int m = 1; m <= 8; ++m) {
      std::uint32_t mask = 0;
      for (std::size_t i = 0; i < parties_.size(); ++i) {
        if (parties_[i].Category[static_cast<std::size_t>(m)]) mask |= 1u << i;
      }
      if (item_tables.count(300 + m) != 0 && mask != 0) {
        arrive[300 + m] = mask;
        work.push_back(300 + m);
      }
    }
    auto table_of = [&](int line) {
      int best = 0, best_header = -1;
      for (const int t : item_tables) {
        const int hdr = HeaderOf(kMagic, t);
        if (hdr < line && hdr > best_header) best = t, best_header = hdr;
      }
      return best;
    };
    while (!work.empty()) {
      const int table = work.back();
      work.pop_back();
      auto it = edges.find(table);
      if (it == edges.end()) continue;
      for (const auto& [line, next] : it->second) {
        const std::uint32_t mask = arrive[table] & PermitMask(ResultOf(kMagic, line));
        if ((arrive[next] | mask) != arrive[next]) {
          arrive[next] |= mask;
          work.push_back(next);
        }
      }
    }

    for (const int line : scroll_rows) {
      const int table = table_of(line);
      const std::string_view row = ResultOf(kMagic, line);
      const std::uint32_t mask = arrive[table] & PermitMask(row);
      std::string casters_none;
      int types = 0;
      for (std::size_t i = 0; i < parties_.size(); ++i) {
        if ((mask & (1u << i)) == 0) continue;
        if (parties_[i].CasterTypes == 0) {
          casters_none += (casters_none.empty() ? "" : ", ") + parties_[i].Text;
        }
        types |= parties_[i].CasterTypes;
      }
      if (!casters_none.empty()) {
        Error(kMagic, line, table,
              "a spell-scroll row (field 12 \"**\") that characters who cast no spells can get: " +
                  casters_none + "; forbid their classes in their magic-item columns");
      }
      if (mask == 0) continue;
      // The number of spells is the row's charges, or those of the rows that lead to its table.
      std::vector<std::pair<int, std::string_view>> counts;  // (row, dice)
      if (!FieldOf(row, 15).empty()) {
        counts.emplace_back(line, FieldOf(row, 15));
      } else if (table < 301 || table > 308) {
        for (const auto& [from, to_list] : edges) {
          for (const auto& [from_line, to] : to_list) {
            if (to == table)
              counts.emplace_back(from_line, FieldOf(ResultOf(kMagic, from_line), 15));
          }
        }
      }
      const bool unknown =
          counts.empty() ||
          std::any_of(counts.begin(), counts.end(), [](const auto& c) { return c.second.empty(); });
      if (unknown) {
        Error(kMagic, line, table,
              "the spell-scroll row gives no number of spells: field 15 must give at least 1");
      }
      for (const auto& [count_line, spells] : counts) {
        if (spells.empty()) continue;
        const TDiceOutcomes n = DiceOutcomes(spells);
        bool zero = false;
        int most = 0;
        for (const int v : n.Values) {
          zero = zero || (v & 0xFF) == 0;
          most = std::max(most, v & 0xFF);
        }
        const std::string where = count_line == line ? "" : " of line " + Str(count_line + 1);
        if (zero) {
          Error(kMagic, line, table,
                "the number of spells " + Quote(spells) + " (field 15" + where + ") gives " +
                    n.Describe() +
                    ", and a scroll with 0 spells (counted in 8 bits) is refused; "
                    "it must give at least 1");
        }
        if (most > kMaxSpellsOfALevel) {
          Warn(kMagic, line, table,
               "the number of spells " + Quote(spells) + " (field 15" + where + ") can reach " +
                   Str(most) + ": more than 17 spells of one level");
        }
      }
      for (int type = 1; type <= 4; ++type) {
        if ((types & (1 << type)) == 0) continue;
        const int field = type == 3 ? 18 : 17;
        const std::string_view dice = FieldOf(row, field);
        const std::string kind = kCasterNames[static_cast<std::size_t>(type)];
        if (dice.empty()) {
          Error(kMagic, line, table,
                "field " + Str(field) + ", the spell-level dice of " + kind +
                    " scrolls, is empty: it must give levels 1 to 9");
          continue;
        }
        const TDiceOutcomes levels = DiceOutcomes(dice);
        if (levels.Min() < 1 || levels.Max() > 9) {
          Error(kMagic, line, table,
                "the spell-level dice " + Quote(dice) + " of " + kind + " scrolls (field " +
                    Str(field) + ") give " + levels.Describe() + ": spell levels are 1 to 9");
        }
        for (int v : levels.Values) {
          if (type != 3 && v > 7) v = 7;
          v = std::clamp(v, 1, 9);
          NeedSpells(type, v,
                     {kMagic, line, table, "a " + kind + " scroll of table " + Str(table)});
        }
      }
    }

    // Item chances that every row of the category refuses.
    const TableState* chances = State(kGear, 611);
    if (chances == nullptr) return;
    std::set<int> in_party;
    for (const auto& p : parties_) {
      for (int k = 0; k < p.Count; ++k) in_party.insert(p.Classes[static_cast<std::size_t>(k)]);
    }
    for (const auto& [cls, line] : chances->KeyRow) {
      if (cls < 1 || cls > kClassCount || !classes_[cls].Known || in_party.count(cls) == 0)
        continue;
      const std::string_view row = ResultOf(kGear, line);
      for (int m = 1; m <= 8; ++m) {
        const int chance = Byte(row, m + 1);
        const TableState* category = State(kMagic, 300 + m);
        if (chance == 0 || category == nullptr) continue;
        bool any = false;
        for (const int r : category->Reached) {
          const std::string_view item = ResultOf(kMagic, r);
          any = any || (!NeverGiven(item) && ClassPermits(cls, item));
        }
        if (!any) {
          Warn(kGear, line, 611,
               ClassLabel(cls) + " has a chance of " + Str(chance) + " for category " + Str(m) +
                   " (" + kCategoryNames[static_cast<std::size_t>(m)] +
                   "), but every row of MAGIC.TBL table " + Str(300 + m) +
                   " refuses it: the chance is wasted");
        }
      }
    }
  }

  // ---- SWORDS.TBL

  void SwordChecks() {
    int owners = 0;
    for (const auto& p : parties_) owners |= p.AlignmentMask;
    if (const TableState* state = State(kSwords, 902)) {
      for (int a = 1; a <= kAlignmentCount; ++a) {
        if ((owners & (1 << a)) == 0) continue;
        bool permitted = false;
        for (const int line : state->Reached) {
          const std::string_view row = ResultOf(kSwords, line);
          const int alignment = Byte(row, 2);
          permitted = permitted || (IsYes(FieldOf(row, a + 2)) && alignment >= 1 && alignment <= 9);
        }
        if (!permitted) {
          Error(kSwords, state->Header, 902,
                "no row permits an owner of alignment " + Str(a) + " (" +
                    kAlignmentNames[static_cast<std::size_t>(a)] + ", exactly 1 in field " +
                    Str(a + 2) +
                    " and a sword alignment 1 to 9 in field 2): the alignment roll of such a "
                    "sword would go on for ever");
        }
      }
      for (const int line : state->Reached) {
        const std::string_view row = ResultOf(kSwords, line);
        bool permits = false;
        for (int a = 1; a <= kAlignmentCount; ++a) permits = permits || IsYes(FieldOf(row, a + 2));
        if (!permits) continue;
        const int alignment = Byte(row, 2);
        if (alignment > kAlignmentCount) {
          Error(kSwords, line, 902,
                "field 2 gives the sword alignment " + Str(alignment) + ": alignments are 1 to 9");
        } else if (alignment == 0) {
          Warn(kSwords, line, 902,
               "field 2 gives the sword alignment 0, so the row is always rolled again; "
               "alignments are 1 to 9");
        }
      }
    }
    for (const auto& [table, highest, slots, what, a_what] :
         {std::tuple<int, int, int, const char*, const char*>{903, 12, 10, "primary ability",
                                                              "a primary ability"},
          {904, 17, 14, "extraordinary power", "an extraordinary power"}}) {
      const TableState* state = State(kSwords, table);
      if (state == nullptr) continue;
      bool ends = false;
      for (const int line : state->Reached) {
        const int n = Num(ResultOf(kSwords, line), 1);
        if (n < 1 || n > highest) {
          Error(kSwords, line, table,
                "field 1 gives the " + std::string(what) + " number " + Str(n) +
                    ": it must be 1 to " + Str(highest));
        }
        ends = ends || (n >= 1 && n <= slots) || (table == 903 && n == 12);
      }
      if (!state->Reached.empty() && !ends) {
        Error(kSwords, state->Header, table,
              "every row rolls again: with no row that gives " + std::string(a_what) + " (1 to " +
                  Str(slots) + ") the rolls for a sword never end");
      }
    }
  }

  // ---- lists: names

  void ListChecks() {
    const TableState* names = State(kNames, 501);
    if (names == nullptr || names->Count < 0) return;
    if (names->Count == 0) {
      Error(kNames, names->Header, 501,
            "the list holds no name: every character would be named \"[END]\"");
    }
    for (int i = 1; i <= names->Count; ++i) {
      const int line = names->Header + i;
      const std::string_view name = LineOf(kNames, line);
      if (name.empty()) {
        Warn(kNames, line, 501,
             "an empty line in the list counts as a name and gives an empty name");
      } else if (name.find('\t') != std::string_view::npos) {
        Warn(kNames, line, 501,
             "the name holds a TAB, which is written into the document as it is");
      }
    }
  }

  std::string dir_;
  std::array<TTableFile, kFiles> files_;
  std::array<bool, kFiles> present_{};
  std::vector<Entry> entries_;
  std::set<std::tuple<int, int, int, std::string>> seen_;
  std::map<std::tuple<int, int, bool>, RowIndex> indexes_;
  std::map<std::pair<int, int>, TableState> states_;
  std::map<std::pair<int, int>, KeySet> keys_;

  std::array<ClassData, kClassCount + 1> classes_{};
  std::array<std::string, kRaceCount + 1> race_names_{};
  std::vector<Combo> combos_;
  std::vector<Selection> selections_;
  std::map<std::pair<int, int>, int> best_effective_;  // (race, combo) -> highest effective level
  std::map<std::pair<int, int>, Ranges> ranges_;
  std::array<KeySet, kClassCount + 1> level_keys_;
  KeySet effective_keys_;
  KeySet turning_keys_;
  std::map<std::pair<int, int>, SpellNeed> spell_needs_;
  std::set<std::pair<int, int>> too_many_;  // (row, spell level) reported for more than 17
  std::vector<Party> parties_;
};

}  // namespace

int TCheckResult::ErrorCount() const {
  return static_cast<int>(std::count_if(Problems.begin(), Problems.end(),
                                        [](const TCheckProblem& p) { return !p.Warning; }));
}

int TCheckResult::WarningCount() const { return static_cast<int>(Problems.size()) - ErrorCount(); }

bool TCheckResult::Sound(bool strict) const {
  return ErrorCount() == 0 && (!strict || WarningCount() == 0);
}

TCheckResult CheckTableFiles(const std::string& dir) { return Checker(dir).Run(); }

std::vector<TCheckProblem> CheckTables(const std::string& dir) {
  return CheckTableFiles(dir).Problems;
}

std::string FormatProblem(const TCheckProblem& p) {
  std::string s = p.File;
  if (p.Line > 0) s += ":" + std::to_string(p.Line);
  s += ": ";
  if (p.Table != 0) s += "table " + std::to_string(p.Table) + ": ";
  if (p.Warning) s += "warning: ";
  return s + p.Message;
}

std::string CheckSummary(const TCheckResult& r) {
  auto plural = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return plural(r.FilesRead, "file", "files") + ", " + plural(r.TablesChecked, "table", "tables") +
         " checked: " + plural(r.ErrorCount(), "problem", "problems") + ", " +
         plural(r.WarningCount(), "warning", "warnings") + ".";
}

}  // namespace vellicor
