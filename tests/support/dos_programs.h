// Tiny real DOS programs (.COM files) that stand in for the script compiler
// in the tests that run DOSBox, built from byte listings written out in
// dos_programs.cpp (check one with
// `objdump -D -b binary -m i8086 --adjust-vma=0x100 FILE`).
#pragma once

#include <string>

namespace testing_support {

/// Writes its command tail to the file `dosName` ("\QZTAIL.TXT": a DOS path
/// of at most 60 characters) and exits with `errorlevel`. The file holds the
/// tail as DOS hands it over: the text with its leading blank, then the CR
/// that ends it (the length byte at 80h plus one bytes from 81h).
std::string tailWriterCom(const std::string& dosName, unsigned char errorlevel = 0);

/// Waits for a key (BIOS int 16h, AH=0), then exits: under a dummy display it
/// never returns.
std::string keyWaitCom();

}  // namespace testing_support
