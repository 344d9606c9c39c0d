// The one way a bulletin or a web file takes bytes into its buffer: as many as
// it has room for, then the buffer passed on when full, until all are taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bulletin {

/// Copies `count` bytes into `buffer` (`buffered` of them in use), calling
/// `passFull` each time it fills.
template <std::size_t Room, typename PassFull>
void appendBuffered(std::uint8_t (&buffer)[Room], std::size_t& buffered, const std::uint8_t* bytes,
                    std::size_t count, PassFull passFull) {
  while (count > 0) {
    std::size_t take = count < Room - buffered ? count : Room - buffered;
    std::memcpy(buffer + buffered, bytes, take);
    buffered += take;
    bytes += take;
    count -= take;
    if (buffered == Room) passFull();
  }
}

}  // namespace bulletin
