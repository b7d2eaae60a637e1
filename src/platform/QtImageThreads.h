// Qt's own image routines (smooth scaling, large conversions) split their
// work over Qt's global thread pool and wait for every part. A part whose
// thread cannot be started (address space or threads running out) never
// runs, and the interface thread waits for it for ever. The pool's threads
// are therefore all started once, while they can be, and kept: later parts
// only wake them. Depends on QtCore.
#pragma once

// Starts every thread of Qt's global pool and keeps them for the rest of
// the run. Never waits long: threads the system refuses now are left to be
// asked for later, as before.
void StartQtImageThreads();
