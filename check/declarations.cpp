// The declarations of the tables the rules read: which tables, how they are read, what they
// hold, and every field the rules read with its kind and its meaning, by the names of
// tableset/fields.h.
#include <map>

#include "check/parts.h"
#include "rules/bookrules.h"
#include "rules/catalogue.h"
#include "spells/spells.h"
#include "tableset/fields.h"

namespace vellicor::check {

namespace {

using Access = TableAccess;
using Meaning = std::function<std::string(int)>;

// Scores are numbered from 1, so the blank first entry lets ScoreLimits use the score number as
// the index.
constexpr std::array<const char*, 7> kScoreNames = {
    "", "strength", "intelligence", "wisdom", "dexterity", "constitution", "charisma"};

// A field that reads soundly as empty (TFieldDecl::MayBeLeftOut).
constexpr bool kMayBeLeftOut = true;

// Declares one field as a range of length one. The stored function ignores the field number it is
// given, since the meaning is fixed, and owns its copy of the text, so it stays valid after this
// call returns.
TFieldDecl Field(int field, FieldKind kind, std::string meaning, bool left_out = false) {
  return {field, field, kind, [meaning = std::move(meaning)](int) { return meaning; }, left_out};
}
// For numbers that must be present: such a field raises the count that FewestFields returns, while
// one declared with NumberOr0 does not. Choosing between the two therefore decides how short a row
// may be.
TFieldDecl Number(int field, std::string meaning) {
  return Field(field, FieldKind::kNumber, std::move(meaning));
}
// A count, a bonus or a chance, which an empty field gives as a sound 0.
TFieldDecl NumberOr0(int field, std::string meaning) {
  return Field(field, FieldKind::kNumber, std::move(meaning), kMayBeLeftOut);
}
TFieldDecl Text(int field, std::string meaning) {
  return Field(field, FieldKind::kText, std::move(meaning));
}
// Declares the fields first to last, both included, as one entry with one kind. The meaning
// function is called with the real field number, not an offset, so each function passed here has
// to subtract the start of its own range.
TFieldDecl Fields(int first, int last, FieldKind kind, Meaning meaning, bool left_out = false) {
  return {first, last, kind, std::move(meaning), left_out};
}

// "the adjustment of thief skill PP" for the fields from `first` on.
Meaning ThiefSkills(std::string what, int first) {
  // The label index is the distance from `first`, so the first field takes label 0. `first` must
  // be the same field that starts the declared range, otherwise the labels shift or the index
  // leaves the list. Both values are captured by copy because the function outlives this call.
  return [what = std::move(what), first](int n) {
    return what + " " + std::string(ThiefSkillLabels[static_cast<std::size_t>(n - first)]);
  };
}
// "the bonus spells of level 3" for the fields from `first` on (level 1).
Meaning Levels(std::string what, int first) {
  // Counts from 1 where ThiefSkills counts from 0: the field two places after `first` is level 3.
  // The same function serves bonus spells and spells per level, so only the text and the starting
  // field differ.
  return [what = std::move(what), first](int n) { return what + " " + Str(n - first + 1); };
}
// The adjustment, minimum and maximum of each score (tables 111 and 112).
TFieldDecl ScoreLimits() {
  namespace limits = fields::score_limits;
  // One range covers all the scores, so the function has to work out both the score and which of
  // its three values a field holds.
  return Fields(limits::kFirst, limits::kLast, FieldKind::kNumber, [](int n) {
    // Relies on three consecutive fields per score, in the order adjustment, minimum, maximum. The
    // field four places after the first adjustment gives 4 / 3 + 1 = 2, intelligence; it lies one
    // place after that score's own adjustment, so the text is "the minimum of intelligence".
    const int score = (n - limits::Adjustment(1)) / 3 + 1;
    const char* what[] = {"the adjustment", "the minimum", "the maximum"};
    return std::string(what[n - limits::Adjustment(score)]) + " of " +
           kScoreNames[static_cast<std::size_t>(score)];
  });
}

// Each entry gives the file, the table number, how its rows are found, a name for messages and the
// fields the rules read. An empty field list, as for table 102, declares no field at all, so
// FieldCount and FewestFields both give 0 for it. Tables whose number depends on a class or a save
// group are not listed here; CheckStructure builds those from the catalogue.
std::vector<TTableDecl> AbilityTables() {
  namespace f = fields;
  // Tables 100 and 101 are declared with the same two fields, so a change here affects both.
  const TFieldDecl strength[] = {NumberOr0(f::strength::kHit, "the hit adjustment"),
                                 NumberOr0(f::strength::kDamage, "the damage adjustment")};
  return {
      {kAbilityTbl, 100, Access::kKeyed, "exceptional strength", {strength[0], strength[1]}},
      {kAbilityTbl, 101, Access::kKeyed, "strength", {strength[0], strength[1]}},
      {kAbilityTbl, 102, Access::kKeyed, "intelligence", {}},
      {kAbilityTbl,
       103,
       Access::kKeyed,
       "wisdom",
       {NumberOr0(f::wisdom::kMagicalAttack, "the magical attack adjustment"),
        Fields(f::wisdom::BonusSpells(1), f::wisdom::BonusSpells(7), FieldKind::kNumber,
               Levels("the bonus clerical spells of level", f::wisdom::BonusSpells(1)),
               kMayBeLeftOut)}},
      {kAbilityTbl,
       104,
       Access::kKeyed,
       "dexterity",
       {NumberOr0(f::dexterity::kReaction, "the reaction adjustment"),
        NumberOr0(f::dexterity::kArmourClass, "the armour-class adjustment"),
        Fields(f::dexterity::ThiefSkill(0),
               f::dexterity::ThiefSkill(f::dexterity::kThiefSkills - 1), FieldKind::kNumber,
               ThiefSkills("the adjustment of thief skill", f::dexterity::ThiefSkill(0)),
               kMayBeLeftOut)}},
      {kAbilityTbl,
       105,
       Access::kKeyed,
       "constitution",
       {NumberOr0(f::constitution::kHitPoints, "the hit points per die"),
        NumberOr0(f::constitution::kWarriorHitPoints, "the hit points per die of a warrior")}},
      {kAbilityTbl,
       106,
       Access::kKeyed,
       "charisma",
       {NumberOr0(f::charisma::kLoyalty, "the loyalty adjustment"),
        NumberOr0(f::charisma::kReaction, "the reaction adjustment"),
        NumberOr0(f::charisma::kComeliness, "the comeliness adjustment")}},
      {kAbilityTbl,
       107,
       Access::kKeyed,
       "comeliness",
       {Text(f::comeliness::kLooks, "the looks of the appearance"),
        NumberOr0(f::comeliness::kReaction, "the reaction adjustment"),
        Number(f::comeliness::kFascination, "the fascination")}},
      {kAbilityTbl,
       111,
       Access::kKeyed,
       "races",
       {Text(f::race::kName, "the race's name"), NumberOr0(f::race::kArmour, "the armour bonus"),
        Number(f::race::kStrengthPercentCap, "the highest exceptional strength"), ScoreLimits(),
        NumberOr0(f::race::kComeliness, "the comeliness adjustment"),
        Fields(f::race::ThiefSkill(0), f::race::ThiefSkill(f::race::kThiefSkills - 1),
               FieldKind::kNumber,
               ThiefSkills("the adjustment of thief skill", f::race::ThiefSkill(0)),
               kMayBeLeftOut)}},
      {kAbilityTbl,
       112,
       Access::kKeyed,
       "class ability limits and armour",
       {Number(f::class_limits::kLowestArmour, "the lowest armour value"),
        Number(f::class_limits::kHighestArmour, "the highest armour value"),
        Number(f::class_limits::kMostShields, "the most shields"), ScoreLimits()}},
      {kAbilityTbl,
       115,
       Access::kKeyed,
       "classes",
       {Text(f::class_info::kAbbrev, "the class's abbreviation"),
        Number(f::class_info::kSaveGroup, "the save group"),
        Number(f::class_info::kMinLevel, "the lowest level"),
        Number(f::class_info::kMaxLevel, "the highest level"),
        Number(f::class_info::kPriestList, "the caster type of the clerical side"),
        Number(f::class_info::kWizardList, "the caster type of the magical side"),
        Fields(f::class_info::Alignment(1), f::class_info::Alignment(kAlignmentCount),
               FieldKind::kFlag,
               [](int n) {
                 // Alignments are numbered from 1, hence the + 1: the first flag field is
                 // alignment 1.
                 return "the flag of alignment " + Str(n - f::class_info::Alignment(1) + 1);
               }),
        Number(f::class_info::kMagicColumn, "the magic-item column")}},
      {kAbilityTbl,
       116,
       Access::kKeyed,
       "turning undead",
       {Fields(
           1, f::turning::kUndeadKinds, FieldKind::kText,
           [](int n) {
             // The kinds of undead start at field 1 but the labels at index 0. The declared range
             // ends at kUndeadKinds, so the label list needs at least that many entries.
             return "the turning of " + std::string(UndeadLabels[static_cast<std::size_t>(n - 1)]);
           },
           kMayBeLeftOut)}},
      {kAbilityTbl,
       151,
       Access::kRolled,
       "psionic attack modes",
       {Text(f::psionics::kModes, "the attack modes")}},
      {kAbilityTbl,
       152,
       Access::kRolled,
       "psionic defense modes",
       {Text(f::psionics::kModes, "the defense modes")}},
      {kAbilityTbl,
       153,
       Access::kRolled,
       "psionic discipline counts",
       {NumberOr0(f::psionics::kDevotions, "the number of devotions"),
        NumberOr0(f::psionics::kSciences, "the number of sciences")}},
      {kAbilityTbl,
       154,
       Access::kKeyed,
       "psionic devotions",
       {Text(f::psionics::kName, "the devotion's name")}},
      {kAbilityTbl,
       155,
       Access::kKeyed,
       "psionic sciences",
       {Text(f::psionics::kName, "the science's name")}},
  };
}

// The same kind of list for the other files. Entries that close with true set one more member of
// the declaration, which the remaining entries leave at its default; keep that value when copying
// an entry.
std::vector<TTableDecl> OtherTables() {
  namespace f = fields;
  // Shared by tables 905, 907 and 908, which are read for a single text. Table 906 uses the same
  // field but declares it as a number, since it holds a count.
  const TFieldDecl rolled_text = Text(f::sword::kRolledText, "the text");
  // Tables 603 and 604 have the same layout: a name, then one flag for each class. Both entries
  // below copy this list, so a field added here is demanded of both.
  const std::vector<TFieldDecl> weapon = {
      Text(f::gear::kWeaponName, "the weapon's name"),
      Fields(f::gear::Permits(1), f::gear::Permits(kClassCount), FieldKind::kFlag,
             [](int n) { return "the flag of class " + Str(n - f::gear::Permits(1) + 1); })};
  return {
      {kMultiClsTbl,
       501,
       Access::kKeyed,
       "levels of the multi-class combinations",
       {Fields(
           f::combination_levels::Level(14, 0), f::combination_levels::kLast, FieldKind::kNumber,
           [](int n) {
             const int j = n <= f::combination_levels::Level(24, 1)
                               ? 14 + (n - 1) / 2
                               : 25 + (n - f::combination_levels::Level(25, 0)) / 3;
             const int pair = n - f::combination_levels::Level(j, 0);
             return "the level of class " + Str(pair + 1) + " of line " + Str(j) + " of table 503";
           })}},
      {kMultiClsTbl,
       502,
       Access::kKeyed,
       "race level limits",
       {Fields(f::race_limits::Class(1), f::race_limits::Class(kClassCount), FieldKind::kNumber,
               [](int n) {
                 // The range starts at the field of class 1, so the distance from it plus 1 is the
                 // class number.
                 return "the highest level of class " + Str(n - f::race_limits::Class(1) + 1);
               })}},
      {kSwordsTbl,
       901,
       Access::kKeyed,
       "sword intelligence",
       {Number(f::sword::kIntelligence, "the intelligence"),
        Number(f::sword::kPrimaries, "the number of primary abilities"),
        Number(f::sword::kPowers, "the number of extraordinary powers"),
        Number(f::sword::kEgo, "the ego")}},
      {kSwordsTbl,
       902,
       Access::kRolled,
       "sword alignment",
       {Number(f::sword::kAlignment, "the sword's alignment"),
        Fields(f::sword::Owner(1), f::sword::Owner(kAlignmentCount), FieldKind::kFlag,
               [](int n) {
                 // The flags concern the owner's alignment, whereas the first field of the table
                 // is the alignment of the sword itself.
                 return "the flag of an owner of alignment " + Str(n - f::sword::Owner(1) + 1);
               })}},
      {kSwordsTbl,
       903,
       Access::kRolled,
       "sword primary abilities",
       {Number(f::sword::kNumber, "the ability's number"),
        Text(f::sword::kText, "the ability's text"), Number(f::sword::kAmount, "the range")}},
      {kSwordsTbl,
       904,
       Access::kRolled,
       "sword extraordinary powers",
       {Number(f::sword::kNumber, "the power's number"), Text(f::sword::kText, "the power's text"),
        Number(f::sword::kAmount, "the uses per day")}},
      {kSwordsTbl, 905, Access::kRolled, "sword special purposes", {rolled_text}},
      {kSwordsTbl,
       906,
       Access::kRolled,
       "sword language counts",
       {Number(f::sword::kRolledText, "the number of languages")}},
      {kSwordsTbl, 907, Access::kRolled, "sword special-purpose powers", {rolled_text}},
      {kSwordsTbl, 908, Access::kRolled, "sword languages", {rolled_text}},
      {kGearTbl,
       601,
       Access::kKeyed,
       "gear values",
       {Number(f::gear::Value(0), "the armour value"), Number(f::gear::Value(1), "the shields"),
        Number(f::gear::Value(2), "the weapons"), Number(f::gear::Value(3), "the missile value")}},
      {kGearTbl,
       602,
       Access::kKeyed,
       "armour",
       {Text(f::gear::kArmourName, "the armour's name"),
        Text(f::gear::kArmourName + 1, "the armour's second name"),
        Number(f::gear::kMovement, "the movement rate"),
        NumberOr0(f::gear::kOtherMovement, "the movement rate under the second name")}},
      {kGearTbl, 603, Access::kKeyed, "weapons", weapon},
      {kGearTbl, 604, Access::kKeyed, "missile weapons", weapon},
      {kGearTbl,
       611,
       Access::kKeyed,
       "magic-item chances",
       {Fields(
           f::gear::ItemChance(1), f::gear::ItemChance(8), FieldKind::kNumber,
           [](int n) { return "the chance of category " + Str(n - f::gear::ItemChance(1) + 1); },
           kMayBeLeftOut)}},
      {kGearTbl, 701, Access::kRolled, "appearance: build", {Text(f::gear::kWords, "the build")}},
      {kGearTbl, 702, Access::kRolled, "appearance: look", {Text(f::gear::kWords, "the look")}},
      {kGearTbl, 703, Access::kRolled, "appearance: manner", {Text(f::gear::kWords, "the manner")}},
      {kGearTbl, 704, Access::kRolled, "appearance: habit", {Text(f::gear::kWords, "the habit")}},
      {kNamesTbl, 501, Access::kCounted, "names", {}},
      {kAbilityTbl,
       kRacesByTheBook,
       Access::kKeyed,
       "races by the book",
       {Number(f::race_book::kMovement, "the base movement rate"),
        NumberOr0(f::race_book::kUnderFiveFeet, "1 for a race under 5 ft"),
        NumberOr0(f::race_book::kUnder100Pounds, "1 for a race under 100 lb")},
       true},
      {kAbilityTbl,
       kLevelLimitsByAbility,
       Access::kKeyed,
       "level limits by ability",
       {Fields(
           1, 9, FieldKind::kNumber,
           [](int n) {
             // The nine fields are three classes with three score bands each. Dividing n - 1 by 3
             // gives the class and the remainder gives the band: field 5 has 4 / 3 = 1 and 4 % 3 =
             // 1, the highest level of a magic-user at 17.
             static constexpr const char* kClass[] = {"fighter", "magic-user", "illusionist"};
             static constexpr const char* kScore[] = {"18", "17", "16 or less"};
             return std::string("the highest level of a ") + kClass[(n - 1) / 3] + " at " +
                    kScore[(n - 1) % 3];
           },
           kMayBeLeftOut)},
       true},
      {kAbilityTbl,
       kMonkTable,
       Access::kKeyed,
       "monks by level",
       {Number(f::monk::kArmourClass, "the armour class"),
        Number(f::monk::kMovement, "the movement rate"),
        Text(f::monk::kAttacks, "the open-hand attacks"),
        Text(f::monk::kDamage, "the open-hand damage")},
       true},
      {kAbilityTbl,
       kThiefSkillsBook,
       Access::kKeyed,
       "thief skills by the book",
       {Fields(f::thief_book::Ceiling(0), f::thief_book::Ceiling(7), FieldKind::kNumber,
               [](int n) { return "the ceiling of thief skill " + Str(n); }),
        Number(f::thief_book::kLastLevel, "the last level of the thief skills")},
       true},
      {kGearTbl,
       kArmourByName,
       Access::kKeyed,
       "armour by name",
       {Text(f::gear::kArmourKind, "the start of the armour's name"),
        Number(f::gear::kArmourKindMovement, "the movement rate"),
        NumberOr0(f::gear::kThiefMayWear, "1 when a thief may wear it")},
       true},
      {kGearTbl,
       kSmallFolkWeapons,
       Access::kKeyed,
       "weapons too long or too heavy for small folk",
       {Text(f::gear::kBarredWeapon, "the weapon's name"),
        NumberOr0(f::gear::kBarredUnderFiveFeet, "1 when barred under 5 ft"),
        NumberOr0(f::gear::kBarredUnder100Pounds, "1 when barred under 100 lb")},
       true},
  };
}

// The declarations that do not depend on the data under check. They are built on the first call
// and shared by later ones, so the returned reference stays valid while the program runs.
// CheckStructure goes through them in this order, the ABILITY.TBL list first.
const std::vector<TTableDecl>& FixedTables() {
  static const std::vector<TTableDecl> decls = [] {
    std::vector<TTableDecl> all = AbilityTables();
    // The list from OtherTables is a temporary that lives until the loop ends, so its entries can
    // be moved out instead of copied with their functions.
    for (auto& d : OtherTables()) all.push_back(std::move(d));
    return all;
  }();
  return decls;
}

// Built for one save group at a time. The names of all classes in the group go into the
// description, so a message about the table shows whom it affects.
TTableDecl SavesTable(int table, const std::string& names) {
  namespace f = fields::saves;
  static constexpr const char* kSaves[] = {"poison", "petrification", "wands", "breath", "spells"};
  return {kAbilityTbl,
          table,
          Access::kKeyed,
          "saving throws of " + names,
          {Fields(f::Save(0), f::Save(f::kSaves - 1), FieldKind::kNumber, [](int n) {
            // The third save field, for example, has index 2 and reads "the save against wands".
            // The list of names has five entries, and f::kSaves must not exceed that.
            return "the save against " + std::string(kSaves[n - f::Save(0)]);
          })}};
}

// The title, dice, hit die and THAC0 are required. Fixed hit points, spells and thief skills may
// be left out, so a row for a class without spells can stop early. The ranges allow for seven
// levels of clerical spells and nine of magical ones.
TTableDecl LevelsTable(int table, const std::string& name) {
  namespace f = fields::class_level;
  return {kClassesTbl,
          table,
          Access::kKeyed,
          "levels of " + name,
          {Text(f::kTitle, "the level title"), Number(f::kHitDice, "the number of hit dice"),
           Number(f::kHitDie, "the hit die"), NumberOr0(f::kFixedHitPoints, "the fixed hit points"),
           Number(f::kThac0, "the attack value THAC0"),
           Fields(f::ClericalSpells(1), f::ClericalSpells(7), FieldKind::kNumber,
                  Levels("the clerical spells of level", f::ClericalSpells(1)), kMayBeLeftOut),
           Fields(f::MagicalSpells(1), f::MagicalSpells(9), FieldKind::kNumber,
                  Levels("the magical spells of level", f::MagicalSpells(1)), kMayBeLeftOut),
           Fields(f::ThiefSkill(0), f::ThiefSkill(f::kThiefSkills - 1), FieldKind::kNumber,
                  ThiefSkills("the base of thief skill", f::ThiefSkill(0)), kMayBeLeftOut)}};
}

}  // namespace

// The highest field number any entry covers, not the number of entries, so one range counts for
// its whole length and the order of the entries does not matter. Without entries it is 0, as for
// the spell lists.
int TTableDecl::FieldCount() const {
  int count = 0;
  for (const auto& f : Fields) count = std::max(count, f.Last);
  return count;
}

// A row must reach the last required field, even when optional ones come before it: with an
// optional field 4 and a required field 6, the result is 6. When every field may be left out it is
// 0.
int TTableDecl::FewestFields() const {
  int count = 0;
  for (const auto& f : Fields) {
    if (!f.MayBeLeftOut) count = std::max(count, f.Last);
  }
  return count;
}

// The first range that holds n answers, so ranges should not overlap. The meaning functions are
// called only with fields inside their own range, which keeps their label indexes within bounds. A
// field the rules do not read gives an empty text.
std::string TTableDecl::MeaningOf(int n) const {
  for (const auto& f : Fields) {
    if (n >= f.First && n <= f.Last) return f.Meaning(n);
  }
  return {};
}

// Checks the fixed tables first, then those that depend on the classes: saving throws, levels and
// spell lists. CheckDeclaredTable is given only the context and the declaration, so the keys of a
// table must be in the context before its call. For the fixed tables that has to happen before
// this function runs; for saves and levels it is done below.
void CheckStructure(TContext& ctx, const TCatalogue& cat, TDemands& d) {
  for (const auto& decl : FixedTables()) CheckDeclaredTable(ctx, decl);

  // Saving throws: table 120 + the save group of every class, keyed by the levels of its
  // classes.
  std::map<int, std::vector<int>> groups;
  for (int c = 1; c <= kClassCount; ++c) {
    // A class without a row has no save group that could be trusted, so it is left out. The map
    // puts the groups in ascending order, and the classes within one in order of number.
    if (cat.Classes[c].Known) groups[cat.Infos[c].SaveGroup].push_back(c);
  }
  for (const auto& [group, members] : groups) {
    TKeySet& keys = ctx.Keys(kAbilityTbl, 120 + group);
    for (const int c : members) {
      // Classes that share a group share one table, so their levels are merged. A level already
      // present keeps its first reason: if classes 1 and 2 are in one group and both ask for level
      // 5, the reason of class 1 is kept.
      for (const auto& [level, why] : d.LevelKeys[c]) keys.try_emplace(level, why);
    }
    std::string names;
    for (const int c : members) names += (names.empty() ? "" : ", ") + cat.ClassName(c);
    CheckDeclaredTable(ctx, SavesTable(120 + group, names));
  }
  // The levels of every class.
  for (int c = 1; c <= kClassCount; ++c) {
    // Each class has a table of its own, so its keys replace the whole set instead of being
    // merged. The Known flag is not tested: a class without a row still has its level table
    // checked, described as "class N".
    ctx.Keys(kClassesTbl, 300 + c) = d.LevelKeys[c];
    CheckDeclaredTable(ctx, LevelsTable(300 + c, cat.ClassName(c)));
  }
  // The spell lists.
  for (std::uint8_t type = kClerical; type <= kIllusionist; ++type) {
    for (std::uint8_t spell_level = 1; spell_level <= 9; ++spell_level) {
      // Nine is the highest spell level of any type; the pairs of type and level that have no list
      // are skipped, so no table is demanded for them.
      if (!HasSpellList(type, spell_level)) continue;
      // Spell lists are counted and declare no fields, so neither keys nor field meanings have to
      // be prepared for them.
      CheckDeclaredTable(ctx,
                         {kSpellsTbl,
                          SpellTable(type, spell_level),
                          Access::kCounted,
                          std::string(kCasterNames[type]) + " spells of level " + Str(spell_level),
                          {}});
    }
  }
}

}  // namespace vellicor::check
