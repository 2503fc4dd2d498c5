#pragma once
// The user's standard folders and the search for a file by part of its name.
#include <cstddef>
#include <string>
#include <vector>

namespace yaro {

constexpr std::size_t kFileSearchBudget = 6000;

// The folder of a folder kind ("desktop", "documents", "downloads", "pictures") inside the
// profile; any other kind gives the profile itself. "" when the profile is unknown.
std::string userFolder(const std::string& kind, const std::string& profile);

// The profile's Desktop, Documents, Downloads and Pictures, in search order; none without a
// profile.
std::vector<std::string> fileSearchRoots(const std::string& profile);

// The full path of the first file whose lower-cased name contains the lower-cased query, or "".
// Each root is walked depth first in byte order; every readable entry, folders and roots
// included, counts against `budget`, shared by all roots; once it is spent the search ends.
std::string findFile(const std::string& query, const std::vector<std::string>& roots,
                     std::size_t budget = kFileSearchBudget);

}  // namespace yaro
