// Drawing at once without nesting one paint in another. A long command keeps
// the event loop busy, so the texts that report it (the status bar, the
// progress) repaint their widget themselves; but such a routine may also run
// inside a paint event (a list row drawing its sample), and a repaint or an
// event loop run from there paints into a window whose painter is still
// active, which ends the program. Depends on QtWidgets and platform's
// window-system flush; used by the main window's status and progress
// services.
#pragma once

class QWidget;

// Whether some widget's paint event is under way (the paint of a list row, a
// control, a grab), anywhere in the program.
bool PaintUnderWay();

// Repaints Widget now and hands the drawing to the window system; from
// inside a paint event, or while an exception unwinds, only schedules it,
// and it shows once the loop runs again.
void RepaintNow(QWidget& Widget);
