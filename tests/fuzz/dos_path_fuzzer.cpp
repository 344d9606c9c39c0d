// Fuzzes DOS path translation. The property: for any DOS path, from any
// current directory and for each use, translation either fails with a DOS
// error number (file or path not found, case twins) or gives a host path
// inside the drive folder, both as written and once resolved. The drive below has symbolic links
// that the sysop could have made inside it, all pointing inside, so following them is allowed and
// resolving the result must still land inside.
//
// Input: the first byte picks the current directory, the rest is the DOS path
// (up to a zero byte, as the program reads record-file paths).
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/platform.h"
#include "platform/posix/dos_path.h"

namespace {

namespace fs = std::filesystem;
using platform::PathUse;

struct FuzzDrive {
  std::string top;    ///< the temporary folder holding everything below
  std::string drive;  ///< the drive folder, resolved
  std::string currentDirectories[5];
};

void makeFile(const fs::path& path) { std::fclose(std::fopen(path.c_str(), "w")); }

// Built once per process, and kept until the removal at exit: nested folders, names in mixed case
// (with twins that differ only in case), and links inside the drive that point inside it: relative,
// absolute, up to the drive's root, to a file, and to itself.
const FuzzDrive& fuzzDrive() {
  static const FuzzDrive* made = [] {
    FuzzDrive& d = *new FuzzDrive;
    std::string pattern = (fs::temp_directory_path() / "tallyup-fuzz-XXXXXX").string();
    fuzz::require(mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
    d.top = fs::canonical(pattern).string();
    d.drive = d.top + "/drive";
    const fs::path drive = d.drive;
    fs::create_directories(drive / "VANDOR/BRIXDATA");
    fs::create_directories(drive / "VANDOR/Files/Up");
    fs::create_directories(drive / "VANDOR/FILES/DOWN");
    fs::create_directories(drive / "VANDOR/english/graphics");
    makeFile(drive / "VANDOR/BRIXDATA/FILEBASE.DAT");
    makeFile(drive / "VANDOR/BRIXDATA/brixuser.dat");
    makeFile(drive / "VANDOR/Files/Up/Game.Zip");
    makeFile(drive / "VANDOR/english/graphics/tallyup.ans");
    fs::create_directory_symlink("VANDOR/Files", drive / "Link");
    fs::create_directory_symlink(drive / "VANDOR/BRIXDATA", drive / "Abs");
    fs::create_directory_symlink("../../..", drive / "VANDOR/Files/Up/Back");
    fs::create_symlink("VANDOR/BRIXDATA/FILEBASE.DAT", drive / "FileLink");
    fs::create_symlink("Loop", drive / "Loop");
    // Outside the drive: a sibling whose name starts with the drive's, and a
    // link to the drive, through which TALLYUP_DRIVE names it.
    fs::create_directories(d.top + "/drive2/sub");
    fs::create_directory_symlink(drive, d.top + "/alias");
    setenv("TALLYUP_DRIVE", (d.top + "/alias/").c_str(), 1);
    d.currentDirectories[0] = d.drive;
    d.currentDirectories[1] = d.drive + "/VANDOR/english/graphics";
    d.currentDirectories[2] = d.drive + "/Link";  // the host reports the place linked to
    d.currentDirectories[3] = d.top + "/drive2/sub";
    d.currentDirectories[4] = "/";
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(fuzzDrive().top, ignored);
    });
    return &d;
  }();
  return *made;
}

bool inside(const std::string& path, const std::string& folder) {
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

// As written: the drive folder, then names that are neither empty, "." nor
// "..", so nothing in the text itself can climb.
void checkWritten(const std::string& host, const std::string& drive) {
  fuzz::require(inside(host, drive), "host path outside the drive folder", host);
  std::size_t at = drive.size();
  while (at < host.size()) {
    std::size_t end = host.find('/', at + 1);
    if (end == std::string::npos) end = host.size();
    const std::string name = host.substr(at + 1, end - at - 1);
    fuzz::require(!name.empty() && name != "." && name != "..", "host path climbs", host);
    at = end;
  }
}

// Resolved: the longest prefix that exists, with every link followed, lies
// inside the drive folder. The rest does not exist yet, and the drive holds no
// dangling link, so nothing beyond that prefix can be followed anywhere.
void checkResolved(const std::string& host, const std::string& drive) {
  static char resolved[PATH_MAX];
  std::string prefix = host;
  while (realpath(prefix.c_str(), resolved) == nullptr) {
    const std::size_t slash = prefix.rfind('/');
    fuzz::require(slash != std::string::npos && slash >= drive.size(),
                  "drive folder does not resolve", host);
    prefix.resize(slash);
  }
  fuzz::require(inside(resolved, drive), "host path resolves outside the drive folder",
                host + " -> " + resolved);
}

// Twins: two names that are there, differ, and differ only in case.
void checkTwins(const std::string& dosPath, const std::string& drive) {
  const char* first;
  const char* second;
  platform::lastCaseTwins(&first, &second);
  const std::string a = drive + "/" + first, b = drive + "/" + second;
  struct stat info;
  fuzz::require(lstat(a.c_str(), &info) == 0 && lstat(b.c_str(), &info) == 0,
                "a twin that is not there", dosPath + ": " + a + ", " + b);
  fuzz::require(a != b && a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0,
                "twins that are not twins", dosPath + ": " + a + ", " + b);
}

void checkOne(const std::string& dosPath, PathUse use, const std::string& drive) {
  static char fromDrive[platform::kHostPathRoom];
  const std::uint16_t error = platform::translateDosPath(dosPath.c_str(), use, fromDrive);
  if (error != platform::kDosOk) {
    fuzz::require(error == platform::kDosPathNotFound || error == platform::kDosCaseTwins ||
                      (error == platform::kDosFileNotFound && use == PathUse::kExistingFile),
                  "unexpected DOS error number", dosPath);
    if (error == platform::kDosCaseTwins) checkTwins(dosPath, drive);
    return;
  }
  fuzz::require(std::strlen(fromDrive) < platform::kHostPathRoom, "host path overruns", dosPath);
  // The translation is a path from the drive folder the run holds.
  fuzz::require(fromDrive[0] != '/', "host path not from the drive folder", fromDrive);
  const std::string host =
      std::strcmp(fromDrive, ".") == 0 ? drive : drive + "/" + std::string(fromDrive);
  checkWritten(host, drive);
  checkResolved(host, drive);
  struct stat info;
  if (use == PathUse::kExistingFile) {
    fuzz::require(lstat(host.c_str(), &info) == 0, "existing file not found", host);
  } else if (use == PathUse::kDirectory) {
    fuzz::require(stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode), "not a directory", host);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzDrive& d = fuzzDrive();
  if (size == 0) return 0;
  fuzz::require(chdir(d.currentDirectories[data[0] % 5].c_str()) == 0, "chdir failed");
  const char* text = reinterpret_cast<const char*>(data + 1);
  const std::string dosPath(text, strnlen(text, size - 1));
  for (PathUse use : {PathUse::kExistingFile, PathUse::kNewFile, PathUse::kDirectory}) {
    checkOne(dosPath, use, d.drive);
  }
  return 0;
}
