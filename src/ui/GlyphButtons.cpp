#include "ui/GlyphButtons.h"

#include "ui/CompUtils.h"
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

// The side of the glyph inside a glyph button.
int GlyphSide() { return std::max(16, GlyphButtonSize() - 6); }

// Glyph in the button's text colour, and in its disabled text colour.
template <class TDraw> QIcon InkIcon(const QWidget* Button, TDraw Draw) {
  const QPalette& Pal = Button->palette();
  QIcon Icon;
  Icon.addPixmap(Draw(Pal.color(QPalette::Active, QPalette::ButtonText)), QIcon::Normal);
  Icon.addPixmap(Draw(Pal.color(QPalette::Disabled, QPalette::ButtonText)), QIcon::Disabled);
  return Icon;
}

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

void SetupColorButton(QToolButton* Button, const QWidget* Control) {
  const int Side = GlyphButtonSize();
  Button->setIcon(InkIcon(Button, [](const QColor& Ink) { return PipetteGlyph(GlyphSide(), Ink); }));
  Button->setIconSize({GlyphSide(), GlyphSide()});
  Button->setAutoRaise(true);
  Button->resize(Side, Side);
  if (!Control) return;
  Button->setGeometry(Control->x() + Control->width() + 1, Control->y(), Side, std::max(Side, Control->height()));
}

void SetButtonPicture(QAbstractButton* Button, TButtonPicture Picture, const QString& Name) {
  ShowIcon(Button, InkIcon(Button, [Picture](const QColor& Ink) { return PictureGlyph(Picture, GlyphSide(), Ink); }),
           Name);
}

void SetButtonPicture(QAbstractButton* Button, TGlyph Glyph, const QString& Name) {
  ShowIcon(Button, ToolbarIcon(Glyph, GlyphSide()), Name);
}
