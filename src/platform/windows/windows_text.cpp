/*
 * Converts zero-terminated strings: DOS paths byte by byte, UTF-8 and UTF-16 through the Windows
 * converters, whose zero return on failure becomes false.
 */
#include "platform/windows/windows_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "text/cp437.h"

namespace platform {

bool dosPathToWide(const char* dosPath, wchar_t* wide, std::size_t room) {
  std::size_t at = 0;
  for (const char* c = dosPath; *c != '\0'; ++c) {
    // Keeps one unit for the end zero: with room 4, three characters fit and a fourth returns
    // false.
    if (at + 1 >= room) return false;
    auto byte = static_cast<std::uint8_t>(*c);
    wide[at++] = static_cast<wchar_t>(byte < 128 ? byte : text::cp437CodePoint(byte));
  }
  wide[at] = L'\0';
  return true;
}

bool utf8ToWide(const char* utf8, wchar_t* wide, std::size_t room) {
  return MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, static_cast<int>(room)) > 0;
}

bool wideToUtf8(const wchar_t* wide, char* utf8, std::size_t room) {
  return WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, static_cast<int>(room), nullptr, nullptr) >
         0;
}

}  // namespace platform
