// How a visual style reaches every window: the Qt palette and the one style
// sheet generated from the style's colours, and their application to the
// whole program. Depends on the visual styles and QtWidgets; used by the
// start-up and by the tests that draw under each style.
#pragma once

#include "ui/VisualStyles.h"

#include <QPalette>
#include <QString>

// The palette of every widget under Style: windows, fields, buttons,
// selections, tooltips, and the greyed texts of disabled controls.
QPalette StylePalette(const TVisualStyle& Style);
// What the palette cannot say: the frames of menus, tooltips and the status
// bar's panels.
QString StyleSheetOf(const TVisualStyle& Style);

// Makes the active style the look of the application (the platform's own
// palette, sheet and style again for the system style). Runs before the
// first window at start-up, so no window is ever drawn half in one style.
void ApplyActiveStyle();
