/*
 * Two small palette widgets. The colour swatch fills itself with its colour, outlines itself in
 * the palette's dark colour and calls OnClick on a left-button release inside it. The strip image
 * shows Picture at its top-left and reports presses and drags with the left or right button to
 * OnPick, with a flag set for the right button.
 */
#include "tools/ui/PaletteWidgets.h"

#include "raster/ui/FoncUtils.h"
#include "ui/DrawUtils.h"

#include <QMouseEvent>
#include <QPainter>

TColorSwatch::TColorSwatch(QWidget* Parent) : QWidget(Parent) { setFocusPolicy(Qt::StrongFocus); }

void TColorSwatch::SetColor(TColor Value) {
  FColor = Value;
  update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), ToQColor(FColor));
  P.setPen(palette().color(QPalette::Dark));
  P.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TColorSwatch::mouseReleaseEvent(QMouseEvent* Event) {
  // Releasing outside the swatch cancels the click, as with a push button.
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && OnClick) OnClick();
}

TStripImage::TStripImage(QWidget* Parent) : QWidget(Parent) { setCursor(ScreenCursor(crPipette)); }

void TStripImage::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.drawImage(0, 0, Picture.QImageView());
}

void TStripImage::mousePressEvent(QMouseEvent* Event) {
  const QPoint At = Event->position().toPoint();
  if ((Event->button() == Qt::LeftButton || Event->button() == Qt::RightButton) && OnPick)
    OnPick(At.x(), At.y(), Event->button() == Qt::RightButton);
}

void TStripImage::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint At = Event->position().toPoint();
  // Unlike a press, a drag reports nothing once it leaves the strip, and needs the left or right
  // button held.
  if (!rect().contains(At) || !(Event->buttons() & (Qt::LeftButton | Qt::RightButton)) || !OnPick) return;
  OnPick(At.x(), At.y(), Event->buttons() & Qt::RightButton);
}
