// A web page as a browser shows it: Debian's chromium in headless mode, run
// from the page's file with a throw-away profile, home and temporary folder
// in a scratch folder of the test's, removed again after each call.
#pragma once

#include <string>

namespace testing_support {

/// The page's document as the browser built it (--dump-dom); "" when the
/// browser could not be run.
std::string browserDocument(const std::string& pagePath, const std::string& scratch);

/// A screenshot of the page in a window of that size, written to `pngPath`;
/// false when the browser could not be run.
bool browserScreenshot(const std::string& pagePath, const std::string& pngPath, int width,
                       int height, const std::string& scratch);

}  // namespace testing_support
