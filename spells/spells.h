// Spell lists: the spell tables of SPELLS.TBL, spell picks and the spell section of a caster.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tables.h"
#include "engine/text.h"
#include "record/record.h"
#include "rules/catalogue.h"

namespace vellicor {

// Caster types: 1 clerical, 2 druidical, 3 magical, 4 illusionist.
enum CasterType : std::uint8_t { kClerical = 1, kDruidical = 2, kMagical = 3, kIllusionist = 4 };

// Index 1..9: "1st", "2nd", "3rd", "4th" ... "9th".
inline constexpr std::array<std::string_view, 10> SpellLevelNames = {
    "", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th"};

// The least wisdom that gives clerical-side spells.
constexpr int kLeastClericalWisdom = 9;

// The most spells of one level that the tables are meant to give: the figures of the rules stay
// within it, although PickSpells takes any number.
constexpr int kMostSpellsOfALevel = 17;

// True for the caster types 1 to 4.
bool IsCasterType(int type);
// True when a caster type has spell lists of the level: levels 1 to 7, and 8 and 9 for
// magical spells.
bool HasSpellList(int type, int level);

// Whether a level row of CLASSES.TBL gives spells on the clerical and on the magical side:
// spells of level 1 above 0.
bool HasClericalSpells(const TRow& level_row);
bool HasMagicalSpells(const TRow& level_row);
// The clerical-side spells of levels 1 to 7 (index 1..7) of a level row, for a wisdom of 9 or
// more with its row of ABILITY.TBL table 103: a level with spells gets the bonus of the
// wisdom, and a wisdom below 17 gives no spells of levels 6 and 7, one below 18 none of level 7.
std::array<std::uint8_t, 8> ClericalSpells(const TRow& level_row, const TRow& bonus_row,
                                           std::int8_t wisdom);
// The first magical spell level that an intelligence cuts off: 5 below 10 ... 9 below 18, 10
// (none) from 18.
int FirstCutLevel(std::int8_t intelligence);
// The magical-side spells of levels 1 to 9 (index 1..9) of a level row, cut by intelligence.
std::array<std::uint8_t, 10> MagicalSpells(const TRow& level_row, std::int8_t intelligence);

// The table of SPELLS.TBL that lists the spells of a caster type and level: 100 x type + level.
std::int16_t SpellTable(std::uint8_t type, std::uint8_t level);

// Loads SPELLS.TBL from a folder ("." the working directory) into the set and counts its
// spells (TTableSet::SpellCounts).
void LoadSpells(TTableSet& set, const std::string& dir = ".");

// Picks `number` spells of a caster type and level at random, in table order (repeats
// allowed), each in its reversed form with chance/6 when it has one.
TNameList RollSpells(const TTableSet& set, std::uint8_t type, std::uint8_t level,
                     std::uint8_t number, std::uint8_t chance);
// The same into a list kept from before, which keeps its room.
void RollSpells(const TTableSet& set, std::uint8_t type, std::uint8_t level, std::uint8_t number,
                std::uint8_t chance, TNameList& names);
// The spells joined by ", ": "A, B, B".
Text SpellsText(const TNameList& names);
// SpellsText of RollSpells.
Text PickSpells(const TTableSet& set, std::uint8_t type, std::uint8_t level, std::uint8_t number,
                std::uint8_t chance);

// Rolls the spells of a character: for each casting class, its clerical side (with the wisdom
// bonus, limits and failure chance) and its magical side (with the intelligence limit); one
// section a side.
TList<TSpellSectionRecord> RollSpellLists(const TTableSet& set, const TClassLevels& classes,
                                          std::int8_t intelligence, std::int8_t wisdom,
                                          std::uint8_t alignment);
// The same into sections kept from before (TList). As the book gives them (book rules),
// paladins and rangers get no wisdom bonus spells, and good priests, druids and paladins take
// the plain form of a spell whose reversal does harm (SPELLS.TBL field 3) where the draw would
// reverse it.
void RollSpellLists(const TTableSet& set, const TClassLevels& classes, std::int8_t intelligence,
                    std::int8_t wisdom, std::uint8_t alignment,
                    TList<TSpellSectionRecord>& sections, bool as_the_book = false);

// Appends the spell lines of the sheet: for each section its heading, a line a spell level and
// an empty line.
void WriteSpellLists(const TList<TSpellSectionRecord>& sections, TSheet& sheet);

}  // namespace vellicor
