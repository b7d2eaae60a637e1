// Toolbar and palette pictures on the style's panels: drawn once for light
// panels, recoloured when loaded so that they stay legible on dark ones, and
// with a disabled look that every style tells apart from the enabled one.
// Depends on the style colours and the glyph tinting of ui/; used by the
// main window's toolbars, the tool palette and the image browser.
#pragma once

#include "platform/Colors.h"

#include <QIcon>
#include <QImage>

// Every pixel whose contrast with the panel stays under 3 moves away from
// it: on a dark panel (brightness below one half) greys are mirrored (dark
// ink becomes light ink) and colours move towards white, on a light panel
// colours move towards black and greys (ink and paper) stay; hues and alpha
// are kept.
QImage LegibleOnPanel(const QImage& Image, TColor Panel);

// The disabled look of the pictures on the main window's panels
// (clDlgPanelLight): tinted towards the panel by DlgPanelBrightness % and
// lightened by half of it on light panels; by the mirrored strength
// 50 - DlgPanelBrightness % without lightening on dark ones, where lighter
// grey would stand out more than the enabled picture.
struct TDisabledLook {
  int TintPercent;
  int LightenPercent;
};
TDisabledLook PanelDisabledLook();

// The icon of a picture on the main window's panels (clDlgPanelLight): the
// legible picture (the picture as it is with KeepColors, for colours that
// mean themselves), and its disabled look (PanelDisabledLook).
QIcon PanelIcon(const QImage& Picture, bool KeepColors = false);
