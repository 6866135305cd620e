// quorlin: the viewer. The one application object, and the entry that runs it.
#include "QuorlinApp.h"
#include "Translation.h"

#include <cstdio>
#include <cstring>

CQuorlinApp theApp;

namespace {

QString HelpText()
{
    return Translate("main",
        "usage: quorlin [--] [FILE.tcs]\n"
        "       quorlin FILE.tcs --predictions P.jsonl     a model's predictions beside the labels\n"
        "       quorlin /p FILE.tcs                        print its first page, then end\n"
        "       quorlin /pt FILE.tcs PRINTER DRIVER PORT   the same on the named printer\n"
        "       quorlin /Unregister                        remove Quorlin's settings\n"
        "       quorlin -h | --help | --version\n"
        "\n"
        "Shows the samples of a TCS file five to a page. Page Down and Page Up turn pages.\n"
        "A switch is '/' or '-' followed by a word the command line knows; any other argument\n"
        "that begins with '-' is ignored; after --, no argument is a switch.\n");
}

} // namespace

int main(int argc, char** argv)
{
    // The GNU options, wherever they stand before "--"; every other argument is the
    // framework's command line.
    for (int k = 1; k < argc && std::strcmp(argv[k], "--") != 0; ++k) {
        if (!std::strcmp(argv[k], "--help") || !std::strcmp(argv[k], "-h")) {
            // In the user's language, as the windows would be.
            const CTranslation translation;
            std::fputs(HelpText().toUtf8().constData(), stdout);
            return 0;
        }
        if (!std::strcmp(argv[k], "--version")) {
            std::printf("Quorlin %s\n", QUORLIN_VERSION);
            return 0;
        }
    }
    return AfxWinMain(argc, argv);
}
