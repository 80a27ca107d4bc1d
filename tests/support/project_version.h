#pragma once

// The version as the build's CMakeLists.txt declares it, read from the file itself, so that a
// test sees what a packager sees rather than what the code under test was compiled with.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace tavrin::test {

inline std::string DeclaredProjectVersion() {
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::smatch m;
  if (!std::regex_search(s, m, std::regex(R"(project\(\s*Tavrin\s+VERSION\s+([0-9][0-9.]*))"))) return {};
  return m[1];
}

}  // namespace tavrin::test
