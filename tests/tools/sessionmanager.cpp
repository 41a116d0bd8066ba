// The session tests' desktop session manager: the end of a session as the desktop's own manager brings it, over
// the X session protocol (XSMP on ICE).
//
//   vornik_sessionmanager ADDRESS-FILE
//
// It listens on a local socket and writes its address (the value of SESSION_MANAGER for the programs of the
// session) into ADDRESS-FILE once it takes connections. On SIGUSR1 the session ends: every client is asked to save
// itself for a shutdown without interaction, and each that answers it is done is told to die. What it does goes to
// standard output, a line each ("registered", "save yourself", "save yourself done", "die", "closed").
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t g_endAsked = 0, g_stopped = 0;
std::vector<SmsConn> g_clients;

void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

Bool allowLocal(char*) { return True; }  // the local socket only: no authentication asked

Status registerClient(SmsConn conn, SmPointer, char* previousId) {
    char* id = previousId ? previousId : SmsGenerateClientID(conn);
    if (!id) {
        static char fallback[] = "1vornik-test-session";
        id = fallback;
    }
    SmsRegisterClientReply(conn, id);
    g_clients.push_back(conn);
    say("registered");
    return 1;
}

void saveYourselfDone(SmsConn conn, SmPointer, Bool success) {
    say(success ? "save yourself done" : "save yourself failed");
    SmsDie(conn);
    say("die");
}

void closeConnection(SmsConn conn, SmPointer, int, char**) {
    IceConn ice = SmsGetIceConnection(conn);
    for (size_t i = 0; i < g_clients.size(); ++i)
        if (g_clients[i] == conn) g_clients.erase(g_clients.begin() + long(i));
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    say("closed");
}

void interactRequest(SmsConn, SmPointer, int) {}
void interactDone(SmsConn, SmPointer, Bool) {}
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void saveYourselfPhase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }
void setProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
    std::free(props);
}
void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) std::free(names[i]);
    std::free(names);
}
void getProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status newClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**) {
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    cb->register_client.callback = registerClient;
    cb->interact_request.callback = interactRequest;
    cb->interact_done.callback = interactDone;
    cb->save_yourself_request.callback = saveYourselfRequest;
    cb->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    cb->save_yourself_done.callback = saveYourselfDone;
    cb->close_connection.callback = closeConnection;
    cb->set_properties.callback = setProperties;
    cb->delete_properties.callback = deleteProperties;
    cb->get_properties.callback = getProperties;
    (void)conn;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ADDRESS-FILE\n", argv[0]);
        return 2;
    }
    char error[256] = {};
    if (!SmsInitialize("vornik-tests", "1", newClient, nullptr, allowLocal, sizeof error, error)) {
        std::fprintf(stderr, "no session protocol: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
        std::fprintf(stderr, "no socket to listen on: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], allowLocal);
    // The socket files in /tmp/.ICE-unix go when the manager ends, stopped or ended by the library on a broken
    // connection (its default answer is exit()).
    static std::vector<std::string> sockets;
    for (int i = 0; i < count; ++i) {
        char* id = IceGetListenConnectionString(listeners[i]);
        const std::string where = id ? id : "";
        std::free(id);
        if (where.rfind("unix/", 0) == 0) sockets.push_back(where.substr(where.find(':') + 1));
    }
    std::atexit([] {
        for (const std::string& path : sockets) ::unlink(path.c_str());
    });
    char* address = IceComposeNetworkIdList(count, listeners);
    if (FILE* f = std::fopen(argv[1], "w")) {
        std::fprintf(f, "%s\n", address);
        std::fclose(f);
    }
    std::signal(SIGUSR1, [](int) { g_endAsked = 1; });
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, [](int) { g_stopped = 1; });
    bool asked = false;
    while (!g_stopped) {
        std::vector<pollfd> fds;
        for (int i = 0; i < count; ++i) fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (SmsConn c : g_clients) fds.push_back({IceConnectionNumber(SmsGetIceConnection(c)), POLLIN, 0});
        // Accepted connections not registered yet are read through their listener's accept below.
        const int ready = ::poll(fds.data(), fds.size(), 100);
        if (g_endAsked && !asked) {
            asked = true;
            for (SmsConn c : g_clients) SmsSaveYourself(c, SmSaveBoth, True, SmInteractStyleNone, False);
            say("save yourself");
        }
        if (ready <= 0) continue;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            if (int(i) < count) {
                IceAcceptStatus status;
                IceConn ice = IceAcceptConnection(listeners[i], &status);
                if (!ice) continue;
                // The connection's setup, then the session protocol's, until the client registers.
                IceConnectStatus state;
                while ((state = IceConnectionStatus(ice)) == IceConnectPending)
                    if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError) break;
                if (state != IceConnectPending && state != IceConnectAccepted) IceCloseConnection(ice);
                else {
                    const size_t before = g_clients.size();
                    for (int n = 0; n < 100 && g_clients.size() == before; ++n) {
                        pollfd one{IceConnectionNumber(ice), POLLIN, 0};
                        if (::poll(&one, 1, 100) > 0 &&
                            IceProcessMessages(ice, nullptr, nullptr) != IceProcessMessagesSuccess)
                            break;
                    }
                }
            } else {
                const size_t at = i - size_t(count);
                if (at >= g_clients.size()) continue;
                IceConn ice = SmsGetIceConnection(g_clients[at]);
                if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError) {
                    SmsCleanUp(g_clients[at]);
                    IceSetShutdownNegotiation(ice, False);
                    IceCloseConnection(ice);
                    g_clients.erase(g_clients.begin() + long(at));
                    say("closed");
                }
                break;  // the list may have changed: polled again
            }
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
