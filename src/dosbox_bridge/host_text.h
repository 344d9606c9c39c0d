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
bool isOneLine(const std::string& line);

/// Outside text (a path, a configuration line) as a line of the bridge for a
/// person shows it, by the one rule of text/outside_text.h: whatever could
/// steer a terminal is written as \xhh for each of its bytes. The result
/// holds nothing the rule escapes, so it may be shown through the rule again.
std::string shownOutside(const std::string& outside);

/// The text with every `%` doubled, so a batch line passes it literally.
std::string withPercentDoubled(const std::string& commandLine);

}  // namespace dosbox_bridge
