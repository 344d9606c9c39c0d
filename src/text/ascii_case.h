// ASCII case folding: only the letters a to z and A to Z change; every other
// byte (and every character of a wider type) stays as it is.
#pragma once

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

}  // namespace text
