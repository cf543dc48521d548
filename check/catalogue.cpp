// The catalogue: the classes of ABILITY.TBL table 115, the race names of table 111 and the
// combinations of MULTICLS.TBL table 503, read with the rules' readers; and the checks of the
// classes, the combinations and the race level limits of table 502.
#include <algorithm>
#include <map>

#include "check/parts.h"
#include "engine/numbers.h"
#include "rules/catalogue.h"
#include "rules/levels.h"
#include "tableset/fields.h"

namespace vellicor::check {

namespace {

// The starting value when CheckCombinations intersects the masks of several classes. Alignments
// are numbered from 1, so bit 0 stays clear here and in the masks of AlignmentMask.
constexpr int kAllAlignments = 0x3FE;  // bits 1 to 9

// Sets bit k for each allowed alignment k, so that an AND of two masks leaves the alignments both
// classes allow. Alignments 1 and 3 give 2 + 8 = 10; a class that allows none gives 0.
int AlignmentMask(const TClassInfo& info) {
  int mask = 0;
  for (int k = 1; k <= kAlignmentCount; ++k) {
    if (info.Alignments[k]) mask |= 1 << k;
  }
  return mask;
}

// The fields of table 501 that give the levels of line j (14 to 27) of table 503.
int FirstLevelField(int j) { return fields::combination_levels::Level(j, 0); }

// What field n of a line of table 503 holds.
std::string CombinationField(int n) {
  namespace f = fields::combination;
  if (n >= f::Class(0) && n <= f::Class(2)) return "class " + Str(n - f::Class(0) + 1);
  if (n == f::kName) return "the text the class list shows";
  // Whatever is neither a class nor the name is taken for a race flag, so n has to be a field of
  // the line.
  return "the flag of race " + Str(n - f::Race(1) + 1);
}

}  // namespace

// The range test comes first, so a class number straight from a table line can be passed in. A
// number out of range, a class without a row and an empty name all give "class N", which keeps
// messages readable.
std::string TCatalogue::ClassName(int c) const {
  if (c >= 1 && c <= kClassCount && Classes[c].Known && !Classes[c].Name.empty()) {
    return Classes[c].Name;
  }
  return "class " + Str(c);
}

// Adds the number to a name from the table, but leaves the fallback of ClassName alone: class 3
// without a name stays "class 3" and does not become "class 3 (class 3)".
std::string TCatalogue::ClassLabel(int c) const {
  const std::string name = ClassName(c);
  return name.rfind("class ", 0) == 0 ? name : "class " + Str(c) + " (" + name + ")";
}

std::string TCatalogue::RaceName(int r) const {
  if (r >= 1 && r <= kRaceCount && !RaceNames[r].empty()) return RaceNames[r];
  return "race " + Str(r);
}

// The combination is given by its 0-based place in Combos, not by its line number, and is not
// range-checked. Its text is not empty, since ReadCatalogue fills in "line N" where the file has
// none.
std::string TCatalogue::WhoRaceCombo(int race, int combo) const {
  return "a " + RaceName(race) + " " + Combos[static_cast<std::size_t>(combo)].Text;
}

// Reads without reporting: what is absent leaves a default entry behind, and the Check functions
// below turn the gaps into messages. Line j of table 503 ends up at Combos[j - 1], a rule that
// CheckCombinations relies on.
TCatalogue ReadCatalogue(TContext& ctx) {
  TCatalogue cat;
  for (int c = 1; c <= kClassCount; ++c) {
    const int line = ctx.LookupLine(kAbilityTbl, 115, c);
    // The entry keeps Known false, and later checks test that before they use the class's data.
    if (line < 0) continue;
    TClassEntry& d = cat.Classes[c];
    d.Known = true;
    d.Line = line;
    const TRow row = ctx.RowAt(kAbilityTbl, line);
    cat.Infos[c] = ReadClassInfo(row);
    d.Name = std::string(row.Field(fields::class_info::kName));
    d.AlignmentMask = AlignmentMask(cat.Infos[c]);
  }
  for (int r = 1; r <= kRaceCount; ++r) {
    if (auto row = ctx.Lookup(kAbilityTbl, 111, r)) {
      cat.RaceNames[r] = std::string(row->Field(fields::race::kName));
    }
  }

  const int h = ctx.HeaderOf(kMultiClsTbl, 503);
  // The classes and races read so far are still returned; only Combos stays empty.
  if (h < 0) return cat;
  const TTableFile& file = ctx.File(kMultiClsTbl);
  for (int j = 1; j <= kCombinationLines; ++j) {
    const int i = h + j;
    // The end of the file is tested first, because the other two tests read line i.
    if (i >= file.LineCount() || file.Row(i).IsEnd || IsHeaderLine(ctx.Line(kMultiClsTbl, i))) {
      break;  // reported by CheckCombinations
    }
    TComboLine c;
    c.Combination = ReadCombination(TFields(ctx.Line(kMultiClsTbl, i)), j);
    c.FileLine = i;
    c.Count = ClassCount(c.Combination.Classes);
    c.Text = c.Combination.Name.str();
    if (c.Text.empty()) c.Text = "line " + Str(j);
    for (int r = 1; r <= kRaceCount; ++r) c.Offered = c.Offered || c.Combination.Races[r];
    c.SameAs = j;
    for (const auto& earlier : cat.Combos) {
      if (earlier.ClassNo(0) == c.ClassNo(0) && earlier.ClassNo(1) == c.ClassNo(1) &&
          earlier.ClassNo(2) == c.ClassNo(2)) {
        c.SameAs = earlier.Number();
        break;
      }
    }
    bool classes_ok = true;
    for (int k = 0; k < c.Count; ++k) {
      const int cls = c.ClassNo(k);
      // The range test guards the index into Classes.
      classes_ok = classes_ok && cls >= 1 && cls <= kClassCount && cat.Classes[cls].Known;
    }
    // A class alone sits on the line of its number; two classes on lines 14 to 24, three on 25
    // to 27 (ChooseLevels).
    const int s = c.SameAs;
    const bool layout_ok = s <= 13   ? c.Count == 1 && c.ClassNo(0) == s
                           : s <= 24 ? c.Count == 2
                                     : c.Count == 3;
    c.Usable = classes_ok && layout_ok;
    // Unusable lines are kept too; dropping one would shift the later entries away from their line
    // numbers.
    cat.Combos.push_back(c);
  }
  return cat;
}

void CheckClasses(TContext& ctx, const TCatalogue& cat) {
  namespace f = fields::class_info;
  namespace m = fields::magic_item;
  for (int c = 1; c <= kClassCount; ++c) {
    const TClassEntry& d = cat.Classes[c];
    if (!d.Known) continue;
    const TClassInfo& info = cat.Infos[c];
    if (d.AlignmentMask == 0) {
      ctx.Error(kAbilityTbl, d.Line, 115,
                cat.ClassLabel(c) + " allows no alignment: one of fields " + Str(f::Alignment(1)) +
                    " to " + Str(f::Alignment(kAlignmentCount)) + " must be exactly 1");
    }
    // The column is refused when it points at a field of the magic-item rows that has another use.
    const int col = info.MagicColumn;
    if (col == 0 || col == m::kName || col == m::kNeverGiven || col == m::kBaseArmourClass ||
        (col >= m::kCode && col <= m::kMagicalScrollLevels)) {
      // The branches follow the condition above, and the last one takes whatever is left. A newly
      // refused column needs its own branch here, or it would be described as a value field.
      const std::string use = col == 0                ? "is not a field"
                              : col == m::kName       ? "is the item's name"
                              : col == m::kNeverGiven ? "is the never-given field"
                              : col == m::kBaseArmourClass
                                  ? "is the base-armour-class field"
                                  : "is one of the item's value fields 12 to 18";
      ctx.Error(kAbilityTbl, d.Line, 115,
                "field " + Str(f::kMagicColumn) + ", the magic-item column of " +
                    cat.ClassLabel(c) + ", is " + Str(col) + ", which " + use +
                    " of every MAGIC.TBL row; use 3 to 11, 19 to 23 or 25 and above");
    }
    if (info.MinLevel > info.MaxLevel) {
      ctx.Warn(kAbilityTbl, d.Line, 115,
               "the lowest level of " + cat.ClassLabel(c) + " (" + Str(info.MinLevel) +
                   ") is above its highest (" + Str(info.MaxLevel) +
                   "): the class alone is always at level " + Str(info.MaxLevel));
    }
  }
}

// Works on the lines ReadCatalogue has already collected, so the catalogue must come from the same
// context. First it checks where the table ends, then each line, then what can be seen only across
// lines.
void CheckCombinations(TContext& ctx, const TCatalogue& cat) {
  constexpr TableFileId kFile = kMultiClsTbl;
  const int h = ctx.HeaderOf(kFile, 503);
  // A file that is not present is passed over silently; a present file without the table is an
  // error.
  if (!ctx.Present(kFile)) return;
  if (h < 0) {
    ctx.Error(kFile, -1, 503, "the table is missing (class combinations)");
    return;
  }
  ctx.NewState(kFile, 503).Header = h;
  const TTableFile& file = ctx.File(kFile);
  const int lines = static_cast<int>(cat.Combos.size());
  if (lines < kCombinationLines) {
    const int i = h + lines + 1;
    const std::string what = i >= file.LineCount() ? "the file ends"
                             : file.Row(i).IsEnd   ? "its [END] line comes"
                                                   : "the header of another table comes";
    // When the file ends too soon, line i does not exist, so the report goes to the last line of
    // the file.
    ctx.Error(kFile, std::min(i, file.LineCount() - 1), 503,
              "the table must have 27 lines of class combinations, but " + what + " after line " +
                  Str(lines));
  } else {
    const int after = h + kCombinationLines + 1;
    if (after >= file.LineCount() || !file.Row(after).IsEnd) {
      ctx.Warn(kFile, std::min(after, file.LineCount() - 1), 503,
               "the 27 lines of class combinations should be followed by an [END] line: lines "
               "after the 27th are never read");
    }
  }

  namespace f = fields::combination;
  // Maps each text to the first line that has it. A failed emplace leaves the old entry, so a
  // third line with the same text also names the first.
  std::map<std::string, int> texts;
  std::array<bool, kRaceCount + 1> race_has_line{};
  for (const auto& c : cat.Combos) {
    // The line is split again because the field checks need the raw text, which the parsed
    // combination does not give.
    const TFields line(ctx.Line(kFile, c.FileLine));
    // A line has one field more than it has tabs.
    CheckFieldCount(ctx, kFile, c.FileLine, 503, file.Row(c.FileLine).TabCount + 1,
                    f::Race(kRaceCount), CombinationField);
    for (int k = 0; k < 3; ++k) {
      CheckField(ctx, kFile, c.FileLine, 503, line[f::Class(k)], f::Class(k), FieldKind::kNumber);
    }
    for (int r = 1; r <= kRaceCount; ++r) {
      CheckField(ctx, kFile, c.FileLine, 503, line[f::Race(r)], f::Race(r), FieldKind::kFlag);
    }
    for (int r = 1; r <= kRaceCount; ++r) {
      race_has_line[r] = race_has_line[r] || c.Combination.Races[r];
    }

    const int j = c.Number();
    bool bad_class = false;
    // Loading reads all three fields: past the used ones a field holds 0 or a class.
    for (int k = 0; k < 3; ++k) {
      const int cls = c.ClassNo(k);
      // Fields in use must hold at least 1, while an unused one may hold 0. The upper limit
      // applies to all three: with two classes, a third field of 99 is still reported.
      if ((k < c.Count && cls < 1) || cls > kClassCount) {
        ctx.Error(kFile, c.FileLine, 503,
                  "field " + Str(f::Class(k)) + " gives class " + Str(cls) +
                      ": class numbers are 1 to 14");
        bad_class = true;
      }
    }
    // Unlike the layout test in ReadCatalogue, this goes by the line's own number, so a repeated
    // line in the wrong place is reported even though its classes may be usable.
    if (j <= 13 && (c.ClassNo(0) != j || c.Count != 1)) {
      ctx.Error(kFile, c.FileLine, 503,
                "line " + Str(j) + " must hold class " + Str(j) + " alone (" + Str(j) +
                    ", 0, 0): the level rule takes the line number as the class number");
    } else if (j >= 14 && j <= 24 && (c.Count != 2 || c.ClassNo(2) != 0)) {
      ctx.Error(
          kFile, c.FileLine, 503,
          "line " + Str(j) + " must hold two classes (a, b, 0): its levels come from fields " +
              Str(FirstLevelField(j)) + " and " + Str(FirstLevelField(j) + 1) + " of table 501");
    } else if (j >= 25 && c.Count != 3) {
      ctx.Error(kFile, c.FileLine, 503,
                "line " + Str(j) + " must hold three classes: its levels come from fields " +
                    Str(FirstLevelField(j)) + " to " + Str(FirstLevelField(j) + 2) +
                    " of table 501");
    }
    if (c.SameAs != j) {
      ctx.Warn(kFile, c.FileLine, 503,
               "line " + Str(j) + " has the same classes as line " + Str(c.SameAs) +
                   ": the level rule always finds line " + Str(c.SameAs) + " and takes its levels");
    }
    // The raw field is tested, because Text already holds "line N" when the field is empty.
    if (line[f::kName].empty()) {
      ctx.Warn(kFile, c.FileLine, 503, "field 4, the text the class list shows, is empty");
    } else if (auto [it, added] = texts.emplace(c.Text, j); !added) {
      ctx.Warn(kFile, c.FileLine, 503,
               "the text " + Quote(c.Text) + " is also the text of line " + Str(it->second) +
                   ": the dialog always takes the first line with that text");
    }
    if (!c.Offered) {
      ctx.Warn(kFile, c.FileLine, 503,
               "no race may take " + c.Text + ": none of fields " + Str(f::Race(1)) + " to " +
                   Str(f::Race(kRaceCount)) + " is exactly 1");
    }
    // A bad class number must not reach the index into Classes below, and a combination that no
    // race may take needs no shared alignment.
    if (bad_class || !c.Offered) continue;
    int common = kAllAlignments;
    bool known = true;
    for (int k = 0; k < c.Count; ++k) {
      const TClassEntry& d = cat.Classes[c.ClassNo(k)];
      known = known && d.Known;
      // Keeps the alignments that all classes so far allow. Masks 6 (alignments 1 and 2) and 12 (2
      // and 3) leave 4, alignment 2; masks 2 and 4 leave 0, which is an error.
      common &= d.AlignmentMask;
    }
    // A class without a row says nothing about its alignments, so the result is not judged. A
    // single class with none is left to CheckClasses.
    if (known && common == 0 && c.Count > 1) {
      ctx.Error(kFile, c.FileLine, 503,
                "the classes of " + c.Text +
                    " share no alignment (ABILITY.TBL table 115, fields 8 to 16): no alignment "
                    "can be drawn for such a character");
    }
  }

  // Lines 24 and 25 read the same two fields of table 501.
  if (cat.Combos.size() >= 25) {
    const TComboLine& two = cat.Combos[23];
    const TComboLine& three = cat.Combos[24];
    // Compared only when both lines have the right number of classes; a wrong number has been
    // reported above.
    if (two.Count == 2 && three.Count == 3 &&
        (two.ClassNo(0) != three.ClassNo(0) || two.ClassNo(1) != three.ClassNo(1))) {
      ctx.Error(kFile, three.FileLine, 503,
                "lines 24 and 25 both take their first two levels from fields " +
                    Str(FirstLevelField(24)) + " and " + Str(FirstLevelField(24) + 1) +
                    " of table 501, so line 25 must begin with the classes of line 24 (" +
                    Str(two.ClassNo(0)) + ", " + Str(two.ClassNo(1)) + "), not (" +
                    Str(three.ClassNo(0)) + ", " + Str(three.ClassNo(1)) + ")");
    }
  }
  // With lines missing, a race could seem to have no combination merely because its line was not
  // read.
  if (lines == kCombinationLines) {
    for (int r = 1; r <= kRaceCount; ++r) {
      if (!race_has_line[r]) {
        ctx.Warn(kFile, h, 503,
                 "no line may be taken by race " + Str(r) + " (" + cat.RaceName(r) +
                     "): its class list stays empty");
      }
    }
  }
}

// Needs the state that the structure check records for table 502, so it must run after that check;
// without a state it reports nothing. Only the rows that some key reaches are examined.
void CheckRaceLimits(TContext& ctx, const TCatalogue& cat) {
  const TTableState* state = ctx.State(kMultiClsTbl, 502);
  if (state == nullptr) return;
  for (const int line : state->Reached) {
    const TRow row = ctx.RowAt(kMultiClsTbl, line);
    for (int c = 1; c <= kClassCount; ++c) {
      if (c == kDruid) continue;
      // A class alone may go above the limit, counted in one byte (ChooseLevels).
      const int field = fields::race_limits::Class(c);
      const int limit = LowByte(row.Int(field));
      // The largest limit that still fits in a byte after the extra levels. If these were 2, a
      // limit of 253 would pass and 254 would be reported as wrapping to 0.
      const int highest = 255 - kLevelsAboveRaceLimit;
      if (limit > highest) {
        ctx.Error(kMultiClsTbl, line, 502,
                  "the level limit of " + cat.ClassName(c) + " (field " + Str(field) + ") is " +
                      Str(limit) + ": the " + Str(kLevelsAboveRaceLimit) +
                      " extra levels of a class alone are counted in one byte, so it wraps round "
                      "to " +
                      Str(LowByte(limit + kLevelsAboveRaceLimit)) + "; keep limits below " +
                      Str(highest + 1));
      }
    }
  }
}

}  // namespace vellicor::check
