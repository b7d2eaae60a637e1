/*
 * Converts between device pixels and the print unit for a page built by TPrintPage::Make, and uses
 * that conversion for the print rectangle, the scale bar, zooms and resolutions, field checks,
 * crop marks and the preview placement. Each conversion scales by the ratio of a side in pixels to
 * the same side in the unit. A page with a zero side in either measure turns every conversion on
 * that axis into 0 instead of a division by zero.
 */
#include "extensions/PrintLayout.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Centimetres per inch.
constexpr double CmPerInch = 2.54;

// The unit's length of one inch: 2.54 for centimetres, 1 for inches.
double UnitsPerInch(TPrintUnit Unit) { return Unit == puCentimetres ? CmPerInch : 1.0; }

} // namespace

TPrintPage TPrintPage::Make(int LPage, int HPage, double Resolution, TPrintUnit Unit) {
  TPrintPage P;
  P.LPage = std::max(LPage, 0);
  P.HPage = std::max(HPage, 0);
  P.Unit = Unit;
  // A resolution of 0 or less leaves both unit sizes at 0, so the converters then answer 0.
  // Example: 4800 px at 600 dpi in centimetres gives 4800 / 600 x 2.54 = 20.32 cm.
  if (Resolution > 0) {
    P.LPageUnit = P.LPage / Resolution * UnitsPerInch(Unit);
    P.HPageUnit = P.HPage / Resolution * UnitsPerInch(Unit);
  }
  return P;
}

double TPrintPage::DeviceToUnit(double P, bool Horizontal) const {
  const int Device = Horizontal ? LPage : HPage;
  return Device > 0 ? P * (Horizontal ? LPageUnit : HPageUnit) / Device : 0;
}

int TPrintPage::UnitToDevice(double V, bool Horizontal) const {
  const double Units = Horizontal ? LPageUnit : HPageUnit;
  // Example on that page: 10 cm x 4800 / 20.32 = 2362.2, which rounds to 2362 px.
  return Units > 0 ? Round(V * (Horizontal ? LPage : HPage) / Units) : 0;
}

TRect PrintRect(const TPrintPage& Page, double X, double Y, double Width, double Height) {
  TRect R;
  R.Left = Page.UnitToDevice(X, true);
  R.Top = Page.UnitToDevice(Y, false);
  // Right and Bottom add the converted size to the converted position, so the size rounds on its
  // own, whatever the position.
  R.Right = R.Left + Page.UnitToDevice(Width, true);
  R.Bottom = R.Top + Page.UnitToDevice(Height, false);
  return R;
}

// Example: position 50 with a fit of 2 device pixels per image pixel gives a zoom of 1.0.
double ScaleFactor(int Position, double SBFacteur) { return Position * SBFacteur / 100; }

int ScalePercent(int Position, double SBFacteur) { return Trunc(Position * SBFacteur); }

int ScalePosition(double FacteurZoom, double SBFacteur) {
  // The inverse of ScaleFactor: a zoom of 1.0 with a fit of 2 gives position 50. A fit of 0 or
  // less falls back to ScaleMin.
  return SBFacteur > 0 ? Round(FacteurZoom * 100 / SBFacteur) : ScaleMin;
}

double InitialZoom(double SBFacteur) { return std::min(0.8 * SBFacteur, 10.0); }

double ZoomForSize(const TPrintPage& Page, int L, int H, double Width, double Height) {
  // The image side is measured as if one image pixel were one device pixel. The typed size divided
  // by that side is the zoom.
  const double Side = Page.Landscape() ? Page.DeviceToUnit(L, true) : Page.DeviceToUnit(H, false);
  return Side > 0 ? (Page.Landscape() ? Width : Height) / Side : 0;
}

double RelativeResolution(TPrintUnit Unit, int L, int H, double Width, double Height) {
  // Example: 3000 x 2000 px printed 25.4 cm wide gives 3000 / 25.4 x 2.54 = 300 pixels per inch.
  const double Side = H < L ? Width : Height;
  if (!(Side > 0)) return 0;
  return (H < L ? L : H) / Side * UnitsPerInch(Unit);
}

double RoundTenth(double X) { return Round(X * 10) / 10.0; }

TRealSize RealSizeFits(const TPrintPage& Page, int L, int H, double Dpi) {
  TRealSize S;
  if (!(Dpi > 0)) return S;
  const double PerUnit = Dpi / UnitsPerInch(Page.Unit);
  S.Width = L / PerUnit;
  S.Height = H / PerUnit;
  // A 0.1 tolerance lets a size that equals the page side, give or take rounding, still fit.
  S.Fits = S.Width < Page.LPageUnit + 0.1 && S.Height < Page.HPageUnit + 0.1;
  return S;
}

TPrintFieldCheck CheckPrintFields(const TPrintPage& Page, double X, double Y, double Width, double Height) {
  // Checks run in the order width, height, left, top, and the first failure is returned. Sizes
  // under 1 also fail. The free space is clamped at 0, so it is never negative.
  if (Width < 1 || Width > Page.LPageUnit + 0.01) return {TPrintFieldError::Width, Page.LPageUnit};
  if (Height < 1 || Height > Page.HPageUnit + 0.01) return {TPrintFieldError::Height, Page.HPageUnit};
  const double FreeX = std::max(0.0, Page.LPageUnit - Width);
  const double FreeY = std::max(0.0, Page.HPageUnit - Height);
  if (X > FreeX + 0.01) return {TPrintFieldError::Left, FreeX};
  if (Y > FreeY + 0.01) return {TPrintFieldError::Top, FreeY};
  return {};
}

std::vector<TPrintLine> CutMarks(const TPrintPage& Page, const TRect& R, int L, int H) {
  // The same physical lengths in both units; the horizontal factor serves
  // the vertical marks too.
  const double Cm = UnitsPerInch(Page.Unit) / CmPerInch;
  // Cm is one centimetre in the unit (1, or 1 / 2.54 in inches). Far and Near are 0.8 cm and 0.1
  // cm in device pixels.
  const int Far = Page.UnitToDevice(0.8 * Cm, true), Near = Page.UnitToDevice(0.1 * Cm, true);
  std::vector<TPrintLine> Marks = {
      {{R.Left - Far, R.Top}, {R.Left - Near, R.Top}},         {{R.Left, R.Top - Far}, {R.Left, R.Top - Near}},
      {{R.Right + Far, R.Top}, {R.Right + Near, R.Top}},       {{R.Right, R.Top - Far}, {R.Right, R.Top - Near}},
      {{R.Right + Far, R.Bottom}, {R.Right + Near, R.Bottom}}, {{R.Right, R.Bottom + Far}, {R.Right, R.Bottom + Near}},
      {{R.Left - Far, R.Bottom}, {R.Left - Near, R.Bottom}},   {{R.Left, R.Bottom + Far}, {R.Left, R.Bottom + Near}},
  };
  const int Long = std::max(L, H), Short = std::min(L, H);
  // A zero side gives no middle marks. Example: 3000 x 2000 has a ratio of 1.5, and since L > H
  // the two marks sit at the horizontal middle, above and below.
  if (Short > 0 && double(Long) / Short >= 1.5) {
    if (L > H) {
      const int X = R.Left + R.Width() / 2;
      Marks.push_back({{X, R.Top - Far}, {X, R.Top - Near}});
      Marks.push_back({{X, R.Bottom + Far}, {X, R.Bottom + Near}});
    } else {
      const int Y = R.Top + R.Height() / 2;
      Marks.push_back({{R.Left - Far, Y}, {R.Left - Near, Y}});
      Marks.push_back({{R.Right + Far, Y}, {R.Right + Near, Y}});
    }
  }
  return Marks;
}

TPreviewPage LayoutPreview(const TPrintPage& Page, int Margin, int MaxApercu) {
  TPreviewPage P;
  const int Longer = std::max(Page.LPage, Page.HPage);
  if (Longer <= 0 || MaxApercu <= 0) return P;
  // Example: a 4800 x 6800 page in a square of 200 gives W = Round(4800 x 200 / 6800) = 141 and H
  // = 200, with X = Margin + 29. On a square page both sides take MaxApercu.
  P.FacteurApercu = double(MaxApercu) / Longer;
  const int W = Page.LPage >= Page.HPage ? MaxApercu : Round(Page.LPage * P.FacteurApercu);
  const int H = Page.HPage > Page.LPage ? MaxApercu : Round(Page.HPage * P.FacteurApercu);
  const int X = Margin + (MaxApercu - W) / 2;
  P.Page = {X, Margin, X + W, Margin + H};
  return P;
}
