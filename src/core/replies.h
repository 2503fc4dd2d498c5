#pragma once
// The sentences that report desktop actions, shared by the Windows and Linux tools.
#include <string>

#include "core/action.h"

namespace yaro {

// The reply of a kind that always answers the same way once started (url, folder, lock, mute,
// volumeUp, volumeDown, restart, shutdown); the kinds that report what they found (app, file,
// openPath, screenshot) have their own sentences below.
const char* actionReply(ActionKind kind);

inline constexpr const char* kFileOpened = "فتحتلك الملف.";
inline constexpr const char* kFileNotFound = "مش لاقي ملف بالاسم ده يا دابيل.";
inline constexpr const char* kScreenshotSaved = "خدت سكرين شوت وحفظتها في مجلد الصور.";
inline constexpr const char* kScreenshotFailed = "مش قادر آخد سكرين شوت.";

// The launcher's replies: an application was found and started, or only tried.
std::string sayOpened(const std::string& name);
std::string sayTried(const std::string& name);

}  // namespace yaro
