#pragma once
// The page's files, compiled into the binary at build time.
#include <cstddef>
#include <string_view>

namespace yaro {

struct EmbeddedFile {
  std::string_view name;  // relative to the web folder, e.g. "index.html"
  std::string_view data;
};

extern const EmbeddedFile kWebFiles[];
extern const std::size_t kWebFileCount;

}  // namespace yaro
