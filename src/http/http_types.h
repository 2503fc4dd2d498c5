#pragma once
// What a handler sees of one request and fills in for its reply.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/url.h"  // the decoders of a request's path and query

namespace yaro {

struct Request {
  std::string method;
  std::string target;  // as sent: path and query
  std::string path;    // percent-decoded path
  std::string query;   // raw query, without "?"
  std::vector<std::pair<std::string, std::string>> headers;
  // Reads at most `limit` bytes of the body; a read error keeps what was read so far.
  // Set by the server; tests may provide their own.
  std::function<std::string(std::size_t limit)> readBody;

  std::string header(const std::string& name) const;     // case-insensitive; "" when absent
  std::string queryParam(const std::string& key) const;  // first value, decoded; "" when absent
};

// The connection of a streaming reply, as its writer sees it.
struct StreamSink {
  // Writes bytes at once; false when the connection is gone (the writer should end).
  std::function<bool(const std::string& bytes)> send;
  // True once the client has closed its side (checked without blocking).
  std::function<bool()> peerGone;
};

struct Reply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // A reply that stays open (the server push): when set, the server writes the status and
  // headers without a length, then runs this on the connection's own thread, writing through
  // the sink, and closes the connection when it returns. The body is not sent.
  std::function<void(StreamSink& sink)> stream;

  // Sets a header, replacing any earlier value of the same name (case-insensitive).
  void set(const std::string& name, const std::string& value);
  void erase(const std::string& name);
  std::string get(const std::string& name) const;
};

using Handler = std::function<void(const Request&, Reply&)>;

// The methods a route answers; any other gets 405. HEAD counts as GET.
enum class Methods {
  any,         // reads that may come either way (the heartbeat, the information endpoint)
  postOnly,    // routes that change something
  readOrPost,  // a read by GET, a change by POST
};

struct Route {
  std::string path;
  Handler handler;
  Methods methods = Methods::any;
};

// The Allow header of a route that does not answer `method`; null when it does.
const char* refusedMethod(Methods methods, const std::string& method);

}  // namespace yaro
