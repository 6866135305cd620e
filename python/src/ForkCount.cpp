/*
 * Keeps an atomic count that a pthread_atfork handler raises in the child only, so the parent's
 * count stays unchanged.
 */
#include "ForkCount.h"

#include <atomic>
#include <pthread.h>

namespace {

std::atomic<uint64_t> g_forks{0};

void CountFork() { g_forks.fetch_add(1, std::memory_order_relaxed); }

} // namespace

void WatchForks() { pthread_atfork(nullptr, nullptr, CountFork); }

uint64_t ForkCount() { return g_forks.load(std::memory_order_relaxed); }
