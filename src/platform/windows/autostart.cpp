#include "platform/autostart.h"

#include "platform/windows/wide.h"

namespace yaro::platform {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"yaro";

std::wstring runCommand(const std::string& program) {
  return L"\"" + widen(program) + L"\" " + widen(kBackgroundFlag);
}

std::string codeText(LSTATUS code) { return "error " + std::to_string(code); }

}  // namespace

Result<bool> autostartOn(const std::string& program) {
  DWORD bytes = 0;
  LSTATUS rc =
      RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
  // Missing, or of another type than a string: off (a write replaces it).
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_UNSUPPORTED_TYPE) return success(false);
  if (rc != ERROR_SUCCESS) return failure<bool>("read the Run value: " + codeText(rc));
  std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  rc = RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, data.data(),
                    &bytes);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_UNSUPPORTED_TYPE) return success(false);
  if (rc != ERROR_SUCCESS) return failure<bool>("read the Run value: " + codeText(rc));
  data.resize(wcsnlen(data.c_str(), data.size()));
  return success(data == runCommand(program));
}

Status setAutostart(bool on, const std::string& program) {
  if (!on) {
    HKEY key = nullptr;
    LSTATUS rc = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
    if (rc == ERROR_FILE_NOT_FOUND) return {};
    if (rc != ERROR_SUCCESS) return failure("open the Run key: " + codeText(rc));
    rc = RegDeleteValueW(key, kValueName);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
      return failure("remove the Run value: " + codeText(rc));
    return {};
  }
  HKEY key = nullptr;
  LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                               &key, nullptr);
  if (rc != ERROR_SUCCESS) return failure("open the Run key: " + codeText(rc));
  const std::wstring data = runCommand(program);
  rc = RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                      static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return failure("write the Run value: " + codeText(rc));
  return {};
}

std::string ownProgramPath() {
  std::wstring buf(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return "";
    if (n < buf.size()) return narrow(buf.substr(0, n));
    buf.resize(buf.size() * 2);
    if (buf.size() > 32768) return "";
  }
}

}  // namespace yaro::platform
