// Text that the bridge writes into DOSBox's configuration and start-up lines.
#pragma once

#include <string>

namespace dosbox_bridge {

/// True when a host path can be written inside double quotes on one start-up
/// line as it stands: no control character, no quote, no redirection or pipe
/// sign and no `%` (which the DOS side would expand).
bool isPlainHostPath(const std::string& path);

/// True when a DOS command line holds no control character, so it stays one
/// line of a batch file.
bool isOneLine(const std::string& text);

/// Text from outside as a line shows it: each control byte written as \xHH.
std::string shownText(const std::string& text);

/// The text with every `%` doubled, so a batch line passes it literally.
std::string withPercentDoubled(const std::string& text);

}  // namespace dosbox_bridge
