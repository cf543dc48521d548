/*
 * Rolls the mind of an intelligent sword and writes it after the sword's own text. Loading also
 * works out, for each row of table 902 that a roll can reach, its alignment and the owners it
 * permits, so that alignment rolls need not parse rows again. Those figures carry the load serial
 * of the file and are used only while it matches; otherwise the rows are read directly. RollSword
 * gathers intelligence, ego, alignment, powers, languages and purpose into a record, and
 * WriteSword prints it without the tables. Tables whose rows would keep a roll going forever end
 * in a TableDataError.
 */
#include "swords/swords.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "rules/catalogue.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

// Rolls on table 902 for one owner before it is taken to permit none.
constexpr int kMaxAlignmentRolls = 1000;
// Ability and power rolls for one sword before tables 903 and 904 are taken to never end.
constexpr int kMaxPowerRolls = 10000;

// Draws of a language a sword already speaks, past which table 908 is taken to name too few.
constexpr int kMaxLanguageDraws = 1000;

// Languages match only by the same spelling, so a tongue of table 908 counts as the alignment's
// own only if it is written like the alignment's name.
bool Speaks(const TSwordRecord& sword, std::string_view language) {
  for (const auto& known : sword.Languages)
    if (known == language) return true;
  return false;
}

std::string_view Rolled(const TTableSet& set, std::int16_t table) {
  return RollRow(set.SwordsFile, table).Field(fields::sword::kRolledText);
}

// A number outside its range in field `field` of a row of the table.
[[noreturn]] void BadNumber(const TTableSet& set, const TRow& row, int table, int field,
                            const std::string& what, int number, int highest) {
  throw TableDataError(set.SwordsFile.Name(), row.LineIndex() + 1, table,
                       "field " + std::to_string(field) + " gives " + what + " " +
                           std::to_string(number) + ", which is not 1 to " +
                           std::to_string(highest));
}

// The 1-based line of a table's header, for the errors that no single row causes.
int HeaderLine(const TTableSet& set, std::int16_t table) {
  return set.SwordsFile.FindHeader(table) + 1;
}

}  // namespace

void LoadSwords(TTableSet& set, const std::string& dir) {
  LoadSetFile(set, kSwordsTbl, dir);
  // Must follow the load, since the figures are worked out from the rows just read.
  WorkOutSwordFigures(set);
}

void WorkOutSwordFigures(TTableSet& set) {
  const TTableFile& file = set.SwordsFile;
  set.SwordAlignmentLoad = file.LoadSerial();
  set.SwordAlignmentRolls = ReadRollLines(file, 902);
  // One entry for each line of the whole file, so that the line number a roll gives is the index.
  // Lines outside table 902 keep empty entries.
  set.SwordAlignmentRows.assign(static_cast<std::size_t>(file.LineCount()), {});
  for (const std::int32_t line : set.SwordAlignmentRolls.Lines) {
    if (line == TRollLines::kNoRow) continue;
    const TRow row(file, line);
    TSwordAlignmentRow& a = set.SwordAlignmentRows[static_cast<std::size_t>(line)];
    // Should a line come up again in the list, it starts from 0 and gets the same mask.
    a.Owners = 0;
    for (int owner = 0; owner < kSwordOwnerBits; ++owner) {
      // Bit n stands for owner n: a row that permits owners 1 and 3 holds 2 + 8 = 10.
      if (SwordPermitsOwner(row, static_cast<std::uint8_t>(owner)))
        a.Owners = static_cast<std::uint16_t>(a.Owners | 1U << owner);
    }
    // The range is not checked here but when the row is rolled, so a bad number does not stop the
    // load.
    a.Alignment = LowByte(row.Int(fields::sword::kAlignment));
  }
}

bool SwordPermitsOwner(const TRow& row, std::uint8_t owner) {
  // Exactly "1" permits; an empty field or any other text does not.
  return row.Field(fields::sword::Owner(owner)) == "1";
}

std::uint8_t RollSwordAlignment(const TTableSet& set, std::uint8_t owner) {
  // With the rows read at load a roll is a look in a list; else the row is read.
  const bool at_load = set.SwordAlignmentLoad != 0 &&
                       set.SwordAlignmentLoad == set.SwordsFile.LoadSerial() &&
                       owner < kSwordOwnerBits;
  // Rows that do not permit the owner, or that give alignment 0, use up a roll and are rolled
  // again. The remaining rows keep their odds relative to each other.
  for (int roll = 0; roll < kMaxAlignmentRolls; ++roll) {
    int line = 0;
    std::uint8_t alignment = 0;
    if (at_load) {
      line = RollLine(set.SwordsFile, 902, set.SwordAlignmentRolls);
      const TSwordAlignmentRow& a = set.SwordAlignmentRows[static_cast<std::size_t>(line)];
      if ((a.Owners >> owner & 1U) == 0) continue;
      alignment = a.Alignment;
    } else {
      const TRow row = RollRow(set.SwordsFile, 902);
      if (!SwordPermitsOwner(row, owner)) continue;
      line = row.LineIndex();
      alignment = LowByte(row.Int(fields::sword::kAlignment));
    }
    if (alignment == 0) continue;
    if (alignment > kAlignmentCount) {
      // Both ways of rolling set the line, so the error can name the row even when only the kept
      // figures were used.
      BadNumber(set, TRow(set.SwordsFile, line), 902, fields::sword::kAlignment,
                "the sword alignment", alignment, kAlignmentCount);
    }
    return alignment;
  }
  throw TableDataError(set.SwordsFile.Name(), HeaderLine(set, 902), 902,
                       "no row permits an owner of alignment " + std::to_string(owner) + " in " +
                           std::to_string(kMaxAlignmentRolls) + " rolls");
}

std::optional<TSwordRecord> RollSword(const TTableSet& set, std::string_view text,
                                      std::uint8_t owner, bool each_tongue_once) {
  // This one roll is used throughout: it decides whether the sword is intelligent, picks its row
  // of table 901, sets how it communicates and, from 90, lets it roll languages.
  const int r = Random(100) + 1;
  if (r < kFirstIntelligentRoll) return std::nullopt;

  const TRow row = LookupRow(set.SwordsFile, 901, static_cast<std::int16_t>(r));
  const std::uint8_t intelligence = LowByte(row.Int(fields::sword::kIntelligence));
  std::uint8_t primaries = LowByte(row.Int(fields::sword::kPrimaries));
  std::uint8_t extras = LowByte(row.Int(fields::sword::kPowers));
  std::uint8_t ego = LowByte(row.Int(fields::sword::kEgo));

  const std::uint8_t alignment = RollSwordAlignment(set, owner);
  // Each digit 1 to 5 found anywhere in the text adds its value to the ego once, however often it
  // appears. A text with +2 and +4 adds 6, while one with +1 twice adds 1.
  for (char d = '1'; d <= '5'; ++d) {
    if (text.find(d) != std::string_view::npos) ego = LowByte(ego + (d - '0'));
  }

  bool special = false;
  std::array<TSwordPower, kPrimarySlots + 1> primary{};
  std::array<TSwordPower, kPowerSlots + 1> extra{};
  // The two counts are rolls still owed. A pass makes at most one roll on each table, and a row
  // can add to what is owed, hence the limit on passes.
  for (int rolls = 0; primaries > 0 || extras > 0; ++rolls) {
    if (rolls > kMaxPowerRolls) {
      throw TableDataError(set.SwordsFile.Name(), HeaderLine(set, 903), 903,
                           "the rolls of tables 903 and 904 never come to an end (too many "
                           "\"roll again\" rows)");
    }
    if (primaries > 0) {
      const TRow p = RollRow(set.SwordsFile, 903);
      const std::int16_t n = p.Int(fields::sword::kNumber);
      const std::int16_t v = p.Int(fields::sword::kAmount);
      --primaries;
      if (n == kPrimaryRollsTwice) {
        // The roll just made is already taken off, so one owed roll goes to 0 and then to 2.
        primaries = LowByte(primaries + 2);
      } else if (n == kPrimaryGivesPower) {
        // The power owed is rolled further down in this same pass.
        extras = LowByte(extras + 1);
      } else if (n >= 1 && n <= kPrimarySlots) {
        primary[n].Text = p.Field(fields::sword::kText);
        // An ability rolled again adds to its amount, so 10 and 10 become 20 in one entry, and
        // each such roll raises the ego.
        primary[n].Amount = LowByte(primary[n].Amount + v);
        ego = LowByte(ego + 1);
      } else {
        BadNumber(set, p, 903, fields::sword::kNumber, "the primary ability number", n,
                  kPrimaryGivesPower);
      }
    }
    if (extras > 0) {
      const TRow e = RollRow(set.SwordsFile, 904);
      const std::int16_t n = e.Int(fields::sword::kNumber);
      const std::int16_t v = e.Int(fields::sword::kAmount);
      --extras;
      if (n == kPowerRollsTwice) {
        extras = LowByte(extras + 2);
      } else if (n == kPowerRollsAgain) {
        extras = LowByte(extras + 1);
      } else if (n == kSpecialPurpose) {
        // The purpose gives its roll back, so a power is still owed. Rolled twice it adds 10 to
        // the ego, but the sword still has one purpose.
        extras = LowByte(extras + 1);
        special = true;
        ego = LowByte(ego + 5);
      } else if (n >= 1 && n <= kPowerSlots) {
        extra[n].Text = e.Field(fields::sword::kText);
        extra[n].Amount = LowByte(extra[n].Amount + v);
        ego = LowByte(ego + 2);
      } else {
        BadNumber(set, e, 904, fields::sword::kNumber, "the extraordinary power number", n,
                  kSpecialPurpose);
      }
    }
  }

  std::uint8_t languages = 0;
  if (r >= 90) {
    languages = LowByte(TextToInt(Rolled(set, 906)));
    // Half of all tongues, the alignment's included, rounded up: 3 rolled languages add 2 and 4
    // add 3.
    ego = LowByte(ego + (languages + 2) / 2);
  }

  std::optional<TSwordRecord> record(std::in_place);
  TSwordRecord& s = *record;
  s.Intelligence = intelligence;
  s.Ego = ego;
  s.Alignment = {alignment, std::string(AlignmentNames[alignment])};
  // Rolls 90 to 97 match no case and leave this empty. 100 has to be tested before 98, whose test
  // it would also pass.
  if (r <= 83) {
    s.Communication = "semi-empathic";
  } else if (r <= 89) {
    s.Communication = "empathic";
  } else if (r >= 100) {
    s.Communication = "telepathic, reads languages/maps/magic";
  } else if (r >= 98) {
    s.Communication = "reads languages/maps";
  }
  if (languages > 0) {
    // The sword speaks its alignment's tongue before the languages rolled.
    s.Languages.reserve(languages + 1U);
    s.Languages.push_back(s.Alignment.Name);
    for (int i = 0; i < languages; ++i) {
      std::string_view language = Rolled(set, 908);
      // Redraws while the tongue is known, the alignment's included, with a fresh limit for each
      // language. Without each_tongue_once the first draw stands and repeats are kept.
      for (int draw = 0; each_tongue_once && Speaks(s, language); ++draw) {
        if (draw == kMaxLanguageDraws) {
          throw TableDataError(set.SwordsFile.Name(), HeaderLine(set, 908), 908,
                               "a sword speaks " + std::to_string(languages) + " languages, but " +
                                   std::to_string(kMaxLanguageDraws) +
                                   " draws found none it does not speak yet");
        }
        language = Rolled(set, 908);
      }
      s.Languages.emplace_back(language);
    }
  }
  // Entries come out in number order, not in the order rolled. An amount of 0 marks a number as
  // not rolled, so slot 0 is never looked at and a row giving 0 leaves no entry.
  for (int n = 1; n <= kPrimarySlots; ++n) {
    if (primary[n].Amount != 0) s.Abilities.push_back({primary[n].Text.str(), primary[n].Amount});
  }
  for (int n = 1; n <= kPowerSlots; ++n) {
    if (extra[n].Amount != 0) s.Powers.push_back({extra[n].Text.str(), extra[n].Amount});
  }
  // Purpose and its power are rolled once, after the languages, however often table 904 gave a
  // purpose.
  if (special) {
    s.HasPurpose = true;
    s.Purpose = Rolled(set, 905);
    s.PurposePower = Rolled(set, 907);
  }
  return record;
}

void WriteSword(std::string_view text, const std::optional<TSwordRecord>& sword, TSheet& sheet) {
  sheet.Append(text);
  // A sword without a mind is written as its text alone.
  if (!sword) return;
  const TSwordRecord& s = *sword;
  auto add = [&sheet](std::string_view piece) { sheet.Append(piece); };
  add(" (Int ");
  add(ByteToText(s.Intelligence));
  add(", Ego ");
  add(ByteToText(s.Ego));
  add(", ");
  add(s.Alignment.Name);
  if (!s.Communication.empty()) {
    add(", ");
    add(s.Communication);
  }
  for (std::size_t i = 0; i < s.Languages.size(); ++i) {
    // Three tongues come out as ", speaks A/ B/ C".
    add(i == 0 ? ", speaks " : "/ ");
    add(s.Languages[i]);
  }
  for (const auto& a : s.Abilities) {
    add(", ");
    add(a.Text);
    add(" (range ");
    add(ByteToText(a.Amount));
    add("\")");
  }
  for (const auto& p : s.Powers) {
    add(", ");
    add(p.Text);
    add(" (");
    add(ByteToText(p.Amount));
    add(p.Amount == 1 ? " use/day)" : " uses/day)");
  }
  if (s.HasPurpose) {
    add("; special purpose: ");
    add(s.Purpose);
    add(" (");
    add(s.PurposePower);
    add(")");
  }
  // Closes the bracket opened before "Int", so the purpose stands inside it too.
  add(")");
}

}  // namespace vellicor
