// The one copyright line shown by the banner and carried by all three bulletins.
#pragma once

namespace core {

/// Plain 7-bit ASCII, at most 53 characters so the banner row never wraps.
inline constexpr char kCopyrightNotice[] = "Copyright (c) 2026 The tallyup developers";

}  // namespace core
