// deny_write_execute PROGRAM [ARGUMENT...]: runs the program with memory that
// is writable and executable refused to it and to its children, as systemd's
// MemoryDenyWriteExecute= refuses it (the kernel's own switch, Linux 6.3).
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>

#ifndef PR_SET_MDWE
#define PR_SET_MDWE 65
#define PR_MDWE_REFUSE_EXEC_GAIN 1
#endif

int main(int argc, char** argv) {
  if (argc < 2) return 126;
  if (prctl(PR_SET_MDWE, PR_MDWE_REFUSE_EXEC_GAIN, 0L, 0L, 0L) != 0) {
    std::perror("deny_write_execute: prctl(PR_SET_MDWE)");
    return 126;
  }
  execvp(argv[1], argv + 1);
  return 127;
}
