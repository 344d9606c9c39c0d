// The process itself: its environment, standard output and exit.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/windows_text.h"
#include "platform/windows/write_all.h"
#include "text/ascii_case.h"

namespace platform {
namespace {

// Room for the environment as UTF-8: the strings and the table of them.
constexpr std::size_t kEnvironmentRoom = 64 * 1024;
constexpr std::size_t kMaxEntries = 2048;

char environmentText[kEnvironmentRoom];
const char* environmentEntries[kMaxEntries + 1];
bool environmentRead = false;

// Windows matches variable names without regard to case and stores them as
// they were first written ("ComSpec"); DOS keeps them in capitals. The name
// (up to the first "=" after its first character) is shown in capitals, so a
// DOS lookup finds what Windows itself would find.
void capitaliseName(char* entry) {
  for (char* c = entry; *c != '\0' && (*c != '=' || c == entry); ++c) {
    *c = text::asciiUpper(*c);
  }
}

// Copies the host's environment block, in its stored order, as UTF-8 strings.
// Read once: nothing in the run changes it. Entries that do not fit are left
// out.
void readEnvironment() {
  environmentRead = true;
  wchar_t* block = GetEnvironmentStringsW();
  std::size_t used = 0;
  std::size_t count = 0;
  for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0';
       entry += wcslen(entry) + 1) {
    if (count == kMaxEntries) break;
    char* room = environmentText + used;
    int length = WideCharToMultiByte(CP_UTF8, 0, entry, -1, room,
                                     static_cast<int>(kEnvironmentRoom - used), nullptr, nullptr);
    if (length <= 0) continue;
    capitaliseName(room);
    environmentEntries[count++] = room;
    used += static_cast<std::size_t>(length);
  }
  environmentEntries[count] = nullptr;
  if (block != nullptr) FreeEnvironmentStringsW(block);
}

}  // namespace

const char* const* environmentBlock() {
  if (!environmentRead) readEnvironment();
  return environmentEntries;
}

void writeStandardOutput(const void* bytes, std::size_t count) {
  writeAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes, count);
}

void exitProcess(std::uint8_t exitCode) { ExitProcess(exitCode); }

}  // namespace platform
