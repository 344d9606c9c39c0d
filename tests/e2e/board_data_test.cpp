// The real binary on boards that test how the host's files are found.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "board/board_writer.h"
#include "support/run_tallyup.h"
#include "support/temp_drive.h"

namespace {

using testing_support::runTallyup;
using testing_support::snapshotFiles;
using testing_support::TempDrive;

/// Watches folders for files being opened and read, so that a test can tell
/// which host file the program really used.
class FileWatch {
 public:
  FileWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~FileWatch() { close(fd_); }

  void watch(const std::string& folder) {
    folders_[inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS)] = folder;
  }

  /// The "folder/name" paths read since the watch began.
  std::set<std::string> read() {
    collect();
    return read_;
  }
  /// The "folder/name" paths opened since the watch began.
  std::set<std::string> opened() {
    collect();
    return opened_;
  }

 private:
  void collect() {
    alignas(inotify_event) char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + got;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        // Events on the folder itself (its listing) carry no name.
        if (event->len > 0) {
          const std::string path = folders_[event->wd] + "/" + event->name;
          if (event->mask & IN_OPEN) opened_.insert(path);
          if (event->mask & IN_ACCESS) read_.insert(path);
        }
        at += sizeof(inotify_event) + event->len;
      }
    }
  }

  int fd_;
  std::map<int, std::string> folders_;
  std::set<std::string> opened_, read_;
};

/// A fake command interpreter that leaves a mark on the drive when run.
std::string markingInterpreter(const TempDrive& drive) {
  const std::string path = drive.path() + "-interpreter.sh";
  std::FILE* out = std::fopen(path.c_str(), "w");
  std::fprintf(out, "#!/bin/sh\ntouch '%s/interpreter-ran'\n", drive.path().c_str());
  std::fclose(out);
  chmod(path.c_str(), 0755);
  return path;
}

TEST(HostData, MissingAreaListEndsWithOneAndTouchesNothing) {
  TempDrive drive;
  fixture::Board b;
  b.hasAreaList = false;
  b.users = {{"Reserved"}, {"Ann", 1, 1, 1}};
  fixture::writeBoard(drive.path(), b);
  // Earlier bulletins and a batch file that must stay exactly as they are.
  for (const char* name :
       {"vandor/english/graphics/tallyup.ans", "vandor/english/graphics/tallyup.asc",
        "vandor/english/graphics/tallyup.tqz", "vandor/qzdraw/tallyup.bat"}) {
    fixture::writeFile(drive.at(name), fixture::Bytes{'o', 'l', 'd'});
  }
  const std::string interpreter = markingInterpreter(drive);
  const auto before = snapshotFiles(drive.path());

  auto result = runTallyup(
      {.drive = drive.path(), .environment = {"COMSPEC=" + interpreter}, .timeoutSeconds = 30});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(snapshotFiles(drive.path()), before);
  std::filesystem::remove(interpreter);
}

TEST(HostData, AnUpperCaseBoardIsFoundIgnoringCaseAndDriveLetter) {
  TempDrive drive;
  fixture::Bytes areas = fixture::areaRecord("C:\\Vandor\\Files\\Uploads");
  const fixture::Bytes second = fixture::areaRecord("d:\\vandor\\FILES\\utils");
  areas.insert(areas.end(), second.begin(), second.end());
  fixture::writeFile(drive.at("VANDOR/BRIXDATA/FILEBASE.DAT"), areas);
  fixture::writeFile(drive.at("VANDOR/FILES/UPLOADS.MDB"), fixture::fileRecord("A.ZIP", 1, 1));
  fixture::writeFile(drive.at("VANDOR/FILES/UTILS.MDB"), fixture::fileRecord("B.ZIP", 1, 1));
  fixture::Bytes users = fixture::userRecord("Reserved", 0, 0, 0);
  const fixture::Bytes ann = fixture::userRecord("Ann", 1, 1, 1);
  users.insert(users.end(), ann.begin(), ann.end());
  fixture::writeFile(drive.at("VANDOR/BRIXDATA/BRIXUSER.DAT"), users);
  std::filesystem::create_directories(drive.at("VANDOR/ENGLISH/GRAPHICS"));
  std::filesystem::create_directories(drive.at("VANDOR/QZDRAW"));

  FileWatch watch;
  watch.watch(drive.at("VANDOR/BRIXDATA"));
  watch.watch(drive.at("VANDOR/FILES"));
  auto result = runTallyup({.drive = drive.path(), .timeoutSeconds = 30});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(watch.read(),
            (std::set<std::string>{
                drive.at("VANDOR/BRIXDATA/FILEBASE.DAT"), drive.at("VANDOR/BRIXDATA/BRIXUSER.DAT"),
                drive.at("VANDOR/FILES/UPLOADS.MDB"), drive.at("VANDOR/FILES/UTILS.MDB")}));
}

TEST(HostData, AnAreaPathCannotLeaveTheDriveFolder) {
  // The drive folder sits three folders deep; a decoy file list waits where
  // the climbing paths would lead on the host.
  TempDrive outer;
  const std::string drive = outer.at("a/b/drive");
  fixture::writeBoard(drive, {});
  fixture::Bytes areas = fixture::areaRecord("\\..\\..\\..\\secret\\list");
  const fixture::Bytes relative = fixture::areaRecord("..\\..\\..\\..\\secret\\list");
  areas.insert(areas.end(), relative.begin(), relative.end());
  fixture::writeFile(drive + "/vandor/brixdata/filebase.dat", areas);
  fixture::writeFile(drive + "/secret/list.mdb", fixture::fileRecord("IN.ZIP", 1, 1));
  fixture::writeFile(outer.at("secret/list.mdb"), fixture::fileRecord("OUT.ZIP", 1, 1));

  FileWatch watch;
  watch.watch(drive + "/secret");
  watch.watch(outer.at("secret"));
  auto result =
      runTallyup({.drive = drive, .currentDirectory = drive + "/vandor", .timeoutSeconds = 30});
  EXPECT_EQ(result.exitCode, 0);
  // Both paths stop at the drive's root and find the list inside it.
  EXPECT_EQ(watch.opened(), (std::set<std::string>{drive + "/secret/list.mdb"}));
}

}  // namespace
