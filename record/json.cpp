#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "document/plaintext.h"
#include "record/export.h"
#include "record/render.h"

namespace vellicor {

namespace {

// Keys in the order they are set, so the JSON reads as the sheet does.
using Json = nlohmann::ordered_json;

Json Utf8(std::string_view sheet_text) { return SheetTextToUtf8(sheet_text); }

// A text the sheet may leave out: null when it is empty.
Json Utf8OrNull(std::string_view sheet_text) {
  return sheet_text.empty() ? Json(nullptr) : Utf8(sheet_text);
}

// A number that a front may not know: null for 0.
Json NumberOrNull(int n) { return n == 0 ? Json(nullptr) : Json(n); }

template <typename List>
Json Texts(const List& texts) {
  Json list = Json::array();
  for (const auto& t : texts) list.push_back(Utf8(t));
  return list;
}

Json Named(const TNamedRecord& r) { return {{"number", r.Number}, {"name", Utf8(r.Name)}}; }

constexpr std::array<const char*, 5> kCasterNames = {"", "clerical", "druidical", "magical",
                                                     "illusionist"};

Json Caster(std::uint8_t type) {
  return type < kCasterNames.size() && type > 0 ? Json(kCasterNames[type]) : Json(nullptr);
}

template <typename List>
Json SpellLevels(const List& levels) {
  Json list = Json::array();
  for (const auto& l : levels) list.push_back({{"level", l.Level}, {"spells", Texts(l.Spells)}});
  return list;
}

Json Abilities(const TAbilitiesRecord& a) {
  static constexpr std::array<const char*, 8> kKeys = {"",    "str", "int", "wis",
                                                       "dex", "con", "chr", "cms"};
  Json abilities = Json::object();
  for (int k = 1; k < 8; ++k) {
    const TScoreRecord& s = a.Scores[k];
    Json score = {{"score", s.Score}};
    if (k == 1) score["exceptional"] = NumberOrNull(a.StrPercent);
    score["adjustment"] = Utf8OrNull(s.Adjustment);
    abilities[kKeys[k]] = std::move(score);
  }
  return abilities;
}

Json Powers(const std::vector<TSwordPowerRecord>& powers, const char* text, const char* amount) {
  Json list = Json::array();
  for (const auto& p : powers) list.push_back({{text, Utf8(p.Text)}, {amount, p.Amount}});
  return list;
}

Json Sword(const std::optional<TSwordRecord>& sword) {
  if (!sword) return nullptr;
  const TSwordRecord& s = *sword;
  Json j = {{"intelligence", s.Intelligence},
            {"ego", s.Ego},
            {"alignment", Named(s.Alignment)},
            {"communication", Utf8OrNull(s.Communication)},
            {"languages", Texts(s.Languages)},
            {"abilities", Powers(s.Abilities, "ability", "range")},
            {"powers", Powers(s.Powers, "power", "uses_per_day")}};
  j["special_purpose"] = s.HasPurpose
                             ? Json{{"purpose", Utf8(s.Purpose)}, {"power", Utf8(s.PurposePower)}}
                             : Json(nullptr);
  return j;
}

Json Items(const TList<TItemRecord>& items) {
  Json list = Json::array();
  for (const auto& item : items) {
    Json j = {{"name", Utf8(item.Name)}, {"category", item.Category}};
    j["worn"] = item.Place == TItemPlace::kArmour   ? Json("armour")
                : item.Place == TItemPlace::kShield ? Json("shield")
                                                    : Json(nullptr);
    j["cursed"] = item.Cursed;
    j["charges"] = item.Charges > 0 ? Json(item.Charges) : Json(nullptr);
    j["scroll"] = item.Scroll.CasterType == 0 ? Json(nullptr)
                                              : Json{{"caster", Caster(item.Scroll.CasterType)},
                                                     {"levels", SpellLevels(item.Scroll.Levels)}};
    j["sword"] = Sword(item.Sword);
    list.push_back(std::move(j));
  }
  return list;
}

Json Psionics(const std::optional<TPsionicsRecord>& psionics) {
  if (!psionics) return nullptr;
  return {{"strength", psionics->Strength},
          {"attack_modes", Utf8(psionics->AttackModes)},
          {"defense_modes", Utf8(psionics->DefenseModes)},
          {"devotions", Texts(psionics->Devotions)},
          {"sciences", Texts(psionics->Sciences)}};
}

Json Character(const TCharacterRecord& r) {
  Json j;
  j["seed"] = r.Seed;
  // Classic records stay as they always were: the key marks book rules alone.
  if (r.Rules == TRules::kBook) j["rules"] = "book";
  j["name"] = Utf8(r.Name);
  j["choices"] = {{"race", NumberOrNull(r.Choices.Race)},
                  {"combination_line", NumberOrNull(r.Choices.Line)},
                  {"level_position", NumberOrNull(r.Choices.Position)}};
  j["race"] = Named(r.Race);
  j["alignment"] = Named(r.Alignment);
  Json classes = Json::array();
  for (const auto& c : r.Classes) {
    classes.push_back({{"number", c.ClassNo},
                       {"name", Utf8(c.Name)},
                       {"abbreviation", Utf8(c.Abbrev)},
                       {"level", c.Level},
                       {"title", Utf8(c.Title)}});
  }
  j["classes"] = std::move(classes);
  j["armour_class"] = r.ArmourClass;
  j["armour_class_without_shield"] = r.ArmourClassNoShield;
  j["armour_type"] = r.ArmourType;
  j["movement"] = r.Movement;
  j["thac0"] = r.Thac0;
  j["hit_points"] = r.HitPoints;
  j["abilities"] = Abilities(r.Abilities);
  j["saving_throws"] = {{"poison", r.Saves[0]},
                        {"petrification", r.Saves[1]},
                        {"wands", r.Saves[2]},
                        {"breath", r.Saves[3]},
                        {"spells", r.Saves[4]}};
  j["appearance"] = Utf8(r.Appearance);
  j["equipment"] = Texts(r.Equipment);
  j["items"] = Items(r.Items);
  j["psionics"] = Psionics(r.Psionics);
  Json skills = Json::array();
  for (const auto& s : r.ThiefSkills)
    skills.push_back({{"skill", std::string(s.Skill)}, {"percent", s.Percent}});
  j["thief_skills"] = std::move(skills);
  if (!r.ThiefSkillsOnlyOutOf.empty()) j["thief_skills_only_out_of"] = Utf8(r.ThiefSkillsOnlyOutOf);
  Json turning = Json::array();
  for (const auto& t : r.Turning)
    turning.push_back({{"undead", std::string(t.Undead)}, {"result", Utf8(t.Result)}});
  j["turning_undead"] = std::move(turning);
  Json spells = Json::array();
  for (const auto& s : r.Spells) {
    spells.push_back({{"class", s.ClassNo},
                      {"caster", Caster(s.CasterType)},
                      {"failure_chance", NumberOrNull(s.FailureChance)},
                      {"levels", SpellLevels(s.Levels)}});
  }
  j["spells"] = std::move(spells);
  Json lines = Json::array();
  for (const auto& line : PlainLines(r)) lines.push_back(Windows1252ToUtf8(line));  // already plain
  j["lines"] = std::move(lines);
  return j;
}

}  // namespace

std::string CharacterJson(const TCharacterRecord& record, int indent) {
  return Character(record).dump(indent);
}

}  // namespace vellicor
