// The network, through the network module (platform/network_qt.cpp), loaded at the first use.
#include "platform/network.h"
#include "platform/modules.h"
#include "platform/network_internal.h"

namespace plat {

namespace {

const NetworkModuleTable* networkModule() { return Module<NetworkModuleTable>("network"); }

}  // namespace

bool HttpGet(const std::string& address, size_t maxBytes, double timeoutSeconds, std::vector<uint8_t>& out) {
    out.clear();
    const NetworkModuleTable* m = networkModule();
    return m && m->httpGet(address, maxBytes, timeoutSeconds, out);
}

bool HostResolves(const std::string& host) {
    if (host.empty()) return false;
    const NetworkModuleTable* m = networkModule();
    return m && m->hostResolves(host);
}

}  // namespace plat
