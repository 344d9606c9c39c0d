/*
 * Gathers a file's bytes in the writer's small buffer and hands them to the platform whenever it
 * fills, and once more at close. A writer is first started on a path, then appended to, then
 * closed; each start resets it, so one writer can serve again. Every append ends in the same byte
 * routine, and a failure ends the run instead of returning.
 */
#include "bulletin/bulletin_writer.h"

#include <cstring>

#include "bulletin/buffered_append.h"
#include "core/run.h"
#include "text/decimal.h"

namespace bulletin {

namespace {

// A failure leaves the earlier file as it was: the temporary goes, then the
// run ends with the error.
[[noreturn]] void failWriter(BulletinWriter& writer, std::uint16_t error, core::ErrorSite site) {
  platform::abandonOutput(&writer.file);
  core::failRun(error, site, writer.dosPath);
}

// Keeps whole buffers only: 64 full ones fill the 8192 bytes exactly, and the next marks the copy
// incomplete. From then on nothing is added, so the copy holds just the file's beginning.
void keepCopy(BulletinWriter& writer) {
  BulletinCopy* copy = writer.copy;
  if (copy == nullptr || !copy->complete) return;
  if (writer.buffered > sizeof copy->bytes - copy->size) {
    copy->complete = false;
    return;
  }
  std::memcpy(copy->bytes + copy->size, writer.buffer, writer.buffered);
  copy->size += writer.buffered;
}

void startCopy(BulletinWriter& writer) {
  if (writer.copy == nullptr) return;
  writer.copy->size = 0;
  writer.copy->complete = true;
}

// The copy is taken first, since the count is set to 0 below. An empty buffer is normal at close,
// when the last append filled it exactly.
void passBuffer(BulletinWriter& writer, core::ErrorSite site) {
  if (writer.buffered == 0) return;
  keepCopy(writer);
  std::uint16_t error = platform::writeOutput(&writer.file, writer.buffer,
                                              static_cast<std::uint32_t>(writer.buffered));
  writer.buffered = 0;
  if (error != 0) failWriter(writer, error, site);
}

// Starts the writer on a file the platform's `begin` opens.
void startWriter(BulletinWriter& writer, const char* dosPath,
                 std::uint16_t (*begin)(const char*, platform::OutputFile*)) {
  writer.buffered = 0;
  // Only the pointer is kept, so the path must stay valid until the file is closed.
  writer.dosPath = dosPath;
  startCopy(writer);
  if (std::uint16_t error = begin(dosPath, &writer.file)) {
    core::failRun(error, core::kSiteWriterCreate, dosPath);
  }
}

}  // namespace

void createBulletin(BulletinWriter& writer, const char* dosPath) {
  startWriter(writer, dosPath, platform::beginOutput);
}

void createPassingFile(BulletinWriter& writer, const char* dosPath) {
  startWriter(writer, dosPath, platform::beginPassingOutput);
}

void appendText(BulletinWriter& writer, const std::uint8_t* bytes, std::size_t count) {
  // With 100 bytes waiting and 50 to add, 28 fill the buffer, it is passed on, and 22 start the
  // next. The loop relies on passBuffer emptying the buffer to go on.
  appendBuffered(writer.buffer, writer.buffered, bytes, count,
                 [&writer] { passBuffer(writer, core::kSiteWriterFlush); });
}

void appendText(BulletinWriter& writer, const char* words) {
  appendText(writer, reinterpret_cast<const std::uint8_t*>(words), std::strlen(words));
}

void appendName(BulletinWriter& writer, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t byte = nameByte(bytes[i]);
    appendText(writer, &byte, 1);
  }
}

void appendNumber(BulletinWriter& writer, std::int64_t value) {
  char digits[text::kDecimalRoom];
  std::size_t length = text::formatDecimal(value, digits);
  appendText(writer, reinterpret_cast<const std::uint8_t*>(digits), length);
}

void appendLineEnd(BulletinWriter& writer) { appendText(writer, "\r\n"); }

void closeBulletin(BulletinWriter& writer) {
  // The remainder must go out before finishOutput completes the file.
  passBuffer(writer, core::kSiteWriterClose);
  if (std::uint16_t error = platform::finishOutput(&writer.file)) {
    core::failRun(error, core::kSiteWriterClose, writer.dosPath);
  }
}

}  // namespace bulletin
