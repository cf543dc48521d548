// The generation driver: one whole character, rolled and written as its block of lines.
#pragma once

#include <cstdint>

#include "document/sink.h"
#include "record/record.h"
#include "rules/abilities.h"
#include "rules/catalogue.h"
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

// Rolls one character of the race with the classes and levels given, and appends its block to
// the document. The block is built whole first: a table-data error leaves nothing of it
// behind. Race numbers outside 1 to 18 and a first class outside 1 to 14 are refused with
// std::invalid_argument.
//
// With a record, the character also comes out as data: the record is replaced by the values
// of the block, filled as the block is written, and keeps only its Choices, which are the
// caller's to set.
void GenerateCharacter(const TTableSet& set, std::uint8_t race, TClassLevels classes,
                       TTextSink& out, TCharacterRecord* record = nullptr);

// stand-in: one character rolled into its record, which record/render.h renders
TCharacterRecord RollCharacter(const TTableSet& set, std::uint8_t race,  // stand-in
                               TClassLevels classes);                    // stand-in

}  // namespace vellicor
