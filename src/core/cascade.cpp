#include "core/cascade.h"

#include <future>

#include "common/url.h"
#include "common/utf8.h"
#include "core/normalize.h"
#include "core/phrases.h"
#include "core/replies.h"

namespace yaro {
namespace {

using namespace phrases;

constexpr std::size_t kTitleCut = 55;
constexpr std::size_t kProbes = 4;
constexpr std::size_t kChips = 3;
constexpr std::size_t kGreetingMax = 40;

AskResponse done(std::string say) {
  return AskResponse{std::move(say), "done", {}, {}, {}, false, {}};
}

// The first of the first four results that may be embedded, else the first. The probes run
// at once; the choice still follows result order.
std::size_t chooseEmbeddable(const CascadeOps& ops, const std::vector<Video>& videos) {
  const std::size_t n = std::min(kProbes, videos.size());
  std::vector<std::future<bool>> probes;
  probes.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    probes.push_back(std::async(std::launch::async, ops.embeddable, videos[i].ID));
  std::size_t chosen = 0;
  bool found = false;
  for (std::size_t i = 0; i < n; ++i) {
    // Later probes are still collected so no task outlives the turn.
    const bool ok = probes[i].get();
    if (!found && ok) chosen = i, found = true;
  }
  return chosen;
}

std::optional<AskResponse> musicRule(const CascadeOps& ops, const std::string& n) {
  if (!ops.isMusicRequest(n)) return std::nullopt;
  const auto found = ops.searchYouTube(ops.extractMusicQuery(n));
  if (!found.ok() || found.value().empty()) return done(kSayMusicFailed);
  const auto& videos = found.value();
  const Video& chosen = videos[chooseEmbeddable(ops, videos)];
  AskResponse r;
  r.Say = "بشغّل " + utf8::cut(chosen.Title, kTitleCut) + ".";
  r.Video = chosen;
  for (std::size_t i = 0; i < videos.size() && i < kChips; ++i)
    r.Chips.push_back(utf8::cut(videos[i].Title, kTitleCut));
  return r;
}

std::optional<AskResponse> openRule(const CascadeOps& ops, const std::string& n) {
  if (const auto app = ops.findApp(n))
    return done(ops.runAction("app", app->Exec + "|" + app->Name));
  if (const auto site = ops.findSite(n)) {
    ops.runAction("url", *site);
    AskResponse r = done(kSaySiteOpened);
    r.Open = *site;
    return r;
  }
  if (const auto folder = ops.findFolder(n)) {
    ops.runAction("folder", *folder);
    return done(kSayFolderOpened);
  }
  return std::nullopt;
}

// A found file is opened by its exact path; a program or script waits for the user's yes.
AskResponse fileRule(const CascadeOps& ops, const std::string& name) {
  const std::string path = ops.findFile(name);
  if (path.empty()) return done(kFileNotFound);
  if (!isProgramFile(path)) return done(ops.runAction("open_path", path));
  AskResponse r;
  r.Say = kAskRunProgram;
  r.Pending = ops.addPending("open_path", path, kAskRunProgram);
  return r;
}

}  // namespace

bool isProgramFile(const std::string& path) {
  static const char* const kRunnable[] = {".exe", ".com", ".bat", ".cmd", ".msi", ".ps1", ".vbs",
                                          ".vbe", ".js",  ".jse", ".wsf", ".scr", ".lnk", ".pif"};
  const std::size_t dot = path.find_last_of("./\\");
  if (dot == std::string::npos || path[dot] != '.') return false;
  std::string ext = path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const char* r : kRunnable)
    if (ext == r) return true;
  return false;
}

std::string searchableQuery(const std::string& base, const std::string& text) {
  std::size_t size = base.size() + 3;  // "?q="
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    utf8::decode(text, next);
    const std::size_t charSize = escapeQueryComponent(text.substr(pos, next - pos)).size();
    if (size + charSize >= kMaxSearchUrl) break;
    size += charSize;
    pos = next;
  }
  return utf8::trim(std::string_view(text).substr(0, pos));
}

std::string webSearchUrl(const std::string& base, const std::string& text) {
  return base + "?q=" + escapeQueryComponent(text);
}

AskResponse ask(const CascadeOps& ops, const std::string& text) {
  const std::string n = normalize(text);
  auto fires = [&](const std::vector<std::string>& list) { return hasAny(n, list); };

  if (fires(kQuit)) return AskResponse{kSayQuit, "quit", {}, {}, {}, false, {}};
  if (ops.addPending) {
    for (const auto& [list, kind, question] :
         {std::tuple{&kShutdown, "shutdown", kAskShutdown}, {&kRestart, "restart", kAskRestart}}) {
      if (!fires(*list)) continue;
      AskResponse r;
      r.Say = question;
      r.Pending = ops.addPending(kind, "", question);
      return r;
    }
  }
  if (ops.runAction) {
    for (const auto& [list, kind] : {std::pair{&kVolumeUp, "volume_up"},
                                     {&kVolumeDown, "volume_down"},
                                     {&kMute, "mute"},
                                     {&kLock, "lock"},
                                     {&kScreenshot, "screenshot"}}) {
      if (fires(*list)) return done(ops.runAction(kind, ""));
    }
  }
  if (ops.timeLine && fires(kTime)) return done(ops.timeLine());
  if (ops.dateLine && fires(kDate)) return done(ops.dateLine());
  if (ops.weatherReport && fires(kWeather)) {
    const auto report = ops.weatherReport();
    return done(report.ok() ? report.value() : kSayWeatherFailed);
  }
  if (fires(kIdentity)) return done(kSayIdentity);
  if (fires(kHelp)) return done(kSayHelp);
  if (fires(kStopMusic)) {
    AskResponse r = done(kSayStopMusic);
    r.Stop = true;
    return r;
  }
  if (ops.isMusicRequest && ops.extractMusicQuery && ops.searchYouTube && ops.embeddable) {
    if (auto r = musicRule(ops, n)) return *r;
  }
  if (ops.findFile && ops.addPending && ops.runAction && fires(kOpenFile)) {
    const std::string name = stripAfter(n, kOpenFile);
    if (!name.empty()) return fileRule(ops, name);
  }
  if (ops.findApp && ops.findSite && ops.findFolder && ops.runAction && fires(kOpen)) {
    if (auto r = openRule(ops, n)) return *r;
  }
  if (ops.runAction && fires(kWebSearch)) {
    const std::string& base = ops.webSearchUrl;
    const std::string query = searchableQuery(base, stripAfter(n, kWebSearch));
    if (!query.empty()) {
      const std::string url = webSearchUrl(base, query);
      ops.runAction("url", url);
      AskResponse r = done("ببحث لك عن " + query + " على جوجل.");
      r.Open = url;
      return r;
    }
  }
  if (ops.greetingLine && fires(kGreeting) && utf8::count(n) < kGreetingMax)
    return done(ops.greetingLine());
  if (!ops.llmReply) return done(kSayFallbackFailed);
  const auto reply = ops.llmReply(text);
  return done(reply.ok() && !reply.value().empty() ? reply.value() : kSayFallbackFailed);
}

}  // namespace yaro
