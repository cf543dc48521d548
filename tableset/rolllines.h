// The lines that the rolls of a table reach, worked out once at load, so that a roll that comes
// up often is one draw and one look in a list rather than a lookup.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/dice.h"
#include "engine/tables.h"

namespace vellicor {

// A table rolled with one die of at most 255 sides (every rolled table of the shipped files):
// its roll, and the line that each roll reaches, as RollRow finds it.
struct TRollLines {
  static constexpr std::int32_t kNoRow = -1;  // the roll reaches no row: the file says why
  TDice Roll;
  std::vector<std::int32_t> Lines;  // for the roll r at r - 1; empty: the table is rolled otherwise
};

// The lines of the table of the file as loaded; none for a table rolled otherwise, or without a
// roll line.
TRollLines ReadRollLines(const TTableFile& file, std::int16_t table);

// Draws the table's roll and gives the index of the line it reaches: the LineIndex of
// RollRow(file, table), with the same draws and the same errors. The lines must be those that
// ReadRollLines read from the file as loaded now.
inline int RollLine(const TTableFile& file, std::int16_t table, const TRollLines& lines) {
  if (lines.Lines.empty()) return RollRow(file, table).LineIndex();
  const std::int16_t roll = EvalDice(lines.Roll);
  const auto at = static_cast<std::size_t>(roll - 1);
  const std::int32_t line = at < lines.Lines.size() ? lines.Lines[at] : TRollLines::kNoRow;
  // A roll that reaches no row raises the file's error.
  return line != TRollLines::kNoRow ? line : RollRowFor(file, table, roll).LineIndex();
}

}  // namespace vellicor
