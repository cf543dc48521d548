// Bounded texts: the one string type of the rules engine.
//
// Every text of the system holds at most 255 characters, and a concatenation that would be
// longer is cut at 255; a line of a table file holds at most 127. ShortString<N> keeps its
// bytes inline (no allocation) and cuts every assignment and append at N, so no caller needs
// a length check of its own. Only its first size() bytes are ever written, read or copied: a
// new string does not clear the rest, and a copy takes only the bytes in use.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace vellicor {

template <std::size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");

 public:
  static constexpr std::size_t Capacity = N;

  constexpr ShortString() = default;
  // Copies only the bytes in use.
  ShortString(const ShortString& s) noexcept : len_(s.len_) {
    if (len_ > 0) std::memcpy(data_.data(), s.data_.data(), len_);
  }
  ShortString& operator=(const ShortString& s) noexcept {
    len_ = s.len_;
    if (len_ > 0) std::memmove(data_.data(), s.data_.data(), len_);
    return *this;
  }
  // Both constructors cut the text at N characters.
  ShortString(std::string_view s) { assign(s); }  // NOLINT(google-explicit-constructor)
  ShortString(const char* s) {                    // NOLINT(google-explicit-constructor)
    assign(std::string_view(s));
  }
  template <std::size_t M>
  ShortString(const ShortString<M>& s) {  // NOLINT(google-explicit-constructor)
    assign(s.view());
  }

  ShortString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  ShortString& operator=(const char* s) {
    assign(std::string_view(s));
    return *this;
  }
  template <std::size_t M>
  ShortString& operator=(const ShortString<M>& s) {
    assign(s.view());
    return *this;
  }

  void assign(std::string_view s) {
    len_ = static_cast<std::uint8_t>(std::min(s.size(), N));
    if (len_ > 0) std::memmove(data_.data(), s.data(), len_);
  }

  // Appends as much of s as fits; the rest is cut.
  ShortString& append(std::string_view s) {
    std::size_t n = std::min(s.size(), N - len_);
    if (n > 0) std::memmove(data_.data() + len_, s.data(), n);
    len_ = static_cast<std::uint8_t>(len_ + n);
    return *this;
  }
  ShortString& append(char c) {
    if (len_ < N) data_[len_++] = static_cast<unsigned char>(c);
    return *this;
  }
  ShortString& operator+=(std::string_view s) { return append(s); }
  ShortString& operator+=(const char* s) { return append(std::string_view(s)); }
  ShortString& operator+=(char c) { return append(c); }
  template <std::size_t M>
  ShortString& operator+=(const ShortString<M>& s) {
    return append(s.view());
  }

  // Drops the last n characters (all of them when n exceeds the length).
  void drop_back(std::size_t n) { len_ = static_cast<std::uint8_t>(len_ > n ? len_ - n : 0); }
  void clear() { len_ = 0; }

  [[nodiscard]] std::size_t size() const { return len_; }
  [[nodiscard]] bool empty() const { return len_ == 0; }
  [[nodiscard]] const char* data() const { return reinterpret_cast<const char*>(data_.data()); }
  [[nodiscard]] char operator[](std::size_t i) const { return static_cast<char>(data_[i]); }
  [[nodiscard]] std::string_view view() const { return {data(), len_}; }
  [[nodiscard]] std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool starts_with(std::string_view prefix) const {
    return view().substr(0, prefix.size()) == prefix;
  }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortString& a, const char* b) {
    return a.view() == std::string_view(b);
  }
  template <std::size_t M>
  friend bool operator==(const ShortString& a, const ShortString<M>& b) {
    return a.view() == b.view();
  }
  friend std::ostream& operator<<(std::ostream& os, const ShortString& s) { return os << s.view(); }

 private:
  std::array<unsigned char, N> data_;
  std::uint8_t len_ = 0;
};

// A text of the system: at most 255 characters.
using Text = ShortString<255>;
// One stored line of a table file: at most 127 characters.
using LineText = ShortString<127>;

// Concatenation gives a Text, cut at 255 characters, whatever the widths of the operands.
template <std::size_t N>
Text operator+(const ShortString<N>& a, std::string_view b) {
  Text t(a);
  t += b;
  return t;
}
template <std::size_t N>
Text operator+(const ShortString<N>& a, const char* b) {
  return a + std::string_view(b);
}
template <std::size_t N, std::size_t M>
Text operator+(const ShortString<N>& a, const ShortString<M>& b) {
  return a + b.view();
}
template <std::size_t N>
Text operator+(std::string_view a, const ShortString<N>& b) {
  Text t(a);
  t += b;
  return t;
}
template <std::size_t N>
Text operator+(const char* a, const ShortString<N>& b) {
  return std::string_view(a) + b;
}

}  // namespace vellicor
