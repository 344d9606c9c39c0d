/*
 * Takes the ANSI bulletin kept from this run and turns it into a page and then a picture, in the
 * folder named by the environment. Both go through the one static web, so the page has been
 * finished or has failed before the picture begins. Failures end in a warning and a return, and no
 * error reaches the caller.
 */
#include "bulletin/web_files.h"

#include "bulletin/ansi_picture.h"
#include "bulletin/ansi_screen.h"
#include "bulletin/bulletins.h"
#include "bulletin/web_file.h"
#include "bulletin/web_page.h"
#include "core/diagnostics.h"
#include "core/environment.h"
#include "platform/platform.h"

namespace bulletin {

namespace {

constexpr char kSetting[] = "TALLYUP_WEB_FOLDER";
constexpr char kPageName[] = "tallyup.html";
constexpr char kPictureName[] = "tallyup.png";

text::ShortString<255> folderValue;
char folder[256];
AnsiScreen screen;
WebFile web;

// The page; false when the folder takes no file, so nothing more is tried.
bool writePage(const BulletinCopy& ansi, const core::BoardStats& stats) {
  if (std::uint16_t error = beginWebFile(web, folder, kPageName)) {
    core::warnWebFolder(kSetting, folder, error);
    return false;
  }
  drawAnsiScreen(ansi.bytes, ansi.size, screen);
  platform::WallClock clock;
  platform::readWallClock(&clock);
  appendWebPage(web, screen, stats, clock);
  if (std::uint16_t error = finishWebFile(web)) {
    core::warnWebFileNotWritten(folder, kPageName, error, nullptr);
  }
  // Also true when the finish failed: the folder did let a file be started, so the picture is
  // still tried.
  return true;
}

void writePicture(const BulletinCopy& ansi) {
  if (!drawsAnsiPictures()) {
    core::sayNoWebPicture(folder, kPictureName);
    return;
  }
  const std::uint8_t* png = nullptr;
  std::size_t size = 0;
  const char* why = nullptr;
  if (!drawAnsiPicture(ansi.bytes, ansi.size, &png, &size, &why)) {
    core::warnWebFileNotWritten(folder, kPictureName, 0, why);
    return;
  }
  std::uint16_t error = beginWebFile(web, folder, kPictureName);
  if (error == 0) {
    appendWeb(web, png, size);
    error = finishWebFile(web);
  }
  // The release waits until here because appendWeb still reads the bytes behind png, and it comes
  // whether or not the file could be begun.
  releaseAnsiPicture();
  if (error != 0) core::warnWebFileNotWritten(folder, kPictureName, error, nullptr);
}

}  // namespace

void writeWebFiles(const core::BoardStats& stats) {
  if (core::lookupEnvironment(platform::environmentBlock(), kSetting, folderValue)) {
    core::warnSettingTooLong(kSetting, 255);
    return;
  }
  if (folderValue.size() == 0) return;
  for (std::size_t i = 0; i < folderValue.size(); ++i) folder[i] = folderValue.data()[i];
  // A value of the full 255 characters puts the zero byte at index 255, the last of folder.
  folder[folderValue.size()] = '\0';
  const BulletinCopy& ansi = writtenAnsiBulletin();
  if (!ansi.complete) {
    core::warnWebFileNotWritten(folder, kPageName, 0, "the ANSI bulletin is too long for it");
    return;
  }
  if (writePage(ansi, stats)) writePicture(ansi);
}

}  // namespace bulletin
