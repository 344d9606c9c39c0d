// The floor of tallyup's access pattern, for measuring: one positioned read
// per record over a board's area list, file lists and user file, and nothing
// else. Not part of the program or the suite.
//   read_floor DRIVE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// Opens a host file and reads it record by record; returns the record count.
long readAll(const char* path, long size, unsigned char* buffer) {
  int fd = open(path, O_RDWR);
  if (fd < 0) return 0;
  struct stat info;
  fstat(fd, &info);
  long count = info.st_size / size;
  for (long i = 0; i < count; ++i) {
    if (pread(fd, buffer, size, i * size) != size) return -1;
  }
  close(fd);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DRIVE\n", argv[0]);
    return 2;
  }
  static char path[4096];
  static unsigned char area[304], file[85], user[548];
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
    files += readAll(path, 85, file);
  }
  std::snprintf(path, sizeof path, "%s/vandor/brixdata/brixuser.dat", argv[1]);
  long users = readAll(path, 548, user);
  std::printf("%ld files, %ld users\n", files, users);
  return 0;
}
