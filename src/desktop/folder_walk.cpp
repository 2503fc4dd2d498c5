#include "desktop/folder_walk.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/desktop.h"

namespace yaro {
namespace {

// Windows takes both separators; elsewhere only "/" is one.
constexpr std::string_view kSeps = platform::kPathSep == '/' ? "/" : "/\\";

bool isSep(char c) { return kSeps.find(c) != std::string_view::npos; }

std::string baseName(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && isSep(path[end - 1])) --end;
  const std::size_t sep = path.find_last_of(kSeps, end - 1);
  return sep == std::string::npos ? path.substr(0, end) : path.substr(sep + 1, end - sep - 1);
}

std::string childPath(const std::string& parent, const std::string& name) {
  if (!parent.empty() && isSep(parent.back())) return parent + name;
  return parent + platform::kPathSep + name;
}

}  // namespace

void walkTree(const std::string& root, const std::function<bool(const WalkEntry&)>& visit) {
  using platform::EntryKind;
  const EntryKind rootKind = platform::pathKind(root);
  if (rootKind == EntryKind::missing) return;
  // An explicit stack: a deep tree costs memory, never the call stack.
  std::vector<WalkEntry> stack{{root, baseName(root), rootKind == EntryKind::folder}};
  while (!stack.empty()) {
    WalkEntry entry = std::move(stack.back());
    stack.pop_back();
    if (!visit(entry)) return;
    if (!entry.folder) continue;
    auto listed = platform::listFolder(entry.path);
    if (!listed.ok()) continue;
    auto& children = listed.value();
    // std::string compares bytes as unsigned, the byte order of the UTF-8 names.
    std::sort(children.begin(), children.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back({childPath(entry.path, it->name), it->name, it->kind == EntryKind::folder});
  }
}

}  // namespace yaro
