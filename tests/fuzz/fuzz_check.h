// The fuzz targets' one check: a failed property is reported and aborts, which
// the fuzzer records as a finding with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

/// Aborts with `what` (and `detail`) unless `holds`.
inline void require(bool holds, const char* what, const std::string& detail = "") {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace fuzz
