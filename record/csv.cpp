/*
 * Turns a character record into one CSV row and supplies the header row that names its columns.
 * Each value passes through AppendField, which decides on quotes; names from the sheet pass
 * through Plain first. The header and the row are written apart from each other, so a column
 * added, moved or dropped in one needs the same change in the other, and both must be given the
 * same value of sexes.
 */
#include <string>
#include <string_view>

#include "document/plaintext.h"
#include "record/export.h"

namespace vellicor {

namespace {

// A field as RFC 4180 has it: quoted, its quotes doubled, when it holds a comma, a quote or a
// line end; blanks at its ends are quoted too, since some readers trim them.
void AppendField(std::string& row, std::string_view text) {
  if (!row.empty() && row.back() != '\n') row += ',';
  // The test for empty text must come first, since front() and back() may not be called on an
  // empty view.
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' ' ||
                                         text.front() == '\t' || text.back() == '\t'));
  if (!quoted) {
    row += text;
    return;
  }
  row += '"';
  for (const char c : text) {
    // A quote inside the field is written twice: 5" nail becomes "5"" nail".
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

void AppendNumber(std::string& row, int n) { AppendField(row, std::to_string(n)); }

// A text of the sheet in UTF-8, without the blanks and TABs around it.
std::string Plain(std::string_view sheet_text) {
  std::string text = SheetTextToUtf8(sheet_text);
  const auto begin = text.find_first_not_of(" \t");
  // Text of nothing but blanks gives an empty string; past this point find_last_not_of is sure to
  // find a byte. For "  Elf \t" begin is 2 and the last is 4, so 3 bytes are kept.
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

}  // namespace

std::string CsvHeader(bool sexes) {
  return std::string(sexes ? "name,sex," : "name,") +
         "race,alignment,classes,levels,level_position,hit_points,armour_class,"
         "armour_class_without_shield,movement,thac0,str,str_exceptional,int,wis,dex,con,chr,"
         "cms,save_poison,save_petrification,save_wands,save_breath,save_spells,seed\r\n";
}

std::string CharacterCsv(const TCharacterRecord& record, bool sexes) {
  std::string row;
  AppendField(row, Plain(record.Name));
  if (sexes) AppendField(row, SexText(record.Sex));
  AppendField(row, Plain(record.Race.Name));
  AppendField(row, Plain(record.Alignment.Name));
  // Both lists are filled in step, so the parts pair up by place: two classes at levels 3 and 4
  // give "3/4" in levels.
  std::string classes, levels;
  for (const TClassRecord& c : record.Classes) {
    if (!classes.empty()) {
      classes += '/';
      levels += '/';
    }
    classes += Plain(c.Name);
    levels += std::to_string(c.Level);
  }
  AppendField(row, classes);
  AppendField(row, levels);
  if (record.Choices.Position > 0) {
    AppendNumber(row, record.Choices.Position);
  } else {
    AppendField(row, "");
  }
  AppendNumber(row, record.HitPoints);
  AppendNumber(row, record.ArmourClass);
  AppendNumber(row, record.ArmourClassNoShield);
  AppendNumber(row, record.Movement);
  AppendNumber(row, record.Thac0);
  // Scores are read from index 1 to 7, in the header's order from str to cms; the exceptional
  // strength follows str at once, left blank when it is 0.
  for (int k = 1; k < 8; ++k) {
    AppendNumber(row, record.Abilities.Scores[k].Score);
    if (k == 1) {
      AppendField(row, record.Abilities.StrPercent > 0 ? std::to_string(record.Abilities.StrPercent)
                                                       : std::string());
    }
  }
  for (const std::int8_t save : record.Saves) AppendNumber(row, save);
  // AppendNumber takes an int, so the seed is made into text in its own type instead.
  AppendField(row, std::to_string(record.Seed));
  row += "\r\n";
  return row;
}

}  // namespace vellicor
