// The bridge's host calls on Windows. Its strings are UTF-8; the host's paths
// are UTF-16 and converted at each call.
#include "dosbox_bridge/bridge_host.h"

#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cwchar>
#include <string>

#include "dosbox_bridge/host_text.h"
#include "platform/platform.h"
#include "platform/windows/drive_setting.h"

namespace dosbox_bridge {
namespace {

std::wstring wide(const std::string& text) {
  int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (length <= 0) return L"";
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), length);
  result.resize(static_cast<std::size_t>(length - 1));
  return result;
}

std::string narrow(const std::wstring& text) {
  int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return "";
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), length, nullptr, nullptr);
  result.resize(static_cast<std::size_t>(length - 1));
  return result;
}

bool isFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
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

}  // namespace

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

int openLog(const std::string& path) {
  HANDLE log = CreateFileW(path.empty() ? L"NUL" : wide(path).c_str(), FILE_APPEND_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return -1;
  int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(log), _O_APPEND | _O_WRONLY);
  if (descriptor < 0) CloseHandle(log);
  return descriptor;
}

void setVariable(const char* name, const std::string& value) {
  SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
}

std::string temporaryRoot() {
  static wchar_t folder[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  std::string root = length > 0 && length <= MAX_PATH ? narrow(folder) : "";
  while (root.size() > 3 && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  return !root.empty() && isPlainHostPath(root) ? root : "C:\\Windows\\Temp";
}

std::string makeUniqueFolder(const std::string& parent, const char* prefix) {
  const std::string base = parent + "\\" + prefix + std::to_string(GetCurrentProcessId()) + "-";
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    std::string folder = base + std::to_string(attempt);
    if (CreateDirectoryW(wide(folder).c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return "";
  }
  return "";
}

}  // namespace dosbox_bridge
