// A replaced bulletin keeps who may read it: the old file's ACL and its other
// extended attributes go onto the new one, and an ACL the new file would
// only have from its folder's default stays off, as on the old one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "board/board_writer.h"
#include "support/expected_bulletins.h"
#include "support/run_tallyup.h"
#include "support/temp_drive.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;

const BulletinValues kValues{
    "Alice Ames", "Alice Ames", "Alice Ames", "ONE.ZIP", 1, 100, " bytes", 3, 0};

fixture::Board board() {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 100, 3}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Alice Ames", 5, 1, 2}};
  return b;
}

// A shell command's standard output.
std::string output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[512];
    for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, got);
    pclose(pipe);
  }
  return text;
}

std::string attribute(const std::string& path, const char* name) {
  char value[256];
  ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(size));
}

ino_t inodeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(KeptAttributes, AReplacedBulletinKeepsItsAclAndExtendedAttributes) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to read the bulletin as another user";
  TempDrive drive;
  fixture::writeBoard(drive.path(), board());
  const std::string graphics = drive.at("vandor/english/graphics");
  const std::string ascii = graphics + "/tallyup.asc";
  const std::string ansi = graphics + "/tallyup.ans";
  fixture::writeFile(ascii, {'o', 'l', 'd'});
  fixture::writeFile(ansi, {'o', 'l', 'd'});
  chmod(ascii.c_str(), 0640);
  chmod(ansi.c_str(), 0640);
  chmod(drive.path().c_str(), 0755);
  // The ASCII bulletin readable by user 4000 through its ACL, and marked; the
  // folder's default ACL would give every new file to user 4001.
  ASSERT_EQ(std::system(("setfacl -m u:4000:r-- " + shellQuoted(ascii)).c_str()), 0)
      << "setfacl is missing (tools/install_needs.sh tests)";
  ASSERT_EQ(setxattr(ascii.c_str(), "user.origin", "kept", 4, 0), 0)
      << "the drive's file system takes no user attributes";
  ASSERT_EQ(std::system(("setfacl -d -m u:4001:rw- " + shellQuoted(graphics)).c_str()), 0);
  const ino_t before = inodeOf(ascii);

  RunResult run = runTallyup({.drive = drive.path()});
  ASSERT_EQ(run.exitCode, 0) << run.standardOutput << run.standardError;
  EXPECT_NE(inodeOf(ascii), before) << "not replaced: the attributes were never at risk";
  EXPECT_EQ(readFile(ascii), expectedAsciiBulletin(kValues));
  EXPECT_EQ(attribute(ascii, "user.origin"), "kept");
  const std::string acl = output("getfacl -cp " + shellQuoted(ascii));
  EXPECT_NE(acl.find("user:4000:r--"), std::string::npos) << acl;
  EXPECT_EQ(acl.find("4001"), std::string::npos) << acl;
  EXPECT_EQ(output("setpriv --reuid=4000 --regid=4000 --clear-groups cat " + shellQuoted(ascii)),
            expectedAsciiBulletin(kValues))
      << "user 4000 can no longer read it";
  struct stat info;
  ASSERT_EQ(stat(ascii.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // The ANSI bulletin had no ACL: its new file takes none from the folder.
  const std::string plain = output("getfacl -cp " + shellQuoted(ansi));
  EXPECT_EQ(plain.find("4001"), std::string::npos) << plain;
  EXPECT_NE(output("setpriv --reuid=4001 --regid=4001 --clear-groups cat " + shellQuoted(ansi) +
                   " >/dev/null 2>&1; echo $?"),
            "0\n");
}

}  // namespace
