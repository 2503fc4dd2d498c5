#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "common/result.h"

namespace yaro::platform {

// The full path of `program`: a name without a folder is looked up along PATH with PATHEXT;
// a same-named file in the current folder that is not the one found there is an error.
Result<std::string> lookPath(const std::string& program);

// Starts a hidden child (STARTF_USESHOWWINDOW + SW_HIDE, CREATE_NO_WINDOW) with stdin on NUL
// and stdout/stderr on `out` (NUL when null). The returned process handle is the caller's.
Result<HANDLE> startHidden(const std::string& path, const std::string& argv0,
                           const std::vector<std::string>& args, HANDLE out);

}  // namespace yaro::platform
