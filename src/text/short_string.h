// A length-prefixed string of fixed room, as the board package's records store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace text {

/// One length byte (0 to N) and N bytes of room, of which the first `length`
/// count. Assigning a longer value keeps its first N bytes.
template <std::size_t N>
struct ShortString {
  static_assert(N <= 255, "the length is one byte");

  std::uint8_t length = 0;
  std::uint8_t room[N] = {};

  /// Takes the first N bytes at most of `count` bytes.
  void assign(const std::uint8_t* bytes, std::size_t count) {
    if (count > N) count = N;
    std::memcpy(room, bytes, count);
    length = static_cast<std::uint8_t>(count);
  }

  /// Takes a zero-terminated text, cut to N bytes.
  void assign(const char* zeroTerminated) {
    assign(reinterpret_cast<const std::uint8_t*>(zeroTerminated), std::strlen(zeroTerminated));
  }

  /// Takes another short string's counted bytes, cut to N.
  template <std::size_t M>
  void assign(const ShortString<M>& other) {
    assign(other.room, other.length);
  }

  void clear() { length = 0; }

  const std::uint8_t* data() const { return room; }
  std::size_t size() const { return length; }
};

}  // namespace text
