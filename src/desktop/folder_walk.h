#pragma once
// A depth-first walk of a folder tree: the root first, then the entries of every folder in the
// byte order of their names, a folder's contents right after the folder. Links are visited but
// never followed; folders that cannot be read are skipped and the walk goes on.
#include <functional>
#include <string>

namespace yaro {

struct WalkEntry {
  std::string path;  // the root, or its parent's path, a separator and the name
  std::string name;  // the last element of the path
  bool folder = false;
};

// Calls `visit` for every readable entry until it returns false. A missing root yields nothing.
void walkTree(const std::string& root, const std::function<bool(const WalkEntry&)>& visit);

}  // namespace yaro
