#pragma once
// UTF-8 text handling shared by every subsystem. Invalid bytes decode as U+FFFD, one per byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace yaro::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `pos`; advances `pos` past it (by one byte when invalid).
char32_t decode(std::string_view s, std::size_t& pos);
void append(std::string& out, char32_t cp);

// The text with every invalid byte replaced by U+FFFD.
std::string sanitize(std::string_view s);
bool valid(std::string_view s);

std::size_t count(std::string_view s);  // code points, invalid bytes counted one each
// The first `n` code points of `s` (invalid bytes count one each and come out as U+FFFD).
std::string cut(std::string_view s, std::size_t n);

char32_t toLower(char32_t cp);  // Unicode simple lower-case mapping
bool isSpace(char32_t cp);      // Unicode White_Space
std::string lower(std::string_view s);
std::string trim(std::string_view s);  // strips Unicode white space at both ends

}  // namespace yaro::utf8
