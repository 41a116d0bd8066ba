// The single-instance socket over QLocalServer.
#include "platform/instance.h"
#include "platform/system.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace plat {

namespace {

constexpr qint64 kMaxRequest = 64 * 1024;
QLocalServer* g_server = nullptr;

// Request: "vornik-open\n", then one absolute path a line, then an empty line. Answer: "ok\n".
QByteArray encode(const std::vector<std::string>& documents) {
    QByteArray out("vornik-open\n");
    for (const std::string& d : documents) {
        QString abs = QFileInfo(QString::fromStdString(d)).absoluteFilePath();
        out += abs.toUtf8().replace('\n', ' ') + "\n";
    }
    return out + "\n";
}

}  // namespace

bool HandOverToRunningInstance(const std::string& socketPath, const std::vector<std::string>& documents) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(1000)) return false;
    socket.write(encode(documents));
    if (!socket.waitForBytesWritten(2000)) return false;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(5000)) answer += socket.readAll();
    return answer.startsWith("ok");
}

bool ListenForOtherInstances(const std::string& socketPath,
                             std::function<void(const std::vector<std::string>&)> onRequest) {
    StopListeningForOtherInstances();
    QString path = QString::fromStdString(socketPath);
    auto* server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        // A socket file with nobody behind it is what an ended instance leaves.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) {
            delete server;
            return false;
        }
        QLocalServer::removeServer(path);
        if (!server->listen(path)) {
            delete server;
            return false;
        }
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, onRequest] {
        while (QLocalSocket* s = server->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QLocalSocket::readyRead, s, [s, onRequest] {
                if (s->bytesAvailable() > kMaxRequest) {
                    s->abort();
                    return;
                }
                QByteArray all = s->peek(kMaxRequest + 1);
                if (!all.endsWith("\n\n") && !(all == "vornik-open\n\n")) {
                    if (all.size() > kMaxRequest) s->abort();
                    return;  // wait for the rest
                }
                s->readAll();
                QList<QByteArray> lines = all.split('\n');
                if (lines.isEmpty() || lines[0] != "vornik-open") {
                    s->abort();
                    return;
                }
                std::vector<std::string> documents;
                for (int i = 1; i < lines.size(); ++i) {
                    if (lines[i].isEmpty()) continue;
                    // A path holds no null byte: one in a request would cut the path short where it is used.
                    if (!lines[i].startsWith('/') || lines[i].contains('\0')) {
                        LogLine("A request from another launch named no plain path: refused.");
                        s->abort();
                        return;
                    }
                    documents.push_back(lines[i].toStdString());
                }
                s->write("ok\n");
                s->flush();
                // Served from the event loop, not from inside this socket's signal: opening a document can run a
                // modal dialog, whose loop would delete the socket (the other instance disconnects) under us.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [onRequest, documents] { onRequest(documents); },
                    Qt::QueuedConnection);
            });
        }
    });
    g_server = server;
    return true;
}

void StopListeningForOtherInstances() {
    delete g_server;
    g_server = nullptr;
}

}  // namespace plat
