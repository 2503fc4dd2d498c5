#include "platform/cmdline.h"

namespace yaro::platform {

std::string quoteArg(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless they precede a quote: then each one must be doubled.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Before the closing quote every trailing backslash is doubled too.
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

std::string buildCommandLine(const std::string& program, const std::vector<std::string>& args) {
  std::string line = quoteArg(program);
  for (const auto& a : args) {
    line += ' ';
    line += quoteArg(a);
  }
  return line;
}

}  // namespace yaro::platform

namespace yaro::platform {

bool isCmd(const std::string& path) {
  const std::size_t sep = path.find_last_of("\\/:");
  std::string name = path.substr(sep == std::string::npos ? 0 : sep + 1);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name == "cmd" || name == "cmd.exe";
}

std::string buildCmdLine(const std::string& program, const std::vector<std::string>& args) {
  std::string line = quoteArg(program);
  for (const auto& a : args) {
    line += ' ';
    line += a;
  }
  return line;
}

}  // namespace yaro::platform
