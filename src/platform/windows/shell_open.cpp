// Opening a found file the way a double click in the file manager does.
// windows.h first: the other headers build on it.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include "platform/desktop.h"
#include "platform/windows/process.h"
#include "platform/windows/wide.h"

namespace yaro::platform {

Status shellOpen(const std::string& path) {
  // Shell extensions that handle the verb may need a single-threaded apartment; request
  // threads have none of their own.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring file = widen(path);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // The request thread may end right after this call: finish the hand-over before returning.
  info.fMask = SEE_MASK_NOASYNC;
  // The type's default verb, as a double click uses: not every type's default is "open".
  info.lpVerb = nullptr;
  info.lpFile = file.c_str();
  // Shown and activated; in front only when the foreground right can be passed on.
  info.nShow = SW_SHOWNORMAL;
  lendForeground();
  const bool ok = ShellExecuteExW(&info);
  const DWORD code = ok ? 0 : GetLastError();
  if (SUCCEEDED(com)) CoUninitialize();
  if (!ok) return failure("shell open: error " + std::to_string(code));
  return {};
}

}  // namespace yaro::platform
