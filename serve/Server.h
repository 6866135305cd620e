#pragma once
// A whole server run: the files indexed in the background, the HTTP server on the loopback
// addresses (or the one address allowed), the address with its token printed first, and serving
// until SIGINT or SIGTERM.

#include <QString>
#include <QStringList>

namespace serve {

struct CServeOptions {
    QStringList files;
    /// Where to listen: empty for 127.0.0.1 and ::1. Any other address is the caller's to allow.
    QString host;
    int port = 8765;
    QString changes; ///< the changes file; empty for the default beside the first file
    QString predictions;
    QString author;
};

/// The addresses that are this machine's own loopback: the only ones served without
/// --allow-remote.
bool IsLoopbackHost(const QString& host);

/// Serves until SIGINT or SIGTERM; the exit status (0 when ended by a signal). Throws
/// std::runtime_error when it cannot listen.
int RunServer(const CServeOptions& options);

} // namespace serve
