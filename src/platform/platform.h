#pragma once
// The platform seam: everything that differs between the Windows and Linux back ends.
// Logic above this header is plain code, built and tested on both.
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace yaro::platform {

// The platform's own name as the information endpoint reports it: "windows" or "linux".
const char* osName();

// An environment variable as UTF-8; empty when unset.
std::string getEnv(const std::string& name);

// Starts `program` hidden with `args` and does not wait; fails when it cannot start.
// A program without a folder is looked up along PATH (never in the current folder); on
// Windows the system's own tools are looked for first where systemToolCandidates says.
Status run(const std::string& program, const std::vector<std::string>& args);

struct RunOutput {
  std::string text;  // stdout and stderr in write order, trimmed of white space
  Status status;     // fails on a failed start or a non-zero exit status
};
// Runs `program` hidden with `args`, waits for it, and captures both output streams.
RunOutput runOut(const std::string& program, const std::vector<std::string>& args);

// True when `path` exists and is not a folder; any failure to query gives false.
bool fileExists(const std::string& path);

// The install roots in order: ProgramFiles, ProgramFiles(x86), LOCALAPPDATA (empty kept).
std::vector<std::string> pf();

// The full path of a well-known program file, or "".
std::string resolveExe(const std::string& name);

struct ExePath {
  const char* name;                     // lower-case program file name
  std::vector<const char*> candidates;  // install-relative paths, backslash separated
};
const std::vector<ExePath>& exePaths();

// Where a system tool is looked for before PATH: cmd, powershell, rundll32, shutdown and
// explorer (with or without ".exe", in any case) in `toolDir` when it is set, else explorer in
// `windowsDir` and the others in `systemDir`; powershell in WindowsPowerShell\v1.0 below the
// folder first. Empty for any other program, a name with a folder, or an unknown folder.
std::vector<std::string> systemToolCandidates(const std::string& program,
                                              const std::string& toolDir,
                                              const std::string& systemDir,
                                              const std::string& windowsDir);

// Sets the `toolDir` that run, runOut and the desktop runs give systemToolCandidates; "" (the
// start) for the system folders. Set from the settings at start, before any program is
// started. Linux looks for every program along PATH and keeps nothing.
void useSystemToolDir(const std::string& toolDir);

// The per-user data folder (LOCALAPPDATA; on Linux also XDG_DATA_HOME or ~/.local/share),
// or "" when none is known.
std::string dataDir();
// The folder that holds the log, the access key and the browser profile: <data folder>/Yaro,
// or "".
std::string yaroFolder();

// Opens a web address in the user's default browser; fails when the opener cannot start.
Status openInDefaultBrowser(const std::string& url);

// Shows `url` in a chromeless browser window; failures are not reported.
void openAppWindow(const std::string& url);

// Ends the process at once with `status`, without running destructors.
[[noreturn]] void exitNow(int status);

// Installed once at start: a crash ends the process with a non-zero status.
void installCrashHandler();

// Paths: UTF-8 text in and out of std::filesystem, whatever the platform's native encoding.
std::filesystem::path toPath(const std::string& utf8);
std::string fromPath(const std::filesystem::path& p);

constexpr char kPathSep =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

// Joins the parts with the path separator, dropping empty parts, and cleans the result
// (doubled separators, "." and ".." elements).
std::string joinPath(const std::vector<std::string>& parts);

}  // namespace yaro::platform
