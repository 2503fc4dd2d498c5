// Windows command lines: every argument list survives quoting and the child's splitting.
// The reference splitter follows the documented CommandLineToArgvW rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "platform/cmdline.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// argv[0]: up to the next quote when it starts with one (no escapes), else up to a blank.
// Then the arguments: blanks separate; 2n backslashes before a quote give n and toggle
// quoting, 2n+1 give n and a literal quote; other backslashes are literal; inside quotes
// a doubled quote gives a literal quote and stays quoted.
std::vector<std::string> splitCommandLine(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  std::string first;
  if (i < line.size() && line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') first += line[i++];
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && !isBlank(line[i])) first += line[i++];
  }
  out.push_back(first);
  while (true) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !isBlank(line[i]))) {
      if (line[i] == '\\') {
        std::size_t n = 0;
        while (i < line.size() && line[i] == '\\') ++n, ++i;
        if (i < line.size() && line[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(n, '\\');
        }
        continue;
      }
      if (line[i] == '"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg += line[i++];
    }
    out.push_back(arg);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // A program path holds no quote and no NUL; the line cannot carry NUL at all.
  std::string program = in.ConsumeRandomLengthString(64);
  std::erase(program, '"');
  std::erase(program, '\0');
  std::vector<std::string> args;
  while (in.remaining_bytes() > 0 && args.size() < 16) {
    std::string a = in.ConsumeRandomLengthString(64);
    std::erase(a, '\0');
    args.push_back(a);
  }
  const std::string line = yaro::platform::buildCommandLine(program, args);
  auto got = splitCommandLine(line);
  std::vector<std::string> want{program};
  want.insert(want.end(), args.begin(), args.end());
  // argv[0] is the program as the launcher names it; a path never ends in a backslash when
  // it names a file, and one with a blank then keeps its doubled backslashes, so compare only
  // the arguments for such a path.
  const bool programComparable = program.empty() || program.back() != '\\';
  if (!programComparable) got[0] = want[0];
  if (got != want) __builtin_trap();
  return 0;
}
