#include "sheet/appearance.h"

#include <string>
#include <string_view>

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

// The appearance rolls of one sentence: every row alike, or only those not barred for a race
// and sex.
class TWords {
 public:
  explicit TWords(const TTableSet& set) : set_(set) {}
  TWords(const TTableSet& set, std::uint8_t race, TSex sex) : set_(set), race_(race), sex_(sex) {}

  // The words in place, in the loaded file: no copy until the sentence takes them.
  [[nodiscard]] std::string_view Rolled(std::int16_t table) const {
    for (int roll = 1;; ++roll) {
      const TRow row = RollRow(set_.GearFile, table);
      if (sex_ == TSex::kNone || !Barred(row)) return row.Field(fields::gear::kWords);
      if (roll == kMostAppearanceRolls) {
        throw TableDataError(set_.GearFile.Name(), 0, table,
                             "after " + std::to_string(kMostAppearanceRolls) +
                                 " rolls every word was barred for race " + std::to_string(race_) +
                                 ", " + std::string(SexText(sex_)));
      }
    }
  }

 private:
  [[nodiscard]] bool Barred(const TRow& row) const {
    const std::optional<TBarred> barred = ReadBarred(row.Field(fields::gear::kBarred));
    return barred && barred->Bars(race_, sex_);
  }

  const TTableSet& set_;
  std::uint8_t race_ = 0;
  TSex sex_ = TSex::kNone;
};

// The sentence into a Text or straight into a sheet (TSheetText), cut alike.
template <typename TOut>
void AppendSentence(const TTableSet& set, std::int8_t cms, const TWords& words, TOut& s) {
  s += words.Rolled(701);
  s += ", ";
  s += LookupRow(set.AbilityFile, 107, cms).Field(fields::comeliness::kLooks);
  s += ", ";
  s += words.Rolled(702);
  s += " appearance; ";
  std::string_view manner = words.Rolled(703);
  if (manner == "insane" || manner == "maniacal") manner = words.Rolled(703);
  s += manner;
  s += ", ";
  s += words.Rolled(704);
  s += ".";
}

Text Sentence(const TTableSet& set, std::int8_t cms, const TWords& words) {
  Text s;
  AppendSentence(set, cms, words, s);
  return s;
}

}  // namespace

Text DescribeAppearance(const TTableSet& set, std::int8_t cms) {
  return Sentence(set, cms, TWords(set));
}

Text DescribeAppearance(const TTableSet& set, std::int8_t cms, std::uint8_t race, TSex sex) {
  return Sentence(set, cms, TWords(set, race, sex));
}

void WriteAppearance(const TTableSet& set, std::int8_t cms, std::uint8_t race, TSex sex,
                     TSheet& sheet) {
  // Without a sex nothing is barred: the words are those of the roll for everyone.
  const TWords words(set, race, sex);
  TSheetText t(sheet);
  AppendSentence(set, cms, words, t);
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
