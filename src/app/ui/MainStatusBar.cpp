/*
 * Paints the status bar itself, keeping one text and one width per panel in arrays. PanelRect adds
 * up the widths to the left of a panel to place it, and the last panel stretches to the bar's
 * right edge. Each setter repaints only what it affects: a text change repaints its own panel,
 * while a width change repaints the whole bar because later panels move. While a progress is
 * shown, panel 0 is painted as a fill proportional to the percentage, with the text drawn over it.
 */
#include "app/ui/MainStatusBar.h"

#include "app/StatusProgress.h"
#include "raster/ColorUtils.h"
#include "ui/DlgColors.h"

#include <QPainter>

namespace {

// The colour goes through ColorToRGB before its red, green and blue components are taken for a
// QColor.
QColor Rgb(TColor C) {
  const TColor R = ColorToRGB(C);
  return QColor(GetRValue(R), GetGValue(R), GetBValue(R));
}

// The orange of the progress fill, in the platform's colour order.
constexpr TColor ProgressColor = 0x0099FF;

} // namespace

TMainStatusBar::TMainStatusBar(QWidget* Parent) : QWidget(Parent) { setObjectName(QStringLiteral("StatusBar")); }

void TMainStatusBar::SetPanelText(int Index, const QString& Text) {
  // Setting the same text again causes no repaint. at() throws for an index outside 0 to 3.
  if (FTexts.at(Index) == Text) return;
  FTexts.at(Index) = Text;
  update(PanelRect(Index));
}

void TMainStatusBar::SetPanelWidth(int Index, int Width) {
  FWidths.at(Index) = Width;
  update();
}

QRect TMainStatusBar::PanelRect(int Index) const {
  int Left = 0;
  for (int I = 0; I < Index; ++I) Left += FWidths[I];
  // Example with widths 200, 120, 120, 50: in a 600-pixel bar, panel 3 starts at 440 and is
  // max(50, 160) = 160 wide. In a 450-pixel bar it keeps its 50 pixels and runs past the edge.
  const int Width = Index == PanelCount - 1 ? std::max(FWidths[Index], width() - Left) : FWidths[Index];
  return QRect(Left, 0, Width, height());
}

void TMainStatusBar::SetProgress(bool Drawn, int Percent) {
  FProgressDrawn = Drawn;
  // The percentage is clamped to 0 to 100, so 130 draws as a full fill. Hiding the progress resets
  // the value to 0.
  FProgressValue = Drawn ? std::clamp(Percent, 0, 100) : 0;
  update(PanelRect(0));
}

QSize TMainStatusBar::sizeHint() const { return QSize(400, fontMetrics().height() + 6); }

void TMainStatusBar::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), Rgb(clDlgPanelLight));
  for (int I = 0; I < PanelCount; ++I) {
    const QRect R = PanelRect(I);
    if (I == 0 && FProgressDrawn) {
      StatusBarDrawPanel(P, I, R);
    } else {
      P.setPen(Rgb(clDlgText));
      // Panels 1 and 2 are centred, and panels 0 and 3 are left-aligned. Every text is inset 2
      // pixels from both sides of its panel.
      const int Align = (I == 1 || I == 2) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
      P.drawText(R.adjusted(2, 0, -2, 0), Align | Qt::TextSingleLine, FTexts[I]);
    }
    P.setPen(Rgb(clDlgBorder));
    // The separator sits on the panel's right edge, 2 pixels short of the top and bottom. The last
    // panel gets none.
    if (I < PanelCount - 1) P.drawLine(R.right(), R.top() + 2, R.right(), R.bottom() - 2);
  }
}

void TMainStatusBar::StatusBarDrawPanel(QPainter& P, int Index, const QRect& R) const {
  // Only index 0 has an owner-drawn form; any other index draws nothing here.
  if (Index == 0) DrawProgressPanel(P, R);
}

void TMainStatusBar::DrawProgressPanel(QPainter& P, const QRect& R) const {
  // The fill colour is the panel colour and the progress colour mixed at 50.
  const TColor Fill = MixColors(ColorToRGB(clDlgPanelLight), ProgressColor, 50);
  // The fill starts at the panel's left edge, and ProgressFillWidth derives its width from the
  // stored percentage and the panel's width.
  P.fillRect(QRect(R.left(), R.top(), ProgressFillWidth(FProgressValue, R.width()), R.height()), Rgb(Fill));
  // The text over the fill, on a transparent background.
  P.setPen(Rgb(clDlgText));
  P.drawText(R.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FTexts[0]);
}
