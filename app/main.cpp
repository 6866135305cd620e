// quorlin: the viewer. The one application object, and the entry that runs it.
#include "app/QuorlinApp.h"

#include <cstdio>
#include <cstring>

CQuorlinApp theApp;

namespace {

const char kHelp[] =
    "usage: quorlin [FILE.tcs]\n"
    "       quorlin /p FILE.tcs                        print its first page, then end\n"
    "       quorlin /pt FILE.tcs PRINTER DRIVER PORT   the same on the named printer\n"
    "       quorlin /Unregister                        remove Quorlin's settings\n"
    "       quorlin --help | --version\n"
    "\n"
    "Shows the samples of a TCS file five to a page. Page Down and Page Up turn pages.\n";

} // namespace

int main(int argc, char** argv)
{
    // The GNU options come first, alone; every other argument is the framework's command line.
    if (argc == 2 && !std::strcmp(argv[1], "--help")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc == 2 && !std::strcmp(argv[1], "--version")) {
        std::printf("Quorlin %s\n", QUORLIN_VERSION);
        return 0;
    }
    return AfxWinMain(argc, argv);
}
