// Intelligent swords: a magic sword's intelligence, ego, alignment, communication, languages,
// powers and special purpose, rolled on SWORDS.TBL and written as the sword's item line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
// Reads what the alignment rolls of table 902 reach in the set's SWORDS.TBL as loaded
// (LoadSwords does).
void WorkOutSwordFigures(TTableSet& set);

// Rolls what a sword with the text is: for three swords in four nothing (after the one
// intelligence roll); otherwise its intelligence, ego, alignment, communication, languages,
// abilities, powers and special purpose. Speaking each tongue once (book rules), a language
// drawn a second time is drawn again.
std::optional<TSwordRecord> RollSword(const TTableSet& set, std::string_view text,
                                      std::uint8_t owner_alignment, bool each_tongue_once = false);

// Appends the sword's item line, after its tab, to the last run of the sheet: the text, and for
// an intelligent sword what it is in parentheses. Not cut: the line may run past 255
// characters.
void WriteSword(std::string_view text, const std::optional<TSwordRecord>& sword, TSheet& sheet);

// Rolls the sword's alignment (1 to 9) until the table permits the owner's alignment.
std::uint8_t RollSwordAlignment(const TTableSet& set, std::uint8_t owner_alignment);

}  // namespace vellicor
