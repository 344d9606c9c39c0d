// The user scan: the first user with the most uploads, downloads and calls.
#include "board/user_scan.h"

#include "board/dos_paths.h"
#include "board/record_file.h"
#include "board/record_layouts.h"
#include "console/display.h"
#include "core/diagnostics.h"

namespace board {

namespace {

/// The user file; opened once and left open to the end of the program.
RecordFile userFile;

/// The highest counts seen so far.
struct UserMaxima {
  std::int16_t downloads = 0;
  std::int16_t uploads = 0;
  std::int16_t calls = 0;
};

/// Weighs one user record, as the user file holds it, against the titles.
inline void weighUser(const std::uint8_t* user, UserMaxima& most, core::BoardStats& stats) {
  const std::int16_t downloads = userDownloadsOf(user);
  const std::int16_t uploads = userUploadsOf(user);
  const std::int16_t calls = userCallsOf(user);
  // Signed and strictly greater, from 0: the first holder of a maximum
  // keeps the title, and a count of 0 or below never takes one.
  if (downloads > most.downloads) {
    most.downloads = downloads;
    stats.topDownloader = userNameOf(user);
  }
  if (uploads > most.uploads) {
    most.uploads = uploads;
    stats.topUploader = userNameOf(user);
  }
  if (calls > most.calls) {
    most.calls = calls;
    stats.topCaller = userNameOf(user);
  }
}

}  // namespace

void scanUsers(core::BoardStats& stats) {
  if (std::uint16_t status = openRecordFile(userFile, kUserFilePath, layout::user::kSize)) {
    core::warnSkippedFile("the user file", userFile.path, status);
    return;
  }
  const std::int64_t lastIndex = recordCount(userFile) - 1;

  UserMaxima most;
  stats.topDownloader.clear();
  stats.topUploader.clear();
  stats.topCaller.clear();

  // Record 0 is the package's own and is never read.
  forEachRecord(
      userFile, 1, lastIndex,
      [](std::int64_t first, std::int64_t last) { console::showUserProgress(first, last); },
      [&most, &stats](const std::uint8_t* user) { weighUser(user, most, stats); });
}

}  // namespace board
