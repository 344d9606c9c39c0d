// "del NAME > nul" done by the bridge itself, compared case by case with
// DOSBox's own del on a copy of the same folder ("erase", the same command in
// DOSBox, which the bridge hands on).
#include "dosbox_bridge/native_delete.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dosbox/dosbox_board.h"
#include "support/run_tallyup.h"
#include "support/staged_folder.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// What a folder holds: each name with what it is (a link with its target).
std::map<std::string, std::string> contents(const std::string& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      found[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      found[name] = "folder";
    } else {
      found[name] = "file " + readFile(entry.path().string());
    }
  }
  return found;
}

struct DeleteCase {
  const char* what;
  bool goes;    // whether the name is gone afterwards
  bool native;  // whether the bridge does it without DOSBox
  std::function<void(const std::string& qzdraw, const std::string& outside)> make;
  const char* name = "tallyup.bat";  // as the command line gives it
};

TEST(NativeDelete, DoesWhatDosboxsDelDoes) {
  auto file = [](const std::string& path) { std::ofstream(path) << "x"; };
  const std::vector<DeleteCase> cases = {
      {"the exact name", true, true, [&](auto q, auto) { file(q + "/tallyup.bat"); }},
      {"capitals", true, false, [&](auto q, auto) { file(q + "/TALLYUP.BAT"); }},
      {"mixed case", true, false, [&](auto q, auto) { file(q + "/TallyUp.Bat"); }},
      {"an alias for a long name", true, false,
       [&](auto q, auto) { file(q + "/tallyup-long-name.bat"); }, "TALLYU~1.BAT"},
      {"a read-only file", true, true,
       [&](auto q, auto) {
         file(q + "/tallyup.bat");
         chmod((q + "/tallyup.bat").c_str(), 0444);
       }},
      {"a link to a file outside", true, true,
       [&](auto q, auto o) {
         file(o + "/target.txt");
         fs::create_symlink(o + "/target.txt", q + "/tallyup.bat");
       }},
      {"a link to a folder outside", false, true,
       [&](auto q, auto o) { fs::create_symlink(o, q + "/tallyup.bat"); }},
      {"a dangling link", false, true,
       [&](auto q, auto o) { fs::create_symlink(o + "/none.txt", q + "/tallyup.bat"); }},
      {"a folder of that name", false, true,
       [&](auto q, auto) { fs::create_directory(q + "/tallyup.bat"); }},
      {"nothing there", false, false, [&](auto, auto) {}},
  };
  // Each case twice: [0] for the bridge's own delete, [1] for DOSBox's.
  std::vector<std::unique_ptr<DosboxBoard>> boards;
  std::vector<RunOptions> calls;
  for (const auto& c : cases) {
    for (const char* command : {"del", "erase"}) {
      boards.push_back(std::make_unique<DosboxBoard>());
      const DosboxBoard& b = *boards.back();
      fs::create_directory(b.outer.at("outside"));
      c.make(b.onDrive("vandor/qzdraw"), b.outer.at("outside"));
      calls.push_back({.arguments = {"/C", command, c.name, ">", "nul"},
                       .environment = b.environment({"TALLYUP_DRIVE=" + b.drive()}),
                       .currentDirectory = b.onDrive("vandor/qzdraw"),
                       .program = bridgeBinary(),
                       .timeoutSeconds = 60});
    }
  }
  std::vector<RunResult> results = runSideBySide(calls);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const DosboxBoard &own = *boards[2 * i], &dosbox = *boards[2 * i + 1];
    const RunResult &ownResult = results[2 * i], &dosboxResult = results[2 * i + 1];
    const char* what = cases[i].what;
    EXPECT_EQ(dosboxResult.exitCode, 0) << what << dosboxResult.standardError;
    EXPECT_TRUE(exists(dosbox.outer.at("dosbox.log"))) << what << ": DOSBox did not run";
    EXPECT_EQ(ownResult.exitCode, 0) << what;
    EXPECT_EQ(ownResult.standardOutput + ownResult.standardError, "") << what;
    EXPECT_EQ(exists(own.outer.at("dosbox.log")), !cases[i].native)
        << what << (cases[i].native ? ": DOSBox was started" : ": DOSBox was not asked");
    // Paths differ only by the board's own folder.
    auto relative = [](std::map<std::string, std::string> found, const DosboxBoard& b) {
      for (auto& [name, kind] : found) {
        if (kind.rfind("link to " + b.outer.path(), 0) == 0) {
          kind = "link to " + kind.substr(8 + b.outer.path().size());
        }
      }
      return found;
    };
    EXPECT_EQ(relative(contents(own.onDrive("vandor/qzdraw")), own),
              relative(contents(dosbox.onDrive("vandor/qzdraw")), dosbox))
        << what;
    EXPECT_EQ(contents(own.outer.at("outside")), contents(dosbox.outer.at("outside"))) << what;
    bool named = false;
    for (const auto& [name, kind] : contents(own.onDrive("vandor/qzdraw"))) {
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      named = named || upper == "TALLYUP.BAT" || upper == "TALLYUP-LONG-NAME.BAT";
    }
    EXPECT_EQ(named, !cases[i].goes && std::string(what) != "nothing there") << what;
  }
}

// With twins differing only in case, the name asked for exactly is the one
// that goes (DOSBox would take the capitals one); with twins but none exact,
// DOSBox decides.
TEST(NativeDelete, TwinsDifferingOnlyInCase) {
  DosboxBoard b;
  const std::string q = b.onDrive("vandor/qzdraw");
  std::ofstream(q + "/tallyup.bat") << "ours";
  std::ofstream(q + "/TALLYUP.BAT") << "theirs";
  const fs::path before = fs::current_path();
  fs::current_path(q);  // the bridge works in the folder it was started in
  EXPECT_TRUE(dosbox_bridge::deleteAsDosboxDoes("tallyup.bat"));
  EXPECT_FALSE(exists(q + "/tallyup.bat"));
  EXPECT_EQ(readFile(q + "/TALLYUP.BAT"), "theirs");
  std::ofstream(q + "/Tallyup.bat") << "third";
  EXPECT_FALSE(dosbox_bridge::deleteAsDosboxDoes("tallyup.bat"));
  EXPECT_TRUE(exists(q + "/Tallyup.bat") && exists(q + "/TALLYUP.BAT"));
  fs::current_path(before);
}

// The folder renamed and a link to another folder put in its place just
// before the unlink: the file in the folder the bridge was started in goes,
// never the one the link now leads to.
TEST(NativeDelete, AFolderSwappedForALinkDuringTheCallLeadsNowhereElse) {
  DosboxBoard b;
  const std::string q = b.onDrive("vandor/qzdraw");
  fs::create_directory(b.outer.at("elsewhere"));
  std::ofstream(q + "/tallyup.bat") << "ours";
  std::ofstream(b.outer.at("elsewhere/tallyup.bat")) << "theirs";
  auto result =
      runTallyup({.arguments = {"/C", "del", "tallyup.bat", ">", "nul"},
                  .environment = b.environment(
                      {"TALLYUP_DRIVE=" + b.drive(),
                       "LD_PRELOAD=" + testing_support::preloadable(TALLYUP_SWAP_AT_UNLINK),
                       "SWAP_FOLDER=" + q, "SWAP_TARGET=" + b.outer.at("elsewhere"),
                       "ASAN_OPTIONS=verify_asan_link_order=0"}),
                  .currentDirectory = q,
                  .program = bridgeBinary(),
                  .timeoutSeconds = 60});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ASSERT_TRUE(fs::is_symlink(q)) << "the shim did not swap the folder";
  EXPECT_EQ(readFile(b.outer.at("elsewhere/tallyup.bat")), "theirs") << "deleted through the link";
  EXPECT_FALSE(exists(q + ".moved/tallyup.bat")) << "the bridge's own folder kept it";
}

TEST(NativeDelete, OnlyThePlainCommandLine) {
  for (const char* line : {"del tallyup.bat > nul", "del tallyup.bat", "DEL TALLYUP.BAT >NUL",
                           "del  x.y  >  Nul", "del 12345678.123"}) {
    EXPECT_NE(dosbox_bridge::plainDeleteName(line), "") << line;
  }
  for (const char* line :
       {"del *.bat > nul", "del t?.bat", "del \\vandor\\x.bat", "del c:x.bat", "del a b",
        "del x.bat > out.txt", "del x.bat >> nul", "del x.bat > nul extra", "erase x.bat",
        "del longername.bat", "del x.bat /p", "del", "deltree x", "del x.bat | nul", "del .bat"}) {
    EXPECT_EQ(dosbox_bridge::plainDeleteName(line), "") << line;
  }
}

}  // namespace
