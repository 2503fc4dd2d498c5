#pragma once
// Records shared between the cascade and the subsystems that supply its operations.
#include <string>

namespace yaro {

// One video search result; all four members are always written.
struct Video {
  std::string id;        // "id", 11 bytes
  std::string title;     // "title"
  std::string duration;  // "duration"
  std::string thumb;     // "thumb"
};

// A catalogue entry: the name said back to the user, and a program file name or a URI
// scheme ending in ":".
struct AppSpec {
  std::string name;
  std::string exec;
};

}  // namespace yaro
