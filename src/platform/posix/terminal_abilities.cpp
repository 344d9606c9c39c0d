#include "platform/posix/terminal_abilities.h"

#include <cstring>

#if TALLYUP_TERMINFO
#include <term.h>

// term.h names every capability as a macro; this one is also a field here.
#undef bell
#endif

namespace platform {
namespace {

void plainLines(TerminalAbilities* abilities) {
  std::memset(abilities, 0, sizeof *abilities);
  std::memcpy(abilities->bell.bytes, "\a", 1);
  abilities->bell.length = 1;
}

}  // namespace

#if TALLYUP_TERMINFO
namespace {

// The terminfo entry read last; let go before the next is read.
TERMINAL* entryRead = nullptr;

// A capability's text without its padding ("$<5>", "$<2*/>"), which only
// slow terminals of long ago needed; false when it does not fit.
bool withoutPadding(const char* capability, char* out, std::size_t room, std::size_t* length) {
  std::size_t at = 0;
  for (const char* c = capability; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = std::strchr(c, '>');
      if (end != nullptr) {
        c = end;
        continue;
      }
    }
    if (at + 1 >= room) return false;
    out[at++] = *c;
  }
  out[at] = '\0';
  *length = at;
  return true;
}

bool isString(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

void keep(const char* value, Capability* capability) {
  capability->length = 0;
  if (!isString(value) ||
      !withoutPadding(value, capability->bytes, kCapabilityRoom, &capability->length)) {
    capability->length = 0;
  }
}

// A parameterised capability with one number filled in.
void keepWith(const char* format, int value, Capability* capability) {
  capability->length = 0;
  if (isString(format)) keep(tiparm(format, value), capability);
}

char* named(const char* name) { return tigetstr(const_cast<char*>(name)); }

}  // namespace

void readTerminalAbilities(const char* name, int fd, TerminalAbilities* abilities) {
  plainLines(abilities);
  if (name == nullptr || name[0] == '\0') return;
  if (entryRead != nullptr) del_curterm(entryRead);
  entryRead = nullptr;
  int error = 0;
  if (setupterm(name, fd, &error) != 0) return;  // ERR: not known
  entryRead = cur_term;

  keep(named("bel"), &abilities->bell);
  const char* cursor = named("cup");
  std::size_t length = 0;
  if (!isString(cursor) || tigetflag(const_cast<char*>("hc")) > 0 ||
      !withoutPadding(cursor, abilities->cursorFormat, sizeof abilities->cursorFormat, &length)) {
    return;
  }
  keep(named("clear"), &abilities->clear);
  if (abilities->clear.length == 0) return;  // no way to start from a known screen
  abilities->addressable = true;

  keep(named("sgr0"), &abilities->reset);
  keep(named("bold"), &abilities->bold);
  keep(named("blink"), &abilities->blink);
  const int colours = tigetnum(const_cast<char*>("colors"));
  const char* setForeground = named("setaf");
  const char* setBackground = named("setab");
  if (colours < 8 || !isString(setForeground) || !isString(setBackground) ||
      abilities->reset.length == 0) {
    return;
  }
  abilities->coloured = true;
  abilities->brightByBold = colours < 16;
  const int foregrounds = colours < 16 ? 8 : 16;
  for (int colour = 0; colour < foregrounds; ++colour) {
    keepWith(setForeground, colour, &abilities->foreground[colour]);
  }
  for (int colour = 0; colour < 8; ++colour) {
    keepWith(setBackground, colour, &abilities->background[colour]);
  }
  if (abilities->brightByBold) {
    for (int colour = 8; colour < 16; ++colour) {
      abilities->foreground[colour] = abilities->foreground[colour - 8];
    }
  }
}

std::size_t cursorBytes(const TerminalAbilities& abilities, int column, int row, char* out) {
  std::size_t length = 0;
  if (!withoutPadding(tiparm(abilities.cursorFormat, row, column), out, kCursorRoom, &length)) {
    return 0;
  }
  return length;
}

#else  // built without terminfo: no terminal places its cursor

void readTerminalAbilities(const char*, int, TerminalAbilities* abilities) {
  plainLines(abilities);
}

std::size_t cursorBytes(const TerminalAbilities&, int, int, char*) { return 0; }

#endif

}  // namespace platform
