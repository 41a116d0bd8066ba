// The network: a synchronous HTTP GET with a byte limit, and whether a host can be reached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Fetches the resource at the address (http or https) into out, at most maxBytes bytes; the transfer stops once
// that many have arrived. Runs on the calling thread and returns when the body ended, the limit was reached, an
// error occurred or timeoutSeconds passed (user input waits meanwhile). Answers false on any error, on a status
// other than 2xx, and when not one byte arrived; out is then empty.
bool HttpGet(const std::string& address, size_t maxBytes, double timeoutSeconds, std::vector<uint8_t>& out);

// Whether the host name (or numeric address) resolves, without connecting to anything.
bool HostResolves(const std::string& host);

}  // namespace plat
