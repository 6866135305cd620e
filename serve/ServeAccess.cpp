/*
 * Decides from a request's header values alone whether it may go on. Decide tests the Host, then
 * the token, then the Origin of a write, and the first test that fails names the refusal. Nothing
 * changes in a policy after its constructor, so its const methods can run on several threads.
 */
#include "ServeAccess.h"

#include <QRandomGenerator>

#include <cstdint>

namespace serve {

QByteArray NewAccessToken()
{
    // QRandomGenerator::system() reads the kernel's generator (getrandom), never a seeded one.
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

bool SameSecret(const QByteArray& a, const QByteArray& b)
{
    // Also keeps the loop below inside b, which it indexes by a's size.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // Gathers the differing bits of all bytes and has no early exit; one differing bit anywhere
    // leaves the result nonzero.
    for (qsizetype k = 0; k < a.size(); ++k)
        difference |= static_cast<unsigned char>(a[k] ^ b[k]);
    return difference == 0;
}

CAccessPolicy::CAccessPolicy(QByteArray token, const QList<QByteArray>& hosts, int port)
    : m_token(std::move(token)), m_port(port)
{
    for (const QByteArray& host : hosts) {
        // "LocalHost" with port 8765 is kept as "localhost:8765". On port 80 the bare name is kept
        // as well, because browsers leave the default port out of the Host header.
        m_hosts << host.toLower() + ':' + QByteArray::number(port);
        if (port == 80)
            m_hosts << host.toLower();
    }
}

QByteArray CAccessPolicy::CookieName() const { return "quorlin-token-" + QByteArray::number(m_port); }

QByteArray CAccessPolicy::SetCookieValue() const
{
    // HttpOnly hides the cookie from scripts, and SameSite=Strict keeps browsers from sending it
    // with requests that other sites start.
    return CookieName() + '=' + m_token + "; Path=/; HttpOnly; SameSite=Strict";
}

bool CAccessPolicy::IsServedHost(const QByteArray& host) const { return m_hosts.contains(host.toLower()); }

bool CAccessPolicy::IsOwnOrigin(const QByteArray& origin) const
{
    return origin.startsWith("http://") && IsServedHost(origin.mid(7));
}

Access CAccessPolicy::Decide(const CAccessRequest& request) const
{
    if (!IsServedHost(request.host))
        return Access::ForeignHost;
    const bool byHeader = request.authorization.startsWith("token ") &&
        SameSecret(request.authorization.mid(6).trimmed(), m_token);
    const bool byCookie = !request.cookieToken.isEmpty() && SameSecret(request.cookieToken, m_token);
    const bool byAddress = !request.queryToken.isEmpty() && SameSecret(request.queryToken, m_token);
    if (!byHeader && !byCookie && !byAddress)
        return Access::NoToken;
    // Any other method counts as a write.
    const bool reads = request.method == "GET" || request.method == "HEAD";
    if (!reads) {
        // A browser sends the cookie with a write from any page it shows; only its Origin tells
        // whose page that is. A script that sends the token itself needs no Origin.
        if (request.hasOrigin ? !IsOwnOrigin(request.origin) : !byHeader)
            return Access::ForeignOrigin;
    }
    // The cookie is handed over only when the request did not already carry the right one.
    return byAddress && !byCookie ? Access::AllowedSetCookie : Access::Allowed;
}

} // namespace serve
