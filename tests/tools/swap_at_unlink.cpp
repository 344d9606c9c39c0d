// A test-only shim, loaded with LD_PRELOAD: just before the first unlink or
// unlinkat, the folder $SWAP_FOLDER is renamed to $SWAP_FOLDER.moved and a
// symbolic link to $SWAP_TARGET put in its place, as another user could
// between a program's finding a path and its unlinking a name below it.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool swapped = false;

void swapOnce() {
  if (swapped) return;
  swapped = true;
  const char* folder = std::getenv("SWAP_FOLDER");
  const char* target = std::getenv("SWAP_TARGET");
  if (folder == nullptr || target == nullptr) return;
  char moved[4096];
  std::snprintf(moved, sizeof moved, "%s.moved", folder);
  if (rename(folder, moved) == 0 && symlink(target, folder) != 0) std::perror("symlink");
}

}  // namespace

extern "C" int unlink(const char* path) {
  swapOnce();
  using Unlink = int (*)(const char*);
  static Unlink real = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlink"));
  return real(path);
}

extern "C" int unlinkat(int folder, const char* path, int flags) {
  swapOnce();
  using UnlinkAt = int (*)(int, const char*, int);
  static UnlinkAt real = reinterpret_cast<UnlinkAt>(dlsym(RTLD_NEXT, "unlinkat"));
  return real(folder, path, flags);
}
