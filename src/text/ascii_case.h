// ASCII case folding: only the letters a to z and A to Z change; every other
// byte (and every character of a wider type) stays as it is. For single
// characters and for whole strings; no locale is ever asked.
#pragma once

#include <cstddef>

namespace text {

/// True for an ASCII letter.
template <typename Char>
constexpr bool isAsciiLetter(Char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// The character with an ASCII lower-case letter made upper case.
template <typename Char>
constexpr Char asciiUpper(Char c) {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

/// The character with an ASCII upper-case letter made lower case.
template <typename Char>
constexpr Char asciiLower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

/// A string (any type whose characters a range-for reaches, std::string
/// among them) with its ASCII letters made upper case.
template <typename String>
String asciiUpperCase(String value) {
  for (auto& c : value) c = asciiUpper(c);
  return value;
}

/// A string with its ASCII letters made lower case, as asciiUpperCase.
template <typename String>
String asciiLowerCase(String value) {
  for (auto& c : value) c = asciiLower(c);
  return value;
}

/// True when the first `count` characters at `a` and at `b` are the same but
/// for ASCII case. It stops at the first that differ, so a zero-terminated
/// text shorter than `count` is never read past its end when the other holds
/// no zero in its first `count`.
template <typename Char>
bool asciiSameIgnoringCase(const Char* a, const Char* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace text
