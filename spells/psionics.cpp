#include "spells/psionics.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/rtf.h"
#include "engine/dice.h"
#include "engine/numbers.h"
#include "rules/levels.h"
#include "tableset/fields.h"

namespace vellicor {

namespace {

int Over(int score, int floor) { return std::max(score - floor, 0); }

// Draws `count` different numbers 1..n in the order drawn.
std::vector<std::int16_t> DrawDistinct(int count, std::uint16_t n) {
  std::vector<std::int16_t> drawn;
  while (static_cast<int>(drawn.size()) < count) {
    const auto v = static_cast<std::int16_t>(Random(n) + 1);
    if (std::find(drawn.begin(), drawn.end(), v) == drawn.end()) drawn.push_back(v);
  }
  return drawn;
}

void WriteNames(const TTableSet& set, TTextSink& out, const char* label, std::int16_t table,
                const std::vector<std::int16_t>& numbers, std::vector<std::string>* record) {
  out.Write(RtfTab);
  out.Write(label);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out.Write(", ");
    const std::string_view name =
        LookupRow(set.AbilityFile, table, numbers[i]).Field(fields::psionics::kName);
    out.Write(name);
    if (record != nullptr) record->emplace_back(name);
  }
  EndLine(out);
}

}  // namespace

void WritePsionics(const TTableSet& set, std::uint8_t race, const TClassLevels& classes,
                   const TAbilities& a, TTextSink& out, std::optional<TPsionicsRecord>* record) {
  switch (race) {
    case 1:
    case 2:
    case 3:
    case 13:
    case 14:
    case 15:
    case 17:
      break;
    default:
      return;
  }
  if (a.Int < 16 && a.Wis < 16 && a.Chr < 16) return;

  const int d = Random(100) + 1;
  const int oi = Over(a.Int, 16), ow = Over(a.Wis, 16), oc = Over(a.Chr, 16);
  // The other races' score in halves: 2.5, 1.5 and 0.5 per point, the fraction dropped.
  const int score = race == 1 ? d + 5 * oi + 3 * ow + oc : (2 * d + 5 * oi + 3 * ow + oc) / 2;
  if (score < 100) return;

  int k = (oi > 0) + (ow > 0) + (oc > 0);
  if (k == 0) k = 1;
  const std::int16_t strength =
      Wrap16(Random(100) + 1 + (Over(a.Int, 12) + Over(a.Wis, 12) + Over(a.Chr, 12)) * k);

  const std::string_view attack = RollRow(set.AbilityFile, 151).Field(fields::psionics::kModes);
  const std::string_view defense = RollRow(set.AbilityFile, 152).Field(fields::psionics::kModes);
  const TRow counts = RollRow(set.AbilityFile, 153);
  int devotions = LowByte(counts.Int(fields::psionics::kDevotions));
  int sciences = LowByte(counts.Int(fields::psionics::kSciences));

  const int limit = (EffectiveLevel(classes) + 1) / 2;
  if (devotions > limit) {
    devotions = limit;
    sciences = 0;
  } else if (sciences > limit - devotions) {
    sciences = limit - devotions;
  }
  devotions = std::min(devotions, kMaxDisciplines);
  sciences = std::min(sciences, kMaxDisciplines);

  const auto devotion_numbers = DrawDistinct(devotions, kDevotionCount);
  const auto science_numbers = DrawDistinct(sciences, kScienceCount);

  TPsionicsRecord* r = nullptr;
  if (record != nullptr)
    r = &record->emplace(
        TPsionicsRecord{strength, std::string(attack), std::string(defense), {}, {}});
  out.Write("Psionic Strength (attack/defense points): ");
  out.Write(IntToText(strength));
  EndLine(out);
  out.Write(RtfTab);
  out.Write("Attack modes: ");
  out.Write(attack);
  EndLine(out);
  out.Write(RtfTab);
  out.Write("Defense modes: ");
  out.Write(defense);
  EndLine(out);
  if (devotions > 0) {
    WriteNames(set, out, "Devotions: ", 154, devotion_numbers, r ? &r->Devotions : nullptr);
  }
  if (sciences > 0) {
    WriteNames(set, out, "Sciences: ", 155, science_numbers, r ? &r->Sciences : nullptr);
  }
  EndLine(out);
}

}  // namespace vellicor
