#pragma once
// Windows command lines: each argument quoted so that the child's CommandLineToArgvW (and the
// C runtime's own splitter) gives back exactly the original argument.
#include <string>
#include <vector>

namespace yaro::platform {

std::string quoteArg(const std::string& arg);
// argv[0] followed by the arguments, each quoted, joined by single spaces.
std::string buildCommandLine(const std::string& program, const std::vector<std::string>& args);

}  // namespace yaro::platform
