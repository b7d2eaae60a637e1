/*
 * Draws the image browser's button glyphs and metadata badges with QPainter instead of loading
 * them. DrawButton takes the Open, Save, Selection and luma-mask glyphs from the shared
 * GlyphImage. It draws the menu glyph and the folder glyphs itself, in a 24-unit box scaled to the
 * requested size, and ExplorButtonIcon turns the result into an icon through PanelIcon. StateList
 * paints each badge at its fixed pixel size, with no scaling.
 */
#include "files/ui/ExplorGlyphs.h"

#include "ui/PanelIcons.h"
#include "ui/ToolbarImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Outline colour shared by the folder, the emblems, the menu glyph and the emblems' frames.
const QColor Ink(40, 40, 48);
const QColor FolderBody(240, 200, 90);
const QColor FolderTab(215, 170, 60);

// A folder in the 24 x 24 box, leaving its lower right corner free for an
// emblem.
void Folder(QPainter& P) {
  // The tab sits from y 4.5 to 8.5 and the body starts at 7.5, so the body is painted last and
  // covers the tab's lower edge.
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(FolderTab);
  P.drawRoundedRect(QRectF(2.5, 4.5, 8, 4), 1, 1);
  P.setBrush(FolderBody);
  P.drawRect(QRectF(2.5, 7.5, 18, 12));
}

// Draws in an 11 x 11 box from (11.5, 11.5) to (22.5, 22.5), over the folder's lower right. Glyphs
// with no case here get no emblem.
void Emblem(QPainter& P, TExplorGlyph Glyph) {
  const QRectF Box(11.5, 11.5, 11, 11);
  P.setPen(QPen(Ink, 1));
  switch (Glyph) {
  case TExplorGlyph::Dir:
    P.setBrush(Ink);
    // Three dots of radius 1, centred at x 14, 17.5 and 21 on y 19.
    for (int I = 0; I < 3; ++I) P.drawEllipse(QPointF(14 + 3.5 * I, 19), 1, 1);
    break;
  case TExplorGlyph::Img:
    P.setBrush(QColor(150, 200, 250));
    P.drawRect(Box);
    P.setBrush(QColor(40, 160, 70));
    P.setPen(Qt::NoPen);
    // Pen off, so the green triangle has no outline over the framed sky rectangle.
    P.drawPolygon(QPolygonF({QPointF(12.5, 22.5), QPointF(16, 16), QPointF(22.5, 22.5)}));
    break;
  case TExplorGlyph::Motif:
    for (int Y = 0; Y < 3; ++Y)
      for (int X = 0; X < 3; ++X) {
        // A 3 x 3 checkerboard: a cell is red where X + Y is even, so the four corners and the
        // centre are red.
        P.setBrush((X + Y) % 2 ? QColor(250, 250, 250) : QColor(210, 50, 40));
        // Each cell is 11 / 3 units, so three of them fill the emblem box exactly.
        P.drawRect(QRectF(Box.left() + X * 11.0 / 3, Box.top() + Y * 11.0 / 3, 11.0 / 3, 11.0 / 3));
      }
    break;
  default:
    break;
  }
}

QImage DrawButton(TExplorGlyph Glyph, int Size) {
  switch (Glyph) {
  case TExplorGlyph::Ouvrir:
    return GlyphImage(TGlyph::Open, Size);
  case TExplorGlyph::Sauve:
    return GlyphImage(TGlyph::Save, Size);
  case TExplorGlyph::Sel:
    return GlyphImage(TGlyph::Selection, Size);
  case TExplorGlyph::Mask:
    return GlyphImage(TGlyph::LumaMask, Size);
  default:
    break;
  }
  // The fallthrough for Dir, Img, Motif and Menu: a transparent premultiplied image, so anything
  // left unpainted stays see-through.
  QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::transparent);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  // Everything below is drawn in 24-unit coordinates. At Size 16 the factor is 0.667 and at Size
  // 32 it is 1.333, so the drawing always fills the image.
  P.scale(Size / 24.0, Size / 24.0);
  if (Glyph == TExplorGlyph::Menu) {
    P.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
    // Three round-capped bars at y 6, 10 and 14, from x 4 to x 16.
    for (int I = 0; I < 3; ++I) P.drawLine(QPointF(4, 6 + 4 * I), QPointF(16, 6 + 4 * I));
    P.setPen(Qt::NoPen);
    P.setBrush(Ink);
    // A downward triangle below and to the right of the bars, from (14, 17) and (22, 17) to its
    // tip at (18, 21).
    P.drawPolygon(QPolygonF({QPointF(14, 17), QPointF(22, 17), QPointF(18, 21)}));
  } else {
    Folder(P);
    Emblem(P, Glyph);
  }
  return Image;
}

} // namespace

QIcon ExplorButtonIcon(TExplorGlyph Glyph, int Size) {
  return PanelIcon(DrawButton(Glyph, Size));
}

QImage StateList(TExplorBadge Badge) {
  // A small label in the badge's colour with a white mark: E for EXIF, I
  // for IPTC, a speech line for the comment.
  static const QColor Colors[] = {QColor(40, 110, 210), QColor(40, 160, 70), QColor(230, 150, 0)};
  // Colors is indexed by int(Badge), so the enum's values 0 to 2 must stay in the array's order:
  // Exif blue, Iptc green, Comment orange.
  QImage Image(BadgeWidth, BadgeHeight, QImage::Format_RGB32);
  Image.fill(Colors[int(Badge)]);
  QPainter P(&Image);
  P.setPen(QColor(20, 20, 20));
  // The border runs on the last column and row, 8 and 10, because drawRect's outline ends at its
  // width and height.
  P.drawRect(0, 0, BadgeWidth - 1, BadgeHeight - 1);
  P.setPen(Qt::white);
  switch (Badge) {
  case TExplorBadge::Exif:
    // An E: a stem at x 3 from y 2 to 8 and three bars to x 5 at y 2, 5 and 8.
    P.drawLine(3, 2, 3, 8);
    P.drawLine(3, 2, 5, 2);
    P.drawLine(3, 5, 5, 5);
    P.drawLine(3, 8, 5, 8);
    break;
  case TExplorBadge::Iptc:
    P.drawLine(4, 2, 4, 8);
    break;
  case TExplorBadge::Comment:
    P.drawLine(2, 3, 6, 3);
    P.drawLine(2, 5, 6, 5);
    P.drawLine(2, 7, 4, 7);
    break;
  }
  return Image;
}
