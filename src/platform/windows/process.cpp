// The Windows back end: children through CreateProcessW.
#include "platform/windows/process.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <mutex>
#include <thread>

#include "common/utf8.h"
#include "platform/cmdline.h"
#include "platform/platform.h"
#include "platform/windows/wide.h"

namespace yaro::platform {
namespace {

// Inheritable handles exist only while this lock is held, so no concurrent child inherits
// another child's pipe (the handle list below names them, and a second guard costs nothing).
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
    if (e[0] != '.') e.insert(0, 1, '.');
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

std::string folderOf(UINT (*get)(LPWSTR, UINT)) {
  wchar_t buf[MAX_PATH + 1];
  const UINT n = get(buf, MAX_PATH + 1);
  return n > 0 && n <= MAX_PATH ? narrow(std::wstring(buf, n)) : "";
}

UINT systemDirectory(LPWSTR buf, UINT size) { return GetSystemDirectoryW(buf, size); }
UINT windowsDirectory(LPWSTR buf, UINT size) { return GetWindowsDirectoryW(buf, size); }

// The assistant's own environment plus NoDefaultCurrentDirectoryInExePath, so that neither the
// child nor a command interpreter it is looks for a bare program name in its current folder
// first.
std::wstring childEnvironment() {
  static const std::wstring kNoCwd = L"NoDefaultCurrentDirectoryInExePath=";
  std::wstring block;
  if (wchar_t* env = GetEnvironmentStringsW()) {
    for (const wchar_t* p = env; *p; p += wcslen(p) + 1) {
      const std::wstring entry(p);
      if (_wcsnicmp(entry.c_str(), kNoCwd.c_str(), kNoCwd.size()) == 0) continue;
      block += entry;
      block += L'\0';
    }
    FreeEnvironmentStringsW(env);
  }
  block += kNoCwd + L"1";
  block += L'\0';
  block += L'\0';
  return block;
}

// The handles a child may inherit, named one by one; the attribute list lives as long as the
// record.
struct HandleList {
  std::vector<HANDLE> handles;
  std::vector<char> storage;
  LPPROC_THREAD_ATTRIBUTE_LIST list = nullptr;

  bool build() {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage.resize(size);
    list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      list = nullptr;
      return false;
    }
    return UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                     handles.size() * sizeof(HANDLE), nullptr, nullptr);
  }
  ~HandleList() {
    if (list) DeleteProcThreadAttributeList(list);
  }
};

// Set once at start; a mutex rather than a rule about threads, as tests change it as they go.
std::mutex toolDirMu;
std::string toolDir;
}  // namespace

void useSystemToolDir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(toolDirMu);
  toolDir = dir;
}

std::string systemToolDir() {
  std::lock_guard<std::mutex> lock(toolDirMu);
  return toolDir;
}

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

Result<std::string> findTool(const std::string& program) {
  for (const auto& candidate : systemToolCandidates(
           program, systemToolDir(), folderOf(systemDirectory), folderOf(windowsDirectory)))
    if (fileExists(candidate)) return success(candidate);
  return lookPath(program);
}

Result<HANDLE> startChild(const std::string& path, const std::string& argv0,
                          const std::vector<std::string>& args, HANDLE out, Show show, HANDLE job) {
  std::wstring app = widen(path);
  std::wstring cmd = widen(isCmd(path) ? buildCmdLine(argv0, args) : buildCommandLine(argv0, args));
  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  if (show == Show::hidden) {
    si.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
    si.StartupInfo.wShowWindow = SW_HIDE;
  }
  // The default error mode: the assistant's own (no crash dialog) must not reach the programs
  // it starts. A console program gets an invisible console of its own.
  DWORD flags =
      EXTENDED_STARTUPINFO_PRESENT | CREATE_DEFAULT_ERROR_MODE | CREATE_UNICODE_ENVIRONMENT;
  if (show == Show::hidden) flags |= CREATE_NO_WINDOW;
  // Held until it is in its job, so nothing it starts escapes the job.
  if (job) flags |= CREATE_SUSPENDED;
  std::wstring env = childEnvironment();
  // The system folder as the working folder: the assistant's own folder (often Downloads)
  // may hold a same-named program that a shell's look-up would find first.
  const std::string workDir = folderOf(systemDirectory);
  const std::wstring cwd = widen(workDir);
  PROCESS_INFORMATION pi{};
  std::lock_guard<std::mutex> lock(inheritMu);
  HANDLE nulIn = openNul(GENERIC_READ);
  HANDLE nulOut = out ? nullptr : openNul(GENERIC_WRITE);
  HANDLE childOut = out ? out : nulOut;
  if (nulIn == INVALID_HANDLE_VALUE || childOut == INVALID_HANDLE_VALUE) {
    const std::string err = lastError("open NUL");
    if (nulIn != INVALID_HANDLE_VALUE) CloseHandle(nulIn);
    if (nulOut && nulOut != INVALID_HANDLE_VALUE) CloseHandle(nulOut);
    return failure<HANDLE>(err);
  }
  if (out) SetHandleInformation(out, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  si.StartupInfo.hStdInput = nulIn;
  si.StartupInfo.hStdOutput = childOut;
  si.StartupInfo.hStdError = childOut;
  // Only these handles pass to the child, never a client socket or another child's pipe.
  HandleList inherit;
  inherit.handles = {nulIn, childOut};
  BOOL ok = inherit.build();
  DWORD err = ok ? 0 : GetLastError();
  if (ok) {
    si.lpAttributeList = inherit.list;
    ok = CreateProcessW(app.c_str(), cmd.data(), nullptr, nullptr, TRUE, flags, env.data(),
                        cwd.empty() ? nullptr : cwd.c_str(), &si.StartupInfo, &pi);
    err = GetLastError();
  }
  if (out) SetHandleInformation(out, HANDLE_FLAG_INHERIT, 0);
  CloseHandle(nulIn);
  if (nulOut) CloseHandle(nulOut);
  if (!ok) {
    SetLastError(err);
    return failure<HANDLE>(lastError("fork/exec " + path));
  }
  if (job) {
    if (!AssignProcessToJobObject(job, pi.hProcess)) {
      const std::string e = lastError("job " + path);
      TerminateProcess(pi.hProcess, 1);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
      return failure<HANDLE>(e);
    }
    ResumeThread(pi.hThread);
  }
  CloseHandle(pi.hThread);
  return success(pi.hProcess);
}

Status runShown(const std::string& program, const std::vector<std::string>& args, Show show) {
  YARO_TRY_ASSIGN(const std::string path, findTool(program));
  YARO_TRY_ASSIGN(const HANDLE proc, startChild(path, program, args, nullptr, show, nullptr));
  CloseHandle(proc);  // never waited for
  return {};
}

Status run(const std::string& program, const std::vector<std::string>& args) {
  return runShown(program, args, Show::hidden);
}

RunOutput runOut(const std::string& program, const std::vector<std::string>& args) {
  return runOutWithin(program, args, kOutputDeadline);
}

RunOutput runOutWithin(const std::string& program, const std::vector<std::string>& args,
                       std::chrono::milliseconds deadline) {
  auto path = findTool(program);
  if (!path.ok()) return {"", failure(path.error())};
  // The child and whatever it starts share a job: past the deadline the whole tree ends, and
  // with it every write end of the pipe, so the read below cannot hang.
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return {"", failure(lastError("job"))};
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, FALSE};
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
    CloseHandle(job);
    return {"", failure(lastError("pipe"))};
  }
  auto proc = startChild(path.value(), program, args, writeEnd, Show::hidden, job);
  CloseHandle(writeEnd);  // the child holds the only write end now
  if (!proc.ok()) {
    CloseHandle(readEnd);
    CloseHandle(job);
    return {"", failure(proc.error())};
  }
  const HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> late{false};
  std::thread watch([&] {
    if (WaitForSingleObject(finished, static_cast<DWORD>(deadline.count())) == WAIT_TIMEOUT) {
      late = true;
      TerminateJobObject(job, 1);
    }
  });
  std::string out;
  char buf[8192];
  DWORD n = 0;
  while (ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
  CloseHandle(readEnd);
  WaitForSingleObject(proc.value(), INFINITE);  // ended or being ended by the job
  SetEvent(finished);
  watch.join();
  CloseHandle(finished);
  DWORD code = 0;
  GetExitCodeProcess(proc.value(), &code);
  CloseHandle(proc.value());
  CloseHandle(job);  // ends anything the child left running
  std::string text = utf8::trim(out);
  if (late) return {std::move(text), failure("no answer within the deadline")};
  if (code != 0) return {std::move(text), failure("exit status " + std::to_string(code))};
  return {std::move(text), {}};
}

}  // namespace yaro::platform
