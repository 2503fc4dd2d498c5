// Test helper: prints each argument it received between brackets, one per line. On Windows it
// splits its own command line with CommandLineToArgvW, the splitter children use.
#include <cstdio>
#include <string>
#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  int n = 0;
  wchar_t** w = CommandLineToArgvW(GetCommandLineW(), &n);
  for (int i = 1; i < n; ++i) {
    char buf[4096];
    const int len = WideCharToMultiByte(CP_UTF8, 0, w[i], -1, buf, sizeof buf, nullptr, nullptr);
    std::printf("[%.*s]\n", len > 0 ? len - 1 : 0, buf);
  }
  (void)argc;
  (void)argv;
#else
  for (int i = 1; i < argc; ++i) std::printf("[%s]\n", argv[i]);
#endif
  return 0;
}
