#pragma once
// Windows command lines: each argument quoted so that the child's CommandLineToArgvW (and the
// C runtime's own splitter) gives back exactly the original argument.
#include <string>
#include <vector>

namespace yaro::platform {

std::string quoteArg(const std::string& arg);
// argv[0] followed by the arguments, each quoted, joined by single spaces.
std::string buildCommandLine(const std::string& program, const std::vector<std::string>& args);

// Whether a program path names the command interpreter (a file name "cmd" or "cmd.exe" in
// any case), which reads its command line with rules of its own.
bool isCmd(const std::string& path);
// argv[0] quoted as above, then the arguments exactly as written for cmd, joined by spaces.
std::string buildCmdLine(const std::string& program, const std::vector<std::string>& args);

}  // namespace yaro::platform
