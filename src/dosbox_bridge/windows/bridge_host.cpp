// The bridge's host calls on Windows. Its strings are UTF-8; the host's paths
// are UTF-16 and converted at each call.
#include "dosbox_bridge/bridge_host.h"

#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "dosbox_bridge/host_text.h"
#include "dosbox_bridge/windows/wide_text.h"
#include "platform/platform.h"
#include "platform/windows/drive_setting.h"

namespace dosbox_bridge {
namespace {

bool isFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// What an open handle is: a file on a disk, not a folder, a pipe or a device
// (which could keep a read or a write waiting).
bool isRegularFile(HANDLE file, BY_HANDLE_FILE_INFORMATION* info) {
  if (GetFileType(file) != FILE_TYPE_DISK) return false;
  return GetFileInformationByHandle(file, info) != 0 &&
         (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Whether a path that could not be opened names a folder.
bool isFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The path of a directory with its links resolved and its names as the disk
// spells them, so that the drive folder and the current directory below it
// are written alike; the path as given when the host cannot tell.
std::wstring finalPath(const std::wstring& path) {
  HANDLE folder = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return path;
  static wchar_t resolved[platform::kHostPathRoom];
  DWORD length = GetFinalPathNameByHandleW(folder, resolved, platform::kHostPathRoom,
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(folder);
  if (length == 0 || length >= platform::kHostPathRoom) return path;
  std::wstring result(resolved, length);
  if (result.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + result.substr(8);
  if (result.rfind(L"\\\\?\\", 0) == 0) return result.substr(4);
  return result;
}

// The program folder below which installers put DOSBox, as the environment
// names them: the one newest by name of its "DOSBox*" folders holding
// DOSBox.exe.
std::wstring installedDosbox() {
  std::wstring best, bestName;
  for (const wchar_t* variable : {L"ProgramFiles(x86)", L"ProgramW6432", L"ProgramFiles"}) {
    wchar_t root[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(variable, root, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) continue;
    std::wstring folder(root, length);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\DOSBox*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      std::wstring program = folder + L"\\" + found.cFileName + L"\\DOSBox.exe";
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && isFile(program) &&
          (best.empty() || _wcsicmp(found.cFileName, bestName.c_str()) > 0)) {
        best = program;
        bestName = found.cFileName;
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  return best;
}

// Whether each letter of `text` has a place in the ANSI code page, so that
// an ANSI program gets it as it stands.
bool fitsAnsiCodePage(const std::wstring& text) {
  if (GetACP() == CP_UTF8) return true;
  BOOL lost = FALSE;
  int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0,
                                   nullptr, &lost);
  return length > 0 && !lost;
}

}  // namespace

std::string environmentVariable(const char* name) {
  const std::wstring wideName = wide(name);
  DWORD room = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (room == 0) return "";
  std::wstring value(room, L'\0');
  DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), room);
  if (length == 0 || length >= room) return "";
  value.resize(length);
  return narrow(value);
}

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

std::string currentDirectory() {
  static wchar_t here[platform::kHostPathRoom];
  DWORD length = GetCurrentDirectoryW(platform::kHostPathRoom, here);
  if (length == 0 || length >= platform::kHostPathRoom) return "";
  return narrow(finalPath(here));
}

bool findDriveFolder(std::string* setting, std::string* folder) {
  static wchar_t value[platform::kHostPathRoom];
  static wchar_t absolute[platform::kHostPathRoom];
  // Unset, the drive is the current one, from its root.
  if (!platform::driveSettingWide(value, platform::kHostPathRoom)) std::wcscpy(value, L"\\");
  *setting = narrow(value);
  if (!platform::absoluteDriveFolder(value, absolute, platform::kHostPathRoom)) return false;
  std::wstring path = absolute;
  if (path.back() == L':') path += L'\\';
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  *folder = narrow(finalPath(path));
  return !folder->empty();
}

std::string dosboxProgram(const std::string& setting) {
  if (!setting.empty()) return setting;
  static wchar_t self[platform::kHostPathRoom];
  DWORD length = GetModuleFileNameW(nullptr, self, platform::kHostPathRoom);
  if (length > 0 && length < platform::kHostPathRoom) {
    std::wstring beside(self, length);
    beside = beside.substr(0, beside.find_last_of(L"\\/") + 1) + L"DOSBox.exe";
    if (isFile(beside)) return narrow(beside);
  }
  static wchar_t found[platform::kHostPathRoom];
  length = SearchPathW(nullptr, L"DOSBox.exe", nullptr, platform::kHostPathRoom, found, nullptr);
  if (length > 0 && length < platform::kHostPathRoom) return narrow(found);
  std::wstring installed = installedDosbox();
  return installed.empty() ? "DOSBox.exe" : narrow(installed);
}

SmallFileRead readSmallFile(const std::string& path, std::size_t limit, std::string* contents) {
  const std::wstring name = wide(path);
  // Opening a pipe or a device does not wait; only a read from one could,
  // and none is made before the handle is known to be a file on a disk.
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return isFolder(name) ? SmallFileRead::kNotRegular : SmallFileRead::kCannotOpen;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!isRegularFile(file, &info)) {
    CloseHandle(file);
    return SmallFileRead::kNotRegular;
  }
  unsigned long long size =
      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > limit) {
    CloseHandle(file);
    return SmallFileRead::kTooLarge;
  }
  // One byte beyond the limit shows a file that grew since it was measured.
  contents->assign(limit + 1, '\0');
  std::size_t got = 0;
  while (got < contents->size()) {
    DWORD asked = static_cast<DWORD>(contents->size() - got < 0x10000000 ? contents->size() - got
                                                                         : 0x10000000);
    DWORD read = 0;
    if (!ReadFile(file, contents->data() + got, asked, &read, nullptr)) {
      CloseHandle(file);
      return SmallFileRead::kCannotOpen;
    }
    if (read == 0) break;
    got += read;
  }
  CloseHandle(file);
  if (got > limit) return SmallFileRead::kTooLarge;
  contents->resize(got);
  return SmallFileRead::kRead;
}

bool readWholeFile(const std::string& path, std::string* contents) {
  HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  contents->clear();
  char block[16384];
  bool read = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, block, sizeof block, &got, nullptr)) {
      read = false;
      break;
    }
    if (got == 0) break;
    contents->append(block, got);
  }
  CloseHandle(file);
  return read;
}

bool writeWholeFile(const std::string& path, const std::string& contents) {
  HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::size_t done = 0;
  while (done < contents.size()) {
    DWORD written = 0;
    DWORD asked = static_cast<DWORD>(contents.size() - done < 0x10000000 ? contents.size() - done
                                                                         : 0x10000000);
    if (!WriteFile(file, contents.data() + done, asked, &written, nullptr) || written == 0) break;
    done += written;
  }
  return CloseHandle(file) != 0 && done == contents.size();
}

int openLog(const std::string& path) {
  const std::wstring name = path.empty() ? L"NUL" : wide(path);
  HANDLE log = CreateFileW(name.c_str(), FILE_APPEND_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return !path.empty() && isFolder(name) ? -2 : -1;
  BY_HANDLE_FILE_INFORMATION info;
  if (!path.empty() && !isRegularFile(log, &info)) {
    CloseHandle(log);
    return -2;
  }
  int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(log), _O_APPEND | _O_WRONLY);
  if (descriptor < 0) CloseHandle(log);
  return descriptor;
}

void appendToLog(int log, const std::string& lines) {
  HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(log));
  if (file == INVALID_HANDLE_VALUE) return;
  std::size_t done = 0;
  while (done < lines.size()) {
    DWORD written = 0;
    DWORD asked =
        static_cast<DWORD>(lines.size() - done < 0x10000000 ? lines.size() - done : 0x10000000);
    if (!WriteFile(file, lines.data() + done, asked, &written, nullptr) || written == 0) return;
    done += written;
  }
}

void setVariable(const char* name, const std::string& value) {
  SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
}

void removeVariablesStartingWith(const char* prefix) {
  const std::wstring start = wide(prefix);
  // The names first, then the removals: the block is a copy, but a name is
  // removed only once it has been read whole.
  std::vector<std::wstring> names;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    // "=C:=C:\..." entries are the drives' current directories, not variables.
    const wchar_t* equals = std::wcschr(entry + 1, L'=');
    if (entry[0] == L'=' || equals == nullptr) continue;
    std::wstring name(entry, static_cast<std::size_t>(equals - entry));
    // Windows finds a variable whatever the case of its name.
    if (name.size() >= start.size() &&
        CompareStringOrdinal(name.c_str(), static_cast<int>(start.size()), start.c_str(),
                             static_cast<int>(start.size()), TRUE) == CSTR_EQUAL) {
      names.push_back(name);
    }
  }
  FreeEnvironmentStringsW(block);
  for (const std::wstring& name : names) SetEnvironmentVariableW(name.c_str(), nullptr);
}

std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(wide(folder + "\\*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

EntryKind entryKind(const std::string& path) {
  const std::wstring name = wide(path);
  // Opened, a link leads to what it names; a dangling one cannot be opened.
  HANDLE entry = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return EntryKind::kNone;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(entry, &info) != 0;
  CloseHandle(entry);
  if (!known) return EntryKind::kNone;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::kFolder
                                                                 : EntryKind::kFile;
}

bool removeName(const std::string& path) {
  // The name itself, a link included, is opened: never what a link names.
  HANDLE entry =
      CreateFileW(wide(path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return false;
  FILE_BASIC_INFO basic = {};
  bool readOnly = GetFileInformationByHandleEx(entry, FileBasicInfo, &basic, sizeof basic) != 0 &&
                  (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  // A read-only file goes as on a Linux drive folder, where DOSBox's del
  // removes it: the attribute is lifted for the deletion only.
  if (readOnly) {
    FILE_BASIC_INFO writable = {};
    writable.FileAttributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (writable.FileAttributes == 0) writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(entry, FileBasicInfo, &writable, sizeof writable);
  }
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = TRUE;
  bool removed =
      SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition) != 0;
  if (!removed && readOnly) {
    SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic);
  }
  CloseHandle(entry);
  return removed;
}

void removeTree(const std::string& path) {
  const std::wstring name = wide(path);
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // A folder that is a link (a junction, a symbolic link) goes as a name.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    if (!removeName(path) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      RemoveDirectoryW(name.c_str());
    }
    return;
  }
  for (const std::string& entry : folderNames(path)) removeTree(path + "\\" + entry);
  RemoveDirectoryW(name.c_str());
}

std::string dosboxPath(const std::string& path) {
  const std::wstring name = wide(path);
  if (fitsAnsiCodePage(name)) return path;
  static wchar_t shortName[platform::kHostPathRoom];
  DWORD length = GetShortPathNameW(name.c_str(), shortName, platform::kHostPathRoom);
  if (length == 0 || length >= platform::kHostPathRoom) return "";
  const std::wstring result(shortName, length);
  return fitsAnsiCodePage(result) ? narrow(result) : "";
}

std::string dosboxText(const std::string& configuration) {
  const std::wstring unicode = wide(configuration);
  if (unicode.empty()) return configuration;
  int length = WideCharToMultiByte(CP_ACP, 0, unicode.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return configuration;
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, unicode.c_str(), -1, result.data(), length, nullptr, nullptr);
  result.resize(static_cast<std::size_t>(length - 1));
  return result;
}

std::string temporaryRoot() {
  static wchar_t folder[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  std::string root = length > 0 && length <= MAX_PATH ? narrow(folder) : "";
  while (root.size() > 3 && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  return !root.empty() && isPlainHostPath(root) ? root : "C:\\Windows\\Temp";
}

std::string makeUniqueFolder(const std::string& parent, const char* prefix) {
  // Six characters, as many as the Linux host's, so the folder's path length
  // is known before it is made.
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  unsigned long long seed = (GetTickCount64() * 2654435761ULL) ^ GetCurrentProcessId();
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    unsigned long long value = seed + static_cast<unsigned long long>(attempt) * 7919ULL;
    std::string unique;
    for (int i = 0; i < 6; ++i) {
      unique += kDigits[value % 36];
      value /= 36;
    }
    std::string folder = parent + "\\" + prefix + unique;
    if (CreateDirectoryW(wide(folder).c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return "";
  }
  return "";
}

}  // namespace dosbox_bridge
