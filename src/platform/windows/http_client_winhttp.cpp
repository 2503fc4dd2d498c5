// The outbound HTTP client on WinHTTP. One session for the process keeps the connection
// pool; each request gets its own connect and request handles, closed on every way out.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/body_buffer.h"
#include "platform/http_client.h"
#include "platform/windows/wide.h"

namespace yaro::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kTotalTimeout = std::chrono::milliseconds(18000);
constexpr DWORD kReadChunk = 64 * 1024;

struct Handle {
  HINTERNET h = nullptr;
  explicit Handle(HINTERNET v) : h(v) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h) WinHttpCloseHandle(h);
  }
};

void setDword(HINTERNET h, DWORD option, DWORD value) {
  // Options an older WinHTTP lacks (HTTP/2, decompression) are simply not applied.
  WinHttpSetOption(h, option, &value, sizeof value);
}

HINTERNET openSession() {
  HINTERNET s = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0);
  if (!s) {
    // Before Windows 8.1 the automatic proxy type is unknown; the system default stands in.
    s = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                    WINHTTP_NO_PROXY_BYPASS, 0);
  }
  if (!s) return nullptr;
  setDword(s, WINHTTP_OPTION_ENABLE_HTTP_PROTOCOL, WINHTTP_PROTOCOL_FLAG_HTTP2);
  setDword(s, WINHTTP_OPTION_DECOMPRESSION, WINHTTP_DECOMPRESSION_FLAG_ALL);
  setDword(s, WINHTTP_OPTION_REDIRECT_POLICY,
           WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP);
  return s;
}

HINTERNET session() {
  static const HINTERNET s = openSession();  // lives as long as the process
  return s;
}

std::string lastError() {
  const DWORD code = GetLastError();
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
      return "http timeout";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "http: name not resolved";
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "http: cannot connect";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "http: connection reset";
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return "http: bad address";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "http: invalid response";
    case ERROR_WINHTTP_REDIRECT_FAILED:
      return "http: redirect failed";
    default:
      return "http: winhttp error " + std::to_string(code);
  }
}

// WinHTTP bounds phases, not requests: every phase gets a share of what is left of the
// 18 seconds, and every read at most what is left, so a request ends near its deadline.
struct Deadline {
  SteadyClock::time_point at = SteadyClock::now() + kTotalTimeout;
  int leftMs() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(at - SteadyClock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
  }
};

bool setPhaseTimeouts(HINTERNET req, int budgetMs) {
  const int share = std::max(budgetMs / 4, 1);
  if (!WinHttpSetTimeouts(req, share, share, share, share)) return false;
  setDword(req, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, static_cast<DWORD>(share));
  return true;
}

void setReceiveTimeouts(HINTERNET req, int budgetMs) {
  const DWORD ms = static_cast<DWORD>(std::max(budgetMs, 1));
  setDword(req, WINHTTP_OPTION_RECEIVE_TIMEOUT, ms);
  setDword(req, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, ms);
}

// A connection closed before the announced length arrived. Some WinHTTP versions report that
// as a plain end of data. A compressed body's length counts compressed bytes, so it is not
// compared.
bool cutShort(HINTERNET req, std::size_t received) {
  DWORD length = 0;
  DWORD size = sizeof length;
  if (!WinHttpQueryHeaders(req, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX))
    return false;
  wchar_t encoding[64];
  DWORD encodingSize = sizeof encoding;
  if (WinHttpQueryHeaders(req, WINHTTP_QUERY_CONTENT_ENCODING, WINHTTP_HEADER_NAME_BY_INDEX,
                          encoding, &encodingSize, WINHTTP_NO_HEADER_INDEX) ||
      GetLastError() == ERROR_INSUFFICIENT_BUFFER)
    return false;
  return received < length;
}

std::wstring headerBlock(const HttpRequest& req) {
  std::wstring block;
  std::string line;
  for (const auto& [name, value] : req.headers) {
    line.assign(name).append(": ").append(value).append("\r\n");
    block += widen(line);
  }
  return block;
}

struct Address {
  std::wstring host;
  std::wstring target;  // path and query, at least "/"
  INTERNET_PORT port = 0;
  bool secure = false;
};

// An http or https address taken apart, or "http: bad address".
Result<Address> crackAddress(const std::string& address) {
  const std::wstring url = widen(address);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
      static_cast<DWORD>(-1);
  if (url.empty() || !WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts))
    return failure("http: bad address");
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
    return failure("http: bad address");
  Address a;
  a.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  a.target.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  a.target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (a.target.empty()) a.target = L"/";
  a.port = parts.nPort;
  a.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  return success(std::move(a));
}

// Reads the body into `body` (at most `maxBody` bytes) until it ends, fills up or the
// deadline passes.
Status readBody(HINTERNET request, std::size_t maxBody, const Deadline& deadline,
                BodyBuffer& body) {
  std::vector<char> buf(kReadChunk);
  while (true) {
    const int left = deadline.leftMs();
    if (left == 0) return failure("http timeout");
    setReceiveTimeouts(request, left);
    // Asking what is there first makes every read return with what has arrived, so a body
    // that trickles in still meets the deadline check above.
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) return failure(lastError());
    if (available == 0) return {};
    // One byte beyond the limit is enough to know the body is longer.
    const std::size_t room = maxBody - body.body.size();
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>({kReadChunk, available, room + 1}));
    DWORD got = 0;
    if (!WinHttpReadData(request, buf.data(), want, &got)) return failure(lastError());
    if (got == 0) return {};
    const auto taken = body.take(buf.data(), got);
    if (taken == BodyBuffer::Take::timedOut) return failure("http timeout");
    if (taken == BodyBuffer::Take::full) return {};  // closing the request handle drops the rest
  }
}

}  // namespace

Result<HttpResponse> httpFetch(const HttpRequest& req) {
  const Deadline deadline;
  if (!session()) return failure<HttpResponse>("http client unavailable");

  YARO_TRY_ASSIGN(const Address a, crackAddress(req.url));

  Handle connect(WinHttpConnect(session(), a.host.c_str(), a.port, 0));
  if (!connect.h) return failure<HttpResponse>(lastError());
  const std::wstring method = widen(req.method);
  // The address is already escaped; WinHTTP must send it byte for byte.
  DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  if (a.secure) flags |= WINHTTP_FLAG_SECURE;
  Handle request(WinHttpOpenRequest(connect.h, method.c_str(), a.target.c_str(), nullptr,
                                    WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!request.h) return failure<HttpResponse>(lastError());
  setDword(request.h, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES);
  setDword(request.h, WINHTTP_OPTION_DECOMPRESSION, WINHTTP_DECOMPRESSION_FLAG_ALL);
  setDword(request.h, WINHTTP_OPTION_ENABLE_HTTP_PROTOCOL, WINHTTP_PROTOCOL_FLAG_HTTP2);
  setDword(request.h, WINHTTP_OPTION_REDIRECT_POLICY,
           req.followRedirects ? WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP
                               : WINHTTP_OPTION_REDIRECT_POLICY_NEVER);
  if (!setPhaseTimeouts(request.h, deadline.leftMs())) return failure<HttpResponse>(lastError());

  const std::wstring headers = headerBlock(req);
  const DWORD bodyLen = static_cast<DWORD>(req.body.size());
  if (!WinHttpSendRequest(request.h,
                          headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                          headers.empty() ? 0 : static_cast<DWORD>(-1L),
                          bodyLen ? const_cast<char*>(req.body.data()) : WINHTTP_NO_REQUEST_DATA,
                          bodyLen, bodyLen, 0))
    return failure<HttpResponse>(lastError());
  if (deadline.leftMs() == 0) return failure<HttpResponse>("http timeout");
  setReceiveTimeouts(request.h, deadline.leftMs());
  if (!WinHttpReceiveResponse(request.h, nullptr)) return failure<HttpResponse>(lastError());

  HttpResponse resp;
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    return failure<HttpResponse>(lastError());
  resp.status = static_cast<int>(status);
  wchar_t type[256];
  DWORD typeSize = sizeof type;
  if (WinHttpQueryHeaders(request.h, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX, type,
                          &typeSize, WINHTTP_NO_HEADER_INDEX))
    resp.contentType = narrow(std::wstring(type, typeSize / sizeof(wchar_t)));

  if (req.method == "HEAD") return success(std::move(resp));
  BodyBuffer body(req.maxBody, deadline.at);
  YARO_TRY(readBody(request.h, req.maxBody, deadline, body));
  const bool bodyless = resp.status == 204 || resp.status == 304 || resp.status < 200;
  if (!body.truncated && !bodyless && cutShort(request.h, body.body.size()))
    return failure<HttpResponse>("http: body cut short");
  resp.body = std::move(body.body);
  resp.truncated = body.truncated;
  return success(std::move(resp));
}

}  // namespace yaro::platform
