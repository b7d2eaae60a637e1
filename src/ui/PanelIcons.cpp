/*
 * Recolours toolbar pictures pixel by pixel so that each visible pixel reaches a contrast of at
 * least 3 against a panel colour, and builds an icon from the result. LegibleOnPanel runs every
 * non-transparent pixel through Legible and keeps its alpha. PanelIcon passes the legible picture,
 * with the tint and lightening strengths from PanelDisabledLook, to DisabledImage to get its
 * disabled state.
 */
#include "ui/PanelIcons.h"

#include "ui/DlgColors.h"
#include "ui/DrawUtils.h"
#include "ui/ToolbarImages.h"

#include <QPixmap>

#include <algorithm>

namespace {

constexpr double LegibleContrast = 3.0;

bool IsDarkPanel(TColor Panel) { return ColorBrightness(Panel, 0) < 0.5; }

// A pixel's colour made legible on Panel. Greys are left alone on light
// panels, where they are the pictures' ink and paper.
TColor Legible(TColor Pixel, TColor Panel) {
  if (ContrastRatio(Pixel, Panel) >= LegibleContrast) return Pixel;
  const bool Dark = IsDarkPanel(Panel);
  const int R = GetRValue(Pixel), G = GetGValue(Pixel), B = GetBValue(Pixel);
  // A pixel counts as grey when its channels differ by less than 40: (100,110,120) has a spread of
  // 20 and is grey, (200,40,40) is not.
  const bool Grey = std::max({R, G, B}) - std::min({R, G, B}) < 40;
  if (Grey && !Dark) return Pixel;
  // On a dark panel a grey is mirrored first: (30,30,30) becomes (225,225,225), and only then
  // moved further if it still lacks contrast.
  if (Grey) Pixel = RGB(255 - R, 255 - G, 255 - B);
  const TColor Away = Dark ? clWhite : clBlack;
  const TColor Start = Pixel;
  // Each try mixes the original colour 10 % further towards white or black, so a colour needs at
  // most ten tries; the first mix that reaches contrast 3 is kept, otherwise the tenth.
  for (int Step = 1; Step <= 10 && ContrastRatio(Pixel, Panel) < LegibleContrast; ++Step)
    Pixel = MixColorsF(Start, Away, 0.1 * Step);
  return Pixel;
}

} // namespace

QImage LegibleOnPanel(const QImage& Image, TColor Panel) {
  // ARGB32 lets each scan line be read as an array of QRgb words whatever format the picture came
  // in.
  QImage Result = Image.convertToFormat(QImage::Format_ARGB32);
  for (int Y = 0; Y < Result.height(); ++Y) {
    auto* Row = reinterpret_cast<QRgb*>(Result.scanLine(Y));
    for (int X = 0; X < Result.width(); ++X) {
      const QRgb Px = Row[X];
      if (qAlpha(Px) == 0) continue;
      const TColor C = Legible(RGB(qRed(Px), qGreen(Px), qBlue(Px)), Panel);
      Row[X] = qRgba(GetRValue(C), GetGValue(C), GetBValue(C), qAlpha(Px));
    }
  }
  return Result;
}

TDisabledLook PanelDisabledLook() {
  if (IsDarkPanel(clDlgPanelLight)) return {50 - DlgPanelBrightness, 0};
  return {DlgPanelBrightness, DlgPanelBrightness / 2};
}

QIcon PanelIcon(const QImage& Picture, bool KeepColors) {
  const QImage Normal = KeepColors ? Picture : LegibleOnPanel(Picture, clDlgPanelLight);
  const TDisabledLook Look = PanelDisabledLook();
  const QImage Disabled = DisabledImage(Normal, clDlgPanelLight, Look.TintPercent, Look.LightenPercent);
  QIcon Icon;
  Icon.addPixmap(QPixmap::fromImage(Normal), QIcon::Normal);
  Icon.addPixmap(QPixmap::fromImage(Disabled), QIcon::Disabled);
  return Icon;
}
