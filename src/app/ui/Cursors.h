// The twenty tool cursors (5 to 24, numbered in raster/ui/FoncUtils.h) that
// start-up puts into the screen cursor table beside the platform's standard
// ones. They are the program's own images, drawn here at 32 x 32 with their
// hot spots. Depends on QtGui; used by the main window and the tools, which
// select a cursor by number.
#pragma once

#include "raster/ui/FoncUtils.h"

#include <QImage>
#include <QPoint>

inline constexpr int ToolCursorSize = 32;

// The image of tool cursor Number (32 x 32, premultiplied alpha) and its hot
// spot; a null image and (0, 0) for any other number.
QImage ToolCursorImage(int Number);
QPoint ToolCursorHotSpot(int Number);

// Start-up: registers the twenty tool cursors in the screen cursor table
// (ScreenCursor, raster/ui/FoncUtils.h). Loading again changes nothing.
void LoadToolCursors();
bool ToolCursorsLoaded();
