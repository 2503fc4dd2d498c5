// The Windows back end: hidden children through CreateProcessW.
#include "platform/windows/process.h"

#include <algorithm>
#include <mutex>

#include "common/utf8.h"
#include "platform/cmdline.h"
#include "platform/platform.h"
#include "platform/windows/wide.h"

namespace yaro::platform {
namespace {

// Inheritable handles exist only while this lock is held, so no concurrent child inherits
// another child's pipe.
std::mutex inheritMu;

bool hasSep(const std::string& s) { return s.find_first_of(":\\/") != std::string::npos; }

std::vector<std::string> pathExts() {
  std::vector<std::string> exts;
  const std::string env = utf8::lower(getEnv("PATHEXT"));
  std::size_t start = 0;
  while (start <= env.size()) {
    std::size_t end = env.find(';', start);
    if (end == std::string::npos) end = env.size();
    std::string e = env.substr(start, end - start);
    start = end + 1;
    if (e.empty()) continue;
    if (e[0] != '.') e = "." + e;
    exts.push_back(e);
  }
  if (exts.empty()) exts = {".com", ".exe", ".bat", ".cmd"};
  return exts;
}

std::string findExecutable(const std::string& file, const std::vector<std::string>& exts) {
  const std::string lowerFile = utf8::lower(file);
  for (const auto& e : exts) {
    if (lowerFile.size() > e.size() &&
        lowerFile.compare(lowerFile.size() - e.size(), e.size(), e) == 0) {
      if (fileExists(file)) return file;
      break;
    }
  }
  for (const auto& e : exts)
    if (fileExists(file + e)) return file + e;
  return "";
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(toPath(a), toPath(b), ec) && !ec;
}

HANDLE openNul(DWORD access) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0,
                     nullptr);
}

std::string lastError(const std::string& what) {
  return what + ": error " + std::to_string(GetLastError());
}

}  // namespace

Result<std::string> lookPath(const std::string& program) {
  if (program.empty()) return failure<std::string>("exec: no command");
  const auto exts = pathExts();
  if (hasSep(program)) {
    std::string found = findExecutable(program, exts);
    if (found.empty())
      return failure<std::string>("exec: \"" + program + "\": file does not exist");
    return success(found);
  }
  std::string inPath;
  const std::string path = getEnv("PATH");
  std::size_t start = 0;
  while (start <= path.size() && inPath.empty()) {
    std::size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    start = end + 1;
    dir.erase(std::remove(dir.begin(), dir.end(), '"'), dir.end());
    // Only absolute folders: a relative entry would mean the current folder.
    if (dir.size() < 3 || !(dir[1] == ':' || (dir[0] == '\\' && dir[1] == '\\'))) continue;
    inPath = findExecutable(joinPath({dir, program}), exts);
  }
  const std::string inCwd = findExecutable(".\\" + program, exts);
  if (!inCwd.empty() && (inPath.empty() || !sameFile(inCwd, inPath)))
    return failure<std::string>("exec: \"" + program +
                                "\": cannot run executable found relative to current directory");
  if (inPath.empty())
    return failure<std::string>("exec: \"" + program + "\": executable file not found in %PATH%");
  return success(inPath);
}

Result<HANDLE> startHidden(const std::string& path, const std::string& argv0,
                           const std::vector<std::string>& args, HANDLE out) {
  std::wstring app = widen(path);
  std::wstring cmd = widen(buildCommandLine(argv0, args));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi{};
  std::lock_guard<std::mutex> lock(inheritMu);
  HANDLE nulIn = openNul(GENERIC_READ);
  HANDLE nulOut = out ? nullptr : openNul(GENERIC_WRITE);
  HANDLE childOut = out ? out : nulOut;
  if (out) SetHandleInformation(out, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  si.hStdInput = nulIn;
  si.hStdOutput = childOut;
  si.hStdError = childOut;
  const BOOL ok = CreateProcessW(app.c_str(), cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &si, &pi);
  const DWORD err = GetLastError();
  if (out) SetHandleInformation(out, HANDLE_FLAG_INHERIT, 0);
  if (nulIn != INVALID_HANDLE_VALUE) CloseHandle(nulIn);
  if (nulOut && nulOut != INVALID_HANDLE_VALUE) CloseHandle(nulOut);
  if (!ok) {
    SetLastError(err);
    return failure<HANDLE>(lastError("fork/exec " + path));
  }
  CloseHandle(pi.hThread);
  return success(pi.hProcess);
}

std::string run(const std::string& program, const std::vector<std::string>& args) {
  auto path = lookPath(program);
  if (!path.ok()) return path.err;
  auto proc = startHidden(path.value, program, args, nullptr);
  if (!proc.ok()) return proc.err;
  CloseHandle(proc.value);  // never waited for
  return "";
}

RunOutput runOut(const std::string& program, const std::vector<std::string>& args) {
  auto path = lookPath(program);
  if (!path.ok()) return {"", path.err};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, FALSE};
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return {"", lastError("pipe")};
  auto proc = startHidden(path.value, program, args, writeEnd);
  CloseHandle(writeEnd);  // the child holds the only write end now
  if (!proc.ok()) {
    CloseHandle(readEnd);
    return {"", proc.err};
  }
  std::string out;
  char buf[8192];
  DWORD n = 0;
  while (ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
  CloseHandle(readEnd);
  WaitForSingleObject(proc.value, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(proc.value, &code);
  CloseHandle(proc.value);
  RunOutput result{utf8::trim(out), ""};
  if (code != 0) result.error = "exit status " + std::to_string(code);
  return result;
}

}  // namespace yaro::platform
