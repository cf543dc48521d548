#include "sheet/generator.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/dice.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "record/render.h"
#include "rules/bookrules.h"
#include "rules/hitpoints.h"
#include "rules/levels.h"
#include "rules/saves.h"
#include "sheet/appearance.h"
#include "sheet/names.h"
#include "spells/psionics.h"
#include "spells/spells.h"
#include "swords/swords.h"

namespace vellicor {

namespace {

void CheckArguments(std::uint8_t race, const TClassLevels& classes) {
  if (race < 1 || race > kRaceCount) {
    throw std::invalid_argument("race " + std::to_string(race) + " is not a race number (1 to " +
                                std::to_string(kRaceCount) + ")");
  }
  for (int i = 0; i < ClassCount(classes); ++i) {
    if (classes[i].ClassNo < 1 || classes[i].ClassNo > kClassCount) {
      throw std::invalid_argument("class " + std::to_string(classes[i].ClassNo) +
                                  " is not a class number (1 to " + std::to_string(kClassCount) +
                                  ")");
    }
  }
}

// The sex of kRandom: one step of a SplitMix64 generator seeded from the source's state.
TSex PickSex(std::uint32_t state) {
  std::uint64_t z = state + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return (z & 1) == 0 ? TSex::kFemale : TSex::kMale;
}

TSex SexOf(TSexChoice choice, std::uint32_t state) {
  switch (choice) {
    case TSexChoice::kFemale:
      return TSex::kFemale;
    case TSexChoice::kMale:
      return TSex::kMale;
    case TSexChoice::kRandom:
      return PickSex(state);
    case TSexChoice::kNone:
      break;
  }
  return TSex::kNone;
}

bool SameLevels(const TClassLevels& a, const TClassLevels& b) {
  for (int i = 0; i < 3; ++i) {
    if (a[i].ClassNo != b[i].ClassNo || a[i].Level != b[i].Level) return false;
  }
  return true;
}

// Sets a list from one kept elsewhere, keeping the room of its elements.
template <typename T>
void CopyInto(TList<T>& to, const TList<T>& from) {
  to.clear();
  for (const T& item : from) to.Next() = item;
}

// Writes `text` at p; returns its end.
template <std::size_t N>
char* Put(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}
// A figure of 8 bits; p has room for four bytes.
char* Put(char* p, std::int8_t value) { return PutByteText(p, value); }
char* Put(char* p, std::uint8_t value) { return PutByteText(p, value); }
// The hit points: up to 5 characters ("65535").
char* Put(char* p, std::uint16_t value) { return std::to_chars(p, p + 5, value).ptr; }

// The figures after the classes on the name line: "; AC 4(5) type 4, MV 9\", THACO 16, hp 52".
// Written in one piece into room for the most they can take.
void WriteFigures(const TCharacterRecord& r, TSheet& sheet) {
  // The labels, five figures of 8 bits and the hit points.
  constexpr std::size_t kMost = 4 + 1 + 7 + 5 + 9 + 5 + 5 * 4 + 5;
  char* const to = sheet.Room(kMost);
  char* p = Put(to, "; AC");
  p = Put(p, r.ArmourClass);
  p = Put(p, "(");
  p = Put(p, r.ArmourClassNoShield);
  p = Put(p, ") type ");
  p = Put(p, r.ArmourType);
  p = Put(p, ", MV ");
  p = Put(p, r.Movement);
  p = Put(p, "\", THACO ");
  p = Put(p, r.Thac0);
  p = Put(p, ", hp ");
  p = Put(p, r.HitPoints);
  sheet.Extend(static_cast<std::size_t>(p - to));
}

// Writes `text` at p; returns its end.
[[gnu::always_inline]] inline char* Put(char* p, std::string_view text) {
  CopyBytes(p, text.data(), text.size());
  return p + text.size();
}

// The line of the alignment, the sex, the race and the level titles (as the figures of the
// choice keep them, or as LevelTitlesText gives them), in one piece.
void WriteAlignmentLine(const TCharacterRecord& r, std::string_view titles, TSheet& sheet) {
  const std::string_view sex = SexText(r.Sex);
  const std::size_t size = r.Alignment.Name.size() + 1 + (sex.empty() ? 0 : sex.size() + 1) +
                           r.Race.Name.size() + 1 + titles.size() + 1;
  sheet.AddLine(TRunStyle::kPlain, false, false, {});
  char* const to = sheet.Room(size);
  char* p = Put(to, r.Alignment.Name);
  *p++ = ' ';
  if (!sex.empty()) {
    p = Put(p, sex);
    *p++ = ' ';
  }
  p = Put(p, r.Race.Name);
  *p++ = ' ';
  p = Put(p, titles);
  *p = '.';
  sheet.Extend(size);
}

// Rolls what the block shows beyond the values of the character, in the order the block shows
// it, and sets the record's fields and lines. With the figures of the choice (f) their lines
// are copied rather than worked out.
// The character is used up: the items' scrolls move into the record.
void RollBlock(const TTableSet& set, TCharacter& c, const TBookRules& book, TChoiceFigures* f,
               TCharacterRecord& r) {
  TEquipment& e = c.Equip;
  const TAbilities& a = c.Abilities;
  using enum TRunStyle;
  TSheet& sheet = r.Sheet;
  sheet.Clear();
  sheet.SetKnownAscii(set.Ascii);
  // Room for a block that the allocator serves from its per-thread cache (TMemorySink).
  sheet.Reserve(1000, 32);

  // With a sex, the name's draws take the place of the one draw from table 501.
  SetText(r.Name, r.Sex == TSex::kNone ? DrawName(set) : DrawName(set, c.Race, r.Sex));
  if (f != nullptr) {
    CopyInto(r.Classes, f->Classes);
  } else {
    DescribeClasses(set, c.Classes, r.Classes);
  }
  r.ArmourClass = e.ArmourClass;
  r.ArmourClassNoShield = e.ArmourClassNoShield;
  r.ArmourType = e.ArmourType;
  r.Movement = e.Movement;
  r.Thac0 = f != nullptr ? f->Thac0 : BestThac0(set, c.Classes);
  r.HitPoints =
      f != nullptr ? RollHitPoints(set, f->HitDice, a.Con) : RollHitPoints(set, c.Classes, a.Con);
  // The name in bold after the tab, then the italic stretch that the saves line ends.
  sheet.AddLine(kPlain, false, true, {});
  sheet.AddRun(kBold, true, false, r.Name);
  sheet.AddRun(kPlain, true, false);
  sheet.AddRun(kItalic, true, false, " (");
  if (f != nullptr) {
    sheet.Append(f->ClassLevel.view());
  } else {
    WriteClassLevel(r.Classes, sheet);
  }
  WriteFigures(r, sheet);

  DescribeAbilities(set, a, r.Abilities);
  sheet.AddLine(kItalic, false, false, {});
  WriteAbilityLine(r.Abilities, sheet);

  sheet.AddLine(kItalic, false, false, {});
  if (f != nullptr) {
    const TSavesLine& saves = f->SavesAt(a.Con);
    r.Saves = saves.Saves;
    sheet.Append(saves.Line);
  } else {
    r.Saves = SavingThrows(set, c.Race, c.Classes, a.Con, book.RacialSavesByFullSteps);
    WriteSavingThrows(r.Saves, sheet);
  }
  sheet.Append(")");
  sheet.AddRun(kPlain, true, false);

  r.Alignment.Number = c.Alignment;
  SetText(r.Alignment.Name, AlignmentNames[c.Alignment]);
  r.Race.Number = c.Race;
  SetText(r.Race.Name, set.RaceNames[c.Race].view());
  if (f != nullptr) {
    WriteAlignmentLine(r, f->LevelTitles.view(), sheet);
  } else {
    AddLevelTitles(set, r.Classes);
    WriteAlignmentLine(r, LevelTitlesText(r.Classes).view(), sheet);
  }

  sheet.AddLine(kPlain, false, false, {});
  WriteAppearance(set, a.Cms, c.Race, r.Sex, sheet);
  SetText(r.Appearance, sheet.TextOf(sheet.Runs().back()));

  if (!r.Equipment.empty()) {
    sheet.AddLine(kPlain, false, false, "Equipment: ");
    WriteEquipment(r.Equipment, sheet);
    sheet.Append('.');
  }

  // The items in italics, each after a tab: the armour, the shield, then the rest in order.
  TList<TItemRecord>& items = r.Items;
  items.clear();
  bool first = true;
  auto item_line = [&](int k, TItemPlace place, bool sword) {
    TMagicItem& item = e.Items[k];
    TItemRecord& record = items.Next();
    record.Name = item.Name.view();
    record.Category = item.Category;
    record.Place = place;
    record.Cursed = item.Cursed;
    record.Charges = item.Charges;
    if (item.Scroll) {
      record.Scroll = std::move(*item.Scroll);
    } else {
      record.Scroll.CasterType = 0;
      record.Scroll.Levels.clear();
    }
    sheet.AddLine(kItalic, first, true, {});
    first = false;
    if (sword) {
      record.Sword = RollSword(set, item.Name, c.Alignment, book.SwordsSpeakEachTongueOnce);
      WriteSword(item.Name, record.Sword, sheet);
    } else {
      record.Sword.reset();
      sheet.Append(item.Name);
    }
  };
  if (e.ArmourItem > 0) item_line(e.ArmourItem, TItemPlace::kArmour, false);
  if (e.ShieldItem > 0) item_line(e.ShieldItem, TItemPlace::kShield, false);
  for (int k = 1; k <= e.ItemCount; ++k) {
    if (k == e.ArmourItem || k == e.ShieldItem) continue;
    item_line(k, TItemPlace::kCarried, e.FirstSword <= k && k <= e.LastSword);
  }
  sheet.AddLine(kPlain, true, false, {});

  r.Psionics = RollPsionics(set, c.Race, c.Classes, a);
  if (r.Psionics) WritePsionics(*r.Psionics, sheet);
  const TThiefSkillsLine* thief = f != nullptr ? &f->ThiefSkillsAt(set, a.Dex) : nullptr;
  if (thief != nullptr) {
    CopyInto(r.ThiefSkills, thief->Skills);
  } else {
    ThiefSkills(set, c.Race, c.Classes, a.Dex, r.ThiefSkills, book.ThiefSkillsHeldToTheBook);
  }
  r.ThiefSkillsOnlyOutOf.clear();
  if (book.ThievesKeepToTheirArmour && !r.ThiefSkills.empty())
    r.ThiefSkillsOnlyOutOf = ThiefSkillsOnlyOutOf(set, c.Classes, e);
  // The kept line names no armour.
  if (thief != nullptr && r.ThiefSkillsOnlyOutOf.empty()) {
    if (!thief->Line.empty()) sheet.AddLine(kPlain, false, false, thief->Line);
  } else {
    WriteThiefSkills(r.ThiefSkills, r.ThiefSkillsOnlyOutOf, sheet);
  }
  if (book.MonksByTheMonkTable) {
    if (const Text t = OpenHandText(set, c.Classes); !t.empty())
      sheet.AddLine(kPlain, false, false, t);
  }
  if (f != nullptr) {
    CopyInto(r.Turning, f->Turning);
    if (!f->TurningLine.empty()) sheet.AddLine(kPlain, false, false, f->TurningLine.view());
  } else {
    TurningUndead(set, c.Classes, r.Turning);
    WriteTurningUndead(r.Turning, sheet);
  }
  RollSpellLists(set, c.Classes, a.Int, a.Wis, c.Alignment, r.Spells, book.SpellsAsTheBookGives);
  WriteSpellLists(r.Spells, sheet);
  // The block's last line ends in the sheet's own bytes, so that it goes out in one write as
  // it stands.
  sheet.Close();
}

}  // namespace

void RollCharacter(const TTableSet& set, std::uint8_t race, TClassLevels classes,
                   TCharacterRecord& into, const TRollOptions& options) {
  CheckArguments(race, classes);
  const TBookRules book = BookRulesOf(options.Rules);
  const std::uint32_t seed = RandSeed;
  TCharacter c;
  c.Race = race;
  c.Classes = classes;
  // The figures of the choice as asked for, for the scores; found again below if book rules
  // hold the levels to the scores (a second Find leaves the first figures invalid).
  TChoiceFigures* figures =
      options.Cache != nullptr ? options.Cache->Find(set, c.Race, c.Classes, book) : nullptr;
  if (figures != nullptr && figures->HasScoreRules) {
    RollAbilities(set, figures->ScoreRules, c.Abilities);
  } else {
    RollAbilities(set, c.Race, c.Classes, c.Abilities);
  }
  if (book.LevelLimitsByAbility) {
    const TClassLevels asked = c.Classes;
    HoldLevelsToAbilities(set, c.Race, c.Abilities, c.Classes);
    if (options.Cache != nullptr && !SameLevels(c.Classes, asked))
      figures = options.Cache->Find(set, c.Race, c.Classes, book);
  }
  c.Alignment = RollAlignment(set, c.Classes, options.Alignments);
  if (figures != nullptr) {
    RollGearValues(set, c.Classes, figures->Gear, c.Equip.Gear);
  } else {
    RollGearValues(set, c.Race, c.Classes, c.Equip.Gear, book);
  }
  RollCarriedItems(set, c.Classes, c.Equip, book, c.Race,
                   figures != nullptr ? &CarriedItemFigures(set, c.Classes, *figures) : nullptr);
  ComputeArmourClass(set, c.Classes, c.Abilities.Dex, c.Equip);
  into.Choices = {};
  into.Seed = seed;
  into.Rules = options.Rules;
  into.Sex = SexOf(options.Sex, seed);
  ChooseEquipment(set, c.Classes, c.Equip, into.Equipment, c.Race, book);
  if (book.MoveByRaceAndArmour) MoveByRaceAndArmour(set, c.Race, c.Equip);
  if (book.MonksByTheMonkTable) MonkByTheMonkTable(set, c.Classes, c.Equip);
  RollBlock(set, c, book, figures, into);
}

TCharacterRecord RollCharacter(const TTableSet& set, std::uint8_t race, TClassLevels classes,
                               const TRollOptions& options) {
  TCharacterRecord record;
  RollCharacter(set, race, classes, record, options);
  return record;
}

TCharacterRecord GenerateCharacter(const TTableSet& set, std::uint8_t race, TClassLevels classes,
                                   TTextSink& out) {
  TCharacterRecord record = RollCharacter(set, race, classes);
  WriteRtfBlock(record, out);
  for (const auto& item : record.Items) {
    if (item.Sword && item.Sword->HasPurpose) out.Notice(kSpecialPurposeNotice);
  }
  return record;
}

}  // namespace vellicor
