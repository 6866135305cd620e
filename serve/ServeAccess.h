#pragma once
// Who may use the served page: the access token, the Host a request names and the Origin a write
// comes from. Decisions only, on the headers a request carries, so that they can be checked
// without a network; the HTTP server asks before it routes anything.

#include <QByteArray>
#include <QList>

namespace serve {

/// A new token from the system's random generator: 256 bits as 64 lowercase hexadecimal digits.
QByteArray NewAccessToken();

/// What a request tells about itself, as the HTTP server read it (each empty when not sent).
struct CAccessRequest {
    QByteArray method; ///< "GET", "HEAD", "POST", ...
    QByteArray host; ///< the Host header
    QByteArray origin; ///< the Origin header
    bool hasOrigin = false;
    QByteArray cookieToken; ///< the value of the server's own cookie
    QByteArray authorization; ///< the Authorization header
    QByteArray queryToken; ///< the token= argument of the address
};

enum class Access {
    Allowed,
    /// Allowed by the token in the address: the answer hands it over as the cookie.
    AllowedSetCookie,
    /// The Host is not one served: a page of another site reaching the server through a name it
    /// made point here (DNS rebinding).
    ForeignHost,
    /// No token, or a wrong one.
    NoToken,
    /// A write from a page of another origin, or a write carried by the cookie without an Origin.
    ForeignOrigin,
};

class CAccessPolicy {
public:
    /// `hosts`: the names the server answers to, without the port ("127.0.0.1", "localhost",
    /// "[::1]", or the address given with --host); `port` the port it listens on.
    CAccessPolicy(QByteArray token, const QList<QByteArray>& hosts, int port);

    Access Decide(const CAccessRequest& request) const;

    const QByteArray& Token() const { return m_token; }
    /// The cookie's name: with the port in it, since a browser keeps one set of cookies for a
    /// host whatever the port, and two servers on one machine each keep their own.
    QByteArray CookieName() const;
    /// The Set-Cookie header's value that hands the token over.
    QByteArray SetCookieValue() const;

    /// The Host header names one of the served hosts with this port (no port only on port 80).
    bool IsServedHost(const QByteArray& host) const;
    /// The Origin is "http://" and a served host.
    bool IsOwnOrigin(const QByteArray& origin) const;

private:
    QByteArray m_token;
    QList<QByteArray> m_hosts; // lowercase, each with ":port"
    int m_port;
};

/// Compares in a time that does not depend on where the two differ.
bool SameSecret(const QByteArray& a, const QByteArray& b);

} // namespace serve
