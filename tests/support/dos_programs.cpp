#include "support/dos_programs.h"

#include <stdexcept>

namespace testing_support {

std::string tailWriterCom(const std::string& dosName, unsigned char errorlevel) {
  if (dosName.size() > 60) throw std::invalid_argument("DOS name too long");
  // Loaded at 100h; the name follows the code at 124h.
  static const unsigned char code[] = {
      0xB4, 0x3C,              // 100 mov ah,3Ch       create file
      0x31, 0xC9,              // 102 xor cx,cx        no attributes
      0xBA, 0x24, 0x01,        // 104 mov dx,0124h     the name
      0xCD, 0x21,              // 107 int 21h
      0x72, 0x14,              // 109 jc 011Fh         not created: exit
      0x89, 0xC3,              // 10B mov bx,ax        the handle
      0x8A, 0x0E, 0x80, 0x00,  // 10D mov cl,[0080h]   tail length
      0x30, 0xED,              // 111 xor ch,ch
      0x41,                    // 113 inc cx           and its CR
      0xBA, 0x81, 0x00,        // 114 mov dx,0081h     the tail
      0xB4, 0x40,              // 117 mov ah,40h       write
      0xCD, 0x21,              // 119 int 21h
      0xB4, 0x3E,              // 11B mov ah,3Eh       close
      0xCD, 0x21,              // 11D int 21h
      0xB8, 0x00, 0x4C,        // 11F mov ax,4C00h     exit (120: the ERRORLEVEL)
      0xCD, 0x21,              // 122 int 21h
  };
  std::string program(reinterpret_cast<const char*>(code), sizeof code);
  program[0x120 - 0x100] = static_cast<char>(errorlevel);
  return program + dosName + '\0';
}

std::string keyWaitCom() {
  static const unsigned char code[] = {
      0xB4, 0x00,        // 100 mov ah,0       wait for a key
      0xCD, 0x16,        // 102 int 16h
      0xB8, 0x00, 0x4C,  // 104 mov ax,4C00h   exit
      0xCD, 0x21,        // 107 int 21h
  };
  return std::string(reinterpret_cast<const char*>(code), sizeof code);
}

}  // namespace testing_support
