#include "platform/zone_offset.h"

namespace yaro::platform {

bool isZoneName(const std::string& zone) {
  if (zone.empty() || zone.size() > 64 || zone.front() == '/' || zone.back() == '/') return false;
  char last = '/';
  for (const char c : zone) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '+' || c == '-';
    if (!word && c != '/') return false;
    if (c == '/' && last == '/') return false;
    if (c == '.') return false;
    last = c;
  }
  return true;
}

}  // namespace yaro::platform
