#include "desktop/launch_target.h"

#include "common/utf8.h"

namespace yaro {
namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string execStem(const std::string& exec) {
  std::string stem = utf8::lower(exec);
  if (endsWith(stem, ".exe")) stem.resize(stem.size() - 4);
  return stem;
}

}  // namespace yaro
