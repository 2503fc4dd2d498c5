#pragma once
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/platform.h"

namespace yaro::platform {

// The full path of `program`: a name without a folder is looked up along PATH with PATHEXT;
// a same-named file in the current folder that is not the one found there is an error.
Result<std::string> lookPath(const std::string& program);

// Like lookPath, but the system's own tools (systemToolCandidates) are looked for in the
// system folders first, so neither a broken PATH nor an earlier PATH entry decides them.
Result<std::string> findTool(const std::string& program);

// The folder the system's tools are looked for in first: the one useSystemToolDir set, else "".
std::string systemToolDir();

enum class Show { hidden, normal };

// Starts a child in the system folder, with NoDefaultCurrentDirectoryInExePath set, stdin on NUL
// and stdout/stderr on `out` (NUL when null); it inherits exactly these handles and the default
// error mode. Hidden: STARTF_USESHOWWINDOW + SW_HIDE and CREATE_NO_WINDOW; normal: the program's
// own first show state. A program named cmd gets its arguments as they stand (cmd parses its
// command line itself). The returned process handle is the caller's. With a job, the child is in it
// before it runs.
Result<HANDLE> startChild(const std::string& path, const std::string& argv0,
                          const std::vector<std::string>& args, HANDLE out, Show show, HANDLE job);

// How long a child whose output is read may take, with all it starts, before it is ended.
constexpr std::chrono::milliseconds kOutputDeadline{20000};

// runOut with a deadline of its own: past it the child and everything it started are ended
// and the run fails.
RunOutput runOutWithin(const std::string& program, const std::vector<std::string>& args,
                       std::chrono::milliseconds deadline);

// Called just before starting what the user asked to open. Windows lets a program take the
// foreground only when the process that started it may (it is the foreground process, or got
// the last input, or was started by the foreground process); the assistant may only when its
// page is not the window the user works in, say right after a double click started it. What
// it holds then it passes on to whichever process opens the window (the program, or the one
// it hands the request to: a running browser, the shell), since the right ends with the user's
// next input anyway. When it holds none, as while the user speaks to its page in the browser,
// the call fails and changes nothing: the program opens behind, its taskbar button flashing.
void lendForeground();

// Starts `program` (found through findTool) with the given show state and does not wait.
Status runShown(const std::string& program, const std::vector<std::string>& args, Show show);

}  // namespace yaro::platform
