#pragma once
// One bound on JSON nesting for every reader. Parsing itself is iterative, but walking or
// copying a parsed tree recurses once per level, and threads on Windows get small stacks: deep
// input is refused before it is parsed.
#include <cstddef>
#include <string_view>

namespace yaro {

// Deeper nesting than this is no reply or request this program reads (the video site's
// results page, the deepest, nests some 30 levels).
constexpr std::size_t kMaxJsonDepth = 512;

// Whether the brackets and braces outside strings nest at most `limit` deep, up to where the
// first top-level array or object closes (readers that stop after one value never see what
// follows). One pass over the bytes, no recursion; stray closers count as nothing.
bool jsonDepthWithin(std::string_view text, std::size_t limit = kMaxJsonDepth);

}  // namespace yaro
