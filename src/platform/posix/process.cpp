// The Linux back end: hidden children through posix_spawn.
#include "platform/posix/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "common/result.h"
#include "common/utf8.h"
#include "platform/platform.h"

extern char** environ;

namespace yaro::platform {
namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<char*> argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> v;
  v.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  return v;
}

// Starts the child with stdin on /dev/null, stdout and stderr on `outFd` (or /dev/null), and
// no other descriptor of ours. Returns the pid or an error.
Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& args, int outFd) {
  const std::string path = lookPath(program);
  if (path.empty()) return failure<pid_t>("exec: \"" + program + "\": executable file not found");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&fa, outFd, 1);
    posix_spawn_file_actions_adddup2(&fa, outFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
  }
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  auto args0 = argv(program, args);
  const int rc = ::posix_spawn(&pid, path.c_str(), &fa, &attr, args0.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return failure<pid_t>("fork/exec " + path + ": " + std::strerror(rc));
  return success(pid);
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

std::string lookPath(const std::string& program) {
  if (program.empty()) return "";
  if (program.find('/') != std::string::npos) return isExecutableFile(program) ? program : "";
  const std::string path = getEnv("PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || dir[0] != '/') continue;  // never the current folder
    std::string full = dir;
    full += '/';
    full += program;
    if (isExecutableFile(full)) return full;
  }
  return "";
}

Status run(const std::string& program, const std::vector<std::string>& args) {
  YARO_TRY_ASSIGN(const auto pid, spawn(program, args, -1));
  // Collect the child's exit in the background so it never lingers as a zombie.
  try {
    std::thread([pid] { waitFor(pid); }).detach();
  } catch (const std::exception&) {
    waitFor(pid);
  }
  return {};
}

RunOutput runOut(const std::string& program, const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return {"", failure(std::string("pipe: ") + std::strerror(errno))};
  auto pid = spawn(program, args, fds[1]);
  ::close(fds[1]);
  if (!pid.ok()) {
    ::close(fds[0]);
    return {"", failure(pid.error())};
  }
  std::string out;
  char buf[8192];
  while (true) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  ::close(fds[0]);
  const int status = waitFor(pid.value());
  std::string text = utf8::trim(out);
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return {std::move(text), failure("exit status " + std::to_string(WEXITSTATUS(status)))};
  if (WIFSIGNALED(status))
    return {std::move(text), failure("signal: " + std::to_string(WTERMSIG(status)))};
  return {std::move(text), {}};
}

}  // namespace yaro::platform
