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

}  // namespace

void scanUsers(core::BoardStats& stats) {
  if (std::uint16_t status = openRecordFile(userFile, kUserFilePath, layout::user::kSize)) {
    core::warnSkippedFile("the user file", userFile.path, status);
    return;
  }
  const std::int64_t lastIndex = recordCount(userFile) - 1;

  std::int16_t maxDownloads = 0;
  std::int16_t maxUploads = 0;
  std::int16_t maxCalls = 0;
  stats.topDownloader.clear();
  stats.topUploader.clear();
  stats.topCaller.clear();

  // Record 0 is the package's own and is never read.
  for (std::int64_t index = 1; index <= lastIndex; ++index) {
    console::showUserProgress(index);
    seekRecord(userFile, index);
    const UserRecord user = decodeUserRecord(readRecordInPlace(userFile));
    // Signed and strictly greater, from 0: the first holder of a maximum
    // keeps the title, and a count of 0 or below never takes one.
    if (user.downloads > maxDownloads) {
      maxDownloads = user.downloads;
      stats.topDownloader.assign(user.userName);
    }
    if (user.uploads > maxUploads) {
      maxUploads = user.uploads;
      stats.topUploader.assign(user.userName);
    }
    if (user.calls > maxCalls) {
      maxCalls = user.calls;
      stats.topCaller.assign(user.userName);
    }
  }
}

}  // namespace board
