#include "sheet/appearance.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/tables.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

// A race number 1 to 18 written in plain digits, or 0.
int RaceNumber(std::string_view text) {
  if (text.empty() || text.size() > 2) return 0;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= kRaceCount ? n : 0;
}

constexpr std::int16_t kFirstAppearanceTable = 701;
// The most rolls of a table read at load; a roll above them is looked up in the file.
constexpr int kMostAppearanceRollsRead = 4096;

// Whom the words of field 2 are barred for, as the bits of TAppearanceRoll::Barred.
std::uint32_t BarredBits(std::string_view text) {
  const std::optional<TBarred> barred = ReadBarred(text);
  if (!barred) return 0;  // such a word is taken for everyone
  std::uint32_t bits = 0;
  for (int r = 1; r <= kRaceCount; ++r) {
    if (barred->Races[static_cast<std::size_t>(r)]) bits |= 1u << r;
  }
  if (barred->Female) bits |= TAppearanceRoll::kFemale;
  if (barred->Male) bits |= TAppearanceRoll::kMale;
  return bits;
}

// The bits of TAppearanceRoll::Barred that bar a word for the character; none without a sex.
std::uint32_t BarringBits(std::uint8_t race, TSex sex) {
  if (sex == TSex::kNone) return 0;
  const std::uint32_t by_race = race >= 1 && race <= kRaceCount ? 1u << race : 0u;
  return by_race | (sex == TSex::kFemale ? TAppearanceRoll::kFemale : TAppearanceRoll::kMale);
}

// The appearance rolls of one sentence: every row alike, or only those not barred for a race
// and sex.
class TWords {
 public:
  TWords(const TTableSet& set, std::uint8_t race, TSex sex)
      : set_(set),
        race_(race),
        sex_(sex),
        barring_(BarringBits(race, sex)),
        tables_(set.AppearanceTablesLoad != 0 &&
                        set.AppearanceTablesLoad == set.GearFile.LoadSerial()
                    ? set.AppearanceTables.data()
                    : nullptr) {}

  // The words in place, in the loaded file or the set's tables: no copy until the sentence
  // takes them.
  [[nodiscard]] std::string_view Rolled(std::int16_t table) const {
    for (int roll = 1;; ++roll) {
      bool barred = false;
      const std::string_view words = Draw(table, barred);
      if (!barred) return words;
      if (roll == kMostAppearanceRolls) ThrowAllBarred(table);
    }
  }

 private:
  // One roll of the table: its words, and whether they are barred for the character. A roll
  // the set's tables do not answer is looked up in the file, as a roll without them is; the
  // look-up and the error are out of line, so that the roll of every character runs through
  // little code.
  [[nodiscard]] std::string_view Draw(std::int16_t table, bool& barred) const {
    const TAppearanceTable* t =
        tables_ == nullptr ? nullptr : &tables_[table - kFirstAppearanceTable];
    if (t == nullptr || !t->Found) return DrawFromFile(RollRow(set_.GearFile, table), barred);
    const std::int16_t v = EvalDice(t->Roll);
    if (v >= 1 && static_cast<std::size_t>(v) <= t->Rolls.size()) {
      const TAppearanceRoll& r = t->Rolls[static_cast<std::size_t>(v - 1)];
      if (r.Found) {
        barred = (r.Barred & barring_) != 0;
        return std::string_view(t->Words).substr(r.Begin, r.Size);
      }
    }
    return DrawFromFile(RollRowFor(set_.GearFile, table, v), barred);
  }
  [[gnu::noinline]] std::string_view DrawFromFile(const TRow& row, bool& barred) const {
    barred = sex_ != TSex::kNone && (BarredBits(row.Field(fields::gear::kBarred)) & barring_) != 0;
    return row.Field(fields::gear::kWords);
  }
  [[noreturn, gnu::cold, gnu::noinline]] void ThrowAllBarred(std::int16_t table) const {
    throw TableDataError(set_.GearFile.Name(), 0, table,
                         "after " + std::to_string(kMostAppearanceRolls) +
                             " rolls every word was barred for race " + std::to_string(race_) +
                             ", " + std::string(SexText(sex_)));
  }

  const TTableSet& set_;
  std::uint8_t race_ = 0;
  TSex sex_ = TSex::kNone;
  std::uint32_t barring_ = 0;
  const TAppearanceTable* tables_ = nullptr;  // 701 to 704, when read from this load
};

// The words of one sentence, drawn in the order it lists them.
struct TSentenceWords {
  std::string_view Build, Looks, Face, Manner, Bearing;
};

TSentenceWords DrawSentence(const TTableSet& set, std::int8_t cms, const TWords& words) {
  TSentenceWords w;
  w.Build = words.Rolled(701);
  w.Looks = LookupRow(set.AbilityFile, 107, cms).Field(fields::comeliness::kLooks);
  w.Face = words.Rolled(702);
  w.Manner = words.Rolled(703);
  if (w.Manner == "insane" || w.Manner == "maniacal") w.Manner = words.Rolled(703);
  w.Bearing = words.Rolled(704);
  return w;
}

// The sentence into a Text, straight into a sheet (TSheetText) or into bytes (TBytesOut), cut
// alike.
template <typename TOut>
void AppendSentence(const TSentenceWords& w, TOut& s) {
  s += w.Build;
  s += ", ";
  s += w.Looks;
  s += ", ";
  s += w.Face;
  s += " appearance; ";
  s += w.Manner;
  s += ", ";
  s += w.Bearing;
  s += ".";
}

Text Sentence(const TTableSet& set, std::int8_t cms, const TWords& words) {
  Text s;
  AppendSentence(DrawSentence(set, cms, words), s);
  return s;
}

}  // namespace

Text DescribeAppearance(const TTableSet& set, std::int8_t cms) {
  return Sentence(set, cms, TWords(set, 0, TSex::kNone));
}

Text DescribeAppearance(const TTableSet& set, std::int8_t cms, std::uint8_t race, TSex sex) {
  return Sentence(set, cms, TWords(set, race, sex));
}

void ReadAppearanceTables(TTableSet& set) {
  const TTableFile& file = set.GearFile;
  for (int k = 0; k < static_cast<int>(set.AppearanceTables.size()); ++k) {
    TAppearanceTable& t = set.AppearanceTables[static_cast<std::size_t>(k)];
    t = {};
    const auto table = static_cast<std::int16_t>(kFirstAppearanceTable + k);
    const int header = file.FindHeader(table);
    if (header < 0 || header + 1 >= file.LineCount()) continue;
    // The roll line as a lookup rolls it; dice it cannot hold would read the file each time.
    t.Roll = CompileDice(file.LineField(header + 1, 1));
    if (!t.Roll.Compiled) continue;
    // The rows' thresholds bound the rolls read here; any other roll is looked up when drawn.
    int most = 0;
    for (int i = header + 2; i < file.LineCount(); ++i) {
      const TTableFile::RowInfo info = file.Row(i);
      if (info.IsEnd || !info.IsRow) break;
      most = std::max<int>(most, info.Threshold);
    }
    t.Rolls.resize(static_cast<std::size_t>(std::min(most, kMostAppearanceRollsRead)));
    int last_line = -1;
    TAppearanceRoll last;
    for (std::size_t v = 1; v <= t.Rolls.size(); ++v) {
      TRow row;
      try {
        row = RollRowFor(file, table, static_cast<std::int16_t>(v));
      } catch (const std::exception&) {
        continue;  // raised again if the roll comes
      }
      TAppearanceRoll& r = t.Rolls[v - 1];
      if (row.LineIndex() == last_line) {
        r = last;  // the rolls of one row share its words
        continue;
      }
      const std::string_view words = row.Field(fields::gear::kWords);
      if (t.Words.size() + words.size() > 0xFFFF) continue;
      r.Found = true;
      r.Begin = static_cast<std::uint16_t>(t.Words.size());
      r.Size = static_cast<std::uint8_t>(words.size());
      r.Barred = BarredBits(row.Field(fields::gear::kBarred));
      t.Words += words;
      last_line = row.LineIndex();
      last = r;
    }
    t.Found = true;
  }
  set.AppearanceTablesLoad = file.LoadSerial();
}

void WriteAppearance(const TTableSet& set, std::int8_t cms, std::uint8_t race, TSex sex,
                     TSheet& sheet) {
  // Without a sex nothing is barred: the words are those of the roll for everyone.
  const TSentenceWords w = DrawSentence(set, cms, TWords(set, race, sex));
  // A sentence that fits a Text whole is written in one piece, with no look at the room left.
  TBytesOut count;
  AppendSentence(w, count);
  if (count.Size <= Text::Capacity) {
    TBytesOut out{sheet.Room(count.Size)};
    AppendSentence(w, out);
    sheet.Extend(out.Size);
  } else {
    TSheetText t(sheet);  // cut as a Text is
    AppendSentence(w, t);
  }
}

std::optional<TBarred> ReadBarred(std::string_view text) {
  TBarred barred;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view entry = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (comma != std::string_view::npos && text.empty()) return std::nullopt;  // "13,"
    if (entry == "female") {
      barred.Female = true;
      continue;
    }
    if (entry == "male") {
      barred.Male = true;
      continue;
    }
    const std::size_t dash = entry.find('-');
    const int first = RaceNumber(entry.substr(0, dash));
    const int last = dash == std::string_view::npos ? first : RaceNumber(entry.substr(dash + 1));
    if (first == 0 || last < first) return std::nullopt;
    for (int r = first; r <= last; ++r) barred.Races[static_cast<std::size_t>(r)] = true;
  }
  return barred;
}

}  // namespace vellicor
