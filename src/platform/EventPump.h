// The pending events handled from inside a command: its progress, a window
// it waits for, the repaint after a dialog it closed. What they run is
// inside that command, which is still under way: a failure there must not
// take back the command's step or end its busy cursor, and the work kept for
// the end of a command waits for it (ui/Application.h reads the count).
// The loop that waits for the user (the application's, a test's) is no
// command and calls QCoreApplication::processEvents itself. Depends on
// QtCore; used by every layer that pumps events inside a command.
#pragma once

#include <QEventLoop>

// QCoreApplication::processEvents(Flags), counted as a command's pump while
// it runs. Interface thread only.
void PumpEvents(QEventLoop::ProcessEventsFlags Flags = QEventLoop::AllEvents);

// Whether a command's pump is handling events on the interface thread now.
bool CommandPumping();
