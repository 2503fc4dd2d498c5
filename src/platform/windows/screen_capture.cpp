// The screenshot: the whole virtual screen copied with GDI and written as PNG by the Windows
// Imaging Component.
// windows.h first: the other headers build on it.
// clang-format off
#include <windows.h>
#include <wincodec.h>
// clang-format on

#include <string>

#include "platform/system_controls.h"
#include "platform/windows/com_scope.h"
#include "platform/windows/wide.h"

namespace yaro::platform {
namespace {

struct Pixels {
  int width = 0, height = 0;
  UINT stride = 0;
  HBITMAP bitmap = nullptr;
  void* bits = nullptr;
  ~Pixels() {
    if (bitmap) DeleteObject(bitmap);
  }
};

// Every monitor at once, in physical pixels: the thread is made aware of each monitor's own
// scale for the copy, so a second screen at another scale is neither cropped nor blurred.
bool copyScreen(Pixels& px) {
  const DPI_AWARENESS_CONTEXT before =
      SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  px.width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  px.height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  bool ok = px.width > 0 && px.height > 0;
  HDC screen = ok ? GetDC(nullptr) : nullptr;
  HDC memory = screen ? CreateCompatibleDC(screen) : nullptr;
  if (memory) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = px.width;
    info.bmiHeader.biHeight = -px.height;  // top row first, as the encoder reads it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    px.stride = ((static_cast<UINT>(px.width) * 3 + 3) / 4) * 4;
    px.bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &px.bits, nullptr, 0);
    const HGDIOBJ old = px.bitmap ? SelectObject(memory, px.bitmap) : nullptr;
    // CAPTUREBLT: layered windows (menus, tool tips) are in the picture too.
    ok = old && BitBlt(memory, 0, 0, px.width, px.height, screen, x, y, SRCCOPY | CAPTUREBLT);
    if (old) SelectObject(memory, old);
    GdiFlush();
    DeleteDC(memory);
  } else {
    ok = false;
  }
  if (screen) ReleaseDC(nullptr, screen);
  if (before) SetThreadDpiAwarenessContext(before);
  return ok && px.bits;
}

bool writePng(const Pixels& px, const std::wstring& path) {
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, factory.putVoid())))
    return false;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  if (FAILED(factory->CreateStream(stream.put())) ||
      FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) ||
      FAILED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.put(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
      FAILED(frame->SetSize(static_cast<UINT>(px.width), static_cast<UINT>(px.height))))
    return false;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  // The encoder may offer another layout; the rows are written only in the one they have.
  if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat24bppBGR) return false;
  const UINT size = px.stride * static_cast<UINT>(px.height);
  return SUCCEEDED(frame->WritePixels(static_cast<UINT>(px.height), px.stride, size,
                                      static_cast<BYTE*>(px.bits))) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

Status saveScreenPng(const std::string& path) {
  Pixels px;
  if (!copyScreen(px))
    return failure("screen copy failed: error " + std::to_string(GetLastError()));
  const ComScope com;
  if (!com.ready()) return failure("COM is not available on this thread");
  const std::wstring file = widen(path);
  if (!writePng(px, file)) {
    DeleteFileW(file.c_str());  // never a half-written picture under the screenshot's name
    return failure("PNG encoding failed");
  }
  return {};
}

}  // namespace yaro::platform
