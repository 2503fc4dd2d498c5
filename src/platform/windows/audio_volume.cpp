// The volume through Core Audio: the default playback device's endpoint volume, the same
// control the volume keys and the taskbar's slider move.
// windows.h first: the other headers build on it.
// clang-format off
#include <windows.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>
// clang-format on

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/system_controls.h"
#include "platform/windows/com_scope.h"

namespace yaro::platform {
namespace {

std::string hresultText(const char* what, HRESULT hr) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(hr));
  return std::string(what) + ": 0x" + hex;
}

// Runs `use` with the default playback device's endpoint volume.
Status withEndpoint(const std::function<HRESULT(IAudioEndpointVolume*)>& use) {
  const ComScope com;
  if (!com.ready()) return failure("COM is not available on this thread");
  ComPtr<IMMDeviceEnumerator> devices;
  HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IMMDeviceEnumerator), devices.putVoid());
  if (FAILED(hr)) return failure(hresultText("no device enumerator", hr));
  ComPtr<IMMDevice> device;
  hr = devices->GetDefaultAudioEndpoint(eRender, eMultimedia, device.put());
  if (FAILED(hr)) return failure(hresultText("no playback device", hr));
  ComPtr<IAudioEndpointVolume> volume;
  hr = device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_INPROC_SERVER, nullptr,
                        volume.putVoid());
  if (FAILED(hr)) return failure(hresultText("no endpoint volume", hr));
  hr = use(volume.p);
  if (FAILED(hr)) return failure(hresultText("endpoint volume", hr));
  return {};
}

float scalarOf(int percent) {
  return static_cast<float>(percent < 0 ? 0 : percent > 100 ? 100 : percent) / 100.0f;
}

int percentOf(float scalar) { return static_cast<int>(std::lround(scalar * 100.0f)); }

}  // namespace

Result<VolumeLevel> readVolume() {
  VolumeLevel level;
  const Status s = withEndpoint([&](IAudioEndpointVolume* v) {
    float scalar = 0;
    BOOL muted = FALSE;
    HRESULT hr = v->GetMasterVolumeLevelScalar(&scalar);
    if (SUCCEEDED(hr)) hr = v->GetMute(&muted);
    level.percent = percentOf(scalar);
    level.muted = muted != FALSE;
    return hr;
  });
  if (!s.ok()) return failure(s.error());
  return success(level);
}

Status stepVolume(int deltaPercent) {
  return withEndpoint([&](IAudioEndpointVolume* v) {
    float scalar = 0;
    HRESULT hr = v->GetMasterVolumeLevelScalar(&scalar);
    if (SUCCEEDED(hr))
      hr = v->SetMasterVolumeLevelScalar(scalarOf(percentOf(scalar) + deltaPercent), nullptr);
    if (SUCCEEDED(hr) && deltaPercent > 0) hr = v->SetMute(FALSE, nullptr);
    return hr;
  });
}

Status setVolume(int percent) {
  return withEndpoint([&](IAudioEndpointVolume* v) {
    HRESULT hr = v->SetMasterVolumeLevelScalar(scalarOf(percent), nullptr);
    if (SUCCEEDED(hr)) hr = v->SetMute(FALSE, nullptr);
    return hr;
  });
}

Status setMute(bool muted) {
  return withEndpoint(
      [muted](IAudioEndpointVolume* v) { return v->SetMute(muted ? TRUE : FALSE, nullptr); });
}

}  // namespace yaro::platform
