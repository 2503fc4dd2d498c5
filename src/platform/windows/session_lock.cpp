// Locking the session with the call Windows+L makes.
#include <windows.h>

#include <string>

#include "platform/system_controls.h"

namespace yaro::platform {

Status lockScreen() {
  if (!LockWorkStation()) return failure("lock: error " + std::to_string(GetLastError()));
  return {};
}

}  // namespace yaro::platform
