// Intelligent swords: a magic sword's intelligence, ego, alignment, communication, languages,
// powers and special purpose, rolled on SWORDS.TBL and written as the sword's item line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/sink.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "record/record.h"
#include "tableset/tableset.h"

namespace vellicor {

// One primary ability or extraordinary power of a sword; an amount of 0 is not shown.
struct TSwordPower {
  ShortString<42> Text;
  std::uint8_t Amount = 0;  // the range, or the uses per day
};

// The intelligence roll of a sword, d100: from 76 on the sword is intelligent, and table 901 is
// keyed by the roll.
constexpr int kFirstIntelligentRoll = 76;
constexpr int kLastIntelligentRoll = 100;
// The numbers of table 903: 1 to 10 the primary abilities, 11 two more rolls, 12 an
// extraordinary power in place of the ability.
constexpr int kPrimarySlots = 10;
constexpr int kPrimaryRollsTwice = 11;
constexpr int kPrimaryGivesPower = 12;
// The numbers of table 904: 1 to 14 the extraordinary powers, 15 two more rolls, 16 one more,
// 17 a special purpose and one more.
constexpr int kPowerSlots = 14;
constexpr int kPowerRollsTwice = 15;
constexpr int kPowerRollsAgain = 16;
constexpr int kSpecialPurpose = 17;

// A row of table 902 permits an owner of the alignment: its field holds exactly "1".
bool SwordPermitsOwner(const TRow& row, std::uint8_t owner_alignment);

// Loads SWORDS.TBL from a folder ("." the working directory) into the set.
void LoadSwords(TTableSet& set, const std::string& dir = ".");

// Writes the sword's whole item line: for three swords in four only its text; otherwise its
// intelligence, ego, alignment, communication, languages, abilities, powers and purpose. A
// special purpose also gives the notice "Special Purpose!". The record, when given, is set for
// an intelligent sword.
void WriteSword(const TTableSet& set, std::string_view text, std::uint8_t owner_alignment,
                TTextSink& out, std::optional<TSwordRecord>* record = nullptr);

// Rolls the sword's alignment (1 to 9) until the table permits the owner's alignment.
std::uint8_t RollSwordAlignment(const TTableSet& set, std::uint8_t owner_alignment);

}  // namespace vellicor
