/*
 * Draws each tool cursor with QPainter into a transparent 32 x 32 image and registers it once in
 * the screen cursor table. The Defs table holds one row per cursor, in cursor-number order
 * starting at FirstToolCursor: its hot spot, whether to antialias, and its draw function. The draw
 * functions are built from a few path helpers and share one look, black lines over a white halo or
 * black fills inside a white border. ToolCursorImage and ToolCursorHotSpot read a row,
 * LoadToolCursors feeds every row to RegisterScreenCursor, and the file-level Loaded flag makes a
 * second load do nothing.
 */
#include "app/ui/Cursors.h"

#include "raster/ui/FoncUtils.h"

#include <QPainter>
#include <QPainterPath>

#include <iterator>

namespace {

// Every line is drawn black over a white halo, so that the cursor shows on
// dark and light images alike.
void Stroke(QPainter& P, const QPainterPath& Path) {
  P.setBrush(Qt::NoBrush);
  // The 3-pixel white pen goes down first and the 1-pixel black pen over its centre, leaving one
  // pixel of white on each side; the other order would cover the black line.
  P.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  P.drawPath(Path);
  P.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  P.drawPath(Path);
}

// A filled shape: black inside a white border.
void Fill(QPainter& P, const QPainterPath& Path) {
  // The 2-pixel pen is centred on the outline, so one pixel of white lies over the edge of the
  // black fill and one pixel lies outside it.
  P.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  P.setBrush(Qt::black);
  P.drawPath(Path);
}

QPainterPath Line(QPointF A, QPointF B) {
  QPainterPath Path(A);
  Path.lineTo(B);
  return Path;
}

// Closed false leaves an open polyline, which FourArrows uses so that each arrow head strokes as a
// chevron rather than a triangle.
QPainterPath Polygon(std::initializer_list<QPointF> Points, bool Closed) {
  QPainterPath Path;
  Path.addPolygon(QPolygonF(Points));
  if (Closed) Path.closeSubpath();
  return Path;
}

// The painting tools aim with a small cross whose centre is the hot spot;
// their picture stands below and to the right of it.
constexpr QPoint AimSpot{8, 8};

void Aim(QPainter& P) {
  QPainterPath Path;
  // The half-pixel offset puts the lines on pixel centres so that a 1-pixel pen covers exactly one
  // column or row. With AimSpot (8, 8), X is 8.5 and the left arm runs from 1.5 to 6.5, leaving a
  // gap of three pixels around the aimed pixel.
  const double X = AimSpot.x() + 0.5, Y = AimSpot.y() + 0.5;
  Path.addPath(Line({X - 7, Y}, {X - 2, Y}));
  Path.addPath(Line({X + 2, Y}, {X + 7, Y}));
  Path.addPath(Line({X, Y - 7}, {X, Y - 2}));
  Path.addPath(Line({X, Y + 2}, {X, Y + 7}));
  Stroke(P, Path);
}

// The pointer of the move cursors, hot spot at (1, 1).
void Pointer(QPainter& P) { Fill(P, Polygon({{1, 1}, {1, 18}, {5, 14}, {8, 21}, {10, 20}, {7, 13}, {13, 13}}, true)); }

// Four arrow heads around Centre, Reach pixels out.
QPainterPath FourArrows(QPointF C, double Reach) {
  QPainterPath Path;
  Path.addPath(Line({C.x() - Reach, C.y()}, {C.x() + Reach, C.y()}));
  Path.addPath(Line({C.x(), C.y() - Reach}, {C.x(), C.y() + Reach}));
  // H is the arrow head's half-width. With C (15.5, 15.5) and Reach 12, the left head runs through
  // (6.5, 12.5), (3.5, 15.5) and (6.5, 18.5).
  const double H = 3;
  Path.addPath(
      Polygon({{C.x() - Reach + H, C.y() - H}, {C.x() - Reach, C.y()}, {C.x() - Reach + H, C.y() + H}}, false));
  Path.addPath(
      Polygon({{C.x() + Reach - H, C.y() - H}, {C.x() + Reach, C.y()}, {C.x() + Reach - H, C.y() + H}}, false));
  Path.addPath(
      Polygon({{C.x() - H, C.y() - Reach + H}, {C.x(), C.y() - Reach}, {C.x() + H, C.y() - Reach + H}}, false));
  Path.addPath(
      Polygon({{C.x() - H, C.y() + Reach - H}, {C.x(), C.y() + Reach}, {C.x() + H, C.y() + Reach - H}}, false));
  return Path;
}

// ---- One function per cursor; each draws in a 32 x 32 box. ----

void Pipette(QPainter& P) {
  Stroke(P, Line({2.5, 29.5}, {19.5, 12.5}));
  Stroke(P, Line({15.5, 10.5}, {21.5, 16.5}));
  QPainterPath Bulb;
  Bulb.addEllipse(QPointF(23, 8), 4, 4);
  Fill(P, Bulb);
}

void Lasso(QPainter& P) {
  QPainterPath Loop;
  Loop.addEllipse(QRectF(8.5, 3.5, 20, 13));
  Stroke(P, Loop);
  QPainterPath Tail({12.5, 15.5});
  Tail.cubicTo({9.5, 22.5}, {2.5, 20.5}, {3.5, 28.5});
  Stroke(P, Tail);
}

void Ligne(QPainter& P) {
  Aim(P);
  Stroke(P, Line({17.5, 29.5}, {29.5, 17.5}));
}

void Sceau(QPainter& P) {
  Aim(P);
  Fill(P, Polygon({{16, 19}, {24, 14}, {30, 23}, {22, 29}}, true));
  Stroke(P, Line({18.5, 17.5}, {21.5, 13.5}));
}

void Eau(QPainter& P) {
  Aim(P);
  QPainterPath Drop({23, 14});
  Drop.cubicTo({27, 21}, {29, 24}, {26, 28});
  Drop.cubicTo({24, 30}, {21, 30}, {19, 28});
  Drop.cubicTo({17, 24}, {19, 21}, {23, 14});
  Fill(P, Drop);
}

void Aero(QPainter& P) {
  Aim(P);
  QPainterPath Can;
  Can.addRect(QRectF(21, 19, 7, 11));
  Fill(P, Can);
  QPainterPath Spray;
  for (const QPointF D : {QPointF(16.5, 15.5), QPointF(18.5, 17.5), QPointF(15.5, 18.5), QPointF(19.5, 14.5)})
    Spray.addRect(QRectF(D, QSizeF(1, 1)));
  Stroke(P, Spray);
}

void Tampon(QPainter& P) {
  Aim(P);
  QPainterPath Stamp;
  Stamp.addRect(QRectF(21, 15, 4, 7));
  Stamp.addRect(QRectF(17, 22, 12, 4));
  Fill(P, Stamp);
  Stroke(P, Line({16.5, 28.5}, {29.5, 28.5}));
}

void Polygone(QPainter& P) {
  Aim(P);
  Stroke(P, Polygon({{17.5, 19.5}, {25.5, 15.5}, {29.5, 24.5}, {22.5, 29.5}, {16.5, 26.5}}, true));
}

void Mov1(QPainter& P) { Stroke(P, FourArrows({15.5, 15.5}, 12)); }

void Mov2(QPainter& P) {
  Pointer(P);
  Stroke(P, FourArrows({22.5, 22.5}, 7));
}

void Mov3(QPainter& P) {
  Pointer(P);
  QPainterPath Box;
  Box.addRect(QRectF(17.5, 17.5, 11, 11));
  Stroke(P, Box);
}

void Magic(QPainter& P) {
  Aim(P);
  Stroke(P, Line({17.5, 29.5}, {25.5, 21.5}));
  QPainterPath Star;
  Star.addPath(Line({27.5, 14.5}, {27.5, 20.5}));
  Star.addPath(Line({24.5, 17.5}, {30.5, 17.5}));
  Stroke(P, Star);
}

void Doigt(QPainter& P) {
  Aim(P);
  QPainterPath Finger;
  Finger.addRoundedRect(QRectF(17, 15, 6, 14), 3, 3);
  Finger.addRoundedRect(QRectF(23, 20, 6, 9), 2, 2);
  Fill(P, Finger);
}

void Retouch(QPainter& P) {
  Aim(P);
  QPainterPath Ring;
  Ring.addEllipse(QRectF(16.5, 16.5, 13, 13));
  Ring.addPath(Line({23.5, 19.5}, {23.5, 26.5}));
  Ring.addPath(Line({19.5, 23.5}, {26.5, 23.5}));
  Stroke(P, Ring);
}

void Brush(QPainter& P) {
  Aim(P);
  Stroke(P, Line({21.5, 23.5}, {29.5, 15.5}));
  QPainterPath Tip;
  Tip.addEllipse(QRectF(15, 22, 8, 8));
  Fill(P, Tip);
}

void Cross2(QPainter& P) {
  QPainterPath Cross;
  Cross.addPath(Line({0.5, 15.5}, {12.5, 15.5}));
  Cross.addPath(Line({18.5, 15.5}, {30.5, 15.5}));
  Cross.addPath(Line({15.5, 0.5}, {15.5, 12.5}));
  Cross.addPath(Line({15.5, 18.5}, {15.5, 30.5}));
  Stroke(P, Cross);
}

void Hand(QPainter& P) {
  QPainterPath Hand;
  Hand.addRoundedRect(QRectF(8, 14, 16, 14), 4, 4);
  // The four fingers sit at x 8, 12, 16 and 20. The outer two (F 0 and 3) start at y 8, three
  // pixels lower than the middle two at y 5.
  for (int F = 0; F < 4; ++F) Hand.addRoundedRect(QRectF(8 + 4 * F, 5 + (F == 0 || F == 3 ? 3 : 0), 4, 12), 2, 2);
  Hand.addRoundedRect(QRectF(22, 16, 7, 4), 2, 2);
  // Winding fill plus simplified() merges the overlapping rounded rectangles into one outline, so
  // the pen draws only the hand's outer border and no seams inside it.
  Hand.setFillRule(Qt::WindingFill);
  P.setPen(QPen(Qt::black, 1));
  P.setBrush(Qt::white);
  P.drawPath(Hand.simplified());
}

// The cursor hides itself over the image.
void Vide(QPainter&) {}

// The pointer with a minus sign, and a plus sign when Plus is set.
void PointerSign(QPainter& P, bool Plus) {
  Pointer(P);
  QPainterPath Sign;
  Sign.addPath(Line({18.5, 24.5}, {28.5, 24.5}));
  if (Plus) Sign.addPath(Line({23.5, 19.5}, {23.5, 29.5}));
  Stroke(P, Sign);
}

void MoveAdd(QPainter& P) { PointerSign(P, true); }
void MoveDel(QPainter& P) { PointerSign(P, false); }

// Each cursor by number (crPipette first): its hot spot, whether it is
// drawn smooth (curves) or crisp (straight lines), and its picture.
struct TToolCursorDef {
  // The hot spot is in image pixels of the 32 x 32 box.
  QPoint HotSpot;
  // This sets the painter's antialiasing for the whole cursor.
  bool Smooth;
  void (*Draw)(QPainter&);
};

constexpr QPoint Centre{15, 15};
constexpr QPoint PointerTip{1, 1};

// The row order must follow the cursor numbers, because Def indexes by Number - FirstToolCursor; a
// row inserted out of place gives every later cursor the wrong picture.
constexpr TToolCursorDef Defs[] = {
    {{2, 29}, false, Pipette},
    {{3, 28}, true, Lasso},
    {AimSpot, false, Ligne},
    {AimSpot, false, Sceau},
    {AimSpot, true, Eau},
    {AimSpot, false, Aero},
    {AimSpot, false, Tampon},
    {AimSpot, false, Polygone},
    {Centre, false, Mov1},
    {PointerTip, false, Mov2},
    {PointerTip, false, Mov3},
    {AimSpot, false, Magic},
    {AimSpot, false, Doigt},
    {AimSpot, false, Retouch},
    {AimSpot, false, Brush},
    {Centre, false, Cross2},
    {Centre, true, Hand},
    {{0, 0}, false, Vide},
    {PointerTip, false, MoveAdd},
    {PointerTip, false, MoveDel},
};
// This stops the build when the table and the numbered range differ in length.
static_assert(std::size(Defs) == LastToolCursor - FirstToolCursor + 1);

bool IsToolCursor(int Number) { return Number >= FirstToolCursor && Number <= LastToolCursor; }

// The caller must first check IsToolCursor; any other number would read outside Defs.
const TToolCursorDef& Def(int Number) { return Defs[Number - FirstToolCursor]; }

// LoadToolCursors sets this flag and ToolCursorsLoaded reports it.
bool Loaded = false;

} // namespace

QPoint ToolCursorHotSpot(int Number) { return IsToolCursor(Number) ? Def(Number).HotSpot : QPoint(); }

QImage ToolCursorImage(int Number) {
  if (!IsToolCursor(Number)) return {};
  QImage Image(ToolCursorSize, ToolCursorSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage's pixels are uninitialised, so the background is cleared before drawing.
  Image.fill(Qt::transparent);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing, Def(Number).Smooth);
  Def(Number).Draw(P);
  return Image;
}

void LoadToolCursors() {
  if (Loaded) return;
  // The flag is set before the loop, so a call reached again during registration returns at once.
  Loaded = true;
  for (int N = FirstToolCursor; N <= LastToolCursor; ++N) {
    const QPoint Spot = ToolCursorHotSpot(N);
    RegisterScreenCursor(N, QCursor(QPixmap::fromImage(ToolCursorImage(N)), Spot.x(), Spot.y()));
  }
}

bool ToolCursorsLoaded() { return Loaded; }
