// The network module: the network over Qt's network module.
#include "platform/modules.h"
#include "platform/network_internal.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace plat {

namespace {

bool httpGet(const std::string& address, size_t maxBytes, double timeoutSeconds, std::vector<uint8_t>& out) {
    out.clear();
    QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    // Strict parsing rejects a malformed address instead of repairing it, and a scheme such as
    // file or ftp stops here, before any request is made.
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty()) return false;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    bool failed = false, full = false;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        // Reading no more than the room left keeps out.size() <= maxBytes, so this unsigned
        // subtraction cannot wrap: with a limit of 100 and 80 held, at most 20 are read.
        QByteArray chunk = reply->read(qint64(maxBytes - out.size()));
        out.insert(out.end(), chunk.begin(), chunk.end());
        if (out.size() >= maxBytes) {
            full = true;
            loop.quit();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [&] {
        // A timeout discards what has arrived, whereas reaching the limit counts as success.
        failed = true;
        loop.quit();
    });
    timeout.start(int(timeoutSeconds * 1000));
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Takes bytes still buffered at the end. The reply's error counts only here, as a transfer cut
    // off at the limit has not ended by itself.
    if (!full && !failed && reply->isFinished()) {
        QByteArray rest = reply->read(qint64(maxBytes - out.size()));
        out.insert(out.end(), rest.begin(), rest.end());
        if (reply->error() != QNetworkReply::NoError) failed = true;
    }
    // Zero means no status was received; a 404 fails even when its body filled the limit.
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status && (status < 200 || status > 299)) failed = true;
    reply->abort();
    // The handlers refer to locals, so the reply goes before they do.
    delete reply;
    if (failed || out.empty()) {
        out.clear();
        return false;
    }
    return true;
}

bool hostResolves(const std::string& host) {
    if (host.empty()) return false;
    QString name = QString::fromStdString(host);
    // A numeric address needs no lookup; a name blocks the thread until its lookup ends.
    if (!QHostAddress(name).isNull()) return true;
    QHostInfo info = QHostInfo::fromName(name);
    return info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
}

const NetworkModuleTable kTable = {httpGet, hostResolves};

}  // namespace

}  // namespace plat

VORNIK_MODULE_ENTRY(network, plat::NetworkModuleTable) { return &plat::kTable; }
