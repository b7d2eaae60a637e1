/*
 * Fills the dialog colour globals from the active style, mixing some with black or the text
 * colour.
 */
#include "ui/DlgColors.h"

#include "platform/Rounding.h"
#include "ui/DrawUtils.h"
#include "ui/VisualStyles.h"

TColor StyleHighlightColor() { return ActiveStyle().Accent; }

void InitStyleColors() {
  const TVisualStyle& Style = ActiveStyle();
  const TColor W = Style.Window;
  clDlgDarkWindow = MixColorsF(W, clBlack, 0.12);
  clDlgWindow = W;
  clDlgText = Style.WindowText;
  const TColor P = Style.Panel;
  clDlgPanel = P;
  clDlgList = Style.ListView;
  // Only a dark panel (brightness under 0.5) is lightened, by 0.05.
  clDlgPanelLight = ColorBrightness(P, 0) < 0.5 ? LightenColor(P, 0.05) : P;
  clDlgBorder = MixColorsF(P, clDlgText, 0.3);
  DlgPanelBrightness = Round(ColorBrightness(clDlgPanelLight, 0) * 50);
}
