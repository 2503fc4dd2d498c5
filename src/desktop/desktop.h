#pragma once
// What every desktop back end starts programs through. The running program uses the
// platform's own; tests put recording stand-ins in its place. Each back end adds what only it
// needs (desktop/windows/shell.h, desktop/linux/tools.h).
#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/platform.h"

namespace yaro {

struct Desktop {
  // Starts a console program hidden without waiting; fails when it cannot start.
  std::function<Status(const std::string& program, const std::vector<std::string>& args)> run;
  // Runs a program, waits for it and captures its output.
  std::function<platform::RunOutput(const std::string& program,
                                    const std::vector<std::string>& args)>
      runOut;
  std::function<std::string(const std::string& name)> getEnv;
};

}  // namespace yaro
