// Test helper standing in for a screenshot program: records its arguments like
// yaro_record_args (see record_call.h) and writes a small PNG to the path given as its last
// argument. Exits with the status in YARO_FAKE_STATUS (default 0).
#include "record_call.h"

int main(int argc, char** argv) {
  const auto args = record_call::record(argc, argv);
  if (!args.empty()) {
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::FILE* f = std::fopen(args.back().c_str(), "wb");
    if (f) {
      std::fwrite(png, 1, sizeof png, f);
      std::fclose(f);
    }
  }
  return record_call::exitStatus();
}
