/*
 * Lets combo boxes be owner-drawn with brush patterns, pen-style samples, font names and colour
 * swatches, and paints toolbar button faces. InstallPainter swaps in a delegate for the list rows
 * and an event filter that repaints the closed combo, and both call the same item painter with
 * odSelected or odComboBoxEdit flags. Each Init function installs a painter and fills the rows,
 * and the matching Combo function maps a row index (-1 for the current row) back to a style, font
 * type or colour. The pen samples are cached in QPixmapCache, keyed by every input that changes
 * their pixels.
 */
#include "ui/CompUtils.h"

#include "platform/Bitmap.h"
#include "platform/FontUtils.h"
#include "raster/ScratchBitmap.h"
#include "raster/Shadow.h"
#include "tools/LineBrush24.h"
#include "ui/DlgColors.h"
#include "ui/DlgEx.h"
#include "ui/DrawUtils.h"
#include "ui/ThemedCustomControl.h"
#include "ui/UtilsDPI.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

using TItemPainter = void (*)(const QComboBox*, QPainter&, int, const QRect&, uint8_t);

// Reads the row height that PrepareOwnerDrawCombo stores on the combo; toInt gives 0 if the
// property was never set.
int ItemHeight(const QComboBox* Combo) { return Combo->property("OwnerDrawItemHeight").toInt(); }

// Paints the list items of an owner-drawn combo.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
  TOwnerDrawDelegate(QComboBox* Combo, TItemPainter Painter)
      : QStyledItemDelegate(Combo), FCombo(Combo), FPainter(Painter) {}
  // The painter state is saved and restored around the item painter, so pens, brushes and clips it
  // sets do not carry over to the next row.
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    Painter->save();
    FPainter(FCombo, *Painter, Index.row(), Option.rect, (Option.state & QStyle::State_Selected) ? odSelected : 0);
    Painter->restore();
  }
  // Only the height is overridden; every row gets the fixed height stored on the combo.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return {QStyledItemDelegate::sizeHint(Option, Index).width(), ItemHeight(FCombo)};
  }

private:
  QComboBox* FCombo;
  TItemPainter FPainter;
};

// Paints the edit part of an owner-drawn combo: the frame and arrow by the
// style, the item by the picker's painter.
class TOwnerDrawEditPainter : public QObject {
public:
  TOwnerDrawEditPainter(QComboBox* Combo, TItemPainter Painter) : QObject(Combo), FCombo(Combo), FPainter(Painter) {}
  // Takes over only the combo's own paint events and returns true, so the combo's default painting
  // never runs. The frame and arrow come from the style, and the current item is drawn clipped to
  // the edit field so it cannot cover the arrow. A combo with no current item shows only its
  // frame.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != FCombo || Event->type() != QEvent::Paint) return false;
    QStylePainter P(FCombo);
    QStyleOptionComboBox Option;
    Option.initFrom(FCombo);
    Option.editable = false;
    Option.frame = true;
    P.drawComplexControl(QStyle::CC_ComboBox, Option);
    const QRect Edit =
        FCombo->style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, FCombo);
    if (FCombo->currentIndex() >= 0) {
      P.save();
      P.setClipRect(Edit);
      FPainter(FCombo, P, FCombo->currentIndex(), Edit, odComboBoxEdit);
      P.restore();
    }
    return true;
  }

private:
  QComboBox* FCombo;
  TItemPainter FPainter;
};

// The height property must be set before the new delegate asks for row sizes. The previous
// delegate is deleted, and the new delegate and filter are parented to the combo.
void InstallPainter(QComboBox* Combo, TItemPainter Painter) {
  PrepareOwnerDrawCombo(Combo);
  delete Combo->itemDelegate();
  Combo->setItemDelegate(new TOwnerDrawDelegate(Combo, Painter));
  Combo->installEventFilter(new TOwnerDrawEditPainter(Combo, Painter));
}

// -1 stands for the combo's current row and may itself stay -1 when nothing is selected.
int ResolveIndex(const QComboBox* Combo, int Index) { return Index == -1 ? Combo->currentIndex() : Index; }

// The glyph of a toolbar button centred in Rect.
void DrawGlyph(QPainter& Canvas, const QRect& Rect, uint8_t State, const QPixmap& Glyph, const QPixmap& DisabledGlyph) {
  // The disabled glyph is used only in the disabled state and only if it exists. Centring uses the
  // pixmap's logical size, so high-DPI glyphs centre correctly, e.g. a 16 px glyph in a 24 px rect
  // is offset by 4.
  const QPixmap& P = (State & tbsDisabled) && !DisabledGlyph.isNull() ? DisabledGlyph : Glyph;
  if (P.isNull()) return;
  const QSize S = P.deviceIndependentSize().toSize();
  Canvas.drawPixmap(Rect.x() + (Rect.width() - S.width()) / 2, Rect.y() + (Rect.height() - S.height()) / 2, P);
}

// Whether a toolbar button shows its highlight.
bool Highlighted(uint8_t State) {
  // Checked or hot buttons are highlighted, but a selected button is highlighted only while it is
  // down: tbsHot gives true, tbsSelected|tbsHot gives false, and tbsSelected|tbsDown|tbsHot gives
  // true.
  return (!(State & tbsSelected) || (State & tbsDown)) && (State & (tbsChecked | tbsHot));
}

TRect ToTRect(const QRect& R) { return Bounds(R.x(), R.y(), R.width(), R.height()); }

// The faces of the drawn buttons and list items: the style's list colour
// (white in the light looks), so that the pictures and texts, made legible
// for the style, read on them in the dark styles too.
TColor FaceColor() { return ColorToRGB(clDlgList); }
// The ink on a face: the style's text colour.
TColor InkColor() { return ColorToRGB(clDlgText); }
// The frame of a raised face: $474747 on a light face, else the text colour
// mixed into the face.
TColor FaceFrameColor() {
  return ColorBrightness(FaceColor(), 0) >= 0.5 ? TColor(0x474747) : MixColorsF(FaceColor(), InkColor(), 0.45);
}

bool ListOpen(const QComboBox* Combo) { return Combo->view() && Combo->view()->isVisible(); }

// The ground of an enabled brush or pen item.
TColor StyleItemColor(uint8_t State) {
  // The accent marks only selected list rows and never the edit part, so the closed combo always
  // shows the plain face.
  return (State & odSelected) && !(State & odComboBoxEdit) ? clDlgAccent : FaceColor();
}

// The background of the brush and pen items; false when the combo is
// disabled (its own colour, nothing more to draw).
bool StyleItemBackground(const QComboBox* Combo, QPainter& Canvas, const QRect& Rect, uint8_t State) {
  // A disabled combo gets its palette's Base colour, and the false result tells the caller to draw
  // nothing more.
  if (!Combo->isEnabled()) {
    Canvas.fillRect(Rect, Combo->palette().color(QPalette::Base));
    return false;
  }
  Canvas.fillRect(Rect, ToQColor(StyleItemColor(State)));
  return true;
}

// The sample of a pen style: a line of PenWidth in Ink across the middle of
// Line, on a Size row of Ground (colours resolved). The line brushes draw
// it, so that a row shows the very pattern the line tool and the path
// stroke draw. The 3D tube blurs a stamp, far too slow for each paint, so a
// sample is drawn once for each look and kept (Line follows from Size and
// PenWidth).
QPixmap PenStyleSample(int Style, QSize Size, const QRect& Line, int PenWidth, TColor Ink, TColor Ground) {
  // Line is left out of the key because the callers derive it from the size and the pen width.
  const QString Key = QStringLiteral("PenStyleSample %1 %2x%3 %4 %5 %6")
                          .arg(Style)
                          .arg(Size.width())
                          .arg(Size.height())
                          .arg(PenWidth)
                          .arg(Ink)
                          .arg(Ground);
  QPixmap Sample;
  if (QPixmapCache::find(Key, &Sample)) return Sample;
  // The row is created filled with Ground, so the space around the line needs no separate fill.
  TBitmap Row(Size.width(), Size.height(), pf24bit, Ground);
  TCanvas& C = Row.Canvas();
  C.Brush.Color = Ground;
  C.Pen.Color = Ink;
  C.Pen.Width = PenWidth;
  C.Pen.Style = static_cast<TPenStyle>(Style);
  // Integer halving of the height, e.g. top 5 and height 11 give Y = 10.
  const double Y = Line.top() + Line.height() / 2;
  ResetLineStyle();
  // The end x is one past Line.right(), and the stroke is clipped to Line.
  CanvasBrushLine(C, Line.left(), Y, Line.left() + Line.width(), Y, ToTRect(Line));
  Sample = QPixmap::fromImage(Row.QImageView());
  // The cache may evict the sample later, and the next call then draws it again.
  QPixmapCache::insert(Key, Sample);
  return Sample;
}

void ListItemBackground(const QComboBox* Combo, QPainter& Canvas, const QRect& Rect, uint8_t State) {
  // Selected rows take the accent only while the list is open.
  const bool Accent = (State & odSelected) && ListOpen(Combo);
  Canvas.fillRect(Rect, ToQColor(Accent ? clDlgAccent : FaceColor()));
}

} // namespace

// The font's line height plus 8 with a 3D frame or 6 without, e.g. 16 gives 24 or 22.
int FontEditHeight(const QFont& Font, bool Ctl3D) { return QFontMetrics(Font).height() + (Ctl3D ? 8 : 6); }

int ControlEditHeight(const QWidget* Control) {
  bool Ctl3D = true;
  // Controls that are neither type count as 3D. For a line edit, its frame setting decides.
  if (auto* Themed = qobject_cast<const TThemedCustomControl*>(Control)) Ctl3D = Themed->Ctl3D();
  if (auto* Edit = qobject_cast<const QLineEdit*>(Control)) Ctl3D = Edit->hasFrame();
  return FontEditHeight(Control->font(), Ctl3D);
}

// Families beginning with '@' are skipped. A case-insensitive duplicate is dropped only when it
// directly follows its twin in the database order. Each row stores its font type as item data, and
// the list is sorted by name after filling.
void FillFontList(QComboBox* Combo) {
  QString Last;
  for (const QString& Family : QFontDatabase::families()) {
    if (Family.startsWith(u'@')) continue;
    if (!Last.isEmpty() && Family.compare(Last, Qt::CaseInsensitive) == 0) continue;
    const int Type = QFontDatabase::isScalable(Family) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
    Combo->addItem(Family, Type);
    Last = Family;
  }
  Combo->model()->sort(0);
}

// Acts only when no row is current and the list is not empty, choosing Arial if present and
// otherwise the first row.
void SelectDefaultFont(QComboBox* Combo) {
  if (Combo->currentIndex() >= 0 || Combo->count() == 0) return;
  const int Arial = Combo->findText(QStringLiteral("Arial"));
  Combo->setCurrentIndex(Arial >= 0 ? Arial : 0);
}

void PrepareOwnerDrawCombo(QComboBox* Combo) {
  const QWidget* Main = MainFormWindow();
  const QFont Font = Main ? Main->font() : QApplication::font();
  // Rows end up at the font height plus 2 (8 minus 6), e.g. 18 for a 16 px font.
  Combo->setProperty("OwnerDrawItemHeight", FontEditHeight(Font, true) - 6);
  // The combo is made non-editable, so the edit painter draws the current item and no line edit is
  // involved.
  Combo->setEditable(false);
}

int ToQtBrushStyle(TComboBrushStyle Style) {
  switch (Style) {
  case TComboBrushStyle::bsSolid:
    return Qt::SolidPattern;
  case TComboBrushStyle::bsHorizontal:
    return Qt::HorPattern;
  case TComboBrushStyle::bsVertical:
    return Qt::VerPattern;
  case TComboBrushStyle::bsFDiagonal:
    return Qt::FDiagPattern; // top-left to bottom-right in both
  case TComboBrushStyle::bsBDiagonal:
    return Qt::BDiagPattern; // bottom-left to top-right in both
  case TComboBrushStyle::bsCross:
    return Qt::CrossPattern;
  case TComboBrushStyle::bsDiagCross:
    return Qt::DiagCrossPattern;
  default:
    // bsClear and any other value give no brush.
    return Qt::NoBrush;
  }
}

void InitBrushStyleCombo(QComboBox* Combo) {
  InstallPainter(Combo, DrawBrushStyleItem);
  // The texts only name the rows; the painter draws the patterns and never these texts.
  Combo->addItems({"bsSolid", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"});
  Combo->setCurrentIndex(0);
}

TComboBrushStyle ComboBrushStyle(const QComboBox* Combo, int Index) {
  Index = ResolveIndex(Combo, Index);
  if (Index == 0) return TComboBrushStyle::bsSolid;
  // Rows 1..6 are cast to the enumerator Index + 1, e.g. row 1 becomes value 2, so this relies on
  // the enum's order. Any other index, including -1 with no current row, gives bsClear.
  if (Index >= 1 && Index <= 6) return static_cast<TComboBrushStyle>(Index + 1);
  return TComboBrushStyle::bsClear;
}

void InitPenStyleCombo(QComboBox* Combo, bool WithLines) {
  InstallPainter(Combo, DrawPenStyleItem);
  // With lines there are eight rows, and the two line rows come first.
  if (WithLines) Combo->addItems({"psLine1", "psLine2"});
  Combo->addItems({"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear"});
  Combo->setCurrentIndex(0);
}

int ComboPenStyle(const QComboBox* Combo, int Index) {
  Index = ResolveIndex(Combo, Index);
  if (Index < 0) return 0;
  // Six rows means no line rows, so the row is the style itself. With eight rows, rows 0 and 1
  // give PenStyleUser and the others shift down by 2, e.g. row 3 "psDash" gives 1. Only these two
  // counts are handled.
  if (Combo->count() == 6) return Index;
  return Index < 2 ? PenStyleUser : Index - 2;
}

void InitFontCombo(QComboBox* Combo) {
  InstallPainter(Combo, DrawFontItem);
  FillFontList(Combo);
}

int ComboFontType(const QComboBox* Combo, int Index) {
  Index = ResolveIndex(Combo, Index);
  // An index out of range gives 0; in range, it returns the type FillFontList stored.
  if (Index < 0 || Index >= Combo->count()) return 0;
  return Combo->itemData(Index).toInt();
}

void InitColorCombo(QComboBox* Combo) {
  InstallPainter(Combo, DrawColorItem);
  // Values are $BBGGRR, so Red is 0x0000FF.
  const std::pair<const char*, TColor> Colors[] = {{"Red", 0x0000FF},    {"Green", 0x008000},   {"Blue", 0xFF0000},
                                                   {"Yellow", 0x00FFFF}, {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00}};
  for (const auto& [Name, Color] : Colors) Combo->addItem(QString::fromLatin1(Name), Color);
  Combo->setCurrentIndex(0);
}

TColor ComboColor(const QComboBox* Combo, int Index) {
  Index = ResolveIndex(Combo, Index);
  // A bad index falls back to the first row, and an empty combo gives clNone.
  if (Index < 0 || Index >= Combo->count()) Index = 0;
  return Combo->count() > 0 ? Combo->itemData(Index).toInt() : clNone;
}

void DrawBrushStyleItem(const QComboBox* Combo, QPainter& Canvas, int Index, const QRect& Rect, uint8_t State) {
  if (!StyleItemBackground(Combo, Canvas, Rect, State)) return;
  // List rows are inset by one pixel. The brush origin is put at the inset corner so the pattern
  // starts at the same phase in every row.
  const QRect R = (State & odComboBoxEdit) ? Rect : Rect.adjusted(1, 1, -1, -1);
  Canvas.setBrushOrigin(R.topLeft());
  const QColor Ink = ToQColor(InkColor());
  Canvas.setBrush(QBrush(Ink, static_cast<Qt::BrushStyle>(ToQtBrushStyle(ComboBrushStyle(Combo, Index)))));
  Canvas.setPen(Ink);
  // The rect is shrunk by one because a one-pixel outline extends one pixel right and below.
  Canvas.drawRect(R.adjusted(0, 0, -1, -1));
}

void DrawPenStyleItem(const QComboBox* Combo, QPainter& Canvas, int Index, const QRect& Rect, uint8_t State) {
  if (!StyleItemBackground(Combo, Canvas, Rect, State)) return;
  // D is both the inset base and the pen width; with D = 4 the sample is inset 4 px on each side
  // and 5 px top and bottom.
  const int D = ScaleByDPI(4);
  const QRect R = Rect.adjusted(2 + D / 2, (4 * D) / 3, -(2 + D / 2), -((4 * D) / 3));
  const QString Item = Combo->itemText(Index);
  const QColor Ink = ToQColor(InkColor());
  // The two line rows are matched by text because they have no pen style of their own
  // (ComboPenStyle gives PenStyleUser for them).
  if (Item == u"psLine1") {
    Canvas.fillRect(R, Ink);
    return;
  }
  if (Item == u"psLine2") {
    Canvas.setPen(Ink);
    Canvas.setBrush(ToQColor(MixColorsF(FaceColor(), InkColor(), 0.14)));
    Canvas.drawRect(R.adjusted(0, 0, -1, -1));
    return;
  }
  const int Style = ComboPenStyle(Combo, Index);
  // Styles outside 0..psClear are rejected, and so are empty rects, since a sample cannot be built
  // at empty size.
  if (Style < 0 || Style > static_cast<int>(TPenStyle::psClear) || Rect.isEmpty()) return;
  // Line is moved into the sample's own coordinates. The ground is resolved to RGB, so the cache
  // key holds the actual colour.
  Canvas.drawPixmap(Rect.topLeft(), PenStyleSample(Style, Rect.size(), R.translated(-Rect.topLeft()), D, InkColor(),
                                                   ColorToRGB(StyleItemColor(State))));
}

void DrawFontItem(const QComboBox* Combo, QPainter& Canvas, int Index, const QRect& Rect, uint8_t State) {
  ListItemBackground(Combo, Canvas, Rect, State);
  const QString Name = Combo->itemText(Index);
  QFont Font = Combo->font();
  QString Text = Name;
  // Names that IsTextFont rejects are shown in angle brackets in the combo's own font rather than
  // in their face.
  if (IsTextFont(Name))
    Font.setFamily(Name);
  else
    Text = u'<' + Name + u'>';
  if (Combo->font().pixelSize() > 0) Font.setPixelSize(Combo->font().pixelSize());
  Canvas.setFont(Font);
  const bool Accent = (State & odSelected) && ListOpen(Combo);
  // Accented rows use black text.
  Canvas.setPen(ToQColor(Accent ? clBlack : InkColor()));
  Canvas.drawText(Rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text);
}

void DrawColorItem(const QComboBox* Combo, QPainter& Canvas, int Index, const QRect& Rect, uint8_t State) {
  ListItemBackground(Combo, Canvas, Rect, State);
  Canvas.fillRect(Rect.adjusted(2, 2, -2, -2), ToQColor(ComboColor(Combo, Index)));
}

void DrawToolButtonFrame(QPainter& Canvas, const QRect& Rect, uint8_t State, const QPixmap& Glyph,
                         const QPixmap& DisabledGlyph) {
  // A face is filled one pixel inside Rect and framed by the dialog border. A highlight adds a 2
  // px frame just inside it, in the accent colour when checked and in the ink colour when only
  // hot.
  const TRect R = ToTRect(Rect.adjusted(1, 1, -1, -1));
  FillRectColor(Canvas, FaceColor(), R);
  Canvas.setBrush(ToQColor(clDlgBorder));
  FillFrameRect(Canvas, R, 1);
  if (Highlighted(State)) {
    Canvas.setBrush(ToQColor((State & tbsChecked) ? clDlgAccent : InkColor()));
    FillFrameRect(Canvas, {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, 2); // inside the border
  }
  DrawGlyph(Canvas, Rect, State, Glyph, DisabledGlyph);
}

void DrawToolButtonShadow(QPainter& Canvas, const QRect& Rect, uint8_t State, TColor BackColor, const QPixmap& Glyph,
                          const QPixmap& DisabledGlyph, TBitmap& Face) {
  if (Rect.isEmpty()) return;
  // Without a highlight there is no face, just the background and the glyph.
  if (!Highlighted(State)) {
    FillRectColor(Canvas, BackColor, ToTRect(Rect));
    DrawGlyph(Canvas, Rect, State, Glyph, DisabledGlyph);
    return;
  }
  // The face and its shadow are drawn into a bitmap of the button's size.
  ClearBitmap24(Face, Rect.width(), Rect.height(), BackColor);
  // The face is 2 px smaller than the button, and the right and bottom strip is left for the
  // shadow.
  const TRect R{0, 0, Rect.width() - 2, Rect.height() - 2};
  DrawShadow(Face.Canvas(), R, 2, 60, BackColor, true, false);
  Face.Canvas().Brush.Color = FaceColor();
  Face.Canvas().FillRect(R);
  Face.Canvas().Brush.Color = FaceFrameColor();
  Face.Canvas().FrameRect(R);
  Canvas.drawImage(Rect.topLeft(), Face.QImageView());
  // The glyph is drawn after the face image so it sits on top of it.
  DrawGlyph(Canvas, Rect, State, Glyph, DisabledGlyph);
}
