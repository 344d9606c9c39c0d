// The names of the temporaries an output file is written into, and the rule
// for which of them may still be in use, for both hosts: "<file>.<pid>-<count>"
// and the suffix, or "<file>" and the suffix alone (the fixed name of earlier
// versions).
#pragma once

#include "text/ascii_case.h"

namespace platform {

/// The end of every temporary's name.
inline constexpr char kTemporarySuffix[] = ".tallyup-tmp";

/// Whether `name` (what follows a file's own name) is the suffix, letters compared ignoring ASCII
/// case when `ignoreCase` (a host whose names ignore case).
template <typename Char>
bool isTemporarySuffix(const Char* name, bool ignoreCase) {
  const char* s = kTemporarySuffix;
  for (; *s != '\0'; ++name, ++s) {
    Char c = ignoreCase ? text::asciiLower(*name) : *name;
    if (c != static_cast<Char>(*s)) return false;
  }
  return *name == 0;
}

/// Reads what follows the file's own name in a temporary's name: the owner's
/// process id (at most `ownerDigits` digits, so it fits the host's process
/// ids), 0 for the fixed name, which has none, or -1 for a name that is no
/// temporary's. `count` gets the count after the id.
template <typename Char>
long long temporaryOwner(const Char* afterName, int ownerDigits, bool ignoreCase,
                         unsigned long* count) {
  const Char* c = afterName;
  *count = 0;
  if (isTemporarySuffix(c, ignoreCase)) return 0;
  if (*c++ != '.') return -1;
  long long owner = 0;
  const Char* digits = c;
  for (; *c >= '0' && *c <= '9' && c - digits < ownerDigits; ++c) owner = owner * 10 + (*c - '0');
  if (c == digits || *c++ != '-') return -1;
  digits = c;
  for (; *c >= '0' && *c <= '9' && c - digits < 9; ++c) *count = *count * 10 + (*c - '0');
  if (c == digits || !isTemporarySuffix(c, ignoreCase)) return -1;
  return owner;
}

/// True when a temporary may still be in use: its process (`owner`, not 0)
/// is alive as `processAlive` tells, or it is one this process (`self`)
/// named: a name of this id with a count above `named` was left by an earlier
/// process that had the same id.
inline bool temporaryInUse(long long owner, unsigned long count, long long self, unsigned named,
                           bool (*processAlive)(long long owner)) {
  if (owner <= 0) return false;
  if (owner == self) return count <= named;
  return processAlive(owner);
}

}  // namespace platform
