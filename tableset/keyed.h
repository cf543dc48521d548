// The numbers that lookups of a keyed table give, read once at load.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/tables.h"

namespace vellicor {

// For each key from Low on, the numbers of some fields of the row LookupRow finds, and the load
// of the file they were read from. A key not read, or a file loaded otherwise since, is looked
// up in the file: the numbers are the same either way.
struct TKeyedNumbers {
  std::uint64_t Load = 0;
  std::int16_t Low = 0;
  std::uint8_t Fields = 0;
  std::vector<std::int16_t> Values;  // Fields numbers per key
  std::vector<std::uint8_t> Found;   // per key: 1 when its numbers were read

  // The numbers of the key, or nullptr where the file is to be read.
  [[nodiscard]] const std::int16_t* Of(const TTableFile& file, int key) const {
    if (Load == 0 || Load != file.LoadSerial() || key < Low) return nullptr;
    const auto i = static_cast<std::size_t>(key - Low);
    if (i >= Found.size() || Found[i] == 0) return nullptr;
    return &Values[i * Fields];
  }
};

// Reads the fields of every key from `low` to the highest threshold of the table's rows (at
// most 1024 keys).
void ReadKeyedNumbers(const TTableFile& file, std::int16_t table, std::int16_t low,
                      const int* fields, std::size_t count, TKeyedNumbers& into);

// The numbers of the fields at the key, read at load where they were, else from the file.
template <std::size_t N>
std::array<std::int16_t, N> KeyedNumbers(const TKeyedNumbers& read, const TTableFile& file,
                                         std::int16_t table, std::int16_t key,
                                         const std::array<int, N>& fields) {
  std::array<std::int16_t, N> numbers{};
  if (read.Fields == N) {
    if (const std::int16_t* v = read.Of(file, key)) {
      for (std::size_t k = 0; k < N; ++k) numbers[k] = v[k];
      return numbers;
    }
  }
  const TRow row = LookupRow(file, table, key);
  for (std::size_t k = 0; k < N; ++k) numbers[k] = row.Int(fields[k]);
  return numbers;
}

template <std::size_t N>
void ReadKeyedNumbers(const TTableFile& file, std::int16_t table, std::int16_t low,
                      const std::array<int, N>& fields, TKeyedNumbers& into) {
  ReadKeyedNumbers(file, table, low, fields.data(), N, into);
}

}  // namespace vellicor
