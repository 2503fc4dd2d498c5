#include <algorithm>

#include "common/utf8.h"
#include "platform/platform.h"

namespace yaro::platform {

const std::vector<ExePath>& exePaths() {
  static const std::vector<ExePath> table = {
      {"chrome.exe", {"Google\\Chrome\\Application\\chrome.exe"}},
      {"msedge.exe", {"Microsoft\\Edge\\Application\\msedge.exe"}},
      {"firefox.exe", {"Mozilla Firefox\\firefox.exe"}},
      {"winword.exe",
       {"Microsoft Office\\root\\Office16\\WINWORD.EXE",
        "Microsoft Office\\Office16\\WINWORD.EXE"}},
      {"excel.exe",
       {"Microsoft Office\\root\\Office16\\EXCEL.EXE", "Microsoft Office\\Office16\\EXCEL.EXE"}},
      {"powerpnt.exe",
       {"Microsoft Office\\root\\Office16\\POWERPNT.EXE",
        "Microsoft Office\\Office16\\POWERPNT.EXE"}},
      {"vlc.exe", {"VideoLAN\\VLC\\vlc.exe"}},
      {"code.exe", {"Programs\\Microsoft VS Code\\Code.exe"}},
      {"photoshop.exe",
       {"Adobe\\Adobe Photoshop 2024\\Photoshop.exe",
        "Adobe\\Adobe Photoshop 2023\\Photoshop.exe"}},
      {"notepad.exe", {"notepad.exe"}},
  };
  return table;
}

std::vector<std::string> pf() {
  return {getEnv("ProgramFiles"), getEnv("ProgramFiles(x86)"), getEnv("LOCALAPPDATA")};
}

std::string resolveExe(const std::string& name) {
  const std::string key = utf8::lower(name);
  const auto& table = exePaths();
  const auto row =
      std::find_if(table.begin(), table.end(), [&](const ExePath& e) { return key == e.name; });
  if (row == table.end()) return "";
  for (const auto& root : pf()) {
    if (root.empty()) continue;
    for (const char* candidate : row->candidates) {
      std::string rel = candidate;
#ifndef _WIN32
      std::replace(rel.begin(), rel.end(), '\\', '/');
#endif
      std::string full = joinPath({root, rel});
      if (fileExists(full)) return full;
    }
  }
  return "";
}

std::vector<std::string> systemToolCandidates(const std::string& program,
                                              const std::string& toolDir,
                                              const std::string& systemDir,
                                              const std::string& windowsDir) {
  if (program.find_first_of(":\\/") != std::string::npos) return {};
  std::string stem = utf8::lower(program);
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".exe") == 0)
    stem.resize(stem.size() - 4);
  static const char* const kTools[] = {"cmd", "powershell", "rundll32", "shutdown", "explorer"};
  if (std::find(std::begin(kTools), std::end(kTools), stem) == std::end(kTools)) return {};
  const std::string& dir = !toolDir.empty() ? toolDir : stem == "explorer" ? windowsDir : systemDir;
  if (dir.empty()) return {};
  const std::string file = stem + ".exe";
  if (stem == "powershell")
    return {joinPath({dir, "WindowsPowerShell", "v1.0", file}), joinPath({dir, file})};
  return {joinPath({dir, file})};
}

}  // namespace yaro::platform
