/*
 * Both accessors read one object built on first use, its set filled from its list, so span and
 * mask agree.
 */
#include "TerminationSignals.h"

#include <vector>

namespace {

struct CSignalLists {
    std::vector<int> list;
    sigset_t set;
    CSignalLists()
    {
        list = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
            SIGPOLL, SIGPWR, SIGSTKFLT, SIGXCPU};
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
            list.push_back(signal);
        // sigaddset needs an initialised set.
        sigemptyset(&set);
        for (const int signal : list)
            sigaddset(&set, signal);
    }
};

const CSignalLists& Lists()
{
    // The first call allocates, so it must not come from a signal handler.
    static const CSignalLists lists;
    return lists;
}

} // namespace

std::span<const int> TerminationSignals() { return Lists().list; }

const sigset_t& TerminationSignalSet() { return Lists().set; }
