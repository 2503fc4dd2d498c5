// Test helper: writes to stdout and stderr in turn, then exits with the status given as its
// first argument.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  std::fputs("  out1\n", stdout);
  std::fflush(stdout);
  std::fputs("err1\n", stderr);
  std::fflush(stderr);
  std::fputs("out2  \n", stdout);
  std::fflush(stdout);
  return argc > 1 ? std::atoi(argv[1]) : 0;
}
