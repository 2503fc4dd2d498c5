#pragma once
// The window never gets its launch code on a command line, which every user of the machine can
// read (/proc/*/cmdline on Linux). It opens instead at a small page in the per-user folder,
// readable by its owner only, that forwards to the server with the code.
#include <string>

#include "common/result.h"

namespace yaro {

// A page that forwards at once to `url` (an address this program built: loopback, hex code).
std::string forwardingPage(const std::string& url);

// The file: address of an absolute path ("C:\a b\x.html" -> "file:///C:/a%20b/x.html",
// "/a/x.html" -> "file:///a/x.html"); every byte but letters, digits, "-._~/:" is %XX.
std::string fileUrl(const std::string& path);

// Writes the forwarding page to `url` under a fresh name in `folder`, owner-only, and returns
// its file: address. Pages older than a few minutes (their codes long dead) are removed first.
Result<std::string> writeLaunchPage(const std::string& folder, const std::string& url);

}  // namespace yaro

namespace yaro {

// Opens the application window at `pageUrl` through a launch page carrying `code`; without a
// code (or when the page cannot be written, which is logged) at the bare page, which asks the
// user to start from the icon.
void openLaunchWindow(const std::string& pageUrl, const std::string& code);

}  // namespace yaro
