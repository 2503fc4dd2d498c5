#pragma once
// The user's standard folders and the search for a file by part of its name.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace yaro {

constexpr std::size_t kFileSearchBudget = 6000;

// The folder of a folder kind, or "" (WindowsShell::knownFolder, DesktopBackend::userFolder).
using KnownFolders = std::function<std::string(const std::string& kind)>;

// The folder of a folder kind ("desktop", "documents", "downloads", "pictures"): the shell's
// known folder when `known` names one (it may have been moved into OneDrive), else the one
// inside the profile; any other kind gives the profile itself. "" when neither is known.
std::string userFolder(const std::string& kind, const std::string& profile,
                       const KnownFolders& known = nullptr);

// The desktop, documents, downloads and pictures folders as `folderOf` gives them, in search
// order; the unknown ones left out.
std::vector<std::string> searchRoots(const KnownFolders& folderOf);

// searchRoots of the profile's folders as userFolder gives them.
std::vector<std::string> fileSearchRoots(const std::string& profile,
                                         const KnownFolders& known = nullptr);

// The full path of the first file whose lower-cased name contains the lower-cased query, or "".
// Each root is walked depth first in byte order; every readable entry, folders and roots
// included, counts against `budget`, shared by all roots; once it is spent the search ends.
std::string findFile(const std::string& query, const std::vector<std::string>& roots,
                     std::size_t budget = kFileSearchBudget);

}  // namespace yaro
