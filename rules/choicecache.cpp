/*
 * Works out what follows from a race, classes, levels and book switches, and keeps it for later
 * characters of the same choice. Find packs the choice into one 64-bit key, probes a hash table of
 * slots for it, and builds a TChoiceFigures when none is kept. The constructor does the work that
 * needs no score; SavesAt and ThiefSkillsAt finish the rest from its stored class parts as scores
 * come up.
 */
#include "rules/choicecache.h"

#include "engine/errors.h"
#include "rules/hitpoints.h"
#include "rules/levels.h"

namespace vellicor {

TChoiceFigures::TChoiceFigures(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                               const TBookRules& book)
    : race_(race), by_full_steps_(book.RacialSavesByFullSteps) {
  // The records come first: AddLevelTitles looks up by their class and level, and both texts are
  // built from them.
  DescribeClasses(set, classes, Classes);
  AddLevelTitles(set, Classes);
  ClassLevel = ClassLevelText(Classes);
  LevelTitles = LevelTitlesText(Classes);
  Thac0 = BestThac0(set, classes);
  HitDice = HitDiceOf(set, classes);
  Gear = GearLimitsOf(set, race, classes, book);
  class_saves_ = ClassSavingThrows(set, classes);
  TurningUndead(set, classes, Turning);
  TurningLine = TurningUndeadText(Turning);
  thief_skills_ = ClassThiefSkills(set, classes, book.ThiefSkillsHeldToTheBook);
  AddRaceToThiefSkills(set, race, thief_skills_);
  HasScoreRules = WorkOutScoreRules(set, race, classes, ScoreRules);
}

const TSavesLine& TChoiceFigures::SavesAt(std::int8_t con) {
  // A new entry's slot takes the list's size after the append, so the first constitution met gets
  // 1 and reads saves_[0]. A later call with a new score may move the list, so the returned
  // reference should not be held across calls.
  std::uint16_t& slot = saves_slots_[SlotOf(con)];
  if (slot == 0) {
    TSavesLine& at = saves_.emplace_back();
    at.Saves = AddRacialSaves(class_saves_, race_, con, by_full_steps_);
    at.Line = SavingThrowsText(at.Saves).view();
    slot = static_cast<std::uint16_t>(saves_.size());
  }
  return saves_[slot - 1u];
}

const TThiefSkillsLine& TChoiceFigures::ThiefSkillsAt(const TTableSet& set, std::int8_t dex) {
  std::uint16_t& slot = thief_slots_[SlotOf(dex)];
  if (slot == 0) {
    // Works on a copy, since the stored sums serve every dexterity. The table is read before the
    // list grows, so a table-data error leaves no entry behind.
    TThiefSkillSums sums = thief_skills_;
    AddDexterityToThiefSkills(set, dex, sums);
    TThiefSkillsLine& at = thief_.emplace_back();
    ListThiefSkills(sums, at.Skills);
    at.Line = ThiefSkillsText(at.Skills).view();
    slot = static_cast<std::uint16_t>(thief_.size());
  }
  return thief_[slot - 1u];
}

namespace {

// Every field the figures read, in one number: the race (5 bits), each class (4) and level
// (8), and the three book switches.
std::uint64_t KeyOf(std::uint8_t race, const TClassLevels& classes, const TBookRules& book) {
  // Class i starts at bit 5 + 12 * i and its level at 9 + 12 * i: bits 5, 17 and 29, and 9, 21 and
  // 33. The last level ends at bit 40, just below the switches. A race above 31 would run into the
  // first class's bits.
  std::uint64_t key = race;
  for (int i = 0; i < 3; ++i) {
    key |= static_cast<std::uint64_t>(classes[i].ClassNo & 0xF) << (5 + 12 * i);
    key |= static_cast<std::uint64_t>(classes[i].Level) << (9 + 12 * i);
  }
  key |= static_cast<std::uint64_t>(book.ThiefSkillsHeldToTheBook) << 41;
  key |= static_cast<std::uint64_t>(book.RacialSavesByFullSteps) << 42;
  key |= static_cast<std::uint64_t>(book.ThievesKeepToTheirArmour) << 43;
  return key;
}

// The first slot to look in: the key's top bits after a multiplicative hash.
std::size_t Home(std::uint64_t key) {
  static_assert(TChoiceCache::kMostChoices == 512);
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 54);  // 10 bits, 1024 slots
}

}  // namespace

void TChoiceCache::Clear() {
  slots_.assign(kSlots, {});
  figures_.clear();
}

TChoiceFigures* TChoiceCache::Find(const TTableSet& set, std::uint8_t race,
                                   const TClassLevels& classes, const TBookRules& book) {
  const std::uint64_t ability = set.AbilityFile.LoadSerial();
  const std::uint64_t levels = set.ClassesFile.LoadSerial();
  if (ability == 0 || levels == 0) return nullptr;
  if (ability != ability_load_ || levels != classes_load_ || slots_.empty()) {
    Clear();
    ability_load_ = ability;
    classes_load_ = levels;
  }
  const std::uint64_t key = KeyOf(race, classes, book);
  std::size_t at = Home(key);
  // At most 512 of the 1024 slots are taken, so the walk meets an empty one and ends; the mask
  // wraps it past the last slot.
  for (;; at = (at + 1) & (kSlots - 1)) {
    const TSlot& slot = slots_[at];
    if (slot.Index == 0) break;
    if (slot.Key == key) return figures_[slot.Index - 1].get();
  }
  std::unique_ptr<TChoiceFigures> figures;
  try {
    figures = std::make_unique<TChoiceFigures>(set, race, classes, book);
  } catch (const TableDataError&) {
    return nullptr;
  }
  // The new figures are still held outside the list, so emptying it does not destroy them. The
  // probed position belonged to the old contents, hence the fresh start at the key's home slot.
  if (figures_.size() == kMostChoices) {
    Clear();
    at = Home(key);
  }
  figures_.push_back(std::move(figures));
  slots_[at] = {key, static_cast<std::uint32_t>(figures_.size())};
  return figures_.back().get();
}

}  // namespace vellicor
