// What every record accessor target checks: the raw record the accessors get,
// and its short-string fields against the bytes they came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/record_layouts.h"
#include "fuzz/fuzz_check.h"
#include "text/short_string.h"

namespace fuzz {

/// The fuzzer's bytes as one record of exactly `size` bytes on the heap (cut
/// or padded with zeros), so that any read past its end is caught.
inline std::vector<std::uint8_t> recordOf(const std::uint8_t* data, std::size_t count,
                                          std::size_t size) {
  std::vector<std::uint8_t> record(size, 0);
  std::memcpy(record.data(), data, count < size ? count : size);
  return record;
}

template <std::size_t N>
std::string text(const text::ShortString<N>& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

/// A short string read from `record`: its length is the length byte cut
/// to the room, never more, and its bytes are the record's at its place.
template <std::size_t N>
void checkDecoded(const text::ShortString<N>& field, const std::vector<std::uint8_t>& record,
                  board::layout::StringField place) {
  const std::size_t lengthAt = place.lengthAt, at = place.at;
  require(N == place.room, "room is not the layout's");
  require(field.size() <= N, "length beyond the field's room");
  const std::size_t stored = record[lengthAt];
  require(field.size() == (stored < N ? stored : N), "length is not the stored one cut to room");
  require(std::memcmp(field.data(), record.data() + at, field.size()) == 0,
          "bytes are not the record's");
}

/// Two records agree on `count` bytes at `at`.
inline void requireSameBytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                             std::size_t at, std::size_t count, const char* what) {
  require(std::memcmp(a.data() + at, b.data() + at, count) == 0, what);
}

/// A record rebuilt from a short string read holds the same string bytes
/// and, when the stored length fitted the room, the same length byte.
template <std::size_t N>
void checkRebuilt(const text::ShortString<N>& field, const std::vector<std::uint8_t>& record,
                  const std::vector<std::uint8_t>& rebuilt, board::layout::StringField place) {
  const std::size_t lengthAt = place.lengthAt, at = place.at;
  requireSameBytes(record, rebuilt, at, field.size(), "rebuilt string bytes differ");
  if (record[lengthAt] <= N) requireSameBytes(record, rebuilt, lengthAt, 1, "length byte differs");
}

}  // namespace fuzz
