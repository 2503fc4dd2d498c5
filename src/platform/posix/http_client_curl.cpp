// The outbound HTTP client on libcurl. Easy handles live in a small shared pool rather than
// one per thread: the server runs each connection and each embeddability probe on a thread
// of its own, so per-thread handles would rarely meet a second request and reuse nothing.
// libcurl itself is opened on the first request (see shared_library.h).
#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/body_buffer.h"
#include "platform/http_client.h"
#include "platform/platform.h"
#include "platform/posix/shared_library.h"

namespace yaro::platform {
namespace {

constexpr long kTotalTimeoutMs = 18000;
constexpr long kConnectTimeoutMs = 10000;
constexpr long kMaxRedirects = 10;
constexpr std::size_t kMaxIdleHandles = 16;
constexpr const char* kLibcurl = "libcurl.so.4";

// The functions of libcurl this client calls.
struct Curl {
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_easy_init) init = nullptr;
  decltype(&::curl_easy_reset) reset = nullptr;
  decltype(&::curl_easy_cleanup) cleanup = nullptr;
  decltype(&::curl_easy_setopt) setopt = nullptr;
  decltype(&::curl_easy_getinfo) getinfo = nullptr;
  decltype(&::curl_easy_perform) perform = nullptr;
  decltype(&::curl_easy_strerror) strerror = nullptr;
  decltype(&::curl_slist_append) slistAppend = nullptr;
  decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
  bool ok = false;
  std::string error;
};

Curl loadCurl() {
  Curl c;
  const SharedLibrary lib = openLibrary(kLibcurl);
  c.ok = bindSymbol(lib, "curl_global_init", c.globalInit) &&
         bindSymbol(lib, "curl_easy_init", c.init) && bindSymbol(lib, "curl_easy_reset", c.reset) &&
         bindSymbol(lib, "curl_easy_cleanup", c.cleanup) &&
         bindSymbol(lib, "curl_easy_setopt", c.setopt) &&
         bindSymbol(lib, "curl_easy_getinfo", c.getinfo) &&
         bindSymbol(lib, "curl_easy_perform", c.perform) &&
         bindSymbol(lib, "curl_easy_strerror", c.strerror) &&
         bindSymbol(lib, "curl_slist_append", c.slistAppend) &&
         bindSymbol(lib, "curl_slist_free_all", c.slistFreeAll) &&
         c.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!c.ok) c.error = lib.error.empty() ? std::string(kLibcurl) + " unusable" : lib.error;
  return c;
}

// Loaded once, by whichever request comes first; never unloaded nor destroyed, since
// request threads may still be using it while the process exits.
const Curl& curl() {
  static const Curl* c = new Curl(loadCurl());
  return *c;
}

struct HandlePool {
  std::mutex mu;
  std::vector<CURL*> idle;
};

HandlePool& pool() {
  static HandlePool* p = new HandlePool;  // never destroyed: threads may still use it at exit
  return *p;
}

CURL* takeHandle() {
  {
    std::lock_guard<std::mutex> lock(pool().mu);
    if (!pool().idle.empty()) {
      CURL* h = pool().idle.back();
      pool().idle.pop_back();
      return h;
    }
  }
  return curl().init();
}

// Resetting keeps the handle's live connections, DNS and TLS session caches.
void giveBack(CURL* h) {
  curl().reset(h);
  {
    std::lock_guard<std::mutex> lock(pool().mu);
    if (pool().idle.size() < kMaxIdleHandles) {
      pool().idle.push_back(h);
      return;
    }
  }
  curl().cleanup(h);
}

struct Sink {
  BodyBuffer& buffer;
  bool timedOut = false;
};

// Keeps the body up to its limit; one byte more (or no large-body slot in time) aborts the
// transfer.
std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  switch (sink->buffer.take(data, n)) {
    case BodyBuffer::Take::more:
      return n;
    case BodyBuffer::Take::timedOut:
      sink->timedOut = true;
      return 0;
    case BodyBuffer::Take::full:
      break;
  }
  return 0;
}

// Loopback addresses never go through a proxy, whatever the environment says, so local
// stand-ins and the browser's own server stay reachable.
std::string noProxyList() {
  std::string list = getEnv("no_proxy");
  if (list.empty()) list = getEnv("NO_PROXY");
  if (!list.empty()) list += ",";
  return list + "localhost,127.0.0.0/8,::1";
}

struct SlistGuard {
  curl_slist* list = nullptr;
  ~SlistGuard() { curl().slistFreeAll(list); }
};

// The request's headers, and an empty "Expect:": "Expect: 100-continue" would cost a round
// trip on larger bodies.
void addHeaders(SlistGuard& headers, const HttpRequest& req) {
  headers.list = curl().slistAppend(headers.list, "Expect:");
  for (const auto& [name, value] : req.headers) {
    std::string line = name;
    line += value.empty() ? ";" : ": ";
    line += value;
    headers.list = curl().slistAppend(headers.list, line.c_str());
  }
}

void setMethod(CURL* h, const HttpRequest& req) {
  const auto setopt = curl().setopt;
  if (req.method == "GET") {
    setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (req.method == "HEAD") {
    setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    if (req.method != "POST") setopt(h, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    setopt(h, CURLOPT_POST, 1L);
    setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
    setopt(h, CURLOPT_POSTFIELDS, req.body.data());
  }
}

}  // namespace

Result<HttpResponse> httpFetch(const HttpRequest& req) {
  if (!curl().ok) return failure<HttpResponse>("http client unavailable: " + curl().error);
  const auto started = std::chrono::steady_clock::now();
  CURL* h = takeHandle();
  if (!h) return failure<HttpResponse>("http client unavailable");
  BodyBuffer buffer(req.maxBody, started + std::chrono::milliseconds(kTotalTimeoutMs));
  Sink sink{buffer};
  SlistGuard headers;
  addHeaders(headers, req);
  const std::string noProxy = noProxyList();
  const auto setopt = curl().setopt;
  char errbuf[CURL_ERROR_SIZE] = {};

  setopt(h, CURLOPT_URL, req.url.c_str());
  setopt(h, CURLOPT_NOSIGNAL, 1L);
  setopt(h, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
  setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  setopt(h, CURLOPT_FOLLOWLOCATION, req.followRedirects ? 1L : 0L);
  setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
  setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  setopt(h, CURLOPT_NOPROXY, noProxy.c_str());
  setopt(h, CURLOPT_HTTPHEADER, headers.list);
  setopt(h, CURLOPT_WRITEFUNCTION, onData);
  setopt(h, CURLOPT_WRITEDATA, &sink);
  setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  setMethod(h, req);

  const CURLcode rc = curl().perform(h);
  long status = 0;
  curl().getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  const char* type = nullptr;  // owned by the handle: copied before it is given back
  curl().getinfo(h, CURLINFO_CONTENT_TYPE, &type);
  std::string contentType = type ? type : "";
  std::string err;
  if (rc == CURLE_OPERATION_TIMEDOUT || sink.timedOut) {
    err = "http timeout";
  } else if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && buffer.truncated)) {
    err = std::string("http: ") + (errbuf[0] ? errbuf : curl().strerror(rc));
  }
  giveBack(h);
  if (!err.empty()) return failure<HttpResponse>(err);
  HttpResponse resp;
  resp.status = static_cast<int>(status);
  resp.body = std::move(buffer.body);
  resp.truncated = buffer.truncated;
  resp.contentType = std::move(contentType);
  return success(std::move(resp));
}

}  // namespace yaro::platform
