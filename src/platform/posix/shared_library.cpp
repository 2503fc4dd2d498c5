#include "platform/posix/shared_library.h"

#include <dlfcn.h>

namespace yaro::platform {

SharedLibrary openLibrary(const char* soname) {
  SharedLibrary lib;
  // RTLD_LOCAL keeps the library's own dependencies from resolving anything of ours.
  lib.handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!lib.handle) {
    const char* why = ::dlerror();
    lib.error = std::string("load ") + soname + ": " + (why ? why : "unknown error");
  }
  return lib;
}

void* librarySymbol(const SharedLibrary& lib, const char* name) {
  return lib.handle ? ::dlsym(lib.handle, name) : nullptr;
}

}  // namespace yaro::platform
