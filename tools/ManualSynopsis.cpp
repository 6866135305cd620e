// Makes tcstool's manual page at build time: copies the page from standard input to standard
// output with the line ".\" tcstool-commands" replaced by the synopsis of every command, taken
// from the table of commands, so that the page lists what tcstool dispatches.
#include "CommandTable.h"

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    const std::string marker = ".\\\" tcstool-commands";
    const std::string synopsis = tool::ManualSynopsis().toStdString();
    bool replaced = false;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == marker && !replaced) {
            std::cout << synopsis;
            replaced = true;
        } else {
            std::cout << line << '\n';
        }
    }
    if (!replaced) {
        std::fprintf(stderr, "tcstool-manual: the page has no line '%s'\n", marker.c_str());
        return 1;
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
