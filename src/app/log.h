#pragma once
// The process log: one append-only file, yaro.log in the per-user data folder.
#include <string>

namespace yaro {

// Points the log at <data folder>/Yaro/yaro.log when it can; otherwise it stays on stderr.
void setupLog();
// Writes "YYYY/MM/DD HH:MM:SS message\n" in local time and flushes it at once.
void logLine(const std::string& message);

}  // namespace yaro
