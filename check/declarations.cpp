// The declarations of the tables the rules read: which tables, how they are read, what they
// hold and which of their fields are numbers or "yes" flags, by the names of tableset/fields.h.
#include <map>

#include "check/parts.h"
#include "spells/spells.h"
#include "tableset/fields.h"

namespace vellicor::check {

namespace {

using Access = TableAccess;
constexpr FieldKind kNumber = FieldKind::kNumber;
constexpr FieldKind kFlag = FieldKind::kFlag;

// One field of one kind.
TFieldDecl One(int field, FieldKind kind = kNumber) { return {field, field, kind}; }

const std::vector<TTableDecl>& FixedTables() {
  namespace f = fields;
  namespace limits = f::score_limits;
  static const std::vector<TTableDecl> decls = {
      {kAbilityTbl,
       100,
       Access::kKeyed,
       "exceptional strength",
       {{f::strength::kHit, f::strength::kDamage, kNumber}}},
      {kAbilityTbl,
       101,
       Access::kKeyed,
       "strength",
       {{f::strength::kHit, f::strength::kDamage, kNumber}}},
      {kAbilityTbl, 102, Access::kKeyed, "intelligence", {}},
      {kAbilityTbl,
       103,
       Access::kKeyed,
       "wisdom",
       {One(f::wisdom::kMagicalAttack),
        {f::wisdom::BonusSpells(1), f::wisdom::BonusSpells(7), kNumber}}},
      {kAbilityTbl,
       104,
       Access::kKeyed,
       "dexterity",
       {{f::dexterity::kReaction, f::dexterity::ThiefSkill(f::dexterity::kThiefSkills - 1),
         kNumber}}},
      {kAbilityTbl,
       105,
       Access::kKeyed,
       "constitution",
       {{f::constitution::kHitPoints, f::constitution::kWarriorHitPoints, kNumber}}},
      {kAbilityTbl,
       106,
       Access::kKeyed,
       "charisma",
       {{f::charisma::kLoyalty, f::charisma::kComeliness, kNumber}}},
      {kAbilityTbl,
       107,
       Access::kKeyed,
       "comeliness",
       {{f::comeliness::kReaction, f::comeliness::kFascination, kNumber}}},
      {kAbilityTbl,
       111,
       Access::kKeyed,
       "races",
       {One(f::race::kArmour),
        {f::race::kStrengthPercentCap, f::race::kComeliness, kNumber},  // and the score limits
        {f::race::ThiefSkill(0), f::race::ThiefSkill(f::race::kThiefSkills - 1), kNumber}}},
      {kAbilityTbl,
       112,
       Access::kKeyed,
       "class ability limits and armour",
       {{f::class_limits::kLowestArmour, f::class_limits::kMostShields, kNumber},
        {limits::kFirst, limits::kLast, kNumber}}},
      {kAbilityTbl,
       115,
       Access::kKeyed,
       "classes",
       {{f::class_info::kSaveGroup, f::class_info::kWizardList, kNumber},
        {f::class_info::Alignment(1), f::class_info::Alignment(kAlignmentCount), kFlag},
        One(f::class_info::kMagicColumn)}},
      {kAbilityTbl, 116, Access::kKeyed, "turning undead", {}},
      {kAbilityTbl, 151, Access::kRolled, "psionic attack modes", {}},
      {kAbilityTbl, 152, Access::kRolled, "psionic defense modes", {}},
      {kAbilityTbl,
       153,
       Access::kRolled,
       "psionic discipline counts",
       {{f::psionics::kDevotions, f::psionics::kSciences, kNumber}}},
      {kAbilityTbl, 154, Access::kKeyed, "psionic devotions", {}},
      {kAbilityTbl, 155, Access::kKeyed, "psionic sciences", {}},
      {kMultiClsTbl,
       501,
       Access::kKeyed,
       "levels of the multi-class combinations",
       {{f::combination_levels::Level(14, 0), f::combination_levels::kLast, kNumber}}},
      {kMultiClsTbl,
       502,
       Access::kKeyed,
       "race level limits",
       {{f::race_limits::Class(1), f::race_limits::Class(kClassCount), kNumber}}},
      {kSwordsTbl,
       901,
       Access::kKeyed,
       "sword intelligence",
       {{f::sword::kIntelligence, f::sword::kPowers, kNumber}, One(f::sword::kEgo)}},
      {kSwordsTbl,
       902,
       Access::kRolled,
       "sword alignment",
       {One(f::sword::kAlignment), {f::sword::Owner(1), f::sword::Owner(kAlignmentCount), kFlag}}},
      {kSwordsTbl,
       903,
       Access::kRolled,
       "sword primary abilities",
       {One(f::sword::kNumber), One(f::sword::kAmount)}},
      {kSwordsTbl,
       904,
       Access::kRolled,
       "sword extraordinary powers",
       {One(f::sword::kNumber), One(f::sword::kAmount)}},
      {kSwordsTbl, 905, Access::kRolled, "sword special purposes", {}},
      {kSwordsTbl, 906, Access::kRolled, "sword language counts", {One(f::sword::kRolledText)}},
      {kSwordsTbl, 907, Access::kRolled, "sword special-purpose powers", {}},
      {kSwordsTbl, 908, Access::kRolled, "sword languages", {}},
      {kGearTbl,
       601,
       Access::kKeyed,
       "gear values",
       {{f::gear::Value(0), f::gear::Value(f::gear::kValues - 1), kNumber}}},
      {kGearTbl, 602, Access::kKeyed, "armour", {One(f::gear::kMovement)}},
      {kGearTbl,
       603,
       Access::kKeyed,
       "weapons",
       {{f::gear::Permits(1), f::gear::Permits(kClassCount), kFlag}}},
      {kGearTbl,
       604,
       Access::kKeyed,
       "missile weapons",
       {{f::gear::Permits(1), f::gear::Permits(kClassCount), kFlag}}},
      {kGearTbl,
       611,
       Access::kKeyed,
       "magic-item chances",
       {{f::gear::ItemChance(1), f::gear::ItemChance(8), kNumber}}},
      {kGearTbl, 701, Access::kRolled, "appearance: build", {}},
      {kGearTbl, 702, Access::kRolled, "appearance: look", {}},
      {kGearTbl, 703, Access::kRolled, "appearance: manner", {}},
      {kGearTbl, 704, Access::kRolled, "appearance: habit", {}},
      {kNamesTbl, 501, Access::kCounted, "names", {}},
  };
  return decls;
}

}  // namespace

void CheckStructure(TContext& ctx, const TCatalogue& cat, TDemands& d) {
  for (const auto& decl : FixedTables()) CheckDeclaredTable(ctx, decl);

  // Saving throws: table 120 + the save group of every class, keyed by the levels of its
  // classes.
  std::map<int, std::vector<int>> groups;
  for (int c = 1; c <= kClassCount; ++c) {
    if (cat.Classes[c].Known) groups[cat.Infos[c].SaveGroup].push_back(c);
  }
  for (const auto& [group, members] : groups) {
    TKeySet& keys = ctx.Keys(kAbilityTbl, 120 + group);
    for (const int c : members) {
      for (const auto& [level, why] : d.LevelKeys[c]) keys.try_emplace(level, why);
    }
    std::string names;
    for (const int c : members) names += (names.empty() ? "" : ", ") + cat.ClassName(c);
    CheckDeclaredTable(ctx, {kAbilityTbl,
                             120 + group,
                             Access::kKeyed,
                             "saving throws of " + names,
                             {{fields::saves::Save(0), fields::saves::Save(4), kNumber}}});
  }
  // The levels of every class.
  namespace level = fields::class_level;
  for (int c = 1; c <= kClassCount; ++c) {
    ctx.Keys(kClassesTbl, 300 + c) = d.LevelKeys[c];
    CheckDeclaredTable(
        ctx, {kClassesTbl,
              300 + c,
              Access::kKeyed,
              "levels of " + cat.ClassName(c),
              {{level::kHitDice, level::MagicalSpells(9), kNumber},
               {level::ThiefSkill(0), level::ThiefSkill(level::kThiefSkills - 1), kNumber}}});
  }
  // The spell lists.
  for (std::uint8_t type = kClerical; type <= kIllusionist; ++type) {
    for (std::uint8_t spell_level = 1; spell_level <= 9; ++spell_level) {
      if (!HasSpellList(type, spell_level)) continue;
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
