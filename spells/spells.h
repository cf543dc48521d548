// Spell lists: the spell tables of SPELLS.TBL, spell picks and the spell section of a caster.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/tables.h"
#include "engine/text.h"
#include "rules/catalogue.h"
#include "document/sink.h"

namespace vellicor {

// Caster types: 1 clerical, 2 druidical, 3 magical, 4 illusionist.
enum CasterType : std::uint8_t { kClerical = 1, kDruidical = 2, kMagical = 3, kIllusionist = 4 };

// Index 1..9: "1st", "2nd", "3rd", "4th" ... "9th".
inline constexpr std::array<std::string_view, 10> SpellLevelNames = {
    "", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th"};

// Loads SPELLS.TBL from a folder ("." the working directory) into the set and counts its
// spells (TTableSet::SpellCounts).
void LoadSpells(TTableSet& set, const std::string& dir = ".");

// Picks `number` spells of a caster type and level at random, lists them in table order
// (repeats allowed), each in its reversed form with chance/6 when it has one: "A, B, B".
Text PickSpells(const TTableSet& set, std::uint8_t type, std::uint8_t level, std::uint8_t number,
                std::uint8_t chance);

// Writes the spell section of a character: for each casting class, its clerical side (with the
// wisdom bonus, limits and failure chance) and its magical side (with the intelligence limit).
void WriteSpellLists(const TTableSet& set, const TClassLevels& classes, std::int8_t intelligence,
                     std::int8_t wisdom, std::uint8_t alignment, TTextSink& out);

}  // namespace vellicor
