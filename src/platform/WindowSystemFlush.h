// Hands the drawing done so far to the window system at once, while the
// interface thread is busy and its event loop does not run (a start-up
// step, say). A repaint draws into the window's buffer; under X11 the
// buffer goes to the server with the repaint, but Qt's Wayland client keeps
// its requests queued until the event dispatcher wakes, so a window drawn
// step after step in one busy stretch shows only the last step. Depends on
// QtCore only.
#pragma once

// Sends the window system's queued requests without running any event:
// no input, timer or posted event reaches a window half made.
void FlushWindowSystem();
