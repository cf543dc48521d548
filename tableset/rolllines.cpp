#include "tableset/rolllines.h"

#include <string_view>

#include "engine/errors.h"

namespace vellicor {

TRollLines ReadRollLines(const TTableFile& file, std::int16_t table) {
  TRollLines lines;
  // The roll is the text before the first TAB of the line after the header, as the file reads
  // it; a table without that line is left to the file, which reports it.
  try {
    const std::string_view line = TableLineView(file, table, 1);
    lines.Roll = CompileDice(line.substr(0, line.find('\t')));
  } catch (const TableDataError&) {
    return lines;
  }
  const TDice& roll = lines.Roll;
  if (!roll.Compiled || !roll.HasDie || roll.Count != 1 || roll.StepCount != 0 || roll.Sides < 1 ||
      roll.Sides > 255)
    return lines;
  lines.Lines.reserve(static_cast<std::size_t>(roll.Sides));
  for (std::int16_t r = 1; r <= roll.Sides; ++r) {
    std::int32_t line = TRollLines::kNoRow;
    try {
      line = RollRowFor(file, table, r).LineIndex();
    } catch (const TableDataError&) {
      // Met again when the roll comes up.
    }
    lines.Lines.push_back(line);
  }
  return lines;
}

}  // namespace vellicor
