// The bridge's strings are UTF-8; the Windows calls it makes take UTF-16.
// The conversions both of its Windows files use.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace dosbox_bridge {

/// UTF-8 to UTF-16; "" when the text cannot be converted.
inline std::wstring wide(const std::string& utf8) {
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (length <= 0) return L"";
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, result.data(), length);
  result.resize(static_cast<std::size_t>(length - 1));
  return result;
}

/// UTF-16 to UTF-8; "" when the text cannot be converted.
inline std::string narrow(const std::wstring& wideText) {
  int length = WideCharToMultiByte(CP_UTF8, 0, wideText.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return "";
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wideText.c_str(), -1, result.data(), length, nullptr, nullptr);
  result.resize(static_cast<std::size_t>(length - 1));
  return result;
}

}  // namespace dosbox_bridge
