#pragma once
// Escaping for the query part of addresses the program builds.
#include <string>

namespace yaro {

// A URL query component: space as "+", every byte but letters, digits and "-_.~" as %XX.
std::string escapeQueryComponent(const std::string& s);

}  // namespace yaro
