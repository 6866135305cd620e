#include "Interrupt.h"

#include <atomic>
#include <csignal>

namespace tool {

namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted = true; }

} // namespace

CInterruptGuard::CInterruptGuard()
{
    g_interrupted = false;
    m_previousInt = std::signal(SIGINT, OnInterrupt);
    m_previousTerm = std::signal(SIGTERM, OnInterrupt);
}

CInterruptGuard::~CInterruptGuard()
{
    std::signal(SIGINT, m_previousInt);
    std::signal(SIGTERM, m_previousTerm);
}

bool Interrupted() { return g_interrupted; }

} // namespace tool
