// Libraries opened on first use. The server idles for most of its life: libcurl with its TLS
// stack and libsecret with glib are mapped only once a request needs them, not at start.
#pragma once

#include <string>

namespace yaro::platform {

// A library opened for the life of the process, or an error text when it could not be.
struct SharedLibrary {
  void* handle = nullptr;
  std::string error;
};

SharedLibrary openLibrary(const char* soname);

void* librarySymbol(const SharedLibrary& lib, const char* name);

// Points fn at the library's function of that name; false when the library lacks it.
template <class F>
bool bindSymbol(const SharedLibrary& lib, const char* name, F*& fn) {
  fn = reinterpret_cast<F*>(librarySymbol(lib, name));
  return fn != nullptr;
}

}  // namespace yaro::platform
