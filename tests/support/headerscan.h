// The header of a table found the slow way: walking the lines from the file's second one and
// reading every header again. The engine finds headers through an index built once at load;
// the test of the index compares the two, and the benchmark measures what the index saves.
#pragma once

#include <cstdint>

#include "engine/tables.h"

namespace vellicor::test {

// The 0-based index of the first header line of the table, or -1.
inline int FindHeaderByScan(const TTableFile& file, std::int16_t table) {
  for (int i = 1; i < file.LineCount(); ++i) {
    const TLineView line = file.Line(i);
    if (!line.empty() && line[0] == '<' && HeaderNumber(line.view()) == table) return i;
  }
  return -1;
}

}  // namespace vellicor::test
