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
  using namespace layout::user;
  const std::int16_t downloads = userDownloadsOf(user);
  const std::int16_t uploads = userUploadsOf(user);
  const std::int16_t calls = userCallsOf(user);
  // Signed and strictly greater, from 0: the first holder of a maximum
  // keeps the title, and a count of 0 or below never takes one.
  if (downloads > most.downloads) {
    most.downloads = downloads;
    stats.topDownloader.assign(user + kName, user[kNameLength]);
  }
  if (uploads > most.uploads) {
    most.uploads = uploads;
    stats.topUploader.assign(user + kName, user[kNameLength]);
  }
  if (calls > most.calls) {
    most.calls = calls;
    stats.topCaller.assign(user + kName, user[kNameLength]);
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

  // Record 0 is the package's own and is never read. A record is shown,
  // sought and read; when that read brings a block of records, the others it
  // holds are shown and then taken from the block.
  std::int64_t index = 1;
  while (index <= lastIndex) {
    console::showUserProgress(index);
    seekRecord(userFile, index);
    const std::uint8_t* user = readRecordInPlace(userFile);
    const std::int64_t held = recordsHeldFromLast(userFile);
    const std::int64_t blockEnd = lastIndex + 1 - index < held ? lastIndex + 1 : index + held;
    // The rows of the records the block holds after this one come before
    // those records, as each record's row comes before its read; their reads
    // cannot fail.
    console::showUserProgressRun(index + 1, blockEnd - 1);
    for (; index < blockEnd; ++index, user += layout::user::kSize) weighUser(user, most, stats);
  }
}

}  // namespace board
