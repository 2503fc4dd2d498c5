#include "platform/desktop_entry.h"

namespace yaro::platform {
namespace {

// Inside a quoted Exec argument these four take a backslash; a percent sign is doubled so it
// is no field code.
std::string quoteExecArg(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

bool hasControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// A string value of the file escapes its own backslashes once more.
std::string escapeValue(const std::string& v) {
  std::string out;
  for (char c : v) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

Result<std::string> desktopExec(const std::string& program, const std::vector<std::string>& args) {
  if (hasControl(program)) return failure<std::string>("a control character in the program path");
  std::string exec = quoteExecArg(program);
  for (const auto& a : args) {
    if (hasControl(a)) return failure<std::string>("a control character in an argument");
    exec += ' ';
    exec += quoteExecArg(a);
  }
  return success(escapeValue(exec));
}

std::string desktopEntryText(const DesktopEntry& entry) {
  std::string text = "[Desktop Entry]\nType=Application\n";
  const auto line = [&text](const std::string& key, const std::string& value) {
    if (!value.empty()) text += key + "=" + value + "\n";
  };
  line("Name", entry.name);
  line("Comment", entry.comment);
  line("Exec", entry.exec);
  line("Icon", entry.icon);
  for (const auto& [key, value] : entry.extra) line(key, value);
  return text;
}

std::optional<std::string> desktopEntryValue(const std::string& text, const std::string& key) {
  bool inGroup = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    const auto eq = line.find('=');
    if (!inGroup || eq == std::string::npos) continue;
    if (trimmed(line.substr(0, eq)) == key) return trimmed(line.substr(eq + 1));
  }
  return std::nullopt;
}

}  // namespace yaro::platform
