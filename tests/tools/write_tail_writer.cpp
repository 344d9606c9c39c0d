// write_tail_writer FILE: writes the DOS program that stands in for the
// screen compiler in the DOSBox tests (it writes its command tail to
// \QZTAIL.TXT), for the tests written in shell.
#include <fstream>

#include "support/dos_programs.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ofstream out(argv[1], std::ios::binary);
  out << testing_support::tailWriterCom("\\QZTAIL.TXT");
  out.close();
  return out ? 0 : 1;
}
