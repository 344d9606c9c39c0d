// Where a run-time error was detected: the location in the report. Each check
// that calls failRun has its own name and a pair, stable from build to build,
// listed here so that a maintainer can look up a report's location; a pair is
// shared only where a comment says why.
#pragma once

#include <cstdint>

namespace core {

/// A module number and a check number within it.
struct ErrorSite {
  std::uint16_t module;
  std::uint16_t check;
};

// 0011 DOS paths
/// A path that names one of two names differing only in case, found before
/// anything is written: a record file, a bulletin, the batch file or a folder
/// on the way to one.
inline constexpr ErrorSite kSiteCaseTwins{0x0011, 0x0001};

// 0021 record files
inline constexpr ErrorSite kSiteRecordLength{0x0021, 0x0001};  ///< recordCount's length
inline constexpr ErrorSite kSiteRecordSeek{0x0021, 0x0002};    ///< seek
inline constexpr ErrorSite kSiteRecordRead{0x0021, 0x0003};    ///< read
inline constexpr ErrorSite kSiteRecordClose{0x0021, 0x0004};   ///< close
inline constexpr ErrorSite kSiteRecordOpen{0x0021, 0x0005};    ///< open of a file too large

// 0031 bulletin writer
inline constexpr ErrorSite kSiteWriterCreate{0x0031, 0x0001};  ///< create
inline constexpr ErrorSite kSiteWriterFlush{0x0031, 0x0002};   ///< a full buffer passed on
inline constexpr ErrorSite kSiteWriterClose{0x0031, 0x0003};   ///< the last bytes and close
/// The wait for the board's lock, given up. It shares the create's pair on
/// purpose: the lock is taken just before the first bulletin is created, and
/// the report a run that gives up writes ("Runtime error 032 at 0031:0001")
/// is the one sysops' scripts already know for a bulletin held by another run.
inline constexpr ErrorSite kSiteLockWait = kSiteWriterCreate;

// 0035 compile step
inline constexpr ErrorSite kSiteCompileEnter{0x0035,
                                             0x0001};  ///< change to the compiler's directory
inline constexpr ErrorSite kSiteCompileRestore{0x0035, 0x0002};  ///< back to the saved directory

}  // namespace core
