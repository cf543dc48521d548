/*
 * Writes a character record as JSON by walking it once and calling a writer for each key and
 * value. The helpers are templates over the writer, so the same walk serves every layout; the
 * functions at the end choose the layout from the indent and start the walk in Character. The
 * writer holds the place in the output, so the order of calls is the order of the text: a key
 * comes first, then exactly one value, and each object or array opened must be closed.
 */
#include <array>
#include <string_view>

#include "record/export.h"
#include "record/jsonout.h"

namespace vellicor {

namespace {

// Keys in the order they are written, so the JSON reads as the sheet does.

template <typename TOut>
void Named(TOut& j, const TNamedRecord& r) {
  // Like the other helpers, this writes only a value. The caller writes the key first, often in
  // the same expression, since Key hands back the writer.
  j.Object();
  j.Key("number").Number(r.Number);
  j.KeyText("name", r.Name);
  j.EndObject();
}

template <typename TOut, typename List>
void Texts(TOut& j, const List& texts) {
  // An empty list still gives an array, so a reader finds the key with no entries in it.
  j.Array();
  for (const auto& t : texts) j.Text(t);
  j.EndArray();
}

// The place in the array is the caster type. Place 0 only fills the gap, as Caster turns type 0
// into null.
constexpr std::array<std::string_view, 5> kCasterNames = {"", "clerical", "druidical", "magical",
                                                          "illusionist"};

template <typename TOut>
void Caster(TOut& j, std::uint8_t type) {
  // Types 1 to 4 have names, so 3 gives "magical"; 0 and anything from 5 up give null and never
  // read past the array.
  if (type < kCasterNames.size() && type > 0) {
    j.Ascii(kCasterNames[type]);
  } else {
    j.Null();
  }
}

template <typename TOut, typename List>
void SpellLevels(TOut& j, const List& levels) {
  // Inside a scroll this is the deepest nesting of the document, the one kCharacterDepth counts. A
  // further container in here needs that constant raised too.
  j.Array();
  for (const auto& l : levels) {
    j.Object();
    j.Key("level").Number(l.Level);
    j.Key("spells");
    Texts(j, l.Spells);
    j.EndObject();
  }
  j.EndArray();
}

template <typename TOut>
void Abilities(TOut& j, const TAbilitiesRecord& a) {
  // Literals of one length, so that each key is copied as one of known size.
  static constexpr char kKeys[8][4] = {"", "str", "int", "wis", "dex", "con", "chr", "cms"};
  j.Object();
  // Index 0 is skipped in both arrays, so kKeys and Scores must keep the same numbering: 1 is str,
  // 7 is cms.
  for (int k = 1; k < 8; ++k) {
    const TScoreRecord& s = a.Scores[k];
    j.Key(kKeys[k]).Object();
    j.Key("score").Number(s.Score);
    // Only the object of str has this key; the other six go straight from score to adjustment.
    if (k == 1) j.Key("exceptional").NumberOrNull(a.StrPercent);
    j.Key("adjustment").TextOrNull(s.Adjustment);
    j.EndObject();
  }
  j.EndObject();
}

template <typename TOut>
void Powers(TOut& j, const std::vector<TSwordPowerRecord>& powers, std::string_view text,
            std::string_view amount) {
  // The caller names the two keys, so one shape serves both lists of a sword: "ability" with
  // "range", and "power" with "uses_per_day".
  j.Array();
  for (const auto& p : powers) {
    j.Object();
    j.Key(text).Text(p.Text);
    j.Key(amount).Number(p.Amount);
    j.EndObject();
  }
  j.EndArray();
}

template <typename TOut>
void Sword(TOut& j, const std::optional<TSwordRecord>& sword) {
  // The key is already written at this point, so an item that is no sword still needs a value, and
  // null is it.
  if (!sword) {
    j.Null();
    return;
  }
  const TSwordRecord& s = *sword;
  j.Object();
  j.Key("intelligence").Number(s.Intelligence);
  j.Key("ego").Number(s.Ego);
  Named(j.Key("alignment"), s.Alignment);
  j.Key("communication").TextOrNull(s.Communication);
  Texts(j.Key("languages"), s.Languages);
  Powers(j.Key("abilities"), s.Abilities, "ability", "range");
  Powers(j.Key("powers"), s.Powers, "power", "uses_per_day");
  j.Key("special_purpose");
  // Purpose and PurposePower are read only when the flag is set; otherwise a single null stands
  // for the pair.
  if (s.HasPurpose) {
    j.Object();
    j.KeyText("purpose", s.Purpose);
    j.KeyText("power", s.PurposePower);
    j.EndObject();
  } else {
    j.Null();
  }
  j.EndObject();
}

template <typename TOut>
void Items(TOut& j, const TList<TItemRecord>& items) {
  j.Array();
  for (const auto& item : items) {
    j.Object();
    j.KeyText("name", item.Name);
    j.Key("category").Number(item.Category);
    j.Key("worn");
    // An item in any other place gives null, so the key is there for each item.
    if (item.Place == TItemPlace::kArmour) {
      j.Ascii("armour");
    } else if (item.Place == TItemPlace::kShield) {
      j.Ascii("shield");
    } else {
      j.Null();
    }
    j.Key("cursed").Bool(item.Cursed);
    j.Key("charges");
    // A count of zero or less is written as null, not as a number.
    item.Charges > 0 ? j.Number(item.Charges) : j.Null();
    j.Key("scroll");
    // Caster type 0 marks an item without a scroll. A type that is set but has no name still gets
    // the object, with null for its caster.
    if (item.Scroll.CasterType == 0) {
      j.Null();
    } else {
      j.Object();
      Caster(j.Key("caster"), item.Scroll.CasterType);
      SpellLevels(j.Key("levels"), item.Scroll.Levels);
      j.EndObject();
    }
    Sword(j.Key("sword"), item.Sword);
    j.EndObject();
  }
  j.EndArray();
}

template <typename TOut>
void Psionics(TOut& j, const std::optional<TPsionicsRecord>& psionics) {
  // As with a sword, a character without psionics gets null under the key, not an object of empty
  // lists.
  if (!psionics) {
    j.Null();
    return;
  }
  j.Object();
  j.Key("strength").Number(psionics->Strength);
  j.KeyText("attack_modes", psionics->AttackModes);
  j.KeyText("defense_modes", psionics->DefenseModes);
  Texts(j.Key("devotions"), psionics->Devotions);
  Texts(j.Key("sciences"), psionics->Sciences);
  j.EndObject();
}

template <typename TOut>
void Character(TOut& j, const TCharacterRecord& r) {
  // Most keys are written for every character, empty or not; "rules", "sex" and
  // "thief_skills_only_out_of" are left out when they do not apply, so a reader must allow for
  // their absence.
  j.Object();
  j.Key("seed").Number(r.Seed);
  // Classic records stay as they always were: the key marks book rules alone.
  if (r.Rules == TRules::kBook) j.Key("rules").Ascii("book");
  j.KeyText("name", r.Name);
  // Only when a sex was asked for, so that the records of a roll without one stay as they were.
  if (r.Sex != TSex::kNone) j.KeyText("sex", SexText(r.Sex));
  j.Key("choices").Object();
  j.Key("race").NumberOrNull(r.Choices.Race);
  j.Key("combination_line").NumberOrNull(r.Choices.Line);
  j.Key("level_position").NumberOrNull(r.Choices.Position);
  j.EndObject();
  Named(j.Key("race"), r.Race);
  Named(j.Key("alignment"), r.Alignment);
  j.Key("classes").Array();
  for (const auto& c : r.Classes) {
    j.Object();
    j.Key("number").Number(c.ClassNo);
    j.KeyText("name", c.Name);
    j.KeyText("abbreviation", c.Abbrev);
    j.Key("level").Number(c.Level);
    j.KeyText("title", c.Title);
    j.EndObject();
  }
  j.EndArray();
  j.Key("armour_class").Number(r.ArmourClass);
  j.Key("armour_class_without_shield").Number(r.ArmourClassNoShield);
  j.Key("armour_type").Number(r.ArmourType);
  j.Key("movement").Number(r.Movement);
  j.Key("thac0").Number(r.Thac0);
  j.Key("hit_points").Number(r.HitPoints);
  Abilities(j.Key("abilities"), r.Abilities);
  j.Key("saving_throws").Object();
  // The five saves are named by their place in Saves, the same order in which the CSV lists them.
  j.Key("poison").Number(r.Saves[0]);
  j.Key("petrification").Number(r.Saves[1]);
  j.Key("wands").Number(r.Saves[2]);
  j.Key("breath").Number(r.Saves[3]);
  j.Key("spells").Number(r.Saves[4]);
  j.EndObject();
  j.KeyText("appearance", r.Appearance);
  Texts(j.Key("equipment"), r.Equipment);
  Items(j.Key("items"), r.Items);
  Psionics(j.Key("psionics"), r.Psionics);
  j.Key("thief_skills").Array();
  for (const auto& s : r.ThiefSkills) {
    j.Object();
    // Ascii escapes for JSON but does not look for control words, unlike the text calls used for
    // names and titles.
    j.Key("skill").Ascii(s.Skill);
    j.Key("percent").Number(s.Percent);
    j.EndObject();
  }
  j.EndArray();
  if (!r.ThiefSkillsOnlyOutOf.empty())
    j.KeyText("thief_skills_only_out_of", r.ThiefSkillsOnlyOutOf);
  j.Key("turning_undead").Array();
  for (const auto& t : r.Turning) {
    j.Object();
    j.Key("undead").Ascii(t.Undead);
    j.KeyText("result", t.Result);
    j.EndObject();
  }
  j.EndArray();
  j.Key("spells").Array();
  for (const auto& s : r.Spells) {
    j.Object();
    j.Key("class").Number(s.ClassNo);
    Caster(j.Key("caster"), s.CasterType);
    j.Key("failure_chance").NumberOrNull(s.FailureChance);
    SpellLevels(j.Key("levels"), s.Levels);
    j.EndObject();
  }
  j.EndArray();
  // The lines of PlainLines, from the runs of the sheet without a copy.
  j.Key("lines").Array();
  auto run = r.Sheet.Runs().begin();
  for (int line = 0; line < r.Sheet.Lines(); ++line) {
    // Begun and ended even when no run belongs to the line, so an empty line of the sheet keeps
    // its place. A line end inside a run's text starts a further entry, so there may be more
    // entries than Lines().
    j.LineBegin();
    for (; run != r.Sheet.Runs().end() && run->Line == line; ++run) {
      if (run->Tab) j.LineTab();
      j.LineText(r.Sheet.TextOf(*run));
    }
    j.LineEnd();
  }
  j.EndArray();
  j.EndObject();
}

}  // namespace

// The most containers a character's JSON is within, at the spells of a scroll's level:
// character, items, item, scroll, levels, level, spells. A writer of short lines checks it.
constexpr int kCharacterDepth = 7;

using TShortLinesOut = TJsonOut<TJsonLayout::kShortLines>;

void AppendCharacterJson(std::string& out, const TCharacterRecord& record, int indent, int margin) {
  // The layout is a template argument and the indent is known only at run time, hence a branch for
  // each. A negative indent must be caught before LinesFit is asked. The writer cuts out to its
  // true length when it is destroyed, at the end of its block.
  if (indent < 0) {
    TJsonOut<TJsonLayout::kOneLine> j(out, indent, margin);
    Character(j, record);
  } else if (TShortLinesOut::LinesFit(indent, margin, kCharacterDepth)) {
    TShortLinesOut j(out, indent, margin);
    Character(j, record);
  } else {
    TJsonOut<TJsonLayout::kIndented> j(out, indent, margin);
    Character(j, record);
  }
}

// Chooses the layout as AppendCharacterJson does, but the writer made with a position leaves the
// length of room alone.
std::size_t PutCharacterJson(std::string& room, std::size_t at, const TCharacterRecord& record,
                             int indent, int margin) {
  if (indent < 0) {
    TJsonOut<TJsonLayout::kOneLine> j(room, at, indent, margin);
    Character(j, record);
    // Used counts from the start of room, not from at: 1000 bytes of JSON written from byte 6 give
    // 1006. What lies beyond is scratch and must not be read as output.
    return j.Used();
  }
  if (TShortLinesOut::LinesFit(indent, margin, kCharacterDepth)) {
    TShortLinesOut j(room, at, indent, margin);
    Character(j, record);
    return j.Used();
  }
  TJsonOut<TJsonLayout::kIndented> j(room, at, indent, margin);
  Character(j, record);
  return j.Used();
}

std::string CharacterJson(const TCharacterRecord& record, int indent) {
  std::string out;
  // Returned only after the writer inside the call is gone, so out has already been cut to the
  // JSON alone.
  AppendCharacterJson(out, record, indent);
  return out;
}

}  // namespace vellicor
