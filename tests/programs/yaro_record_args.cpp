// Test helper standing in for a desktop tool: records its arguments (see record_call.h). Tests
// copy it (not link it) under the tool's name. Exits with the status in YARO_FAKE_STATUS
// (default 0).
#include "record_call.h"

int main(int argc, char** argv) {
  record_call::record(argc, argv);
  return record_call::exitStatus();
}
