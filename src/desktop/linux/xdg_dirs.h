#pragma once
// Where the Linux desktop keeps the user's folders and its application entries.
#include <string>
#include <vector>

#include "desktop/linux/tools.h"

namespace yaro {

// The user's home: USERPROFILE when set (so one test drives both builds), else HOME; "" when
// neither holds an absolute path.
std::string linuxHome(const LinuxTools& d);

// xdg-user-dir's name of a folder kind: "DESKTOP", "DOCUMENTS", "DOWNLOAD" or "PICTURES"; ""
// for any other kind.
std::string xdgUserDirName(const std::string& kind);

// The folder xdg-user-dir printed for a kind, when it names one: a single absolute path. The
// home itself is what it prints for a folder that is not set up, so it counts only for the
// desktop. "" otherwise.
std::string acceptedUserDir(const std::string& kind, const std::string& printed,
                            const std::string& home);

// The folder of a folder kind ("desktop", "documents", "downloads", "pictures"): the one
// xdg-user-dir names when the home is HOME (the folders it reports are HOME's), else the
// Windows-style name under the home; any other kind gives the home. "" without a home.
std::string linuxUserFolder(const LinuxTools& d, const std::string& kind);

// The "applications" folders of the data folders, in the order entries are looked for:
// XDG_DATA_HOME (else .local/share under the home), then each of XDG_DATA_DIRS (else
// /usr/local/share and /usr/share). Relative paths are ignored, repeated folders kept once.
std::vector<std::string> applicationFolders(const LinuxTools& d);

}  // namespace yaro
