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

/// Weighs each user record, as the user file holds it, against the titles,
/// carrying the highest counts seen so far; the board's statistics are
/// reached only when a user takes a title.
struct UserWeigher {
  std::int16_t downloads = 0;
  std::int16_t uploads = 0;
  std::int16_t calls = 0;
  core::BoardStats* stats;

  void operator()(const std::uint8_t* user) {
    const std::int16_t userDownloads = userDownloadsOf(user);
    const std::int16_t userUploads = userUploadsOf(user);
    const std::int16_t userCalls = userCallsOf(user);
    // Signed and strictly greater, from 0: the first holder of a maximum
    // keeps the title, and a count of 0 or below never takes one.
    if (userDownloads > downloads) {
      downloads = userDownloads;
      stats->topDownloader = userNameOf(user);
    }
    if (userUploads > uploads) {
      uploads = userUploads;
      stats->topUploader = userNameOf(user);
    }
    if (userCalls > calls) {
      calls = userCalls;
      stats->topCaller = userNameOf(user);
    }
  }
};

}  // namespace

void scanUsers(core::BoardStats& stats) {
  if (std::uint16_t status = openRecordFile(userFile, kUserFilePath, layout::user::kSize)) {
    core::warnSkippedFile("the user file", userFile.path, status);
    return;
  }
  const std::int64_t lastIndex = recordCount(userFile) - 1;

  stats.topDownloader.clear();
  stats.topUploader.clear();
  stats.topCaller.clear();

  // Record 0 is the package's own and is never read.
  forEachRecord(
      userFile, 1, lastIndex,
      [](std::int64_t first, std::int64_t last) { console::showUserProgress(first, last); },
      UserWeigher{.stats = &stats});
}

}  // namespace board
