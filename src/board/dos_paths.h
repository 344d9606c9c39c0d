// The board package's fixed DOS paths, written down once: the files tallyup
// reads, the bulletins it writes and the compiler it runs. All are absolute
// paths without a drive letter, so on the current drive.
#pragma once

namespace board {

/// The area list and the user file.
inline constexpr char kAreaListPath[] = "\\vandor\\brixdata\\filebase.dat";
inline constexpr char kUserFilePath[] = "\\vandor\\brixdata\\brixuser.dat";
/// Appended to an area's dataPath to name its file list.
inline constexpr char kFileListExtension[] = ".mdb";

/// The graphics folder, which holds the three bulletins; its lock serialises
/// the runs on one board.
inline constexpr char kGraphicsFolder[] = "\\vandor\\english\\graphics";
inline constexpr char kAnsiBulletinPath[] = "\\vandor\\english\\graphics\\tallyup.ans";
inline constexpr char kAsciiBulletinPath[] = "\\vandor\\english\\graphics\\tallyup.asc";
inline constexpr char kScreenScriptPath[] = "\\vandor\\english\\graphics\\tallyup.tqz";

/// The script compiler's folder, the compile step's batch file there, and the
/// batch file's compiler line: the compiler's name, one blank, the script's
/// path without its extension.
inline constexpr char kCompilerFolder[] = "\\vandor\\qzdraw";
inline constexpr char kBatchPath[] = "\\vandor\\qzdraw\\tallyup.bat";
inline constexpr char kCompileCommand[] = "qzcomp \\vandor\\english\\graphics\\tallyup";

}  // namespace board
