#include "swords/swords.h"

#include <array>

#include "document/rtf.h"
#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "rules/catalogue.h"

namespace vellicor {

namespace {

constexpr int kPrimarySlots = 10;
constexpr int kExtraSlots = 14;
constexpr int kMaxAlignmentRolls = 1000;
// Ability and power rolls for one sword before tables 903 and 904 are taken to never end.
constexpr int kMaxPowerRolls = 10000;

std::string_view Rolled(const TTableSet& set, std::int16_t table) {
  return RollRow(set.SwordsFile, table).Field(1);
}

[[noreturn]] void BadNumber(const TTableSet& set, int table, int number, int highest) {
  throw TableDataError(set.SwordsFile.Name(), 0, table,
                       "a row gives the number " + std::to_string(number) +
                           ", which is not 1 to " + std::to_string(highest));
}

}  // namespace

void LoadSwords(TTableSet& set, const std::string& dir) { LoadSetFile(set, kSwordsTbl, dir); }

std::uint8_t RollSwordAlignment(const TTableSet& set, std::uint8_t owner) {
  for (int roll = 0; roll < kMaxAlignmentRolls; ++roll) {
    const TRow row = RollRow(set.SwordsFile, 902);
    if (row.Field(owner + 2) != "1") continue;
    const std::uint8_t alignment = LowByte(row.Int(2));
    if (alignment == 0) continue;
    if (alignment > kAlignmentCount) BadNumber(set, 902, alignment, kAlignmentCount);
    return alignment;
  }
  throw TableDataError(set.SwordsFile.Name(), 0, 902,
                       "no row permits an owner of alignment " + std::to_string(owner) + " in " +
                           std::to_string(kMaxAlignmentRolls) + " rolls");
}

void WriteSword(const TTableSet& set, std::string_view text, std::uint8_t owner, TTextSink& out) {
  const int r = Random(100) + 1;
  if (r < 76) {
    out.Write(RtfTab);
    out.Write(text);
    EndLine(out);
    return;
  }

  const TRow row = LookupRow(set.SwordsFile, 901, static_cast<std::int16_t>(r));
  const std::uint8_t intelligence = LowByte(row.Int(1));
  std::uint8_t primaries = LowByte(row.Int(2));
  std::uint8_t extras = LowByte(row.Int(3));
  std::uint8_t ego = LowByte(row.Int(6));

  const std::uint8_t alignment = RollSwordAlignment(set, owner);
  for (char d = '1'; d <= '5'; ++d) {
    if (text.find(d) != std::string_view::npos) ego = LowByte(ego + (d - '0'));
  }

  bool special = false;
  std::array<TSwordPower, kPrimarySlots + 1> primary{};
  std::array<TSwordPower, kExtraSlots + 1> extra{};
  for (int rolls = 0; primaries > 0 || extras > 0; ++rolls) {
    if (rolls > kMaxPowerRolls) {
      throw TableDataError(set.SwordsFile.Name(), 0, 903,
                           "the rolls of tables 903 and 904 never come to an end (too many "
                           "\"roll again\" rows)");
    }
    if (primaries > 0) {
      const TRow p = RollRow(set.SwordsFile, 903);
      const std::int16_t n = p.Int(1);
      const std::int16_t v = p.Int(3);
      --primaries;
      if (n == 11) {
        primaries = LowByte(primaries + 2);
      } else if (n == 12) {
        extras = LowByte(extras + 1);
      } else if (n >= 1 && n <= kPrimarySlots) {
        primary[n].Text = p.Field(2);
        primary[n].Amount = LowByte(primary[n].Amount + v);
        ego = LowByte(ego + 1);
      } else {
        BadNumber(set, 903, n, 12);
      }
    }
    if (extras > 0) {
      const TRow e = RollRow(set.SwordsFile, 904);
      const std::int16_t n = e.Int(1);
      const std::int16_t v = e.Int(3);
      --extras;
      if (n == 15) {
        extras = LowByte(extras + 2);
      } else if (n == 16) {
        extras = LowByte(extras + 1);
      } else if (n == 17) {
        extras = LowByte(extras + 1);
        special = true;
        ego = LowByte(ego + 5);
      } else if (n >= 1 && n <= kExtraSlots) {
        extra[n].Text = e.Field(2);
        extra[n].Amount = LowByte(extra[n].Amount + v);
        ego = LowByte(ego + 2);
      } else {
        BadNumber(set, 904, n, 17);
      }
    }
  }

  std::uint8_t languages = 0;
  if (r >= 90) {
    languages = LowByte(TextToInt(Rolled(set, 906)));
    ego = LowByte(ego + (languages + 2) / 2);
  }

  const auto& alignment_name = AlignmentNames[alignment];
  out.Write(RtfTab);
  out.Write(text);
  out.Write(" (Int ");
  out.Write(ByteToText(intelligence));
  out.Write(", Ego ");
  out.Write(ByteToText(ego));
  out.Write(", ");
  out.Write(alignment_name);
  if (r <= 83) {
    out.Write(", semi-empathic");
  } else if (r <= 89) {
    out.Write(", empathic");
  } else if (r >= 100) {
    out.Write(", telepathic, reads languages/maps/magic");
  } else if (r >= 98) {
    out.Write(", reads languages/maps");
  }
  if (languages > 0) {
    out.Write(", speaks ");
    out.Write(alignment_name);
    out.Write("/ ");
    for (int i = 0; i < languages; ++i) {
      if (i > 0) out.Write("/ ");
      out.Write(Rolled(set, 908));
    }
  }
  for (int n = 1; n <= kPrimarySlots; ++n) {
    if (primary[n].Amount == 0) continue;
    out.Write(", ");
    out.Write(primary[n].Text);
    out.Write(" (range ");
    out.Write(ByteToText(primary[n].Amount));
    out.Write("\")");
  }
  for (int n = 1; n <= kExtraSlots; ++n) {
    if (extra[n].Amount == 0) continue;
    out.Write(", ");
    out.Write(extra[n].Text);
    out.Write(" (");
    out.Write(ByteToText(extra[n].Amount));
    out.Write(extra[n].Amount == 1 ? " use/day)" : " uses/day)");
  }
  if (special) {
    out.Notice("Special Purpose!");
    out.Write("; special purpose: ");
    out.Write(Rolled(set, 905));
    out.Write(" (");
    out.Write(Rolled(set, 907));
    out.Write(")");
  }
  out.Write(")");
  EndLine(out);
}

}  // namespace vellicor
