// The Windows back end: environment, folders, process end and the crash handler.
#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/wide.h"

namespace yaro::platform {

const char* osName() { return "windows"; }

std::string getEnv(const std::string& name) {
  const std::wstring n = widen(name);
  std::wstring buf(256, L'\0');
  while (true) {
    SetLastError(0);
    const DWORD got =
        GetEnvironmentVariableW(n.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
    if (got == 0) return "";
    if (got < buf.size()) {
      buf.resize(got);
      return narrow(buf);
    }
    buf.resize(got);
  }
}

std::string dataDir() { return getEnv("LOCALAPPDATA"); }

void exitNow(int status) {
  // No static destructors and no library teardown while other threads still serve.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  ExitProcess(static_cast<UINT>(status));
}

namespace {

LONG WINAPI onCrash(EXCEPTION_POINTERS* info) {
  // Without this a crash can end the process with status 0 (seen under wine).
  const DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 1;
  TerminateProcess(GetCurrentProcess(), code ? code : 1);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void installCrashHandler() {
  SetUnhandledExceptionFilter(onCrash);
  // No "insert a disk" boxes. Crash reporting stays on: the filter above already ends this
  // process, and a program the shell opens inherits this mode.
  SetErrorMode(SEM_FAILCRITICALERRORS);
}

}  // namespace yaro::platform
