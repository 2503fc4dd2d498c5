#include "services/youtube_parse.h"

#include <functional>
#include <unordered_set>

#include "common/utf8.h"

namespace yaro {
namespace {

using json = nlohmann::json;

// Where a container stands relative to the entries the walks read.
enum class Role {
  plain,
  lockup,          // value of "lockupViewModel"
  lockupMeta,      // lockup . metadata
  lockupMetaView,  // ... . lockupMetadataViewModel
  lockupTitle,     // ... . title
  renderer,        // value of "videoRenderer"
  rendererTitle,   // renderer . title
  rendererRuns,    // renderer . title . runs
  rendererRun0,    // renderer . title . runs[0]
  rendererLength,  // renderer . lengthText
  badge,           // value of "thumbnailBadgeViewModel" inside a lockup
};

struct Frame {
  json value;
  Role role = Role::plain;
  bool inLockup = false;  // firstDuration searches the whole lockup entry
  std::string key;        // the member being read, for objects
  std::size_t index = 0;  // elements seen so far (kept or not), for arrays
};

// A SAX consumer that builds the pruned tree. Members that no walk reads are dropped as soon
// as they end, so memory stays near the size of the kept entries, not of the page.
class TreeBuilder {
 public:
  using string_t = json::string_t;

  std::optional<json> result;

  bool null() {
    return scalar([] { return json(nullptr); }, nullptr);
  }
  bool boolean(bool v) {
    return scalar([v] { return json(v); }, nullptr);
  }
  bool number_integer(json::number_integer_t v) {
    return scalar([v] { return json(v); }, nullptr);
  }
  bool number_unsigned(json::number_unsigned_t v) {
    return scalar([v] { return json(v); }, nullptr);
  }
  bool number_float(json::number_float_t v, const string_t&) {
    return scalar([v] { return json(v); }, nullptr);
  }
  bool string(string_t& v) {
    return scalar([&v] { return json(std::move(v)); }, &v);
  }
  bool binary(json::binary_t&) { return false; }

  bool start_object(std::size_t) { return open(json::object(), true); }
  bool start_array(std::size_t) { return open(json::array(), false); }
  bool key(string_t& k) {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  std::vector<Frame> stack_;

  Role childRole(bool isObject) const {
    if (stack_.empty()) return Role::plain;
    const Frame& p = stack_.back();
    if (p.value.is_array()) {
      return p.role == Role::rendererRuns && p.index == 0 ? Role::rendererRun0 : Role::plain;
    }
    const std::string& k = p.key;
    if (isObject) {
      if (k == "lockupViewModel") return Role::lockup;
      if (k == "videoRenderer") return Role::renderer;
      if (k == "thumbnailBadgeViewModel" && p.inLockup) return Role::badge;
      if (p.role == Role::lockup && k == "metadata") return Role::lockupMeta;
      if (p.role == Role::lockupMeta && k == "lockupMetadataViewModel") return Role::lockupMetaView;
      if (p.role == Role::lockupMetaView && k == "title") return Role::lockupTitle;
      if (p.role == Role::renderer && k == "title") return Role::rendererTitle;
      if (p.role == Role::renderer && k == "lengthText") return Role::rendererLength;
    } else if (p.role == Role::rendererTitle && k == "runs") {
      return Role::rendererRuns;
    }
    return Role::plain;
  }

  // Whether a scalar in the current container is read by any walk.
  bool scalarNeeded(const std::string* text) const {
    const Frame& p = stack_.back();
    // Only texts in objects are read. runs[0] keeps its role by its place in the page, so a
    // dropped first element never lets a later one pass for it.
    if (p.value.is_array() || !text) return false;
    const std::string& k = p.key;
    switch (p.role) {
      case Role::lockup:
        return k == "contentId" || k == "contentType";
      case Role::lockupTitle:
        return k == "content";
      case Role::renderer:
        return k == "videoId";
      case Role::rendererRun0:
        return k == "text";
      case Role::rendererLength:
        return k == "simpleText";
      case Role::badge:
        return k == "text" && text->find(':') != std::string::npos;
      case Role::plain:
      case Role::lockupMeta:
      case Role::lockupMetaView:
      case Role::rendererTitle:
      case Role::rendererRuns:
        return false;
    }
    return false;
  }

  // Puts a finished value into the current container, or drops it. A dropped member still
  // removes an earlier one of the same name, as a later duplicate would replace it.
  void place(std::optional<json> v) {
    Frame& p = stack_.back();
    if (p.value.is_array()) {
      ++p.index;
      if (v) p.value.push_back(std::move(*v));
    } else if (v) {
      p.value[p.key] = std::move(*v);
    } else if (!p.value.empty()) {
      p.value.erase(p.key);
    }
  }

  template <class Make>
  bool scalar(Make make, const std::string* text) {
    if (stack_.empty()) return true;  // a bare top-level value holds no videos
    place(scalarNeeded(text) ? std::optional<json>(make()) : std::nullopt);
    return true;
  }

  bool open(json value, bool isObject) {
    Frame f;
    f.role = childRole(isObject);
    f.inLockup = f.role == Role::lockup || (!stack_.empty() && stack_.back().inLockup);
    f.value = std::move(value);
    stack_.push_back(std::move(f));
    return true;
  }

  bool close() {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    const bool keep = !f.value.empty();
    if (stack_.empty()) {
      result = keep ? std::move(f.value) : json();
    } else {
      place(keep ? std::optional<json>(std::move(f.value)) : std::nullopt);
    }
    return true;
  }
};

std::optional<json> buildTree(std::string_view object) {
  TreeBuilder builder;
  try {
    if (!json::sax_parse(object.data(), object.data() + object.size(), &builder)) {
      return std::nullopt;
    }
  } catch (const json::exception&) {
    return std::nullopt;
  }
  return std::move(builder.result);
}

int hexValue(std::string_view s, std::size_t at) {
  if (at + 4 > s.size()) return -1;
  int v = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = s[i];
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Copies `in` with every "\u" escape of an unpaired surrogate replaced by "\ufffd"; false when
// there was none. A backslash outside a string is invalid JSON anyway, so strings need no
// tracking here.
bool mendLoneSurrogates(std::string_view in, std::string& out) {
  bool changed = false;
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\' || i + 1 >= in.size()) {
      out += in[i];
      continue;
    }
    if (in[i + 1] != 'u') {
      out.append(in.substr(i, 2));
      ++i;
      continue;
    }
    const int v = hexValue(in, i + 2);
    const bool high = v >= 0xD800 && v <= 0xDBFF;
    const bool low = v >= 0xDC00 && v <= 0xDFFF;
    if (high && in.substr(i + 6, 2) == "\\u") {
      const int next = hexValue(in, i + 8);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        out.append(in.substr(i, 12));
        i += 11;
        continue;
      }
    }
    if (high || low) {
      out += "\\ufffd";
      changed = true;
      i += 5;
      continue;
    }
    out.append(in.substr(i, 2));
    ++i;
  }
  return changed;
}

const json* member(const json& obj, const char* name) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(name);
  return it == obj.end() ? nullptr : &*it;
}

std::string textMember(const json& obj, const char* name) {
  const json* m = member(obj, name);
  return m && m->is_string() ? m->get<std::string>() : std::string();
}

// The title whole when it is short enough, else its first kMaxTitleChars characters.
std::string shortTitle(std::string title) {
  if (utf8::count(title) <= kMaxTitleChars) return title;
  return utf8::cut(title, kMaxTitleChars);
}

// Depth-first over `value`, the entry before its members, members in stored order; stops
// when `visit` returns false. Iterative, so depth costs heap, not stack.
void walkCandidates(const json& value, const std::string& thumbnailHost,
                    const std::function<bool(Video&&)>& visit) {
  std::vector<const json*> stack{&value};
  while (!stack.empty()) {
    const json* node = stack.back();
    stack.pop_back();
    if (node->is_object()) {
      if (const json* l = member(*node, "lockupViewModel"); l && l->is_object()) {
        if (auto v = lockupVideo(*l, thumbnailHost); v && !visit(std::move(*v))) return;
      }
      if (const json* r = member(*node, "videoRenderer"); r && r->is_object()) {
        if (auto v = rendererVideo(*r, thumbnailHost); v && !visit(std::move(*v))) return;
      }
    }
    if (node->is_object() || node->is_array()) {
      for (auto it = node->crbegin(); it != node->crend(); ++it) stack.push_back(&*it);
    }
  }
}

}  // namespace

bool validVideoId(std::string_view id) {
  if (id.size() != kVideoIdBytes) return false;
  for (const char c : id) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && c != '-' && c != '_') return false;
  }
  return true;
}

std::string thumbnailUrl(const std::string& thumbnailHost, const std::string& id) {
  return thumbnailHost + "/vi/" + id + "/mqdefault.jpg";
}

std::optional<std::string_view> initialDataSlice(std::string_view page) {
  const std::size_t marker = page.find("ytInitialData");
  if (marker == std::string_view::npos) return std::nullopt;
  const std::size_t start = page.find('{', marker);
  if (start == std::string_view::npos) return std::nullopt;
  const std::string_view rest = page.substr(start);
  const JsonNesting nesting = scanJsonNesting(rest);
  if (nesting.outcome != JsonNesting::Outcome::closed) return std::nullopt;
  return rest.substr(0, nesting.end);
}

std::optional<nlohmann::json> loadVideoTree(std::string_view object) {
  if (!jsonDepthWithin(object)) return std::nullopt;
  // Invalid UTF-8 inside a string becomes U+FFFD rather than failing the whole page.
  std::string fixed;
  if (!utf8::valid(object)) {
    fixed = utf8::sanitize(object);
    object = fixed;
  }
  if (auto tree = buildTree(object)) return tree;
  // JSON's grammar allows an escaped lone surrogate, which the parser refuses; one odd title
  // should not lose the page, so such escapes become U+FFFD and the parse is tried again.
  std::string mended;
  if (!mendLoneSurrogates(object, mended)) return std::nullopt;
  return buildTree(mended);
}

std::string firstDuration(const nlohmann::json& value) {
  std::vector<const json*> stack{&value};
  while (!stack.empty()) {
    const json* node = stack.back();
    stack.pop_back();
    if (node->is_object()) {
      if (const json* badge = member(*node, "thumbnailBadgeViewModel");
          badge && badge->is_object()) {
        std::string text = textMember(*badge, "text");
        if (text.find(':') != std::string::npos) return text;
      }
    }
    if (node->is_object() || node->is_array()) {
      for (auto it = node->crbegin(); it != node->crend(); ++it) stack.push_back(&*it);
    }
  }
  return "";
}

std::optional<Video> lockupVideo(const nlohmann::json& entry, const std::string& thumbnailHost) {
  const std::string id = textMember(entry, "contentId");
  const std::string type = textMember(entry, "contentType");
  if (!validVideoId(id) || type.find("VIDEO") == std::string::npos) return std::nullopt;
  Video v;
  v.id = id;
  v.thumb = thumbnailUrl(thumbnailHost, id);
  const json* step = &entry;
  for (const char* name : {"metadata", "lockupMetadataViewModel", "title"}) {
    step = member(*step, name);
    if (!step || !step->is_object()) break;
  }
  if (step && step->is_object()) v.title = shortTitle(textMember(*step, "content"));
  v.duration = firstDuration(entry);
  return v;
}

std::optional<Video> rendererVideo(const nlohmann::json& entry, const std::string& thumbnailHost) {
  const json* id = member(entry, "videoId");
  if (!id || !id->is_string() || !validVideoId(id->get_ref<const std::string&>())) {
    return std::nullopt;
  }
  Video v;
  v.id = id->get<std::string>();
  v.thumb = thumbnailUrl(thumbnailHost, v.id);
  if (const json* title = member(entry, "title"); title && title->is_object()) {
    if (const json* runs = member(*title, "runs"); runs && runs->is_array() && !runs->empty()) {
      if (runs->front().is_object()) v.title = shortTitle(textMember(runs->front(), "text"));
    }
  }
  if (const json* length = member(entry, "lengthText"); length && length->is_object()) {
    v.duration = textMember(*length, "simpleText");
  }
  return v;
}

void walkVideos(const nlohmann::json& value, std::vector<Video>& out,
                const std::string& thumbnailHost) {
  walkCandidates(value, thumbnailHost, [&out](Video&& v) {
    out.push_back(std::move(v));
    return true;
  });
}

std::vector<Video> parseYouTube(std::string_view page, const std::string& thumbnailHost) {
  const auto slice = initialDataSlice(page);
  if (!slice) return {};
  const auto tree = loadVideoTree(*slice);
  if (!tree) return {};
  std::vector<Video> videos;
  std::unordered_set<std::string> taken;
  walkCandidates(*tree, thumbnailHost, [&](Video&& v) {
    if (taken.insert(v.id).second) videos.push_back(std::move(v));
    return videos.size() < kMaxVideos;
  });
  return videos;
}

}  // namespace yaro
