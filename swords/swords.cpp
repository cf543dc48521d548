/*
 * Rolls the traits of a magic sword and streams them as one line of text, filling an optional
 * record with the same values. One d100 roll decides whether the sword is intelligent, and then
 * picks its row of table 901 and its communication. The ego starts from that row and grows with
 * digits in the text, abilities, powers and the number of languages, so these are settled before
 * the first write. Numbers out of range in tables 902 to 904 throw before then, leaving neither a
 * partial line nor a changed record.
 */
#include "swords/swords.h"

#include <array>

#include "document/rtf.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "rules/catalogue.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

constexpr int kMaxAlignmentRolls = 1000;
// Ability and power rolls for one sword before tables 903 and 904 are taken to never end.
constexpr int kMaxPowerRolls = 10000;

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

void LoadSwords(TTableSet& set, const std::string& dir) { LoadSetFile(set, kSwordsTbl, dir); }

bool SwordPermitsOwner(const TRow& row, std::uint8_t owner) {
  return row.Field(fields::sword::Owner(owner)) == "1";
}

std::uint8_t RollSwordAlignment(const TTableSet& set, std::uint8_t owner) {
  for (int roll = 0; roll < kMaxAlignmentRolls; ++roll) {
    const TRow row = RollRow(set.SwordsFile, 902);
    // A refused row is rolled again, as is one with alignment 0 below; an alignment of 10 or more
    // is an error in the table.
    if (!SwordPermitsOwner(row, owner)) continue;
    const std::uint8_t alignment = LowByte(row.Int(fields::sword::kAlignment));
    if (alignment == 0) continue;
    if (alignment > kAlignmentCount) {
      BadNumber(set, row, 902, fields::sword::kAlignment, "the sword alignment", alignment,
                kAlignmentCount);
    }
    return alignment;
  }
  // The header's line is reported because no single row is at fault.
  throw TableDataError(set.SwordsFile.Name(), HeaderLine(set, 902), 902,
                       "no row permits an owner of alignment " + std::to_string(owner) + " in " +
                           std::to_string(kMaxAlignmentRolls) + " rolls");
}

void WriteSword(const TTableSet& set, std::string_view text, std::uint8_t owner, TTextSink& out,
                std::optional<TSwordRecord>* record) {
  const int r = Random(100) + 1;
  // A plain sword returns here with the record untouched, so the caller's value stays as it was.
  if (r < kFirstIntelligentRoll) {
    out.Write(RtfTab);
    out.Write(text);
    EndLine(out);
    return;
  }

  const TRow row = LookupRow(set.SwordsFile, 901, static_cast<std::int16_t>(r));
  const std::uint8_t intelligence = LowByte(row.Int(fields::sword::kIntelligence));
  std::uint8_t primaries = LowByte(row.Int(fields::sword::kPrimaries));
  std::uint8_t extras = LowByte(row.Int(fields::sword::kPowers));
  std::uint8_t ego = LowByte(row.Int(fields::sword::kEgo));

  const std::uint8_t alignment = RollSwordAlignment(set, owner);
  // Each digit 1 to 5 found in the text adds its value once, however often it occurs: "+1, +4"
  // adds 5, but "+2, +2" adds 2.
  for (char d = '1'; d <= '5'; ++d) {
    if (text.find(d) != std::string_view::npos) ego = LowByte(ego + (d - '0'));
  }

  bool special = false;
  // One slot more than the numbers need, so that a table's number is the index and slot 0 stays
  // unused.
  std::array<TSwordPower, kPrimarySlots + 1> primary{};
  std::array<TSwordPower, kPowerSlots + 1> extra{};
  // The two counters hold the rolls still owed. A pass rolls at most once on each table, and a
  // power gained from table 903 can be rolled in the same pass.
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
        // The roll just spent is replaced by two: 1 owed goes to 0, then to 2.
        primaries = LowByte(primaries + 2);
      } else if (n == kPrimaryGivesPower) {
        extras = LowByte(extras + 1);
      } else if (n >= 1 && n <= kPrimarySlots) {
        primary[n].Text = p.Field(fields::sword::kText);
        // A repeated ability adds to its amount, so 10 rolled twice gives 20, and raises the ego
        // each time.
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
        // The roll is given back, so a power still follows. A second special purpose adds 5 ego
        // again but is written only once.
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
    // Whole-number division: 1 language adds 1 to the ego, 3 add 2 and 4 add 3.
    ego = LowByte(ego + (languages + 2) / 2);
  }

  const auto& alignment_name = AlignmentNames[alignment];
  TSwordRecord* s = nullptr;
  if (record != nullptr) {
    // Replaces any earlier record, so the lists filled below start empty. The ego is final by now.
    s = &record->emplace();
    s->Intelligence = intelligence;
    s->Ego = ego;
    s->Alignment = {alignment, std::string(alignment_name)};
  }
  // The way of communicating, after its ", ".
  auto communication = [&](std::string_view words) {
    out.Write(", ");
    out.Write(words);
    if (s != nullptr) s->Communication = words;
  };
  out.Write(RtfTab);
  out.Write(text);
  out.Write(" (Int ");
  out.Write(ByteToText(intelligence));
  out.Write(", Ego ");
  out.Write(ByteToText(ego));
  out.Write(", ");
  out.Write(alignment_name);
  // Rolls 90 to 97 match no branch: such a sword has languages but no communication words. 100
  // must be tested before 98, which would also match it.
  if (r <= 83) {
    communication("semi-empathic");
  } else if (r <= 89) {
    communication("empathic");
  } else if (r >= 100) {
    communication("telepathic, reads languages/maps/magic");
  } else if (r >= 98) {
    communication("reads languages/maps");
  }
  if (languages > 0) {
    out.Write(", speaks ");
    out.Write(alignment_name);
    out.Write("/ ");
    if (s != nullptr) s->Languages.emplace_back(alignment_name);
    // The alignment's own tongue comes on top of the count, so 3 languages list four names.
    // Repeats are not filtered out.
    for (int i = 0; i < languages; ++i) {
      if (i > 0) out.Write("/ ");
      const std::string_view language = Rolled(set, 908);
      out.Write(language);
      if (s != nullptr) s->Languages.emplace_back(language);
    }
  }
  for (int n = 1; n <= kPrimarySlots; ++n) {
    // Abilities come out in order of number, not in the order rolled.
    if (primary[n].Amount == 0) continue;
    out.Write(", ");
    out.Write(primary[n].Text);
    out.Write(" (range ");
    out.Write(ByteToText(primary[n].Amount));
    out.Write("\")");
    if (s != nullptr) s->Abilities.push_back({primary[n].Text.str(), primary[n].Amount});
  }
  for (int n = 1; n <= kPowerSlots; ++n) {
    if (extra[n].Amount == 0) continue;
    out.Write(", ");
    out.Write(extra[n].Text);
    out.Write(" (");
    out.Write(ByteToText(extra[n].Amount));
    out.Write(extra[n].Amount == 1 ? " use/day)" : " uses/day)");
    if (s != nullptr) s->Powers.push_back({extra[n].Text.str(), extra[n].Amount});
  }
  if (special) {
    out.Notice("Special Purpose!");
    out.Write("; special purpose: ");
    // Rolled once and kept, so that the line and the record name the same purpose; the power from
    // table 907 is handled alike.
    const std::string_view purpose = Rolled(set, 905);
    out.Write(purpose);
    out.Write(" (");
    const std::string_view power = Rolled(set, 907);
    out.Write(power);
    out.Write(")");
    if (s != nullptr) {
      s->HasPurpose = true;
      s->Purpose = purpose;
      s->PurposePower = power;
    }
  }
  out.Write(")");
  EndLine(out);
}

}  // namespace vellicor
