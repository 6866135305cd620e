#pragma once
// Copies out of a map of a file that may be cut shorter while it is mapped. Touching a page of
// the map that the file no longer reaches raises SIGBUS, which would end the process: a copy
// made through GuardedCopy fails instead, and the caller reads those bytes from the file, which
// tells the truth. Every other SIGBUS goes where it went before our handler was installed.

#include <cstddef>

/// Puts our SIGBUS handler in front: installs it the first time, and again whenever something
/// has installed a handler of its own since, which then gets every bus error that is not ours.
/// One sigaction call when ours is in front already. Call it before copies through GuardedCopy.
void KeepBusErrorHandler();

/// Copies count bytes from source, inside a map of a file, to out. False when a page of the
/// source is gone (the file was cut shorter): out then holds an unknown part of the bytes.
/// Another bus error, at any other address, is passed on as if our handler were not there.
bool GuardedCopy(void* out, const void* source, size_t count);
