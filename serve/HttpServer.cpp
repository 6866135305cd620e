/*
 * Runs libmicrohttpd daemons and turns each request they parse into one call of the handler. The
 * library calls Answer several times for one request: first with the headers alone, then for each
 * piece of the body, then once more with nothing left to deliver, and only this last call builds
 * the CHttpRequest and sends an answer. What must last between those calls is kept in a
 * CConnection, which Completed frees. The handler runs on the daemons' own threads, so it must
 * bear being called from several at once.
 */
#include "HttpServer.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace serve {

CHttpResponse CHttpResponse::Text(int status, const QByteArray& text)
{
    CHttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    // The text ends with a newline either way: "forbidden" is sent as "forbidden" and a newline,
    // while a text that already ends with one is left as it is.
    response.body = text.endsWith('\n') ? text : text + '\n';
    return response;
}

CHttpResponse CHttpResponse::Json(const QByteArray& json, int status)
{
    CHttpResponse response;
    response.status = status;
    response.contentType = "application/json";
    response.body = json;
    return response;
}

// Owns one running daemon. MHD_stop_daemon returns only when the daemon's threads have ended, so
// the handler is not called through this daemon afterwards. The pointer stays null when the start
// failed, and then there is nothing to stop.
struct CHttpServer::CDaemon {
    MHD_Daemon* daemon = nullptr;
    ~CDaemon()
    {
        if (daemon)
            MHD_stop_daemon(daemon);
    }
};

/// What the server keeps for a request while its body arrives.
struct CHttpServer::CConnection {
    QByteArray body;
    bool tooLarge = false;
};

struct CHttpCallbacks {
    // A name sent twice keeps its last value, since insert replaces. An argument without "=" comes
    // with a null value and is stored as an empty one, so contains() still tells it from an
    // argument that was not sent. MHD_YES asks the library for the next pair.
    static MHD_Result AddValue(void* target, MHD_ValueKind, const char* key, const char* value)
    {
        auto* hash = static_cast<QHash<QByteArray, QByteArray>*>(target);
        if (key)
            hash->insert(QByteArray(key), QByteArray(value ? value : ""));
        return MHD_YES;
    }

    // As AddValue, but with the name in lowercase: clients may write header names in any case, and
    // CHttpRequest::Header looks them up in lowercase.
    static MHD_Result AddHeader(void* target, MHD_ValueKind, const char* key, const char* value)
    {
        auto* hash = static_cast<QHash<QByteArray, QByteArray>*>(target);
        if (key)
            hash->insert(QByteArray(key).toLower(), QByteArray(value ? value : ""));
        return MHD_YES;
    }

    static MHD_Result Send(MHD_Connection* connection, const CHttpResponse& answer)
    {
        // With a descriptor, the response takes it over and closes it when it is destroyed. With a
        // body, the library must copy the bytes, because the answer is gone when Answer returns
        // while the sending may still go on.
        MHD_Response* response = answer.fileDescriptor >= 0
            ? MHD_create_response_from_fd64(answer.fileSize, answer.fileDescriptor)
            : MHD_create_response_from_buffer(static_cast<size_t>(answer.body.size()),
                  const_cast<char*>(answer.body.constData()), MHD_RESPMEM_MUST_COPY);
        if (!response)
            return MHD_NO;
        if (!answer.contentType.isEmpty())
            MHD_add_response_header(response, "Content-Type", answer.contentType.constData());
        // The page and its answers are never shown inside another site's frame, and what they
        // are is never guessed from their bytes.
        MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
        MHD_add_response_header(response, "X-Frame-Options", "DENY");
        MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
        for (const auto& [name, value] : answer.headers)
            MHD_add_response_header(response, name.constData(), value.constData());
        const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
        // Gives up this function's reference only; a queued response is held by the connection
        // until it has been sent.
        MHD_destroy_response(response);
        return queued;
    }

    static MHD_Result Answer(void* cls, MHD_Connection* connection, const char* url, const char* method,
        const char*, const char* uploadData, size_t* uploadDataSize, void** connectionState)
    {
        auto* server = static_cast<CHttpServer*>(cls);
        auto* state = static_cast<CHttpServer::CConnection*>(*connectionState);
        // A null state marks the first call for a request. Returning MHD_YES without queueing a
        // response tells the library to go on and read the body.
        if (!state) { // the headers alone: the body, if any, follows in later calls
            *connectionState = new CHttpServer::CConnection;
            return MHD_YES;
        }
        if (*uploadDataSize > 0) {
            // With 65,000 bytes held, a piece of 1,000 would pass the 65,536 allowed, so it is
            // dropped and tooLarge set. From then on even a small piece is dropped, so no body
            // with a gap is gathered. Setting the size to 0 tells the library that the piece was
            // taken; otherwise it would offer the bytes again.
            if (!state->tooLarge &&
                static_cast<size_t>(state->body.size()) + *uploadDataSize <= CHttpServer::kMaxBodyBytes)
                state->body.append(uploadData, static_cast<qsizetype>(*uploadDataSize));
            else
                state->tooLarge = true;
            *uploadDataSize = 0;
            return MHD_YES;
        }
        // The refusal waits for the end of the body, because the library takes no response while
        // an upload is being delivered.
        if (state->tooLarge)
            return Send(connection, CHttpResponse::Text(413, "request too large"));

        CHttpRequest request;
        request.method = method;
        request.path = url;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, &AddHeader, &request.headers);
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &AddValue, &request.query);
        MHD_get_connection_values(connection, MHD_COOKIE_KIND, &AddValue, &request.cookies);
        request.body = std::move(state->body);
        CHttpResponse answer;
        // An exception must not travel through the C library that called this function. bad_alloc
        // is itself a std::exception, so it has to be caught first to get its own status. The
        // client is not told what the exception says.
        try {
            answer = server->m_handler(request);
        } catch (const std::bad_alloc&) {
            answer = CHttpResponse::Text(503, "out of memory");
        } catch (const std::exception&) {
            answer = CHttpResponse::Text(500, "internal error");
        }
        return Send(connection, answer);
    }

    // The library calls this when a request ends for whatever reason, also when the client leaves
    // in the middle of a body, so the state is freed here and not in Answer.
    static void Completed(void*, MHD_Connection*, void** connectionState, MHD_RequestTerminationCode)
    {
        delete static_cast<CHttpServer::CConnection*>(*connectionState);
        *connectionState = nullptr;
    }
};

CHttpServer::CHttpServer(HttpHandler handler) : m_handler(std::move(handler)) { }

CHttpServer::~CHttpServer() { Stop(); }

int CHttpServer::Listen(const QString& address, int port, unsigned threads)
{
    // Lets several addresses share one port: if the first Listen with port 0 was given 40123, a
    // second Listen with port 0 asks for 40123 too.
    if (port == 0 && !m_daemons.empty())
        port = MHD_get_daemon_info(m_daemons.front()->daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
    sockaddr_in v4 {};
    sockaddr_in6 v6 {};
    const QByteArray text = address.toLatin1();
    unsigned flags = MHD_USE_AUTO | MHD_USE_INTERNAL_POLLING_THREAD;
    sockaddr* socketAddress = nullptr;
    // Only numeric addresses are taken, IPv4 tried first and then IPv6. A name such as "localhost"
    // is neither and ends in the exception.
    if (inet_pton(AF_INET, text.constData(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<uint16_t>(port));
        socketAddress = reinterpret_cast<sockaddr*>(&v4);
    } else if (inet_pton(AF_INET6, text.constData(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<uint16_t>(port));
        socketAddress = reinterpret_cast<sockaddr*>(&v6);
        flags |= MHD_USE_IPv6;
    } else {
        throw std::invalid_argument("not an IP address: " + text.toStdString());
    }
    // Cleared so that a value found after a failed start comes from that start. When it is still
    // 0, the library itself refused, and the message says "refused".
    errno = 0;
    auto daemon = std::make_unique<CDaemon>();
    // No MHD_USE_ERROR_LOG: the library prints nothing, so no address (and no token in one)
    // reaches a log.
    daemon->daemon = MHD_start_daemon(flags, static_cast<uint16_t>(port), nullptr, nullptr, &CHttpCallbacks::Answer,
        this, MHD_OPTION_SOCK_ADDR, socketAddress, MHD_OPTION_THREAD_POOL_SIZE, threads,
        MHD_OPTION_CONNECTION_LIMIT, kMaxConnections, MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kMaxHeaderBytes, MHD_OPTION_NOTIFY_COMPLETED,
        &CHttpCallbacks::Completed, nullptr, MHD_OPTION_END);
    if (!daemon->daemon) {
        // Kept before the message is built, since building strings may change errno.
        const int error = errno;
        throw std::runtime_error("cannot listen on " + text.toStdString() + " port " + std::to_string(port) + ": " +
            (error ? std::strerror(error) : "refused"));
    }
    // Asked of the daemon, because with port 0 the system has chosen the number.
    const int bound = MHD_get_daemon_info(daemon->daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
    m_daemons.push_back(std::move(daemon));
    return bound;
}

// Destroying the CDaemon objects stops them one by one. A second call finds an empty list and does
// nothing, which is why the destructor can call this after an explicit Stop.
void CHttpServer::Stop() { m_daemons.clear(); }

} // namespace serve
