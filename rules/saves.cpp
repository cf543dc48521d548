/*
 * Works out three parts of a character block from table rows and puts each into words: saving
 * throws, turning undead and thief skills. Figures are gathered first, into a record or list, from
 * the rows of the character's classes, with race and ability adjustments where they apply. One
 * template per sentence then writes them either into a Text or into a sheet, so both forms read
 * the same. Functions that take the table set chain these steps for callers that keep nothing in
 * between. Nothing is remembered between calls; a list or set of sums kept for reuse belongs to
 * the caller.
 */
#include "rules/saves.h"

#include <algorithm>

#include "engine/numbers.h"
#include "rules/bookrules.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

// These are positions in TSavesRecord, filled in the order of fields::saves::Save(k), so the order
// here must match that of the table columns.
enum Save { kPoison, kPetrification, kWands, kBreath, kSpells };

// A lower save is better, so a bonus is subtracted; a negative amount makes the save worse.
void Lower(std::int8_t& save, int by) { save = Wrap8(save - by); }

}  // namespace

TSavesRecord ClassSavingThrows(const TTableSet& set, const TClassLevels& classes) {
  // 20 is the worst result: a class figure counts only when it is below it.
  TSavesRecord saves = {20, 20, 20, 20, 20};
  for (int i = 0; i < ClassCount(classes); ++i) {
    const auto& info = ClassInfoOf(set.ClassInfos, classes[i].ClassNo);
    const TRow row = LookupRow(set.AbilityFile, static_cast<std::int16_t>(120 + info.SaveGroup),
                               classes[i].Level);
    for (int k = 0; k < fields::saves::kSaves; ++k) {
      const std::int8_t v = LowSignedByte(row.Int(fields::saves::Save(k)));
      // Each save is chosen on its own: with poison 13 and wands 11 from one class, 10 and 14 from
      // another, the result is poison 10 and wands 11.
      if (v < saves[k]) saves[k] = v;
    }
  }

  // Only the first class gives a bonus, and it comes after the best figures are chosen, so it also
  // improves a save that another class supplied. The result may fall below 2 here; AddRacialSaves
  // sets the floor.
  if (classes[0].ClassNo == kPaladin) {
    for (auto& s : saves) Lower(s, 2);
  } else if (classes[0].ClassNo == kBarbarian) {
    Lower(saves[kPoison], 4);
    Lower(saves[kPetrification], 3);
    Lower(saves[kWands], 2);
    Lower(saves[kBreath], 2);
    // Whole division: nothing below level 4, 1 point at levels 4 to 7, 2 at level 8.
    Lower(saves[kSpells], classes[0].Level / 4);
  }
  return saves;
}

TSavesRecord AddRacialSaves(TSavesRecord saves, std::uint8_t race, std::int8_t con,
                            bool by_full_steps) {
  // Doubling both sides keeps this in whole numbers. Constitution 16 gives 32 / 7 = 4 here and 35
  // / 7 = 5 below, since 16 / 3.5 is about 4.57.
  const int truncated = 2 * con / 7;      // con / 3.5, the fraction dropped
  const int rounded = (2 * con + 3) / 7;  // con / 3.5, to the nearest whole number
  switch (race) {
    case 1:
    case 2:
    case 3:
    case 13:
    case 14:
    case 15:
      Lower(saves[kPoison], truncated);
      Lower(saves[kWands], truncated);
      // The one save where by_full_steps matters: at constitution 16 the bonus is 4 with it and 5
      // without.
      Lower(saves[kSpells], by_full_steps ? truncated : rounded);
      break;
    case 11:
      Lower(saves[kWands], truncated);
      Lower(saves[kSpells], truncated);
      break;
    case 4:
    case 18:
      Lower(saves[kPetrification], 2);
      Lower(saves[kWands], 2);
      Lower(saves[kSpells], 2);
      break;
    case 10:
      for (auto& s : saves) Lower(s, 3);
      // Takes back one of the 3 points just given, so poison improves by 2 in all.
      Lower(saves[kPoison], -1);
      break;
    default:
      break;
  }
  // The floor comes after the class and race bonuses and also covers races without any, so saves
  // from ClassSavingThrows must pass through here before they are shown.
  for (auto& s : saves) {
    if (s < 2) s = 2;
  }
  return saves;
}

TSavesRecord SavingThrows(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                          std::int8_t con, bool by_full_steps) {
  return AddRacialSaves(ClassSavingThrows(set, classes), race, con, by_full_steps);
}

namespace {

// Each line into a Text or straight into a sheet (TSheetText), cut alike.
template <typename Out>
void AppendSavingThrows(const TSavesRecord& saves, Out& out) {
  TGathered<Out> t(out);
  t.Put(std::string_view("Poison "));
  t.PutScore(saves[kPoison]);
  t.Put(std::string_view(", Petrification "));
  t.PutScore(saves[kPetrification]);
  t.Put(std::string_view(", Wands "));
  t.PutScore(saves[kWands]);
  t.Put(std::string_view(", Breath "));
  t.PutScore(saves[kBreath]);
  t.Put(std::string_view(", Spells "));
  t.PutScore(saves[kSpells]);
}

// Built in place: the list cut at 255 after the heading is the heading and list cut there.
template <typename Out>
void AppendTurningUndead(const TList<TTurningRecord>& turning, Out& t) {
  t += std::string_view("Turning Undead: ");
  for (const auto& kind : turning) {
    t += kind.Undead;
    t += ' ';
    t += std::string_view(kind.Result);
    t += std::string_view(", ");
  }
  // Removes the ", " after the last kind. An empty list would lose the ": " of the heading
  // instead, so callers return before this when nothing is listed.
  t.drop_back(2);
  t += '.';
}

template <typename Out>
void AppendThiefSkills(const TList<TThiefSkillRecord>& skills, std::string_view only_out_of,
                       Out& t) {
  t += std::string_view("Thief Skills");
  if (!only_out_of.empty()) {
    t += std::string_view(" (only out of ");
    t += only_out_of;
    t += ')';
  }
  t += std::string_view(": ");
  for (const auto& skill : skills) {
    t += skill.Skill;
    t += ' ';
    AppendNumber(t, skill.Percent);
    t += std::string_view("%, ");
  }
  // As with turning, this needs at least one skill in the list.
  t.drop_back(2);
  t += '.';
}

}  // namespace

Text SavingThrowsText(const TSavesRecord& saves) {
  Text t;
  AppendSavingThrows(saves, t);
  return t;
}

// Adds no line of its own, unlike the turning and thief-skill writers; the caller must have the
// run in place that the saves belong to.
void WriteSavingThrows(const TSavesRecord& saves, TSheet& sheet) {
  TSheetText t(sheet);
  AppendSavingThrows(saves, t);
}

Text SavingThrowsText(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                      std::int8_t con) {
  // Leaves by_full_steps at false, so the racial bonus against spells is the rounded one.
  return SavingThrowsText(SavingThrows(set, race, classes, con));
}

int TurningLevel(const TClassLevels& classes) {
  int turning = 0;
  // A paladin counts only as the first class: level 3 turns at 1, while levels 1 and 2 leave 0.
  if (classes[0].ClassNo == kPaladin && classes[0].Level > 2) turning = classes[0].Level - 2;
  for (int i = 0; i < ClassCount(classes); ++i) {
    // A cleric's level counts from any position and replaces the paladin's figure; the two are not
    // added.
    if (classes[i].ClassNo == kCleric) turning = classes[i].Level;
  }
  return turning;
}

TList<TTurningRecord> TurningUndead(const TTableSet& set, const TClassLevels& classes) {
  TList<TTurningRecord> listed;
  TurningUndead(set, classes, listed);
  return listed;
}

void TurningUndead(const TTableSet& set, const TClassLevels& classes,
                   TList<TTurningRecord>& listed) {
  // Cleared before the level is tested, so a character that does not turn leaves no kinds from an
  // earlier one.
  listed.clear();
  if (const int turning = TurningLevel(classes); turning != 0) {
    const TRow row = LookupRow(set.AbilityFile, 116, static_cast<std::int16_t>(turning));
    for (int k = 1; k <= fields::turning::kUndeadKinds; ++k) {
      const std::string_view entry = row.Field(k);
      // An empty field means this kind is not listed at this level. The rest keep the table's
      // order, with fields counted from 1 and labels from 0.
      if (entry.empty()) continue;
      TTurningRecord& kind = listed.Next();
      kind.Undead = UndeadLabels[k - 1];
      kind.Result = entry;
    }
  }
}

Text TurningUndeadText(const TList<TTurningRecord>& turning) {
  // A row that lists no kind of undead gives no line at all.
  if (turning.empty()) return {};
  Text t;
  AppendTurningUndead(turning, t);
  return t;
}

void WriteTurningUndead(const TList<TTurningRecord>& turning, TSheet& sheet) {
  if (turning.empty()) return;
  // The line must exist before TSheetText is made, as the text goes into the sheet's last run.
  // Testing for an empty list first avoids a blank line.
  sheet.AddLine(TRunStyle::kPlain, false, false, {});
  TSheetText t(sheet);
  AppendTurningUndead(turning, t);
}

Text TurningUndeadText(const TTableSet& set, const TClassLevels& classes) {
  return TurningUndeadText(TurningUndead(set, classes));
}

TList<TThiefSkillRecord> ThiefSkills(const TTableSet& set, std::uint8_t race,
                                     const TClassLevels& classes, std::int8_t dex) {
  TList<TThiefSkillRecord> listed;
  ThiefSkills(set, race, classes, dex, listed);
  return listed;
}

TThiefSkillSums ClassThiefSkills(const TTableSet& set, const TClassLevels& classes,
                                 bool held_to_the_book) {
  TThiefSkillSums sums;
  // Low enough that adjustments cannot lift a missing skill above 0: -1000 + 15 + 10 is still -985
  // + 10 = -975, which ListThiefSkills drops.
  sums.Skills.fill(-1000);
  TRow book;
  // Without the book's limit, levels up to 255 are looked up as they stand.
  std::int16_t last_level = 255;
  if (held_to_the_book) {
    book = LookupRow(set.AbilityFile, kThiefSkillsBook, 1);
    last_level = book.Int(fields::thief_book::kLastLevel);
    sums.Held = true;
    for (int k = 0; k < 8; ++k) sums.Ceilings[k] = book.Int(fields::thief_book::Ceiling(k));
  }
  for (int i = 0; i < ClassCount(classes); ++i) {
    const auto& pair = classes[i];
    // With a last level of 17, a level 20 class reads its row for level 17.
    const TRow row = LookupRow(set.ClassesFile, static_cast<std::int16_t>(300 + pair.ClassNo),
                               std::min<std::int16_t>(pair.Level, last_level));
    for (int k = 0; k < fields::class_level::kThiefSkills; ++k) {
      const int field = fields::class_level::ThiefSkill(k);
      // An empty field leaves the -1000 in place, while a written 0 counts as a figure that later
      // adjustments can raise. Classes do not add up: the best figure for each skill stands.
      if (!row.Field(field).empty() && row.Int(field) > sums.Skills[k])
        sums.Skills[k] = row.Int(field);
    }
  }
  return sums;
}

void AddDexterityToThiefSkills(const TTableSet& set, std::int8_t dex, TThiefSkillSums& sums) {
  const TRow dex_row = LookupRow(set.AbilityFile, 104, dex);
  for (int k = 0; k < fields::dexterity::kThiefSkills; ++k) {
    // Added without asking whether a class has the skill; the -1000 start keeps missing ones out
    // of the list.
    sums.Skills[k] = Wrap16(sums.Skills[k] + dex_row.Int(fields::dexterity::ThiefSkill(k)));
  }
}

void AddRaceToThiefSkills(const TTableSet& set, std::uint8_t race, TThiefSkillSums& sums) {
  const TRow race_row = LookupRow(set.AbilityFile, 111, race);
  for (int k = 0; k < fields::race::kThiefSkills; ++k) {
    sums.Skills[k] = Wrap16(sums.Skills[k] + race_row.Int(fields::race::ThiefSkill(k)));
  }
}

void ListThiefSkills(const TThiefSkillSums& sums, TList<TThiefSkillRecord>& listed) {
  listed.clear();
  for (int k = 0; k < 8; ++k) {
    // The ceiling is applied to the finished sum: 90 + 15 under a ceiling of 99 gives 99. Held
    // travels with the sums, so kept sums need no separate flag.
    const std::int16_t percent =
        sums.Held ? std::min(sums.Skills[k], sums.Ceilings[k]) : sums.Skills[k];
    if (percent <= 0) continue;
    TThiefSkillRecord& skill = listed.Next();
    skill.Skill = ThiefSkillLabels[k];
    skill.Percent = percent;
  }
}

void ThiefSkills(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                 std::int8_t dex, TList<TThiefSkillRecord>& listed, bool held_to_the_book) {
  // The class figures must come first, since the adjustments change these sums in place, and the
  // listing last. A caller that keeps sums for several characters should adjust a copy.
  TThiefSkillSums sums = ClassThiefSkills(set, classes, held_to_the_book);
  AddDexterityToThiefSkills(set, dex, sums);
  AddRaceToThiefSkills(set, race, sums);
  ListThiefSkills(sums, listed);
}

Text ThiefSkillsText(const TList<TThiefSkillRecord>& skills, std::string_view only_out_of) {
  if (skills.empty()) return {};
  Text t;
  AppendThiefSkills(skills, only_out_of, t);
  return t;
}

void WriteThiefSkills(const TList<TThiefSkillRecord>& skills, std::string_view only_out_of,
                      TSheet& sheet) {
  if (skills.empty()) return;
  sheet.AddLine(TRunStyle::kPlain, false, false, {});
  TSheetText t(sheet);
  AppendThiefSkills(skills, only_out_of, t);
}

Text ThiefSkillsText(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                     std::int8_t dex) {
  // Uses the defaults: no level limit or ceilings from the book, and no armour named in the
  // heading.
  return ThiefSkillsText(ThiefSkills(set, race, classes, dex));
}

}  // namespace vellicor
