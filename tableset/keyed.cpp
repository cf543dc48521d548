#include "tableset/keyed.h"

#include <algorithm>
#include <exception>

namespace vellicor {

namespace {

// Past this many keys a table is looked up in the file.
constexpr int kMostKeys = 1024;

}  // namespace

void ReadKeyedNumbers(const TTableFile& file, std::int16_t table, std::int16_t low,
                      const int* fields, std::size_t count, TKeyedNumbers& into) {
  into = {};
  into.Low = low;
  into.Fields = static_cast<std::uint8_t>(count);
  const int header = file.FindHeader(table);
  // A key up to the highest threshold finds a row; a key above it is left to the lookup, with
  // whatever it raises.
  int high = low - 1;
  for (int i = header + 1; header >= 0 && i < file.LineCount(); ++i) {
    const TTableFile::RowInfo info = file.Row(i);
    if (info.IsEnd || !info.IsRow) break;
    high = std::max<int>(high, info.Threshold);
  }
  const int keys = std::min(high - low + 1, kMostKeys);
  if (keys > 0) {
    into.Values.resize(static_cast<std::size_t>(keys) * count);
    into.Found.resize(static_cast<std::size_t>(keys));
  }
  for (int k = 0; k < keys; ++k) {
    TRow row;
    try {
      row = LookupRow(file, table, static_cast<std::int16_t>(low + k));
    } catch (const std::exception&) {
      continue;  // raised again if the key is asked for
    }
    for (std::size_t f = 0; f < count; ++f) {
      into.Values[static_cast<std::size_t>(k) * count + f] = row.Int(fields[f]);
    }
    into.Found[static_cast<std::size_t>(k)] = 1;
  }
  into.Load = file.LoadSerial();
}

}  // namespace vellicor
