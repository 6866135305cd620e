#include "Server.h"

#include "HttpServer.h"
#include "ServeAccess.h"
#include "ServeApi.h"
#include "ServeCuration.h"
#include "ServePredictions.h"
#include "ServedData.h"

#include <QSysInfo>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>

namespace serve {

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = host.toLatin1();
    in_addr v4 {};
    in6_addr v6 {};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127; // 127.0.0.0/8
    return inet_pton(AF_INET6, text.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

namespace {

/// "[::1]" for an IPv6 address, as a Host header and an address name it.
QByteArray HostName(const QString& address)
{
    return address.contains(QLatin1Char(':')) ? '[' + address.toLatin1() + ']' : address.toLatin1();
}

void PrintLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Warn(const QString& message)
{
    std::fprintf(stderr, "tcstool: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int RunServer(const CServeOptions& options)
{
    // SIGINT and SIGTERM are taken by this thread alone, with sigwait: every thread started from
    // here on inherits the mask, so no signal interrupts a request being served.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    // The changes made before are read first: a changes file that cannot be read ends the run
    // before anything is served.
    CServeCuration curation(options.files,
        options.changes.isEmpty() ? CServeCuration::DefaultChangesPath(options.files) : options.changes, options.author);
    const CServePredictions predictions = options.predictions.isEmpty()
        ? CServePredictions()
        : CServePredictions(options.predictions, options.files);
    CServedData data(options.files);
    data.StartIndexing();

    std::atomic<const CServeApi*> api {nullptr};
    CHttpServer server([&api](const CHttpRequest& request) {
        const CServeApi* ready = api.load();
        return ready ? ready->Handle(request) : CHttpResponse::Text(503, "starting");
    });
    const unsigned threads = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    QStringList addresses;
    if (options.host.isEmpty() || options.host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        addresses << QStringLiteral("127.0.0.1") << QStringLiteral("::1");
    else
        addresses << options.host;
    int port = options.port;
    QList<QByteArray> hosts;
    for (const QString& address : addresses) {
        try {
            port = server.Listen(address, port, threads);
            hosts << HostName(address);
        } catch (const std::runtime_error& e) {
            // The second loopback address is a convenience: a machine without IPv6 serves on
            // 127.0.0.1 alone.
            if (hosts.isEmpty())
                throw;
            Warn(QString::fromStdString(e.what()));
        }
    }
    if (hosts.contains("127.0.0.1") || hosts.contains("[::1]"))
        hosts << "localhost";
    const CAccessPolicy policy(NewAccessToken(), hosts, port);
    const CServeApi served(data, curation, predictions, policy);
    api.store(&served);

    const QByteArray shown = hosts.front();
    PrintLine("http://" + shown + ':' + QByteArray::number(port) + "/?token=" + policy.Token());
    if (IsLoopbackHost(options.host.isEmpty() ? QStringLiteral("127.0.0.1") : options.host))
        PrintLine("ssh -N -L " + QByteArray::number(port) + ":127.0.0.1:" + QByteArray::number(port) + ' ' +
            QSysInfo::machineHostName().toUtf8());

    int signal = 0;
    sigwait(&endSignals, &signal);
    server.Stop();
    data.StopIndexing();
    return 0;
}

} // namespace serve
