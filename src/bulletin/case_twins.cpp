// Before anything is written: a file the run would write whose name, or a
// folder's on the way to it, has a twin differing only in case ends the run.
// DOS shows one of the twins, and a run that wrote the other would leave the
// board's users a stale bulletin for good.
#include "board/dos_paths.h"
#include "bulletin/bulletins.h"
#include "core/run.h"
#include "platform/platform.h"

namespace bulletin {

void refuseCaseTwins() {
  static const char* const kWritten[] = {board::kAnsiBulletinPath, board::kAsciiBulletinPath,
                                         board::kScreenScriptPath, board::kBatchPath};
  for (const char* dosPath : kWritten) {
    if (platform::meetsCaseTwins(dosPath)) {
      core::failRun(platform::kDosCaseTwins, core::kSiteCaseTwins, dosPath);
    }
  }
}

}  // namespace bulletin
