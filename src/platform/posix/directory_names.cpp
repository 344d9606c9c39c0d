// A small cache of directory listings for the case-insensitive lookup. A
// directory read for one lookup that missed its exact name answers the later
// misses in it from its sorted names, so a folder of 100,000 entries is read
// once, not once per file list. The storage is fixed: when a listing does not
// fit beside those kept, all are dropped; one that does not fit at all is read
// afresh for every lookup, as without the cache. A kept listing is used only
// while the directory's identity and change times are those it was read with,
// and only once those times are old enough to prove it: a change in the same
// tick of the file system's clock as the reading (a second, or two on FAT)
// leaves the times as they were. The cache never changes an answer: a name it
// does not hold is looked for in a fresh listing.
#include "platform/posix/directory_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/directory_entries.h"
#include "text/ascii_case.h"

namespace platform {
namespace {

constexpr int kMaxDirectories = 16;
// Bytes of names, each after its entry's type and ended by a zero.
constexpr std::size_t kNameRoom = 8u << 20;
constexpr std::uint32_t kMaxEntries = 262144;

struct KeptDirectory {
  char path[kHostPathRoom];
  dev_t device;
  ino_t inode;
  timespec modified;
  timespec changed;
  timespec readAt;      ///< the host's time just before it was read
  std::uint32_t first;  ///< in `entries`
  std::uint32_t count;
};

KeptDirectory directories[kMaxDirectories];
/// The last directory too large to keep, so it is not read twice per lookup.
KeptDirectory oversized;
int directoryCount = 0;
/// Set when the last listing handed out was read for it, not kept.
bool listingJustRead = false;
char names[kNameRoom];
std::size_t namesUsed = 0;
/// Per entry, the folded hash of its name above its offset into `names` (where
/// its type byte lies, the name following); sorted within each directory.
std::uint64_t entries[kMaxEntries];
std::uint32_t entriesUsed = 0;

unsigned char foldCase(unsigned char c) { return text::asciiLower(c); }

// A hash of a name with its ASCII letters folded to lower case (FNV-1a).
std::uint32_t foldedHash(const char* text, std::size_t length) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) {
    hash = (hash ^ foldCase(static_cast<unsigned char>(text[i]))) * 16777619u;
  }
  return hash;
}

// Whether a name equals a text of `length` bytes but for case: 0 when it does.
int compareFolded(const char* name, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char fx = foldCase(static_cast<unsigned char>(name[i]));
    unsigned char fy = foldCase(static_cast<unsigned char>(text[i]));
    if (fx != fy) return fx < fy ? -1 : 1;  // a name's end (0) sorts first
  }
  return name[length] == '\0' ? 0 : 1;
}

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Nanoseconds from the epoch (no overflow before 2262).
std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Whether the directory's times, as they were when it was read, could not
// also be those of a change made after the reading. Times in whole seconds
// may be a file system's of one or two seconds; finer ones are a clock that
// lags the host's by a tick or so.
bool provenCurrent(const KeptDirectory& kept) {
  const bool wholeSeconds = kept.modified.tv_nsec == 0 && kept.changed.tv_nsec == 0;
  const std::int64_t margin = wholeSeconds ? 2'000'000'000 : 50'000'000;
  const std::int64_t latest = std::max(nanoseconds(kept.modified), nanoseconds(kept.changed));
  return latest + margin < nanoseconds(kept.readAt);
}

bool unchanged(const KeptDirectory& kept, const struct stat& info) {
  return kept.device == info.st_dev && kept.inode == info.st_ino &&
         sameTime(kept.modified, info.st_mtim) && sameTime(kept.changed, info.st_ctim) &&
         provenCurrent(kept);
}

void forgetAll() {
  directoryCount = 0;
  namesUsed = 0;
  entriesUsed = 0;
}

// The directory being read now (one at a time).
DirectoryEntries reading;

// Reads the directory into the cache as its last listing; null when it
// cannot be read or does not fit even in an empty cache.
const KeptDirectory* readListing(int base, const char* directory, const struct stat& info,
                                 bool retried) {
  if (std::strlen(directory) >= kHostPathRoom) return nullptr;
  if (directoryCount == kMaxDirectories) forgetAll();
  timespec readAt;
  clock_gettime(CLOCK_REALTIME, &readAt);
  if (!openEntries(base, directory, &reading)) return nullptr;
  KeptDirectory& kept = directories[directoryCount];
  kept.first = entriesUsed;
  kept.count = 0;
  const std::size_t namesAtStart = namesUsed;
  bool fits = true;
  const char* name;
  unsigned char type;
  while (nextEntry(&reading, &name, &type)) {
    const std::size_t size = std::strlen(name) + 1;
    if (namesUsed + 1 + size > kNameRoom || entriesUsed == kMaxEntries) {
      fits = false;
      break;
    }
    names[namesUsed] = static_cast<char>(type);
    std::memcpy(names + namesUsed + 1, name, size);
    entries[entriesUsed++] = std::uint64_t{foldedHash(name, size - 1)} << 32 | namesUsed;
    namesUsed += 1 + size;
    ++kept.count;
  }
  closeEntries(&reading);
  if (!fits) {
    namesUsed = namesAtStart;
    entriesUsed = kept.first;
    if (retried || directoryCount == 0) return nullptr;
    forgetAll();
    return readListing(base, directory, info, true);
  }
  std::sort(entries + kept.first, entries + kept.first + kept.count);
  std::strcpy(kept.path, directory);
  kept.device = info.st_dev;
  kept.inode = info.st_ino;
  kept.modified = info.st_mtim;
  kept.changed = info.st_ctim;
  kept.readAt = readAt;
  ++directoryCount;
  return &kept;
}

// The listing of the directory, kept or read now; null when there is none.
const KeptDirectory* listing(int base, const char* directory) {
  struct stat info;
  listingJustRead = false;
  // The folder itself is looked at through its handle: no path to walk.
  const bool itself = directory[0] == '.' && directory[1] == '\0';
  if ((itself ? fstat(base, &info) : fstatat(base, directory, &info, 0)) != 0) return nullptr;
  for (int i = 0; i < directoryCount; ++i) {
    KeptDirectory& kept = directories[i];
    if (std::strcmp(kept.path, directory) != 0) continue;
    if (unchanged(kept, info)) return &kept;
    forgetAll();  // changed since it was read
    break;
  }
  if (std::strcmp(oversized.path, directory) == 0 && unchanged(oversized, info)) return nullptr;
  const KeptDirectory* read = readListing(base, directory, info, false);
  listingJustRead = true;
  if (read == nullptr && std::strlen(directory) < kHostPathRoom) {
    std::strcpy(oversized.path, directory);
    oversized.device = info.st_dev;
    oversized.inode = info.st_ino;
    oversized.modified = info.st_mtim;
    oversized.changed = info.st_ctim;
    oversized.readAt = timespec{0, 0};  // never proven: read afresh each time
  }
  return read;
}

// Takes a name that matches into `found`: the first two in byte order are
// kept, the first as the name, the second as its twin.
void takeMatch(const char* name, unsigned char type, int* matches, FoundName* found) {
  if (*matches == 0 || std::strcmp(name, found->name) < 0) {
    if (*matches > 0) std::strcpy(found->twin, found->name);
    std::strcpy(found->name, name);
    found->isFolder = type == DT_DIR;
  } else if (*matches == 1 || std::strcmp(name, found->twin) < 0) {
    std::strcpy(found->twin, name);
  }
  ++*matches;
}

NameMatch matchOf(int matches) {
  return matches == 0 ? NameMatch::kNone : matches == 1 ? NameMatch::kOne : NameMatch::kTwins;
}

// The old way: one pass over the directory for this lookup alone.
NameMatch scanDirectory(int base, const char* directory, const char* text, std::size_t length,
                        FoundName* found) {
  if (!openEntries(base, directory, &reading)) return NameMatch::kUnlisted;
  int matches = 0;
  const char* name;
  unsigned char type;
  while (nextEntry(&reading, &name, &type)) {
    if (compareFolded(name, text, length) == 0) takeMatch(name, type, &matches, found);
  }
  closeEntries(&reading);
  return matchOf(matches);
}

// The names in a kept listing; kNone when the listing holds none.
NameMatch findInListing(const KeptDirectory* kept, const char* text, std::size_t length,
                        FoundName* found) {
  const std::uint64_t hash = std::uint64_t{foldedHash(text, length)} << 32;
  const std::uint64_t* last = entries + kept->first + kept->count;
  int matches = 0;
  const std::uint64_t* first = entries + kept->first;
  for (const std::uint64_t* at = std::lower_bound(first, last, hash);
       at != last && (*at & ~std::uint64_t{0xFFFFFFFF}) == hash; ++at) {
    const char* entry = names + (*at & 0xFFFFFFFF);
    if (compareFolded(entry + 1, text, length) == 0) {
      takeMatch(entry + 1, static_cast<unsigned char>(entry[0]), &matches, found);
    }
  }
  return matchOf(matches);
}

}  // namespace

NameMatch findNameIgnoringCase(int base, const char* directory, const char* text,
                               std::size_t length, bool useKept, FoundName* found) {
  found->isFolder = false;
  const KeptDirectory* kept = useKept ? listing(base, directory) : nullptr;
  if (kept == nullptr) return scanDirectory(base, directory, text, length, found);
  NameMatch match = findInListing(kept, text, length, found);
  if (match != NameMatch::kNone || listingJustRead) return match;
  // Not in the kept listing: it may have come since. The listing is read
  // afresh, and kept for the lookups that follow.
  forgetAll();
  kept = listing(base, directory);
  if (kept == nullptr) return scanDirectory(base, directory, text, length, found);
  return findInListing(kept, text, length, found);
}

}  // namespace platform
