// stand-in: RollCharacter on top of GenerateCharacter, keeping the block in the record
#include "sheet/generator.h"  // stand-in

namespace vellicor {  // stand-in

TCharacterRecord RollCharacter(const TTableSet& set, std::uint8_t race,  // stand-in
                               TClassLevels classes) {                   // stand-in
  TCharacterRecord record;                                               // stand-in
  TMemorySink block;                                                     // stand-in
  GenerateCharacter(set, race, classes, block, &record);                 // stand-in
  record.RtfBlock = block.Bytes();                                       // stand-in
  return record;                                                         // stand-in
}  // stand-in

}  // namespace vellicor
