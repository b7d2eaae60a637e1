#include "ui/GlyphButtons.h"

#include "raster/Pixels.h"
#include "ui/CompUtils.h"
#include "ui/DlgColors.h"
#include "ui/GlyphUtils.h"
#include "ui/PanelIcons.h"
#include "ui/ToolbarImages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace {

// A pipette lying from the lower left to the upper right: a bulb at the top
// right, a collar, and a thin glass tube ending in a drop.
QPixmap PipetteGlyph(int Side, const QColor& Ink) {
  QPixmap P(Side, Side);
  P.fill(Qt::transparent);
  QPainter C(&P);
  C.setRenderHint(QPainter::Antialiasing);
  C.scale(Side / 16.0, Side / 16.0);
  C.setPen(QPen(Ink, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The tube.
  C.setBrush(Qt::white);
  QPainterPath Tube;
  Tube.moveTo(2.5, 13.5);
  Tube.lineTo(9.0, 7.0);
  Tube.lineTo(9.0 + 1.6, 7.0 + 1.6);
  Tube.lineTo(4.1, 15.1);
  Tube.closeSubpath();
  C.drawPath(Tube);
  // The collar and the bulb.
  C.setBrush(Ink);
  C.save();
  C.translate(10.0, 6.0);
  C.rotate(45);
  C.drawRect(QRectF(-3.0, -0.8, 6.0, 1.6));
  C.restore();
  C.drawEllipse(QPointF(12.2, 3.8), 2.6, 2.6);
  // The drop at the tip.
  C.setPen(Qt::NoPen);
  C.drawEllipse(QPointF(1.8, 14.2), 1.0, 1.0);
  return P;
}

// A disc, its left half filled: the negative of a picture.
void DrawNegative(QPainter& C, const QColor& Ink) {
  C.setPen(QPen(Ink, 1.2));
  C.setBrush(Qt::NoBrush);
  C.drawEllipse(QPointF(8, 8), 6, 6);
  C.setPen(Qt::NoPen);
  C.setBrush(Ink);
  C.drawPie(QRectF(2, 2, 12, 12), 90 * 16, 180 * 16);
}

// A line across with a filled arrow head at its right end, and at its left
// end too when Both is set.
void DrawArrow(QPainter& C, const QColor& Ink, bool Both) {
  C.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::FlatCap));
  C.drawLine(QPointF(Both ? 4 : 1.5, 8), QPointF(12, 8));
  C.setPen(Qt::NoPen);
  C.setBrush(Ink);
  C.drawPolygon(QPolygonF({{15, 8}, {10, 4}, {10, 12}}));
  if (Both) C.drawPolygon(QPolygonF({{1, 8}, {6, 4}, {6, 12}}));
}

QPixmap PictureGlyph(TButtonPicture Picture, int Side, const QColor& Ink) {
  QPixmap P(Side, Side);
  P.fill(Qt::transparent);
  QPainter C(&P);
  C.setRenderHint(QPainter::Antialiasing);
  C.scale(Side / 16.0, Side / 16.0);
  if (Picture == TButtonPicture::Negative)
    DrawNegative(C, Ink);
  else
    DrawArrow(C, Ink, Picture == TButtonPicture::ArrowBoth);
  return P;
}

// The size the glyph pictures are drawn at, as the image list's pictures.
constexpr int ListSide = 16;

// The side of the glyph inside a glyph button.
int GlyphSide() { return std::max(ListSide, GlyphButtonSize() - 6); }

// One half of a glyph strip with its key pixels left out.
QPixmap StripHalf(const TBitmap& Strip, int Left, int Side, TColor Key) {
  QImage Image(Side, Side, QImage::Format_ARGB32);
  const TRGB K = ColorToTRGB(Key);
  for (int Y = 0; Y < Side; ++Y) {
    const TRGB* Row = RowOf(Strip, Y) + Left;
    auto* Out = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    for (int X = 0; X < Side; ++X) {
      const TRGB P = Row[X];
      Out[X] = P == K ? qRgba(0, 0, 0, 0) : qRgb(P.Red, P.Green, P.Blue);
    }
  }
  return QPixmap::fromImage(Image);
}

// A picture drawn at the list size made into a glyph button's two images by
// MakeScaledGlyph: the picture on the key colour (its soft edges over the
// dialog's colour, towards which the resampling blends them), resized to the
// button's glyph side with its disabled twin, the key left transparent.
QIcon ScaledGlyphIcon(const QImage& Picture) {
  const TColor Blend = ColorToRGB(clDlgWindow);
  const QImage Source = Picture.convertToFormat(QImage::Format_ARGB32);
  TBitmap Src(Source.width(), Source.height(), pf24bit, GlyphKeyColor);
  const TRGB B = ColorToTRGB(Blend);
  for (int Y = 0; Y < Source.height(); ++Y) {
    const auto* In = reinterpret_cast<const QRgb*>(Source.constScanLine(Y));
    TRGB* Row = RowOf(Src, Y);
    for (int X = 0; X < Source.width(); ++X) {
      const int A = qAlpha(In[X]);
      if (A == 0) continue;
      auto Over = [A](int C, int Ground) { return static_cast<uint8_t>((C * A + Ground * (255 - A) + 127) / 255); };
      Row[X] = {Over(qBlue(In[X]), B.Blue), Over(qGreen(In[X]), B.Green), Over(qRed(In[X]), B.Red)};
    }
  }
  const int Side = GlyphSide();
  TBitmap Strip;
  MakeScaledGlyph(Side, Side, Src, Strip, true, Blend);
  QIcon Icon;
  if (Strip.Width() < 2 * Side) return Icon;
  Icon.addPixmap(StripHalf(Strip, 0, Side, GlyphKeyColor), QIcon::Normal);
  Icon.addPixmap(StripHalf(Strip, Side, Side, GlyphKeyColor), QIcon::Disabled);
  return Icon;
}

// The picture in the button's text colour.
QColor Ink(const QWidget* Button) { return Button->palette().color(QPalette::Active, QPalette::ButtonText); }

void ShowIcon(QAbstractButton* Button, const QIcon& Icon, const QString& Name) {
  Button->setText(QString());
  Button->setIcon(Icon);
  Button->setIconSize({GlyphSide(), GlyphSide()});
  Button->setAccessibleName(Name);
  if (Button->toolTip().isEmpty()) Button->setToolTip(Name);
}

} // namespace

int GlyphButtonSize() {
  static const int Size = [] {
    QWidget Probe;
    Probe.setFont(QApplication::font());
    return ControlEditHeight(&Probe);
  }();
  return Size;
}

namespace {

void PlaceGlyphButton(QToolButton* Button, const QIcon& Icon, const QWidget* Control) {
  const int Side = GlyphButtonSize();
  Button->setIcon(Icon);
  Button->setIconSize({GlyphSide(), GlyphSide()});
  Button->setAutoRaise(true);
  Button->resize(Side, Side);
  if (!Control) return;
  Button->setGeometry(Control->x() + Control->width() + 1, Control->y(), Side, std::max(Side, Control->height()));
}

} // namespace

void SetupGlyphButton(TGlyph Glyph, QToolButton* Button, const QWidget* Control) {
  PlaceGlyphButton(Button, ScaledGlyphIcon(LegibleOnPanel(GlyphImage(Glyph, ListSide), clDlgWindow)), Control);
}

void SetupOpenFileButton(QToolButton* Button, const QWidget* Control) {
  SetupGlyphButton(TGlyph::Open, Button, Control);
}

void SetupFolderButton(QToolButton* Button, const QWidget* Control) {
  SetupGlyphButton(TGlyph::Folder, Button, Control);
}

void SetupColorButton(QToolButton* Button, const QWidget* Control) {
  PlaceGlyphButton(Button, ScaledGlyphIcon(PipetteGlyph(ListSide, Ink(Button)).toImage()), Control);
}

void SetButtonPicture(QAbstractButton* Button, TButtonPicture Picture, const QString& Name) {
  ShowIcon(Button, ScaledGlyphIcon(PictureGlyph(Picture, ListSide, Ink(Button)).toImage()), Name);
}

void SetButtonPicture(QAbstractButton* Button, TGlyph Glyph, const QString& Name) {
  ShowIcon(Button, ScaledGlyphIcon(LegibleOnPanel(GlyphImage(Glyph, ListSide), clDlgWindow)), Name);
}
