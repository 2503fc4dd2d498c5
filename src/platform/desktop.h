#pragma once
// The part of the platform seam that the desktop actions use: hidden children, the shell's
// open action and folder listings, on Windows and on Linux alike.
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/platform.h"

namespace yaro::platform {

// Starts a desktop program hidden without waiting; fails when it cannot start.
Status desktopRun(const std::string& program, const std::vector<std::string>& args);
// Starts a program with windows of its own (explorer, rundll32) in its normal show state,
// without waiting; on Linux the same as desktopRun.
Status desktopRunShown(const std::string& program, const std::vector<std::string>& args);
// Runs a desktop program hidden, waits for it and captures its output.
RunOutput desktopRunOut(const std::string& program, const std::vector<std::string>& args);

// The full path of an executable program: a bare name is looked up along PATH (never in the
// current folder), a path is checked where it stands; "" when there is none.
std::string findProgram(const std::string& program);

// Opens a file with the shell's default action for its type, the path handed over whole
// (no command interpreter parses it). Fails when the shell cannot.
Status shellOpen(const std::string& path);

// The user's profile folder, or "" when unknown.
std::string userProfile();

// Where the shell keeps a folder kind ("desktop", "documents", "downloads", "pictures"), wherever
// it was moved (into OneDrive, say); "" for other kinds, when the shell knows none, and on Linux.
std::string knownFolder(const std::string& kind);

enum class EntryKind { missing, file, folder, link, other };

struct FolderEntry {
  std::string name;                   // UTF-8
  EntryKind kind = EntryKind::other;  // a link is never reported as a folder
};

// The entries of a folder in no particular order, without "." and "..". Fails when the folder
// cannot be read.
Result<std::vector<FolderEntry>> listFolder(const std::string& path);

// What a path names, following a link at the path itself.
EntryKind pathKind(const std::string& path);

}  // namespace yaro::platform
