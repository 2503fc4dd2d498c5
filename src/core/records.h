#pragma once
// Records shared between the cascade and the subsystems that supply its operations.
#include <string>

namespace yaro {

// One video search result; all four members are always written.
struct Video {
  std::string ID;        // "id", 11 bytes
  std::string Title;     // "title"
  std::string Duration;  // "duration"
  std::string Thumb;     // "thumb"
};

// A catalogue entry: the name said back to the user, and a program file name or a URI
// scheme ending in ":".
struct appSpec {
  std::string Name;
  std::string Exec;
};

}  // namespace yaro
