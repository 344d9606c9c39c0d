/*
 * Converts a whole string with one iconv call into a buffer sized for the worst case, then cuts
 * off the unused end.
 */
#include "support/cp437_text.h"

#include <iconv.h>

#include <stdexcept>

namespace testing_support {

std::string cp437ToUtf8(const std::string& bytes) {
  iconv_t converter = iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP437 converter");
  // A CP437 character takes at most three bytes in UTF-8: 0xC4 becomes E2 94 80.
  std::string out(bytes.size() * 3, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  std::size_t done = iconv(converter, &in, &inLeft, &to, &outLeft);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("CP437 conversion failed");
  // For "A\xC4", 6 bytes are reserved, 2 stay unused and 4 are kept.
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace testing_support
