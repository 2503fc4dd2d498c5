// Reading the key file, the same on every platform.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/platform.h"
#include "platform/secret_store.h"

namespace yaro::platform {

std::optional<std::string> readSecretFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(toPath(path), ec)) return std::nullopt;
  try {
    std::ifstream in(toPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return content;
  } catch (const std::exception&) {  // a read error inside the stream buffer
    return std::nullopt;
  }
}

}  // namespace yaro::platform
