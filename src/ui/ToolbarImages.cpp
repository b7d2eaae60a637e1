/*
 * Paints the toolbar and panel pictures by hand with QPainter and derives their greyed forms. Each
 * picture is a painter in GlyphPainters, indexed by TGlyph and drawn in a 24 by 24 unit box.
 * GlyphImage scales that box to the requested size on a transparent image. Small helpers draw the
 * parts several pictures share, and pictures that differ by a detail pass a flag to one helper.
 * DisabledImage turns an image into lightened, tinted grey, and ToolbarIcon hands a painted
 * picture to PanelIcon.
 */
#include "ui/ToolbarImages.h"

#include "ui/DlgColors.h"
#include "ui/GlyphUtils.h"
#include "ui/PanelIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const QColor Ink(40, 40, 48);
const QColor Blue(40, 110, 210);
const QColor Orange(255, 153, 0);
const QColor Green(40, 160, 70);
const QColor Red(210, 50, 40);
const QColor Paper(250, 250, 250);

// A sheet of paper with its top-right corner cut 5 units each way, outlined in Ink and filled with
// Paper.
void Sheet(QPainter& P, QRectF R) {
  QPainterPath Path;
  Path.moveTo(R.left(), R.top());
  Path.lineTo(R.right() - 5, R.top());
  Path.lineTo(R.right(), R.top() + 5);
  Path.lineTo(R.right(), R.bottom());
  Path.lineTo(R.left(), R.bottom());
  Path.closeSubpath();
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(Paper);
  P.drawPath(Path);
}

// A curved stroke ending in an elbow-shaped head near the top. Left ends it at the left; otherwise
// every x is mirrored about 12 (19 becomes 5, 6 becomes 18, 11 becomes 13).
void Arrow(QPainter& P, bool Left, QColor Color) {
  P.setPen(QPen(Color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  P.setBrush(Qt::NoBrush);
  QPainterPath Path;
  if (Left) {
    Path.moveTo(19, 18);
    Path.cubicTo(19, 8, 11, 7, 6, 10);
    P.drawPath(Path);
    P.drawPolyline(QPolygonF({QPointF(6, 5), QPointF(6, 10), QPointF(11, 11)}));
  } else {
    Path.moveTo(5, 18);
    Path.cubicTo(5, 8, 13, 7, 18, 10);
    P.drawPath(Path);
    P.drawPolyline(QPolygonF({QPointF(18, 5), QPointF(18, 10), QPointF(13, 11)}));
  }
}

void Sign(QPainter& P, bool Plus) {
  P.setPen(QPen(Ink, 2.2));
  // The minus bar sits low on the right, clear of the pictures drawn at the top left; Plus adds
  // the upright through its middle at x = 18.
  P.drawLine(QPointF(14, 19), QPointF(22, 19));
  if (Plus) P.drawLine(QPointF(18, 15), QPointF(18, 23));
}

void Sun(QPainter& P) {
  P.setPen(QPen(Orange, 1.6));
  P.setBrush(Orange);
  P.drawEllipse(QPointF(9, 9), 4, 4);
  // Eight rays, one every 45 degrees, each from 6 to 8 units out from the centre (9, 9). Save and
  // restore undo each turn, so the rotations do not add up.
  for (int I = 0; I < 8; ++I) {
    P.save();
    P.translate(9, 9);
    P.rotate(45.0 * I);
    P.drawLine(QPointF(6, 0), QPointF(8, 0));
    P.restore();
  }
}

void Letters(QPainter& P, const QString& Text, QColor Color, int PixelSize) {
  // The font and pen are left set on the painter; a caller that draws more afterwards sets its own
  // or saves around the call, as Gamma does.
  QFont Font(QStringLiteral("DejaVu Sans"));
  Font.setPixelSize(PixelSize);
  Font.setBold(true);
  P.setFont(Font);
  P.setPen(Color);
  // Centred in the whole 24-unit box.
  P.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, Text);
}

void Magnifier(QPainter& P, const QString& Inside) {
  P.setPen(QPen(Ink, 2));
  P.setBrush(QColor(220, 235, 250));
  P.drawEllipse(QPointF(10, 10), 7, 7);
  P.setPen(QPen(Ink, 3.2, Qt::SolidLine, Qt::RoundCap));
  P.drawLine(QPointF(15, 15), QPointF(21, 21));
  QFont Font(QStringLiteral("DejaVu Sans"));
  // Several characters, as in "1:1", get a 6-pixel font to fit inside the lens; a single one gets
  // 10.
  Font.setPixelSize(Inside.size() > 1 ? 6 : 10);
  Font.setBold(true);
  P.setFont(Font);
  P.setPen(Ink);
  // The text box is the lens circle's bounding square: centre (10, 10), radius 7.
  P.drawText(QRectF(3, 3, 14, 14), Qt::AlignCenter, Inside);
}

void Picture(QPainter& P, QRectF R, QColor Sky) {
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(Sky);
  P.drawRect(R);
  P.setBrush(Green);
  P.setPen(Qt::NoPen);
  // A green hill rising from the bottom left to a peak just left of the centre and falling to the
  // bottom right, over the sky colour.
  P.drawPolygon(QPolygonF({QPointF(R.left() + 1, R.bottom()), QPointF(R.center().x() - 2, R.center().y()),
                           QPointF(R.right(), R.bottom())}));
}

// The pictures that differ by a detail share one painter.

void Disk(QPainter& P, bool As) {
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(Blue);
  // The disk body, then the shutter at the top and the label at the bottom; SaveAs adds an orange
  // ellipsis over them.
  P.drawRect(QRectF(4, 4, 16, 16));
  P.setBrush(Paper);
  P.drawRect(QRectF(7, 4, 10, 6));
  P.drawRect(QRectF(7, 13, 10, 7));
  if (As) Letters(P, QStringLiteral("..."), Orange, 10);
}

void Clipboard(QPainter& P, bool Image) {
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(QColor(200, 150, 90));
  P.drawRect(QRectF(4, 4, 14, 17));
  // The board first, then a sheet or a picture overlapping its lower right.
  if (Image)
    Picture(P, QRectF(9, 9, 12, 12), QColor(150, 200, 250));
  else
    Sheet(P, QRectF(9, 9, 12, 12));
}

void Contrast(QPainter& P, bool Plus) {
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(Paper);
  P.drawEllipse(QPointF(9, 9), 6, 6);
  P.setBrush(Ink);
  // Angles are in sixteenths of a degree: a 180-degree pie starting at 90 fills the left half of
  // the disc dark.
  P.drawPie(QRectF(3, 3, 12, 12), 90 * 16, 180 * 16);
  Sign(P, Plus);
}

void Gamma(QPainter& P, bool Plus) {
  P.save();
  // Saved and restored so that the font Letters sets does not stay on the painter.
  Letters(P, QStringLiteral("γ"), Ink, 14);
  P.restore();
  Sign(P, Plus);
}

void ColourWheel(QPainter& P, bool Plus) {
  QConicalGradient Wheel(9, 9, 0);
  // Seven stops over six 60-degree hue steps; the last, at position 1, is hue 0 again, so red
  // meets red where the gradient wraps round.
  for (int I = 0; I <= 6; ++I) Wheel.setColorAt(I / 6.0, QColor::fromHsv((I * 60) % 360, 255, 255));
  P.setPen(QPen(Ink, 1));
  P.setBrush(Wheel);
  P.drawEllipse(QPointF(9, 9), 6.5, 6.5);
  Sign(P, Plus);
}

void AutoLetter(QPainter& P, bool Levels) {
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(Levels ? QColor(230, 230, 230) : QColor(60, 60, 60));
  P.drawRect(QRectF(3, 3, 18, 18));
  Letters(P, QStringLiteral("A"), Levels ? Blue : Orange, 14);
}

void SoftSpot(QPainter& P, double Radius) {
  // Blue at the centre, fading to fully transparent at Radius. Past that the gradient keeps its
  // transparent end, so a radius below the disc's 10 gives a smaller spot (Soften 8, Blur 10).
  QRadialGradient Soft(12, 12, Radius);
  Soft.setColorAt(0, Blue);
  Soft.setColorAt(1, QColor(40, 110, 210, 0));
  P.setPen(Qt::NoPen);
  P.setBrush(Soft);
  P.drawEllipse(QPointF(12, 12), 10, 10);
}

void Peak(QPainter& P, QColor Fill) {
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(Fill);
  // A triangle with its apex at the top centre; only the fill tells Sharpen from Reinforce.
  P.drawPolygon(QPolygonF({QPointF(12, 2), QPointF(21, 21), QPointF(3, 21)}));
}

void Mirror(QPainter& P, bool Vertical) {
  P.save();
  if (Vertical) {
    // A turn about the box centre (12, 12): move the centre to the origin, rotate, move back. The
    // restore at the end removes it.
    P.translate(12, 12);
    P.rotate(90);
    P.translate(-12, -12);
  }
  P.setPen(QPen(Ink, 1.2));
  P.setBrush(Blue);
  // Two triangles facing each other across x = 12, one filled blue and one blank.
  P.drawPolygon(QPolygonF({QPointF(10, 4), QPointF(10, 20), QPointF(2, 20)}));
  P.setBrush(Paper);
  P.drawPolygon(QPolygonF({QPointF(14, 4), QPointF(14, 20), QPointF(22, 20)}));
  P.restore();
}

void QuarterTurn(QPainter& P, bool Clockwise) {
  Picture(P, QRectF(7, 9, 12, 12), QColor(150, 200, 250));
  P.setPen(QPen(Red, 1.8));
  P.setBrush(Qt::NoBrush);
  // A quarter arc over the top, with angles in sixteenths of a degree counted anticlockwise from
  // three o'clock. Clockwise covers 90 to 180 degrees (top left); otherwise it covers 0 to 90 (top
  // right).
  P.drawArc(QRectF(2, 2, 14, 14), Clockwise ? 90 * 16 : 0, 90 * 16);
}

// A segment between two vertices, the middle one marked by the mode.
void PathVertex(QPainter& P, TGlyph G) {
  P.setPen(QPen(Ink, 1.4));
  P.drawLine(QPointF(3, 19), QPointF(12, 9));
  P.drawLine(QPointF(12, 9), QPointF(21, 15));
  P.setBrush(Paper);
  P.drawRect(QRectF(1.5, 17.5, 3, 3));
  P.drawRect(QRectF(19.5, 13.5, 3, 3));
  P.setBrush(G == TGlyph::PathMove ? Blue : Paper);
  P.drawRect(QRectF(10, 7, 4, 4));
  if (G == TGlyph::PathMove) {
    P.setPen(QPen(Blue, 1.4));
    // Two short blue strokes, above and to the right of the middle vertex.
    P.drawLine(QPointF(12, 2), QPointF(12, 5));
    P.drawLine(QPointF(15, 4), QPointF(18, 4));
  } else {
    // A plus or a minus under the right-hand vertex.
    P.setPen(QPen(G == TGlyph::PathAdd ? Green : Orange, 2));
    P.drawLine(QPointF(14, 21), QPointF(21, 21));
    // PathAdd adds the upright to make a plus; PathDelete keeps the bare minus.
    if (G == TGlyph::PathAdd) P.drawLine(QPointF(17.5, 17.5), QPointF(17.5, 24));
  }
}

// Four lines of alternating lengths, placed as the alignment puts them.
void AlignedLines(QPainter& P, TGlyph G) {
  P.setPen(QPen(Ink, 2));
  for (int I = 0; I < 4; ++I) {
    // Odd-numbered lines are 11 long and even-numbered ones 18, on rows at y 5, 9.5, 14 and 18.5.
    const double Length = I % 2 ? 11 : 18;
    // Left alignment starts each line at 3, right ends it at 21, and anything else centres it on
    // 12. An 11-unit line thus starts at 3, 10 or 6.5.
    const double Left = G == TGlyph::AlignLeft ? 3 : G == TGlyph::AlignRight ? 21 - Length : 12 - Length / 2;
    P.drawLine(QPointF(Left, 5 + 4.5 * I), QPointF(Left + Length, 5 + 4.5 * I));
  }
}

using TGlyphPainter = void (*)(QPainter&);

// By TGlyph: the painter of each picture, in a 24 x 24 box.
constexpr TGlyphPainter GlyphPainters[] = {
    // New
    [](QPainter& P) { Sheet(P, QRectF(5, 3, 14, 18)); },
    // Open
    [](QPainter& P) {
      // An open folder: the back, then a lighter front flap slanting over it.
      P.setPen(QPen(Ink, 1.2));
      P.setBrush(QColor(240, 200, 90));
      P.drawRect(QRectF(3, 7, 18, 13));
      P.setBrush(QColor(250, 220, 120));
      P.drawPolygon(QPolygonF({QPointF(3, 20), QPointF(7, 11), QPointF(23, 11), QPointF(21, 20)}));
    },
    [](QPainter& P) { Disk(P, false); }, // Save
    [](QPainter& P) { Disk(P, true); },  // SaveAs
    // Print
    [](QPainter& P) {
      // Paper sticking out of the top, then the printer body, then an output sheet drawn last so
      // it lies over the body.
      Sheet(P, QRectF(7, 3, 10, 8));
      P.setBrush(QColor(160, 160, 170));
      P.drawRect(QRectF(3, 10, 18, 8));
      P.setBrush(Paper);
      P.drawRect(QRectF(7, 15, 10, 6));
    },
    // Scan
    [](QPainter& P) {
      P.setPen(QPen(Ink, 1.2));
      P.setBrush(QColor(190, 190, 200));
      // A scanner body with a blue scan line across it.
      P.drawRect(QRectF(3, 9, 18, 9));
      P.setPen(QPen(Blue, 2));
      P.drawLine(QPointF(5, 13), QPointF(19, 13));
    },
    [](QPainter& P) { Arrow(P, true, Blue); },  // Undo
    [](QPainter& P) { Arrow(P, false, Blue); }, // Redo
    // Copy
    [](QPainter& P) {
      // Two sheets; the second is drawn later, so it covers part of the first.
      Sheet(P, QRectF(3, 3, 11, 14));
      Sheet(P, QRectF(10, 7, 11, 14));
    },
    [](QPainter& P) { Clipboard(P, false); }, // PasteSel
    [](QPainter& P) { Clipboard(P, true); },  // PasteImg
    // ModeRGB
    [](QPainter& P) {
      P.setPen(Qt::NoPen);
      // Three discs at alpha 200, so their overlaps show mixed colours.
      P.setBrush(QColor(255, 0, 0, 200));
      P.drawEllipse(QPointF(9, 9), 6, 6);
      P.setBrush(QColor(0, 200, 0, 200));
      P.drawEllipse(QPointF(15, 9), 6, 6);
      P.setBrush(QColor(0, 0, 255, 200));
      P.drawEllipse(QPointF(12, 15), 6, 6);
    },
    // ModeIndex
    [](QPainter& P) {
      for (int I = 0; I < 9; ++I) {
        P.setPen(QPen(Ink, 0.8));
        P.setBrush(QColor::fromHsv(I * 40, 200, 230));
        // A 3 by 3 grid of 6-unit cells: I % 3 gives the column and I / 3 the row, and the hue
        // steps by 40 degrees per cell.
        P.drawRect(QRectF(3 + (I % 3) * 6, 3 + (I / 3) * 6, 6, 6));
      }
    },
    // Transparent
    [](QPainter& P) {
      for (int I = 0; I < 16; ++I) {
        P.setPen(Qt::NoPen);
        // Adding the row number I / 4 flips the parity on each row, so the 4 by 4 cells alternate
        // like a checkerboard. The outline is drawn afterwards, over the cells.
        P.setBrush((I + I / 4) % 2 ? QColor(200, 200, 200) : Paper);
        P.drawRect(QRectF(4 + (I % 4) * 4, 4 + (I / 4) * 4, 4, 4));
      }
      P.setPen(QPen(Ink, 1.2));
      P.setBrush(Qt::NoBrush);
      P.drawRect(QRectF(4, 4, 16, 16));
    },
    // Resize
    [](QPainter& P) {
      Picture(P, QRectF(3, 8, 12, 12), QColor(150, 200, 250));
      P.setPen(QPen(Red, 1.8));
      // A red arrow from the picture toward the top-right corner, with its head drawn as a
      // polyline.
      P.drawLine(QPointF(12, 12), QPointF(21, 3));
      P.drawPolyline(QPolygonF({QPointF(15, 3), QPointF(21, 3), QPointF(21, 9)}));
    },
    // CanvasSize
    [](QPainter& P) {
      P.setPen(QPen(Ink, 1, Qt::DashLine));
      P.setBrush(Qt::NoBrush);
      // A dashed canvas frame around a smaller picture.
      P.drawRect(QRectF(2, 2, 20, 20));
      Picture(P, QRectF(6, 6, 12, 12), QColor(150, 200, 250));
    },
    // Selection
    [](QPainter& P) {
      P.setPen(QPen(Ink, 1.4, Qt::DashLine));
      P.setBrush(Qt::NoBrush);
      P.drawRect(QRectF(4, 5, 16, 14));
    },
    [](QPainter& P) { Letters(P, QStringLiteral("T"), Ink, 18); }, // Text
    // Path
    [](QPainter& P) {
      P.setPen(QPen(Blue, 1.8));
      P.setBrush(Qt::NoBrush);
      QPainterPath Path;
      Path.moveTo(3, 19);
      Path.cubicTo(6, 3, 16, 22, 21, 5);
      P.drawPath(Path);
      P.setBrush(Paper);
      P.setPen(QPen(Ink, 1));
      // The curve's two end vertices are marked as small squares, drawn after the curve so they
      // lie over it.
      P.drawRect(QRectF(1.5, 17.5, 3, 3));
      P.drawRect(QRectF(19.5, 3.5, 3, 3));
    },
    // Explore
    [](QPainter& P) {
      // Four small pictures in a 2 by 2 grid, each with its own sky colour.
      Picture(P, QRectF(2, 2, 9, 9), QColor(150, 200, 250));
      Picture(P, QRectF(13, 2, 9, 9), QColor(250, 200, 150));
      Picture(P, QRectF(2, 13, 9, 9), QColor(200, 250, 150));
      Picture(P, QRectF(13, 13, 9, 9), QColor(220, 180, 250));
    },
    // Batch
    [](QPainter& P) {
      // Three sheets, each shifted 3 units down and to the right over the one before.
      Sheet(P, QRectF(3, 2, 11, 14));
      Sheet(P, QRectF(6, 5, 11, 14));
      Sheet(P, QRectF(9, 8, 11, 14));
    },
    // Params
    [](QPainter& P) {
      P.setPen(QPen(Ink, 1.2));
      P.setBrush(QColor(170, 170, 180));
      // Eight teeth, one every 45 degrees about (12, 12), each a 4 by 5 block reaching from 10 to
      // 5 units from the centre before the turn. The body disc and the paper hole are drawn over
      // their inner ends.
      for (int I = 0; I < 8; ++I) {
        P.save();
        P.translate(12, 12);
        P.rotate(45.0 * I);
        P.drawRect(QRectF(-2, -10, 4, 5));
        P.restore();
      }
      P.drawEllipse(QPointF(12, 12), 6.5, 6.5);
      P.setBrush(Paper);
      P.drawEllipse(QPointF(12, 12), 2.5, 2.5);
    },
    // LumMinus, LumPlus
    [](QPainter& P) {
      Sun(P);
      Sign(P, false);
    },
    [](QPainter& P) {
      Sun(P);
      Sign(P, true);
    },
    [](QPainter& P) { Contrast(P, false); },    // CtrMinus
    [](QPainter& P) { Contrast(P, true); },     // CtrPlus
    [](QPainter& P) { Gamma(P, false); },       // GamMinus
    [](QPainter& P) { Gamma(P, true); },        // GamPlus
    [](QPainter& P) { ColourWheel(P, false); }, // ColMinus
    [](QPainter& P) { ColourWheel(P, true); },  // ColPlus
    // Histogram
    [](QPainter& P) {
      P.setPen(Qt::NoPen);
      P.setBrush(Ink);
      for (int I = 0; I < 9; ++I) {
        // Bar heights follow a sine, from 3 when it is -1 to 17 when it is 1; the bars are 2 units
        // wide, side by side, standing on y = 21.
        const double H = 3 + 14 * (0.5 + 0.5 * std::sin(I * 0.8));
        P.drawRect(QRectF(3 + I * 2, 21 - H, 2, H));
      }
    },
    // Adjust
    [](QPainter& P) {
      P.setPen(QPen(Ink, 1.5));
      // Three slider tracks at y 6, 12 and 18, each with an orange knob at a different place.
      for (int I = 0; I < 3; ++I) P.drawLine(QPointF(4, 6 + I * 6), QPointF(20, 6 + I * 6));
      P.setBrush(Orange);
      P.drawRect(QRectF(12, 4, 4, 4));
      P.drawRect(QRectF(6, 10, 4, 4));
      P.drawRect(QRectF(15, 16, 4, 4));
    },
    // WhiteBalance
    [](QPainter& P) {
      P.setPen(QPen(Ink, 1.2));
      P.setBrush(Paper);
      P.drawRect(QRectF(3, 3, 18, 18));
      Letters(P, QStringLiteral("W"), Blue, 12);
    },
    [](QPainter& P) { AutoLetter(P, true); },  // AutoLevels
    [](QPainter& P) { AutoLetter(P, false); }, // AutoContrast
    // Grey
    [](QPainter& P) {
      // Black to white from left to right across the box.
      QLinearGradient Ramp(3, 0, 21, 0);
      Ramp.setColorAt(0, Qt::black);
      Ramp.setColorAt(1, Qt::white);
      P.setPen(QPen(Ink, 1));
      P.setBrush(Ramp);
      P.drawRect(QRectF(3, 5, 18, 14));
    },
    [](QPainter& P) { Picture(P, QRectF(3, 4, 18, 16), QColor(200, 160, 110)); }, // Sepia
    // OldPhoto
    [](QPainter& P) {
      Picture(P, QRectF(3, 4, 18, 16), QColor(170, 150, 120));
      P.setPen(QPen(Paper, 1));
      // A pale scratch across a brownish picture.
      P.drawLine(QPointF(8, 4), QPointF(10, 20));
    },
    // Dust
    [](QPainter& P) {
      P.setPen(Qt::NoPen);
      P.setBrush(Ink);
      // Five specks, crossed out by a red stroke.
      for (const QPointF& D : {QPointF(6, 6), QPointF(15, 5), QPointF(10, 12), QPointF(18, 15), QPointF(5, 18)})
        P.drawEllipse(D, 1.4, 1.4);
      P.setPen(QPen(Red, 2));
      P.drawLine(QPointF(4, 20), QPointF(20, 4));
    },
    [](QPainter& P) { SoftSpot(P, 8); },  // Soften
    [](QPainter& P) { SoftSpot(P, 10); }, // Blur
    // Relief
    [](QPainter& P) {
      P.setPen(Qt::NoPen);
      P.setBrush(Paper);
      // A light face and a darker face meeting along the ridge that runs to (14, 13).
      P.drawPolygon(QPolygonF({QPointF(3, 20), QPointF(10, 6), QPointF(14, 13), QPointF(3, 20)}));
      P.setBrush(QColor(120, 120, 130));
      P.drawPolygon(QPolygonF({QPointF(3, 20), QPointF(14, 13), QPointF(16, 9), QPointF(21, 20)}));
    },
    [](QPainter& P) { Peak(P, Blue); },   // Sharpen
    [](QPainter& P) { Peak(P, Orange); }, // Reinforce
    // Variation
    [](QPainter& P) {
      for (int I = 0; I < 4; ++I) {
        P.setPen(QPen(Ink, 1));
        // A 2 by 2 grid of 9-unit cells with hues 90 degrees apart.
        P.setBrush(QColor::fromHsv(I * 90, 160, 230));
        P.drawRect(QRectF(3 + (I % 2) * 9, 3 + (I / 2) * 9, 9, 9));
      }
    },
    // Gradient
    [](QPainter& P) {
      QLinearGradient Ramp(3, 3, 21, 21);
      Ramp.setColorAt(0, Blue);
      Ramp.setColorAt(1, Orange);
      P.setPen(QPen(Ink, 1));
      P.setBrush(Ramp);
      P.drawRect(QRectF(3, 3, 18, 18));
    },
    // LumaMask
    [](QPainter& P) {
      // Paper at the centre, fading to Ink at radius 9.
      QRadialGradient Mask(12, 12, 9);
      Mask.setColorAt(0, Paper);
      Mask.setColorAt(1, Ink);
      P.setPen(QPen(Ink, 1));
      P.setBrush(Mask);
      P.drawRect(QRectF(3, 3, 18, 18));
    },
    [](QPainter& P) { Mirror(P, true); },                     // FlipVert
    [](QPainter& P) { Mirror(P, false); },                    // FlipHorz
    [](QPainter& P) { QuarterTurn(P, false); },               // Rotate90a
    [](QPainter& P) { QuarterTurn(P, true); },                // Rotate90h
    [](QPainter& P) { Magnifier(P, QStringLiteral("+")); },   // ZoomIn
    [](QPainter& P) { Magnifier(P, QStringLiteral("-")); },   // ZoomOut
    [](QPainter& P) { Magnifier(P, QStringLiteral("1:1")); }, // Zoom100
    [](QPainter& P) { Magnifier(P, QStringLiteral("A")); },   // ZoomAuto
    // FullScreen
    [](QPainter& P) {
      P.setPen(QPen(Ink, 1.2));
      P.setBrush(QColor(60, 60, 70));
      P.drawRect(QRectF(2, 4, 20, 14));
      P.setPen(QPen(Paper, 1.6));
      // Two corner marks on the dark screen pointing outward, and a stand below it.
      P.drawPolyline(QPolygonF({QPointF(5, 10), QPointF(5, 7), QPointF(8, 7)}));
      P.drawPolyline(QPolygonF({QPointF(19, 12), QPointF(19, 15), QPointF(16, 15)}));
      P.setPen(QPen(Ink, 2));
      P.drawLine(QPointF(9, 21), QPointF(15, 21));
    },
    [](QPainter& P) { PathVertex(P, TGlyph::PathMove); },   // PathMove
    [](QPainter& P) { PathVertex(P, TGlyph::PathAdd); },    // PathAdd
    [](QPainter& P) { PathVertex(P, TGlyph::PathDelete); }, // PathDelete
    // PathBezier
    [](QPainter& P) {
      P.setPen(QPen(Ink, 1.6));
      QPainterPath Curve;
      Curve.moveTo(3, 19);
      Curve.cubicTo(6, 2, 18, 22, 21, 5);
      P.drawPath(Curve);
    },
    // PathLine
    [](QPainter& P) {
      P.setPen(QPen(Ink, 1.6));
      P.drawPolyline(QPolygonF({QPointF(3, 19), QPointF(9, 6), QPointF(15, 16), QPointF(21, 5)}));
    },
    // PathReset
    [](QPainter& P) {
      P.setPen(QPen(Ink, 1.6));
      P.drawLine(QPointF(3, 21), QPointF(21, 3));
      P.setPen(QPen(Orange, 1.8));
      // An orange arc of 270 degrees starting at 30, with a short stroke near its start, drawn
      // over a diagonal line.
      P.drawArc(QRectF(5, 5, 14, 14), 30 * 16, 270 * 16);
      P.drawLine(QPointF(17.5, 6), QPointF(19, 9.5));
    },
    [](QPainter& P) { AlignedLines(P, TGlyph::AlignLeft); },   // AlignLeft
    [](QPainter& P) { AlignedLines(P, TGlyph::AlignCenter); }, // AlignCenter
    [](QPainter& P) { AlignedLines(P, TGlyph::AlignRight); },  // AlignRight
    // Folder: its tab, then its body over it.
    [](QPainter& P) {
      P.setPen(QPen(Ink, 1.2));
      P.setBrush(QColor(240, 200, 90));
      P.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(4, 4), QPointF(10, 4), QPointF(11, 7)}));
      P.setBrush(QColor(250, 220, 120));
      P.drawRect(QRectF(3, 7, 18, 13));
    },
};
// Only the count is checked: a painter in the wrong place still compiles, so the order of the list
// must follow TGlyph by hand.
static_assert(std::size(GlyphPainters) == size_t(TGlyph::GlyphCount), "one painter per glyph, in TGlyph's order");

} // namespace

QImage GlyphImage(TGlyph Glyph, int Size) {
  // Premultiplied for painting, and filled with transparency since a new image's pixels are not
  // set.
  QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::transparent);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  P.setRenderHint(QPainter::TextAntialiasing);
  // The painters draw in a 24-unit box: at Size 16 the scale is 16 / 24, about 0.67, and at 48 it
  // is 2.
  P.scale(Size / 24.0, Size / 24.0);
  const int Index = static_cast<int>(Glyph);
  // A glyph outside the table leaves the image blank rather than reading past the table.
  if (Index >= 0 && Index < static_cast<int>(TGlyph::GlyphCount)) GlyphPainters[Index](P);
  // Painting must end before the image is converted.
  P.end();
  // Returned unpremultiplied, so each channel holds the plain colour that DisabledImage reads.
  return Image.convertToFormat(QImage::Format_ARGB32);
}

QImage DisabledImage(const QImage& Image, TColor TintColor, int TintPercent, int LightenPercent) {
  // A 32-bit unpremultiplied copy, so each row is an array of QRgb with plain channels, and the
  // caller's image is left untouched.
  QImage Result = Image.convertToFormat(QImage::Format_ARGB32);
  // Percentages above 100 are capped at 100; zero or less skips that step.
  const int Tint = std::min(TintPercent, 100);
  const int Lighten = std::min(LightenPercent, 100);
  const TColor TintRgb = ColorToRGB(TintColor);
  // Blue, green, red order, the same as C below, so C[2] is red when the pixel is written back.
  const int Target[3] = {GetBValue(TintRgb), GetGValue(TintRgb), GetRValue(TintRgb)};
  for (int Y = 0; Y < Result.height(); ++Y) {
    auto* Row = reinterpret_cast<QRgb*>(Result.scanLine(Y));
    for (int X = 0; X < Result.width(); ++X) {
      const QRgb Px = Row[X];
      // Fully transparent pixels are left as they are.
      if (qAlpha(Px) == 0) continue;
      // The plain average of the three channels.
      int Grey = (qBlue(Px) + qGreen(Px) + qRed(Px)) / 3;
      // Lightening moves the grey toward white: grey 100 at 50 percent gives 100 + 155 * 50 / 100
      // = 177.
      if (Lighten > 0) Grey += (255 - Grey) * Lighten / 100;
      int C[3] = {Grey, Grey, Grey};
      if (Tint > 0)
        for (int I = 0; I < 3; ++I) C[I] += (Target[I] - C[I]) * Tint / 100;
      // Alpha is kept, so the shape and its soft edges stay.
      Row[X] = qRgba(C[2], C[1], C[0], qAlpha(Px));
    }
  }
  return Result;
}

// The picture drawn at Size, then handed to PanelIcon.
QIcon ToolbarIcon(TGlyph Glyph, int Size) { return PanelIcon(GlyphImage(Glyph, Size)); }

