// Puts the application's look back when a test leaves: the active visual
// style applied again (the platform's own look for the system style) and
// the interface colours it derived.
#pragma once

#include "ui/DlgColors.h"
#include "ui/StyleLook.h"
#include "ui/VisualStyles.h"

#include <array>

class TStyleGuard {
public:
  TStyleGuard()
      : FStyle(ActiveStyle().Name), FColors{clDlgDarkWindow, clDlgWindow, clDlgText,  clDlgPanelLight,
                                            clDlgPanel,      clDlgBorder, clDlgList},
        FBrightness(DlgPanelBrightness) {}
  ~TStyleGuard() {
    SetActiveStyle(FStyle);
    ApplyActiveStyle();
    clDlgDarkWindow = FColors[0];
    clDlgWindow = FColors[1];
    clDlgText = FColors[2];
    clDlgPanelLight = FColors[3];
    clDlgPanel = FColors[4];
    clDlgBorder = FColors[5];
    clDlgList = FColors[6];
    DlgPanelBrightness = FBrightness;
  }
  TStyleGuard(const TStyleGuard&) = delete;
  TStyleGuard& operator=(const TStyleGuard&) = delete;

private:
  QString FStyle;
  std::array<TColor, 7> FColors;
  int FBrightness;
};
