// tcstool serve FILES...: a web page and a JSON interface over HTTP for looking at a data set
// on the machine that holds it, reached from a browser through SSH port forwarding.
#include "Commands.h"
#include "FileSetRun.h"
#include "ExitStatus.h"
#include "OffscreenApplication.h"
#include "ToolCommon.h"

#include "Server.h"

#include "JsonLines.h"
#include "Predictions.h"

#include "FileName.h"
#include "Translation.h"

#include <stdexcept>

namespace tool {

// Checks the options in full, collects them in a CServeOptions and then stays in RunServer, whose
// return value is the exit status. Problems with the port, the host or an empty set of files are
// reported before the server is started.
int ServeCommand(const QStringList& arguments)
{
    CCommandLine line(Translate("ServeCommand",
        "tcstool serve FILES... [--port N] [--host ADDR [--allow-remote]] [--changes C.jsonl]\n"
        "       [--predictions P.jsonl] [--author NAME] [--recursive]"),
        Translate("ServeCommand",
        "Serve a page for looking at a data set in a browser, and a JSON interface, over HTTP on\n"
        "this machine's loopback address (127.0.0.1 and ::1). The first line printed is the address\n"
        "to open, with a token that every request needs; the second the ssh command that brings the\n"
        "port to another machine. Serves until Ctrl+C (or SIGTERM)."));
    line.AddFiles();
    const QCommandLineOption port(QStringLiteral("port"),
        Translate("ServeCommand", "The port to listen on (0: one the system picks; 8765 by default)."),
        QStringLiteral("N"), QStringLiteral("8765"));
    const QCommandLineOption host(QStringLiteral("host"),
        Translate("ServeCommand", "The address to listen on; other than loopback only with --allow-remote."),
        QStringLiteral("ADDR"));
    const QCommandLineOption allowRemote(QStringLiteral("allow-remote"),
        Translate("ServeCommand", "Allow --host to name an address that other machines reach (not encrypted)."));
    const QCommandLineOption changes(QStringLiteral("changes"),
        Translate("ServeCommand", "The changes file curation appends to."), QStringLiteral("C.jsonl"));
    const QCommandLineOption predictions(QStringLiteral("predictions"),
        Translate("ServeCommand", "A model's predictions to show beside the labels, as tcstool eval takes them."),
        QStringLiteral("P.jsonl"));
    const QCommandLineOption author(QStringLiteral("author"),
        Translate("ServeCommand", "The author the changes name (the login name by default)."), QStringLiteral("NAME"));
    for (const QCommandLineOption* option : {&port, &host, &allowRemote, &changes, &predictions, &author})
        line.AddOption(*option);
    if (!line.Parse(arguments, kOneOrMore))
        return kExitSuccess;

    serve::CServeOptions options;
    bool portOk = false;
    // toInt gives 0 for text that is no number, and 0 is a valid choice here, so portOk is what
    // tells "abc" from a real 0.
    options.port = line.Value(port).toInt(&portOk);
    if (!portOk || options.port < 0 || options.port > 65535)
        line.Fail(Translate("ServeCommand", "--port: a port number from 0 to 65535"));
    options.host = line.Value(host);
    // An empty host means the option was not given and needs no check. Any other address that is
    // not loopback takes a second, deliberate option, and even then the warning below is printed.
    if (!options.host.isEmpty() && !serve::IsLoopbackHost(options.host)) {
        if (!line.IsSet(allowRemote))
            line.Fail(Translate("ServeCommand",
                "--host %1 is not a loopback address: other machines could reach the server; "
                "give --allow-remote as well to allow that")
                          .arg(options.host));
        Error(Translate("ServeCommand",
            "warning: serving on %1, which other machines may reach: the traffic, the token included, "
            "is not encrypted")
                  .arg(options.host));
    }
    // Expands the arguments into the list of TCS files; a folder without any would leave nothing
    // to show, so an empty list is refused.
    const CDataSet set(line.Positional(), line.Recursive());
    if (set.Files().isEmpty())
        line.Fail(Translate("ServeCommand", "no TCS files to serve"));
    options.files = set.Files();
    // Options that were not given have no default here, so these three are passed on as empty
    // strings.
    options.changes = line.Value(changes);
    options.author = line.Value(author);
    options.predictions = line.Value(predictions);
    // Declared outside the try block so that it lives until RunServer has returned.
    const COffscreenApplication application; // the viewer's drawing needs its fonts
    // The two specific errors are caught ahead of std::runtime_error, so that their messages can
    // name the file at fault; the general handler has only the text of what().
    try {
        return serve::RunServer(options);
    } catch (const CPredictionError& e) {
        // The path is taken from the options, as only one predictions file can be given, while a
        // CJsonLineError brings its own path.
        Error(QStringLiteral("%1: %2").arg(DisplayFileName(options.predictions), e.Shown()));
        return kExitUsageOrFileError;
    } catch (const CJsonLineError& e) {
        Error(QStringLiteral("%1: %2").arg(DisplayFileName(e.Path()), e.Message()));
        return kExitUsageOrFileError;
    } catch (const std::runtime_error& e) {
        Error(QString::fromStdString(e.what()));
        return kExitUsageOrFileError;
    }
}

} // namespace tool
