#include "platform/posix/terminal_abilities.h"

#include <cstring>

#ifdef TALLYUP_TINFO_SONAME
#include <dlfcn.h>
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

#ifdef TALLYUP_TINFO_SONAME
namespace {

// terminfo's calls, from the library loaded at the first terminal type read:
// a run without a terminal never loads it.
struct TerminfoCalls {
  decltype(&setupterm) setup;
  decltype(&tigetstr) stringOf;
  decltype(&tigetflag) flagOf;
  decltype(&tigetnum) numberOf;
  decltype(&tiparm) filledIn;
  decltype(&set_curterm) makeCurrent;
  decltype(&del_curterm) release;
};

// The library is tried once a run.
enum class Library { kNotTried, kLoaded, kMissing };

TerminfoCalls calls;
Library library = Library::kNotTried;

template <typename Call>
bool find(void* handle, const char* name, Call* call) {
  *call = reinterpret_cast<Call>(dlsym(handle, name));
  return *call != nullptr;
}

// Loads the library at the first call; false, for the rest of the run, when
// it or one of its calls is missing.
bool loadLibrary() {
  if (library != Library::kNotTried) return library == Library::kLoaded;
  void* handle = dlopen(TALLYUP_TINFO_SONAME, RTLD_NOW | RTLD_LOCAL);
  const bool found =
      handle != nullptr && find(handle, "setupterm", &calls.setup) &&
      find(handle, "tigetstr", &calls.stringOf) && find(handle, "tigetflag", &calls.flagOf) &&
      find(handle, "tigetnum", &calls.numberOf) && find(handle, "tiparm", &calls.filledIn) &&
      find(handle, "set_curterm", &calls.makeCurrent) &&
      find(handle, "del_curterm", &calls.release);
  if (!found && handle != nullptr) dlclose(handle);
  library = found ? Library::kLoaded : Library::kMissing;
  return found;
}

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
  if (isString(format)) keep(calls.filledIn(format, value), capability);
}

char* named(const char* name) { return calls.stringOf(const_cast<char*>(name)); }

}  // namespace

void readTerminalAbilities(const char* name, int fd, TerminalAbilities* abilities) {
  plainLines(abilities);
  if (name == nullptr || name[0] == '\0' || !loadLibrary()) return;
  // The entry read last (nothing else here reads terminfo) is let go first.
  TERMINAL* last = calls.makeCurrent(nullptr);
  if (last != nullptr) calls.release(last);
  int error = 0;
  if (calls.setup(name, fd, &error) != 0) return;  // ERR: not known

  keep(named("bel"), &abilities->bell);
  const char* cursor = named("cup");
  std::size_t length = 0;
  if (!isString(cursor) || calls.flagOf(const_cast<char*>("hc")) > 0 ||
      !withoutPadding(cursor, abilities->cursorFormat, sizeof abilities->cursorFormat, &length)) {
    return;
  }
  keep(named("clear"), &abilities->clear);
  if (abilities->clear.length == 0) return;  // no way to start from a known screen
  abilities->addressable = true;

  keep(named("sgr0"), &abilities->reset);
  keep(named("bold"), &abilities->bold);
  keep(named("blink"), &abilities->blink);
  const int colours = calls.numberOf(const_cast<char*>("colors"));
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
  // Only abilities read through the loaded library address the cursor.
  if (!abilities.addressable || library != Library::kLoaded) return 0;
  const char* placement = calls.filledIn(abilities.cursorFormat, row, column);
  std::size_t length = 0;
  if (placement == nullptr || !withoutPadding(placement, out, kCursorRoom, &length)) return 0;
  return length;
}

#else  // built without terminfo: no terminal places its cursor

void readTerminalAbilities(const char*, int, TerminalAbilities* abilities) {
  plainLines(abilities);
}

std::size_t cursorBytes(const TerminalAbilities&, int, int, char*) { return 0; }

#endif

}  // namespace platform
