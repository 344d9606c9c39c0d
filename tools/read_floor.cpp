// The floor of tallyup's access pattern, for measuring: the area list, every
// file list and the user file read and one field of every record touched, and
// nothing else; with "write", also what every run must write: the three
// bulletins whole and durably (a temporary each, fdatasync, rename), of the
// sizes the graphics folder holds, and the batch file (a temporary, rename).
// Not part of the program or the suite.
//   read_floor DRIVE                one positioned read per record
//   read_floor DRIVE BYTES          positioned reads of BYTES (whole records)
//   read_floor DRIVE BYTES write    the same, then the writing floor
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Bytes asked for per read; 0 reads one record at a time.
long blockBytes = 0;

unsigned char block[1 << 22];

// One field summed over every record, so that no read can be left out.
unsigned long touched = 0;

// Opens a host file and reads every whole record, touching its first byte;
// returns the record count, -1 when a read comes up short.
long readAll(const char* path, long size) {
  int fd = open(path, O_RDWR);
  if (fd < 0) return 0;
  struct stat info;
  fstat(fd, &info);
  const long count = info.st_size / size;
  const long perRead = blockBytes == 0 ? 1 : (blockBytes / size > 0 ? blockBytes / size : 1);
  for (long first = 0; first < count; first += perRead) {
    const long records = count - first < perRead ? count - first : perRead;
    if (pread(fd, block, records * size, first * size) != records * size) return -1;
    for (long r = 0; r < records; ++r) touched += block[r * size];
  }
  close(fd);
  return count;
}

// Replaces one output file whole: a temporary beside it, its bytes (as many
// as the file has now, or 2 KiB), on the disk when `durable`, renamed over it.
void replaceWhole(const char* drive, const char* file, bool durable) {
  static char path[4096], temporary[4096 + 16];
  std::snprintf(path, sizeof path, "%s/%s", drive, file);
  std::snprintf(temporary, sizeof temporary, "%s.floor-tmp", path);
  struct stat info;
  const long size = stat(path, &info) == 0 ? static_cast<long>(info.st_size) : 2048;
  int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const long count =
      size < static_cast<long>(sizeof block) ? size : static_cast<long>(sizeof block);
  if (write(fd, block, count) != count || (durable && fdatasync(fd) != 0)) std::perror(temporary);
  close(fd);
  if (rename(temporary, path) != 0) std::perror(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "write") != 0)) {
    std::fprintf(stderr, "usage: %s DRIVE [BLOCK_BYTES [write]]\n", argv[0]);
    return 2;
  }
  if (argc >= 3) blockBytes = std::atol(argv[2]);
  if (blockBytes < 0 || blockBytes > static_cast<long>(sizeof block)) return 2;
  static char path[4096];
  static unsigned char area[304];
  std::snprintf(path, sizeof path, "%s/vandor/brixdata/filebase.dat", argv[1]);
  int areas = open(path, O_RDWR);
  if (areas < 0) return 1;
  struct stat info;
  fstat(areas, &info);
  long files = 0;
  for (long i = 0; i < info.st_size / 304; ++i) {
    if (pread(areas, area, 304, i * 304) != 304) return 1;
    // The area's path, its separators made host ones, ".mdb" added.
    int used = std::snprintf(path, sizeof path, "%s", argv[1]);
    for (int c = 0; c < area[176] && c < 127; ++c) {
      path[used++] = area[177 + c] == '\\' ? '/' : static_cast<char>(area[177 + c]);
    }
    std::strcpy(path + used, ".mdb");
    files += readAll(path, 85);
  }
  std::snprintf(path, sizeof path, "%s/vandor/brixdata/brixuser.dat", argv[1]);
  long users = readAll(path, 548);
  if (argc == 4) {
    for (const char* bulletin : {"tallyup.ans", "tallyup.asc", "tallyup.tqz"}) {
      static char file[64];
      std::snprintf(file, sizeof file, "vandor/english/graphics/%s", bulletin);
      replaceWhole(argv[1], file, true);
    }
    replaceWhole(argv[1], "vandor/qzdraw/tallyup.bat", false);
  }
  std::printf("%ld files, %ld users (%lu)\n", files, users, touched);
  return 0;
}
