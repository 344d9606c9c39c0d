// What a terminal can do, from the terminfo database for its type: the few
// capability strings the screen sends, each rendered once at start with its
// padding taken out. curses' screen management is not used: it would clear
// the screen at start and restore it at the end.
#pragma once

#include <cstddef>

namespace platform {

/// Room for one rendered capability.
inline constexpr std::size_t kCapabilityRoom = 48;

/// A capability's bytes; empty when the terminal has none.
struct Capability {
  char bytes[kCapabilityRoom];
  std::size_t length;
};

/// What the screen may send a terminal of one type.
struct TerminalAbilities {
  bool addressable;       ///< it places its cursor anywhere: without that, plain lines
  bool coloured;          ///< it has 8 colours or more (and sets them)
  bool brightByBold;      ///< colours 8 to 15 are its 0 to 7 in bold
  char cursorFormat[64];  ///< cursor_address, its parameters not yet filled in
  Capability clear;       ///< blanks the screen and puts the cursor top left
  Capability reset;       ///< every attribute off
  Capability bold;
  Capability blink;
  Capability bell;
  Capability foreground[16];  ///< by the terminal's colour numbers (red is 1)
  Capability background[8];
};

/// Reads the abilities of the terminal type `name` (TERM) from terminfo, for
/// the terminal on descriptor `fd`; terminfo's library is loaded at the first
/// call with a name. A name that is null or empty, a type that terminfo does
/// not know, one that cannot address its cursor, and any type where the
/// library cannot be loaded give a terminal of plain lines: not addressable,
/// no colours, only the bell.
void readTerminalAbilities(const char* name, int fd, TerminalAbilities* abilities);

/// Room for the bytes of one cursor placement.
inline constexpr std::size_t kCursorRoom = 32;

/// The bytes that put the cursor at a column and row counted from 0, into
/// `out` (kCursorRoom bytes); returns how many, none for abilities that are
/// not addressable. Not safe in a signal handler.
std::size_t cursorBytes(const TerminalAbilities& abilities, int column, int row, char* out);

}  // namespace platform
