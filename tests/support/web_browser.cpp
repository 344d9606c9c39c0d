#include "support/web_browser.h"

#include <cstdio>
#include <filesystem>

namespace testing_support {

namespace {

// Runs chromium with `options` on the page; what it prints on standard output.
// As root it needs --no-sandbox; its home and temporary files go under a
// folder in `scratch`, which is removed afterwards.
std::string runBrowser(const std::string& pagePath, const std::string& options,
                       const std::string& scratch, bool* ran) {
  const std::string home = scratch + "/browser";
  std::filesystem::create_directories(home);
  const std::string line = "cd '" + home + "' && HOME='" + home + "' TMPDIR='" + home +
                           "' XDG_CONFIG_HOME='" + home + "' XDG_CACHE_HOME='" + home +
                           "' timeout 90 chromium --headless --no-sandbox --disable-gpu "
                           "--no-first-run --disable-crash-reporter --user-data-dir='" +
                           home + "/profile' " + options + " 'file://" + pagePath + "' 2>/dev/null";
  std::string out;
  *ran = false;
  if (FILE* pipe = popen(line.c_str(), "r")) {
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    *ran = pclose(pipe) == 0;
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return out;
}

}  // namespace

std::string browserDocument(const std::string& pagePath, const std::string& scratch) {
  bool ran;
  std::string document = runBrowser(pagePath, "--dump-dom", scratch, &ran);
  return ran ? document : "";
}

bool browserScreenshot(const std::string& pagePath, const std::string& pngPath, int width,
                       int height, const std::string& scratch) {
  bool ran;
  runBrowser(pagePath,
             "--hide-scrollbars --window-size=" + std::to_string(width) + "," +
                 std::to_string(height) + " --screenshot='" + pngPath + "'",
             scratch, &ran);
  return ran && std::filesystem::exists(pngPath);
}

}  // namespace testing_support
