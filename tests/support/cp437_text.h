// Code page 437 text shown as a terminal shows it: converted to UTF-8.
#pragma once

#include <string>

namespace testing_support {

/// Every byte as its code page 437 character in UTF-8; control bytes stay
/// control bytes, so escape sequences keep working.
std::string cp437ToUtf8(const std::string& bytes);

}  // namespace testing_support
