#pragma once
// One program to start with its arguments: what both back ends' command builders return.
#include <string>
#include <vector>

namespace yaro {

struct Command {
  std::string program;
  std::vector<std::string> args;
  // A program with windows of its own (explorer, rundll32) starts in its normal show state;
  // console programs (cmd, powershell, shutdown) start hidden.
  bool shown = false;
  bool operator==(const Command&) const = default;
};

}  // namespace yaro
