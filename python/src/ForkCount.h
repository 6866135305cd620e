#pragma once
// How many times this process is a child of fork since the module was loaded. Objects note it
// when they open a file and compare it before they read: a different count means they are in
// a child, whose file offsets and readers are the parent's. Asking the system for the process
// id before every sample would cost a system call each time; this costs a load.

#include <cstdint>

/// Starts counting; called once when the module is loaded.
void WatchForks();

uint64_t ForkCount();
