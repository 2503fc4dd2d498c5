#pragma once
// Keeping one small secret (the Gemini key) in a file of the current user. Windows protects it
// with the Data Protection API in the user's scope. Linux hands it to the desktop's Secret
// Service when the session offers one and keeps only a marker in the file; otherwise the file
// holds the key itself, readable by its owner only. The file is always replaced atomically.
#include <optional>
#include <string>

#include "common/result.h"

namespace yaro::platform {

// Saves `secret` under the file `path` (whose folder exists).
Status saveSecret(const std::string& path, const std::string& secret);

// The secret saved under `path`; a file that holds the secret in plain text is read as it is.
// nullopt when the file cannot be read, or its protected secret is gone or cannot be opened
// (sealed by another user, or before a password reset).
std::optional<std::string> loadSecret(const std::string& path);

// True when the file holds a protected secret that this user cannot open (Windows); the
// Linux store keeps no sealed copy of its own, so there it is always false.
bool secretUnreadable(const std::string& path);

// Removes the file and any protected copy; failures (a missing file) are ignored.
void removeSecret(const std::string& path);

// The whole file, or nullopt when it is missing, not a regular file or unreadable.
std::optional<std::string> readSecretFile(const std::string& path);

// Writes `bytes` to a new file in the folder of `path`, then renames it over `path`, so a
// crash leaves either the old or the new content. The file is readable by its owner only.
// A failure names `path` and the reason ("write <path>: No space left on device"); the
// temporary file is removed and `path` keeps what it had. On Windows a rename refused because
// another program holds the target is tried again for up to a second.
Status writeFileAtomic(const std::string& path, const std::string& bytes);

// Removes the temporary files of writeFileAtomic(path, …) that a crash left behind. Called at
// start, before the program writes `path`.
void removeStaleTemporaries(const std::string& path);

}  // namespace yaro::platform
