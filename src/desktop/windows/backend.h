#pragma once
// The desktop actions carried out by the Windows shell's own tools.
#include "desktop/backend.h"
#include "desktop/windows/shell.h"

namespace yaro {

DesktopBackend windowsBackend(const WindowsShell& shell);

}  // namespace yaro
