#pragma once
// COM for the length of one call on whatever thread makes it. A request thread may already
// have joined a single-threaded apartment (the shell's open action does): that one is used
// as it is, and only an apartment this scope entered is left again.
#include <objbase.h>

namespace yaro::platform {

class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool ready() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT hr_;
};

// Releases a COM pointer at the end of its scope.
template <class T>
struct ComPtr {
  T* p = nullptr;
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  T** put() { return &p; }
  void** putVoid() { return reinterpret_cast<void**>(&p); }
};

}  // namespace yaro::platform
