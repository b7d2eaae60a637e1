/*
 * Each paint gathers the button's checked, hot, down and disabled state into the painters' bits,
 * takes the icon's normal and disabled pixmaps at the icon size, and passes them to the frame
 * painter or the shadow painter, whichever look was chosen at construction. The shadow painter
 * also gets the window colour and FFace.
 */
#include "ui/DrawnToolButton.h"

#include "ui/CompUtils.h"
#include "ui/DrawUtils.h"

#include <QPainter>

TDrawnToolButton::TDrawnToolButton(TLook Look, QWidget* Parent) : QToolButton(Parent), FLook(Look) {
  // Repaints on entering and leaving, for the look under the mouse.
  setAutoRaise(true);
}

uint8_t TDrawnToolButton::DrawState() const {
  uint8_t State = 0;
  if (isChecked()) State |= tbsChecked;
  // Hot only while enabled, so a disabled button under the mouse never gets the under-mouse look.
  if (isEnabled() && underMouse()) State |= tbsHot;
  if (isDown()) State |= tbsDown;
  if (!isEnabled()) State |= tbsDisabled;
  return State;
}

void TDrawnToolButton::paintEvent(QPaintEvent*) {
  QPainter P(this);
  const QPixmap Glyph = icon().pixmap(iconSize(), QIcon::Normal);
  const QPixmap Disabled = icon().pixmap(iconSize(), QIcon::Disabled);
  if (FLook == TLook::Frame)
    DrawToolButtonFrame(P, rect(), DrawState(), Glyph, Disabled);
  else
    DrawToolButtonShadow(P, rect(), DrawState(), FromQColor(palette().color(QPalette::Window)), Glyph, Disabled, FFace);
}
