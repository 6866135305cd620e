#pragma once
// The HTTP server under the served page, on libmicrohttpd: it reads requests, bounds what a
// client may cost and hands each whole request to one handler. It parses no HTTP itself.
//
// Bounds: a fixed number of connections at a time, a fixed memory for each connection's request
// line and headers (larger ones are answered by the library), a body of at most kMaxBodyBytes,
// and a connection that sends nothing for kIdleSeconds is closed. Connections are served by a
// few threads that each wait on many sockets, so a client that is slow or sends half a request
// holds one connection and no thread.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace serve {

struct CHttpRequest {
    QByteArray method;
    QByteArray path; ///< as the request line gives it, without the query
    QHash<QByteArray, QByteArray> headers; ///< names in lowercase
    QHash<QByteArray, QByteArray> query; ///< the arguments of the address, decoded
    QHash<QByteArray, QByteArray> cookies;
    QByteArray body;

    QByteArray Header(const QByteArray& lowercaseName) const { return headers.value(lowercaseName); }
};

struct CHttpResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    /// Instead of body: an open file of `fileSize` bytes, sent from the disk and closed after.
    int fileDescriptor = -1;
    uint64_t fileSize = 0;

    static CHttpResponse Text(int status, const QByteArray& text);
    static CHttpResponse Json(const QByteArray& json, int status = 200);
};

using HttpHandler = std::function<CHttpResponse(const CHttpRequest&)>;

class CHttpServer {
public:
    static constexpr unsigned kMaxConnections = 256;
    static constexpr size_t kMaxHeaderBytes = 32 * 1024;
    static constexpr size_t kMaxBodyBytes = 64 * 1024;
    static constexpr unsigned kIdleSeconds = 30;

    explicit CHttpServer(HttpHandler handler);
    ~CHttpServer();
    CHttpServer(const CHttpServer&) = delete;
    CHttpServer& operator=(const CHttpServer&) = delete;

    /// Listens on one address (IPv4 or IPv6, as text) and port; port 0 takes the port an earlier
    /// Listen got, or one the system picks for the first. Returns the port, or throws
    /// std::runtime_error with the system's reason.
    int Listen(const QString& address, int port, unsigned threads);
    /// Stops listening and waits for the requests being served.
    void Stop();

private:
    struct CDaemon;
    struct CConnection;
    HttpHandler m_handler;
    std::vector<std::unique_ptr<CDaemon>> m_daemons;
    friend struct CHttpCallbacks;
};

} // namespace serve
