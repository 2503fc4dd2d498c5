#include "http/http_types.h"

#include <algorithm>

namespace yaro {
namespace {

bool iequals(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string Request::header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (iequals(k, name)) return v;
  return "";
}

std::string Request::queryParam(const std::string& key) const {
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    const std::size_t eq = pair.find('=');
    const std::string k = unescapeQuery(pair.substr(0, eq));
    if (!pair.empty() && k == key)
      return eq == std::string::npos ? "" : unescapeQuery(pair.substr(eq + 1));
    start = end + 1;
  }
  return "";
}

void Reply::set(const std::string& name, const std::string& value) {
  erase(name);
  headers.emplace_back(name, value);
}

void Reply::erase(const std::string& name) {
  headers.erase(std::remove_if(headers.begin(), headers.end(),
                               [&](const auto& h) { return iequals(h.first, name); }),
                headers.end());
}

std::string Reply::get(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (iequals(k, name)) return v;
  return "";
}

const char* refusedMethod(Methods methods, const std::string& method) {
  switch (methods) {
    case Methods::any:
      return nullptr;
    case Methods::postOnly:
      return method == "POST" ? nullptr : "POST";
    case Methods::readOrPost:
      return method == "GET" || method == "HEAD" || method == "POST" ? nullptr : "GET, HEAD, POST";
  }
  return nullptr;
}

}  // namespace yaro
