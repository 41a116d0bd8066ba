// Between the network's entry points and the network module (platform/network_qt.cpp).
#pragma once

#include "platform/network.h"

namespace plat {

// The module's entry points, as their namesakes in platform/network.h.
struct NetworkModuleTable {
    bool (*httpGet)(const std::string& address, size_t maxBytes, double timeoutSeconds, std::vector<uint8_t>& out);
    bool (*hostResolves)(const std::string& host);
};

}  // namespace plat
