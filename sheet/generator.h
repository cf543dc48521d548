// The generation driver: one whole character, rolled and written as its block of lines.
#pragma once

#include <cstdint>

#include "document/sink.h"
#include "record/record.h"
#include "rules/abilities.h"
#include "rules/catalogue.h"
#include "rules/choicecache.h"
#include "rules/hitpoints.h"
#include "sheet/equipment.h"
#include "tableset/tableset.h"

namespace vellicor {

// The values of one character during one generation.
struct TCharacter {
  std::uint8_t Race = 0;
  TClassLevels Classes;
  TAbilities Abilities;
  std::uint8_t Alignment = 0;
  TEquipment Equip;
};

// What a front asks of the character's sex.
enum class TSexChoice : std::uint8_t {
  kNone,  // as the tables give: no sex, a name from the one list of NAMES.TBL table 501
  kFemale,
  kMale,
  // Female or male at even odds, from a second generator seeded from the random source's state
  // before the character (the record's seed): it draws nothing from the source, and the sex
  // drawn, given as kFemale or kMale with that seed, rolls the same character.
  kRandom,
};

// What a front may ask of the roll beyond the race and the classes. The defaults roll exactly
// as the tables alone say; each choice changes only the draws it names.
struct TRollOptions {
  // The alignment is drawn among these (RollAlignment): a front checks first that the classes
  // allow one of them.
  TAlignments Alignments = kAnyAlignment;
  // The rules rolled under; a front checks a set for book rules first (CheckBookTables).
  TRules Rules = TRules::kClassic;
  // With a sex, the sheet says it, the name comes from the race's lists for it (sheet/names.h),
  // and no appearance word barred for the race or the sex is drawn. A front checks first that
  // the set has the lists (NameListsMissingText).
  TSexChoice Sex = TSexChoice::kNone;
  // What the choice alone decides, kept from the characters before when a caller that rolls
  // many keeps a cache; none: worked out for this character. The record is the same.
  TChoiceCache* Cache = nullptr;
};

// Rolls one character of the race with the classes and levels given, as data: every figure
// and the lines of its block (record/render.h writes them), drawn in the order the block
// shows them; writes nothing. Its Choices are left to the caller. Race numbers outside 1 to
// 18 and a first class outside 1 to 14 are refused with std::invalid_argument.
TCharacterRecord RollCharacter(const TTableSet& set, std::uint8_t race, TClassLevels classes,
                               const TRollOptions& options = {});
// The same into a record kept from the character before, which is set whole (its Choices
// emptied): a front that rolls one character after another keeps the room its strings and
// vectors grew instead of allocating them again. After an exception the record holds no
// character.
void RollCharacter(const TTableSet& set, std::uint8_t race, TClassLevels classes,
                   TCharacterRecord& into, const TRollOptions& options = {});

// RollCharacter, then the block appended to the document in one write (WriteRtfBlock), then
// a notice kSpecialPurposeNotice for each sword with a special purpose; returns the record. A
// table-data error leaves nothing of the character behind.
TCharacterRecord GenerateCharacter(const TTableSet& set, std::uint8_t race, TClassLevels classes,
                                   TTextSink& out);

}  // namespace vellicor
