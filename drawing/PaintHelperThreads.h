#pragma once
// Qt's painter splits a large fill or image copy across the threads of the global thread pool
// and waits for them. Started on demand, those threads each reserve a stack and an allocator
// arena, so their number, one a core, decides how much address space a drawing command needs;
// and when one cannot be started (under an address-space or process limit, as batch systems
// set), Qt waits for it for ever. Whatever draws without a window (tcstool's drawing commands,
// the Python package's pictures) therefore keeps a few helpers, started before anything is
// drawn and never let go, so that a drawing needs no new thread.

/// The most helper threads the painter is given, however many cores the machine has.
constexpr int kPaintHelperThreads = 4;

/// Caps the global thread pool at kPaintHelperThreads (fewer on a smaller machine) and starts
/// that many threads, kept until the program ends. Call once, before drawing.
void StartPaintHelperThreads();
