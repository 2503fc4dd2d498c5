#pragma once
// Where a start serves, and whether it hands over to a running instance instead. One instance
// per user: a server on the port is ours only when it proves it holds the key in our access.key
// (a fresh challenge, answered with an HMAC; see http/instance_proof.h). Nothing is sent to a
// server before that proof, and a port held by anything else (another user's instance, a
// squatter, a port still held by a run that just ended) means the next port of a small range.
#include <chrono>
#include <string>
#include <vector>

namespace yaro {

constexpr int kPortRange = 9;  // the configured port and the eight after it: 8791-8799

// The addresses a start may serve, in order: `addr` and the next ports of the range (fewer near
// 65535).
std::vector<std::string> candidateAddrs(const std::string& addr);

enum class PortHolder {
  silent,   // nothing answers the heartbeat (nobody listens, or it says nothing)
  ours,     // this user's instance: it proved it holds `key`
  foreign,  // answers the heartbeat but cannot prove it holds `key`
};

// Who serves `addr`, asked with a fresh challenge; `key` is the one our access.key holds ("" when
// there is none, so nothing can be ours). The whole exchange ends within `timeout`.
PortHolder whoServes(const std::string& addr, const std::string& key,
                     std::chrono::milliseconds timeout);

// A launch code from our instance at `addr` (already proven), or "" when it gives none.
std::string codeFromInstance(const std::string& addr, const std::string& key,
                             std::chrono::milliseconds timeout);

}  // namespace yaro
