// The fields of the tables that the rules read, named once: the rules read them by these names
// and the checker declares and checks them by the same names.
//
// A field of a row counts from the text after the row's threshold (field 1 is the row's third
// TAB-separated piece), as TRow::Field counts; a field of a line of table 503 counts from the
// start of the line, as TFields counts.
#pragma once

namespace vellicor::fields {

// ABILITY.TBL tables 100 (exceptional strength) and 101 (strength), keyed by the score.
namespace strength {
constexpr int kHit = 1;
constexpr int kDamage = 2;
}  // namespace strength

// ABILITY.TBL table 103, keyed by wisdom.
namespace wisdom {
constexpr int kMagicalAttack = 1;
// The bonus clerical spells of spell level 1 to 7: fields 3 to 9.
constexpr int BonusSpells(int level) { return level + 2; }
}  // namespace wisdom

// ABILITY.TBL table 104, keyed by dexterity.
namespace dexterity {
constexpr int kReaction = 1;
constexpr int kArmourClass = 2;  // the improvement of armour class
// The adjustments of the thief skills 0 to 4 (PP, OL, F/RT, MS, HS): fields 3 to 7.
constexpr int ThiefSkill(int skill) { return skill + 3; }
constexpr int kThiefSkills = 5;
}  // namespace dexterity

// ABILITY.TBL table 105, keyed by constitution: hit points per hit die.
namespace constitution {
constexpr int kHitPoints = 1;
constexpr int kWarriorHitPoints = 2;  // of a character with a warrior class
}  // namespace constitution

// ABILITY.TBL table 106, keyed by charisma.
namespace charisma {
constexpr int kLoyalty = 2;
constexpr int kReaction = 3;
constexpr int kComeliness = 4;  // the adjustment of Cms
}  // namespace charisma

// ABILITY.TBL table 107, keyed by Cms.
namespace comeliness {
constexpr int kLooks = 1;  // the words of the appearance sentence
constexpr int kReaction = 2;
constexpr int kFascination = 3;
}  // namespace comeliness

// ABILITY.TBL tables 111 (races) and 112 (class ability limits): the adjustment, minimum and
// maximum of score 1 (strength) to 6 (charisma) sit in the same fields of both.
namespace score_limits {
constexpr int kScores = 6;
constexpr int Adjustment(int score) { return 3 * score + 4; }  // 7, 10 ... 22
constexpr int Minimum(int score) { return 3 * score + 5; }     // 8, 11 ... 23
constexpr int Maximum(int score) { return 3 * score + 6; }     // 9, 12 ... 24
constexpr int kFirst = Adjustment(1);
constexpr int kLast = Maximum(kScores);
}  // namespace score_limits

// ABILITY.TBL table 111, keyed by race.
namespace race {
constexpr int kName = 1;
constexpr int kArmour = 2;              // added to the mundane armour value
constexpr int kStrengthPercentCap = 6;  // the highest exceptional strength
constexpr int kComeliness = 25;         // the adjustment of Cms
// The adjustments of the thief skills 0 to 7 (PP ... RL): fields 28 to 35.
constexpr int ThiefSkill(int skill) { return skill + 28; }
constexpr int kThiefSkills = 8;
}  // namespace race

// ABILITY.TBL table 112, keyed by class.
namespace class_limits {
constexpr int kLowestArmour = 3;
constexpr int kHighestArmour = 4;
constexpr int kMostShields = 5;
}  // namespace class_limits

// ABILITY.TBL table 113, keyed by race: the race by the book (book rules).
namespace race_book {
constexpr int kMovement = 1;        // the base movement rate in inches
constexpr int kUnderFiveFeet = 2;   // 1: the race stands under 5 ft
constexpr int kUnder100Pounds = 3;  // 1: the race weighs under 100 lb
}  // namespace race_book

// ABILITY.TBL table 114, keyed by race (book rules): the highest level of a fighter by its
// strength, a magic-user by its intelligence and an illusionist by the lower of intelligence
// and dexterity, each at a score of 18, 17, and 16 or less; empty: no such limit.
namespace ability_limits {
constexpr int kFighter = 1;      // fields 1 to 3
constexpr int kMagicUser = 4;    // fields 4 to 6
constexpr int kIllusionist = 7;  // fields 7 to 9
// The field of the class's first field for a score.
constexpr int AtScore(int first, int score) {
  return first + (score >= 18 ? 0 : score == 17 ? 1 : 2);
}
}  // namespace ability_limits

// ABILITY.TBL table 117, keyed by monk level (book rules).
namespace monk {
constexpr int kArmourClass = 1;
constexpr int kMovement = 2;
constexpr int kAttacks = 3;  // open-hand attacks a round, as the book writes them ("5/4")
constexpr int kDamage = 4;   // open-hand damage ("2-7")
}  // namespace monk

// ABILITY.TBL table 118, its row 1 (book rules): the ceilings of the thief skills 0 to 7
// (fields 1 to 8), and the last level the class tables' thief skills are read at.
namespace thief_book {
constexpr int Ceiling(int skill) { return skill + 1; }
constexpr int kLastLevel = 9;
}  // namespace thief_book

// ABILITY.TBL table 115, keyed by class.
namespace class_info {
constexpr int kName = 1;
constexpr int kAbbrev = 2;
constexpr int kSaveGroup = 3;
constexpr int kMinLevel = 4;
constexpr int kMaxLevel = 5;
constexpr int kPriestList = 6;
constexpr int kWizardList = 7;
// Alignment 1 to 9 allowed: fields 8 to 16.
constexpr int Alignment(int alignment) { return alignment + 7; }
constexpr int kMagicColumn = 17;
}  // namespace class_info

// ABILITY.TBL table 116, keyed by turning level: one field for each kind of undead.
namespace turning {
constexpr int kUndeadKinds = 13;  // fields 1 to 13
}  // namespace turning

// ABILITY.TBL tables 121 to 124, keyed by level: the saves against poison, petrification,
// wands, breath and spells.
namespace saves {
constexpr int kSaves = 5;
constexpr int Save(int save) { return save + 1; }  // save 0 to 4: fields 1 to 5
}  // namespace saves

// ABILITY.TBL tables 151 to 155.
namespace psionics {
constexpr int kModes = 1;      // tables 151 and 152
constexpr int kDevotions = 1;  // table 153
constexpr int kSciences = 2;   // table 153
constexpr int kName = 1;       // tables 154 and 155
}  // namespace psionics

// CLASSES.TBL table 300 + class, keyed by level.
namespace class_level {
constexpr int kTitle = 1;
constexpr int kHitDice = 3;
constexpr int kHitDie = 4;  // the sides of the die
constexpr int kFixedHitPoints = 5;
constexpr int kThac0 = 6;
// The clerical-side spells of spell level 1 to 7: fields 7 to 13.
constexpr int ClericalSpells(int level) { return level + 6; }
// The magical-side spells of spell level 1 to 9: fields 14 to 22.
constexpr int MagicalSpells(int level) { return level + 13; }
// The base of thief skill 0 to 7: fields 23 to 30.
constexpr int ThiefSkill(int skill) { return skill + 23; }
constexpr int kThiefSkills = 8;
}  // namespace class_level

// MULTICLS.TBL table 501, keyed by level position: the levels of the combinations of lines 14
// to 27 of table 503.
namespace combination_levels {
constexpr int kLast = 29;
// The level of pair (0, 1 or 2) of line 14 to 27: two fields for each two-class line from
// field 1 on, three for each three-class line from field 21 on.
constexpr int Level(int line, int pair) {
  return line <= 24 ? 2 * (line - 14) + 1 + pair : 3 * (line - 25) + 21 + pair;
}
}  // namespace combination_levels

// MULTICLS.TBL table 502, keyed by race: the highest level of each class.
namespace race_limits {
constexpr int Class(int class_no) { return class_no + 1; }  // fields 2 to 15
}  // namespace race_limits

// MULTICLS.TBL table 503, line by line (fields from the start of the line).
namespace combination {
// The class of pair 0, 1 or 2: fields 1 to 3.
constexpr int Class(int pair) { return pair + 1; }
constexpr int kName = 4;
// The race 1 to 18 may take the line: fields 5 to 22.
constexpr int Race(int race) { return race + 4; }
}  // namespace combination

// SWORDS.TBL.
namespace sword {
// Table 901, keyed by the intelligence roll.
constexpr int kIntelligence = 1;
constexpr int kPrimaries = 2;
constexpr int kPowers = 3;
constexpr int kEgo = 6;
// Table 902, rolled.
constexpr int kAlignment = 2;
// The owner's alignment 1 to 9 is permitted: fields 3 to 11.
constexpr int Owner(int alignment) { return alignment + 2; }
// Tables 903 and 904, rolled.
constexpr int kNumber = 1;
constexpr int kText = 2;
constexpr int kAmount = 3;
// Tables 905 to 908, rolled: the text (906: the number of languages).
constexpr int kRolledText = 1;
}  // namespace sword

// GEAR.TBL.
namespace gear {
// Table 601, keyed by effective level: the armour, shields, weapons and missile values.
constexpr int kValues = 4;
constexpr int Value(int value) { return value + 1; }  // value 0 to 3: fields 1 to 4
// Table 602, keyed by armour value.
constexpr int kArmourName = 1;  // and 2: two names for one value
constexpr int kMovement = 3;
// The movement rate under the second name, where it differs; empty: field 3 for both.
constexpr int kOtherMovement = 4;
// Tables 603 and 604, keyed by the draw.
constexpr int kWeaponName = 1;
// The class 1 to 14 may use the weapon: fields 2 to 15.
constexpr int Permits(int class_no) { return class_no + 1; }
// Table 605, keyed 1 up (book rules): armour by the start of its name, case ignored.
constexpr int kArmourKind = 1;
constexpr int kArmourKindMovement = 2;
constexpr int kThiefMayWear = 3;  // 1: a thief may wear it
// Table 606, keyed 1 up (book rules): weapons barred to small folk, by name.
constexpr int kBarredWeapon = 1;
constexpr int kBarredUnderFiveFeet = 2;
constexpr int kBarredUnder100Pounds = 3;
// Table 611, keyed by class: the chance of magic-item category 1 to 8, fields 2 to 9.
constexpr int ItemChance(int category) { return category + 1; }
// Tables 701 to 704, rolled.
constexpr int kWords = 1;
// The races and sexes a word is not drawn for, when a sex is chosen ("13-15,female").
constexpr int kBarred = 2;
}  // namespace gear

// NAMES.TBL table 510, keyed by race: the name lists of up to three peoples, each as the d%
// roll it takes up to, its list of female names and its list of male names (table numbers).
namespace name_lists {
constexpr int kPeoples = 3;
constexpr int UpTo(int people) { return 3 * people + 1; }  // people 0 to 2
constexpr int Female(int people) { return 3 * people + 2; }
constexpr int Male(int people) { return 3 * people + 3; }
}  // namespace name_lists

// MAGIC.TBL, rolled tables of items and name prefixes.
namespace magic_item {
constexpr int kName = 1;
constexpr int kNeverGiven = 2;
// Fields 3 to 11 and 19 on may be the magic-item columns of the classes (TClassInfo).
constexpr int kCode = 12;
constexpr int kXp = 13;
constexpr int kGp = 14;
constexpr int kCharges = 15;
constexpr int kAcBonus = 16;
constexpr int kArmourType = 17;
// A spell scroll's level dice: of the magical lists, and of the others.
constexpr int kMagicalScrollLevels = 18;
constexpr int kOtherScrollLevels = 17;
// 1 when the protection is a base armour class, 10 less field 16, as bracers give (book rules):
// it takes the place of another base, a monk's, where it is better, and adds to none.
constexpr int kBaseArmourClass = 24;
}  // namespace magic_item

// SPELLS.TBL tables 100 x type + level, line by line.
namespace spell {
constexpr int kName = 1;
constexpr int kReversed = 2;
// Clerical and druidical lists (book rules): 1 when the reversed form does harm, which a good
// priest, a druid or a paladin does not memorise; 0 when it does none.
constexpr int kReversalHarms = 3;
}  // namespace spell

}  // namespace vellicor::fields
