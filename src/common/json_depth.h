#pragma once
// One bound on JSON nesting for every reader, and the one scan of JSON nesting. Parsing itself
// is iterative, but walking or copying a parsed tree recurses once per level, and threads on
// Windows get small stacks: deep input is refused before it is parsed.
#include <cstddef>
#include <limits>
#include <string_view>

namespace yaro {

// Deeper nesting than this is no reply or request this program reads (the video site's
// results page, the deepest, nests some 30 levels).
constexpr std::size_t kMaxJsonDepth = 512;

// Where the first top-level array or object of a text closes, found by one pass over the
// bytes that counts brackets and braces outside strings (no recursion; stray closers before it
// count as nothing).
struct JsonNesting {
  enum class Outcome { closed, unclosed, tooDeep } outcome = Outcome::unclosed;
  std::size_t end = 0;  // closed: the index just past the closer
};
JsonNesting scanJsonNesting(std::string_view text,
                            std::size_t limit = std::numeric_limits<std::size_t>::max());

// Whether the nesting stays within `limit` up to where the first top-level array or object
// closes (readers that stop after one value never see what follows).
bool jsonDepthWithin(std::string_view text, std::size_t limit = kMaxJsonDepth);

}  // namespace yaro
