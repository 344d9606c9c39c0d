// Text between the program's code page 437 bytes and the host's UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

/// A DOS path as UTF-16 for the host's file API: ASCII stays as it is, bytes
/// above 127 become their code page 437 characters. False when it does not
/// fit in `room` characters (the end zero included).
bool dosPathToWide(const char* dosPath, wchar_t* wide, std::size_t room);

/// UTF-8 to UTF-16 and back, for host paths and the environment; false when
/// the text does not fit in `room` units (the end zero included).
bool utf8ToWide(const char* utf8, wchar_t* wide, std::size_t room);
bool wideToUtf8(const wchar_t* wide, char* utf8, std::size_t room);

}  // namespace platform
