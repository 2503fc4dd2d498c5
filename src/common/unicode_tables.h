#pragma once
// Tables generated at build time from the installed Unicode data files.
#include <cstddef>

namespace yaro::unicode {

struct CaseMapping {
  char32_t from;
  char32_t to;
};
struct CodeRange {
  char32_t lo;
  char32_t hi;
};

extern const CaseMapping kLowerMappings[];  // sorted by `from`
extern const std::size_t kLowerMappingCount;
extern const CodeRange kWhiteSpaceRanges[];  // sorted, inclusive
extern const std::size_t kWhiteSpaceRangeCount;

}  // namespace yaro::unicode
