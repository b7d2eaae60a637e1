/*
 * Shows a layered image's stack as a vertical, scrollable list of rows, with the top layer in the
 * first row, so row r stands for layer ThumbCount()-1-r. Each row is either a scaled thumbnail
 * with an optional caption, or a compact line with a caption and hidden/locked marks. FThumbList
 * holds one bitmap per layer, indexed like the stack. When that list lags behind the stack,
 * FNeedSynchronize or a count mismatch makes the next paint rebuild it. Layer edits go through
 * this class so stack and rows move together, with rollback when memory runs out. Painting
 * composes rows, scroll strip, film columns and drop marker into FBack, then copies it to the
 * widget.
 */
#include "document/ui/LayerNavigator.h"

#include "document/LayerUtils.h"
#include "document/ViewGeometry.h"
#include "filters/Filtres24.h"
#include "platform/QtColor.h"
#include "platform/Rounding.h"
#include "raster/Bitmap24.h"
#include "raster/ColorUtils.h"
#include "raster/GreyMasks.h"
#include "raster/ImgUtils24.h"
#include "raster/RectUtils.h"
#include "raster/ScratchBitmap.h"
#include "raster/Shadow.h"
#include "raster/Stretching.h"
#include "ui/DlgColors.h"
#include "ui/OwnerDrawMenus.h"
#include "ui/UtilsDPI.h"
#include "ui/VisualStyles.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <utility>

namespace {

// Side of one film tile and width of each film column; FilmWidth returns it only while the film
// border is on.
constexpr int FilmTileSize = 14;
// Size of a mark icon at 96 dpi; MakeMarkIcon scales it, but never below this.
constexpr int IconDesignSize = 21;

// The two row marks, drawn by the program: a crossed eye (hidden layer) and a
// padlock (locked layer), 21 x 21 at 96 dpi, on the light grey of a mark.
void MakeMarkIcon(bool Lock, TBitmap& Icon) {
  // Everything is laid out on a 7-unit grid: at N = 21, U = 3, so the padlock's shackle is the
  // ellipse (6,3)-(16,13) and its body is (4,9)-(17,18). The pen is max(1, N/14) wide, which is 1
  // at this size.
  const int N = std::max(IconDesignSize, ScaleByDPI(IconDesignSize));
  NewBitmap24(Icon, N, N, 0xF0F0F0);
  TCanvas& C = Icon.Canvas();
  C.Pen = TPen{0x333333, std::max(1, N / 14), TPenStyle::psSolid, TPenMode::pmCopy};
  C.Brush = TBrush{0x333333, TBrushStyle::bsSolid};
  const int U = N / 7;
  if (Lock) {
    C.Brush.Style = TBrushStyle::bsClear;
    C.Ellipse(2 * U, U, 5 * U + 1, 4 * U + 1);
    C.Brush.Style = TBrushStyle::bsSolid;
    C.FillRect({U + U / 2, 3 * U, N - U - U / 2, N - U});
  } else {
    C.Brush.Style = TBrushStyle::bsClear;
    // Outer eye outline, pupil, then a diagonal stroke from the bottom-left to the top-right
    // corner of the grid.
    C.Ellipse(U, 2 * U, N - U, N - 2 * U);
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Ellipse(3 * U, 3 * U, N - 3 * U, N - 3 * U);
    C.MoveTo(U, N - U);
    C.LineTo(N - U, U);
  }
}

// One cached bitmap per mark, built on first use and shared by every row and thumbnail, so its
// size follows the DPI scale in force at that first call.
const TBitmap& MarkIcon(bool Lock) {
  static TBitmap Icons[2];
  TBitmap& I = Icons[Lock ? 1 : 0];
  if (I.Empty()) MakeMarkIcon(Lock, I);
  return I;
}

// A slider bar in R with its knob at P percent.
void DrawSliderBar(TCanvas& C, const TRect& R, int P) {
  C.Pen = TPen{0x3F3D3D, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  C.MoveTo(R.Left, R.Bottom - 1);
  C.LineTo(R.Left, R.Top);
  C.LineTo(R.Right - 1, R.Top);
  C.Pen.Color = 0xFDFDFF;
  C.LineTo(R.Right - 1, R.Bottom - 1);
  C.LineTo(R.Left, R.Bottom - 1);
  const TRect In{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  C.Brush = TBrush{0xAAAAB4, TBrushStyle::bsSolid};
  C.FillRect(In);
  // The knob is K = 1.5 * N wide and sticks out N pixels above and below the bar. Its left edge is
  // P percent of the free width Wi - K: with Wi = 80, N = 4 and K = 6, so P = 30 gives X = 22.
  const int Wi = std::max(0, In.Width());
  const int N = std::max(2, Wi / 20);
  const int K = MulDiv(N, 3, 2);
  const int X = MulDiv(Wi - K, P, 100);
  C.Pen.Color = 0x3F3D3D;
  C.Brush.Color = 0x737377;
  C.Rectangle(X, In.Top - N, X + K, In.Bottom + N);
}

// The box under a symbol holding slider bars.
void DrawSliderBox(TCanvas& C, const TRect& Box, std::initializer_list<int> Values, int PicWidth) {
  C.Pen = TPen{0xC0C0C0, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  C.Brush = TBrush{ColorToRGB(clBtnFace), TBrushStyle::bsSolid};
  C.Rectangle(Box);
  // Bar thickness grows with the picture width (Cw = 4 at 68 pixels) and is also the side inset.
  const int Cw = std::max(2, PicWidth / 17);
  const double H3 = Box.Height() / double(Values.size());
  int I = 0;
  for (int V : Values) {
    const int Y = Box.Top + Round(I * H3 + (H3 - Cw) / 2);
    DrawSliderBar(C, {Box.Left + Cw, Y, Box.Right - Cw, Y + Cw}, V);
    ++I;
  }
}

} // namespace

// The three buttons start hidden; LayoutButtons shows them only when the rows do not all fit. The
// checker is tiled under transparent pixels in thumbnails and colour swatches.
TLayerNavigator::TLayerNavigator(QWidget* Parent, TMyImageLayered& Image) : QWidget(Parent), FImage(Image) {
  resize(80, 80);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  CreateCheckerBitmap(4, FChecker);
  auto MakeButton = [this](Qt::ArrowType Arrow, bool Repeat) {
    auto* B = new QToolButton(this);
    B->setArrowType(Arrow);
    B->setAutoRepeat(Repeat);
    // No focus, so clicking a scroll button leaves keyboard focus where it was.
    B->setFocusPolicy(Qt::NoFocus);
    B->hide();
    return B;
  };
  FBtnNext = MakeButton(Qt::DownArrow, true);
  FBtnPrev = MakeButton(Qt::UpArrow, true);
  FBtnPopup = MakeButton(Qt::RightArrow, false);
  // Next scrolls toward the lower layers, since FTopItem counts rows from the top of the stack,
  // and it stops once the last row is on screen.
  connect(FBtnNext, &QToolButton::clicked, this, [this] {
    if (LastRowShown() < ThumbCount() - 1) ++FTopItem;
    UpdateButtons();
    update();
  });
  connect(FBtnPrev, &QToolButton::clicked, this, [this] {
    if (FTopItem > 0) --FTopItem;
    UpdateButtons();
    update();
  });
  connect(FBtnPopup, &QToolButton::clicked, this, [this] { ShowLayerMenu(); });
}

TLayerNavigator::~TLayerNavigator() = default;

// ---- Sizes -------------------------------------------------------------------------------------------

int TLayerNavigator::FilmWidth() const { return FUseFilmBorder ? FilmTileSize : 0; }

int TLayerNavigator::StripHeight() const {
  // StripHeight reads the visibility of the scroll buttons, so it is nonzero only after
  // LayoutButtons has shown them.
  return FBtnNext->isHidden() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int TLayerNavigator::TextHeight() const { return QFontMetrics(font()).height(); }

int TLayerNavigator::RowHeight() const {
  // The thumbnail, its shadow, the margins on both sides, a 1-pixel frame on each side, and the
  // caption when it is shown.
  if (FShowThumb) return FThumbHeight + ShadowSize + 2 * Margin + 2 + (ShowText ? TextHeight() : 0);
  // In compact mode the row is a mark icon's height plus margins, and 1 more for the gradient line
  // drawn at its bottom.
  return MarkIcon(false).Height() + 2 * Margin + 1;
}

int TLayerNavigator::RowsThatFit(bool WithStrip) const {
  const int S = WithStrip ? StripHeight() : 0;
  // At least one row, even when the panel is shorter than a row; the divisor is kept at 1 or more.
  return std::max(1, (height() - TopMargin - S) / std::max(1, RowHeight()));
}

// Index of the last row on screen, counted from the top. It is -1 when there are no rows.
int TLayerNavigator::LastRowShown() const { return std::min(FTopItem + RowsThatFit(true) - 1, ThumbCount() - 1); }

int TLayerNavigator::GetHeightNeeded() const { return ThumbCount() * RowHeight() + TopMargin; }

// Turns a panel point into a layer index, or -1 when the point is beside the rows, past the last
// row, or on the scroll strip. Example: RowHeight 40, FTopItem 1 and Y - TopMargin = 85 give row
// 3; with 6 rows that is layer 2.
int TLayerNavigator::ItemAtPos(int X, int Y) const {
  if (X < 0 || X >= width() || Y < TopMargin) return -1;
  const int Row = (Y - TopMargin) / std::max(1, RowHeight()) + FTopItem;
  if (Row > LastRowShown() || Y >= height() - StripHeight()) return -1;
  return ThumbCount() - 1 - Row;
}

QString TLayerNavigator::RowCaption(int Index) const {
  const QString S = FImage.Layers()[Index].DisplayCaption();
  // The layer number is added to every caption except the background's.
  return FLayerNumber && Index > 0 ? QStringLiteral("%1 (%2)").arg(S).arg(Index) : S;
}

// ---- Thumbnails ----------------------------------------------------------------------------------------

void TLayerNavigator::FixScale() {
  // Compact rows need no scale; the 1-pixel sizes keep the divisions elsewhere away from zero.
  if (!FShowThumb) {
    FThumbWidth = FThumbHeight = 1;
    FBkgWidth = FBkgHeight = 1;
    FRatio = 1.0;
    return;
  }
  // A very narrow panel still gets a thumbnail of a few pixels: the scale
  // below divides by the picture's size.
  FThumbWidth = std::max(8, width() - 2 * Margin - ShadowSize - 2 * FilmWidth() - 2);
  // The thumbnail box is 3/4 as tall as it is wide. The picture inside keeps 3 pixels of room on
  // each side.
  FThumbHeight = std::max(8, FThumbWidth * 3 / 4);
  // The background layer's size sets the scale for every pixel layer: FRatio is the number of
  // picture pixels per thumbnail pixel.
  const TBitmap& B = FImage.Layers()[0].Bitmap();
  const int BW = std::max(1, B.Width()), BH = std::max(1, B.Height());
  auto Scaled = [this](int Size) { return std::max(1, FRatio > 0 ? Round(Size / FRatio) : Size); };
  FBkgHeight = 0;
  // Fit to the width first, and fit to the height when the picture is taller or the width fit is
  // too tall. Example: a 100 x 75 box and an 800 x 600 picture give width 94, ratio 799/94 and
  // height 71. Since 71 > 69, the height fit follows: height 69, ratio 599/69 and width
  // Round(800/8.68) = 92.
  if (BW >= BH) {
    FBkgWidth = FThumbWidth - 6;
    FRatio = (BW - 1) / double(FBkgWidth);
    FBkgHeight = BH == 1 ? 1 : Scaled(BH);
  }
  if (BH > BW || FBkgHeight > FThumbHeight - 6) {
    FBkgHeight = FThumbHeight - 6;
    FRatio = (BH - 1) / double(FBkgHeight);
    FBkgWidth = BW == 1 ? 1 : Scaled(BW);
  }
  // A picture smaller than the box is shown at its own size, never enlarged.
  if (FRatio < 1) {
    FRatio = 1;
    FBkgWidth = BW;
    FBkgHeight = BH;
  }
}

int TLayerNavigator::AddThumb() {
  // The first row after the list was emptied recomputes the scale, so a rebuild or a new
  // background picks up the current panel width and background size.
  if (FThumbList.empty()) FixScale();
  FThumbList.push_back(std::make_unique<TBitmap>());
  const int Index = ThumbCount() - 1;
  // Only a picture of the layer: short of pixel memory the row stays blank
  // until the layer's next change, and the layer, or its return by an undo,
  // is not refused for it.
  try {
    MakeThumb(Index);
  } catch (const EPixelAllocError&) {
    FThumbShort = true;
  }
  // The row count changed, so the scroll buttons may need to appear or vanish.
  LayoutButtons();
  return Index;
}

void TLayerNavigator::UpdateThumb(int Index) {
  // Only a picture of the layer: what changed the layer stands, and says
  // nothing of it. Short of memory, the row keeps its old picture and the
  // panel makes its rows again when it is next drawn.
  try {
    MakeThumb(Index);
  } catch (const std::bad_alloc&) {
    FNeedSynchronize = true;
    update();
  }
}

void TLayerNavigator::MakeThumb(int Index) {
  // Out-of-range indexes are ignored against both the rows and the stack, since the two can differ
  // in count while a rebuild is pending.
  if (FDisableThumbUpdate || Index < 0 || Index >= ThumbCount() || Index >= FImage.Layers().Count()) return;
  // Compact rows draw their marks when painted, so there is no picture to make; only a repaint is
  // needed.
  if (!FShowThumb) {
    update();
    return;
  }
  // While FBusy is raised, paintEvent and Rebuild do nothing, so a paint cannot start a rebuild in
  // the middle of this row.
  const TBusyScope Busy(FBusy);
  const TLayerItem& L = FImage.Layers()[Index];
  // Made beside the row's thumbnail, which a failure leaves as it was.
  TBitmap& T = FNewThumb;
  ClearBitmap24(T, FThumbWidth, FThumbHeight, clWhite);
  TBitmap& Pic = FThumbPic;
  const bool Pixels = L.LayerType == ltBitmap;
  if (!Pixels) {
    GetParamsBitmap(Index, Pic);
  } else {
    ClearBitmap24(Pic, FBkgWidth, FBkgHeight, clWhite);
    // Pixel layers are drawn at background scale over the checker, so transparent areas show as a
    // checkerboard and the layer sits where it lies on the picture.
    TileBitmap24(FChecker, Pic, 0, 0, BitmapRect(Pic));
    if (!L.Bitmap().Empty()) {
      const int W = std::max(1, Round(L.Bitmap().Width() / FRatio));
      const int H = std::max(1, Round(L.Bitmap().Height() / FRatio));
      TBitmap &S = FThumbLayer, &M = FThumbMask;
      StretchBitmap(W, H, TStretchMode::smBicubic, L.Bitmap(), S);
      const TBitmap* Mask = &M;
      if (!L.Mask().Empty()) {
        StretchBitmap(W, H, TStretchMode::smBilinear, L.Mask(), M);
      } else if (L.Bitmap().Transparent) {
        ClearBitmap24(M, W, H, clWhite);
        StretchSilhouette24(L.Bitmap(), BitmapRect(L.Bitmap()), M, {0, 0, W, H}, WholeBitmapRect, clBlack);
        GrowShrinkMask(M, 1, WholeBitmapRect, true);
        Negative24(M, WholeBitmapRect);
      } else {
        Mask = nullptr;
      }
      // The layer's position is scaled by the same ratio as its pixels, so an offset of 170 at
      // ratio 8.5 lands 20 pixels in.
      PutBitmapOpacity(S, Pic, Round(L.Pos.X / FRatio), Round(L.Pos.Y / FRatio), WholeBitmapRect, L.UsedOpacity(),
                       Mask);
    }
  }
  // The picture is centred: a 92-pixel picture in a 100-pixel box starts at 4.
  const int PX = (FThumbWidth - Pic.Width()) / 2, PY = (FThumbHeight - Pic.Height()) / 2;
  CopyBitmap24(Pic, T, PX, PY);
  // Only pixel layers get the grey outline; symbol pictures fill the box without one.
  if (Pixels) {
    T.Canvas().Brush = TBrush{0xC0C0C0, TBrushStyle::bsSolid};
    T.Canvas().FrameRect({PX - 1, PY - 1, PX + Pic.Width() + 1, PY + Pic.Height() + 1});
  }
  // The lock mark goes in the bottom-right corner and the hidden mark in the bottom-left, so both
  // can show at once.
  if (L.Locked) {
    const TBitmap& I = MarkIcon(true);
    CopyBitmap24(I, T, FThumbWidth - 1 - I.Width(), FThumbHeight - 1 - I.Height());
  }
  if (!L.Visible) {
    const TBitmap& I = MarkIcon(false);
    CopyBitmap24(I, T, 1, FThumbHeight - 1 - I.Height());
  }
  // The row's former picture is the next thumbnail's scratch.
  FThumbList[Index]->Swap(T);
  update();
}

void TLayerNavigator::GetParamsBitmap(int Index, TBitmap& Dest) const {
  const TLayerItem& L = FImage.Layers()[Index];
  // Symbols fill the box less 2 pixels on each side, never smaller than 4 x 4.
  const int W = std::max(4, FThumbWidth - 4), H = std::max(4, FThumbHeight - 4);
  ClearBitmap24(Dest, W, H, clWhite);
  TCanvas& C = Dest.Canvas();
  switch (L.LayerType) {
  case ltData: {
    // Data layer: a glyph made of a top bar with serifs, a stem and a foot, in the upper two
    // thirds, over one slider. It is drawn first in light grey one pixel down-right, then in dark
    // grey on top, which gives it a shadow.
    const int A = MulDiv(H, 2, 3);
    int Tw = MulDiv(A - 4, 9, 10);
    // An odd width.
    if (Tw % 2 == 0) ++Tw;
    const int B = std::max(1, Tw / 10);
    const int X0 = (W - Tw) / 2;
    for (int Pass = 0; Pass < 2; ++Pass) {
      const int O = Pass == 0 ? 1 : 0;
      C.Brush = TBrush{Pass == 0 ? TColor(0xBCBCBD) : TColor(0x333335), TBrushStyle::bsSolid};
      C.FillRect({X0 + O, 2 + O, X0 + Tw + O, 2 + B + 1 + O});                            // top bar
      C.FillRect({X0 + O, 2 + B + 1 + O, X0 + B + 1 + O, 2 + 2 * (B + 1) + O});           // left serif
      C.FillRect({X0 + Tw - B - 1 + O, 2 + B + 1 + O, X0 + Tw + O, 2 + 2 * (B + 1) + O}); // right serif
      C.FillRect({W / 2 - B + O, 2 + B + 1 + O, W / 2 + B + 1 + O, A + O});               // stem
      C.FillRect({W / 2 - 3 * B + O, A - B - 1 + O, W / 2 + 3 * B + 1 + O, A + O});       // foot
    }
    // The slider box starts 3 pixels under the glyph, but never lower than the last pixel row.
    DrawSliderBox(C, {0, std::min(H - 1, A + 3), W, H}, {30}, W);
    break;
  }
  case ltColor: {
    // Colour layer: a swatch of the layer's colour at its opacity over the checker in the upper
    // two thirds, framed, above one slider.
    const TRect Top{0, 0, W, H * 2 / 3 + 1};
    TileBitmap24(FChecker, Dest, 0, 0, Top);
    FillColorOpacity(Dest, L.Color, L.UsedOpacity(), L.Color2 != 0, Top);
    C.Brush = TBrush{0xC0C0C0, TBrushStyle::bsSolid};
    C.FrameRect(Top);
    DrawSliderBox(C, {0, std::min(H - 1, Top.Bottom + 2), W, H}, {60}, W);
    break;
  }
  case ltAdjust:
    // An adjustment layer shows three sliders filling the whole symbol.
    DrawSliderBox(C, {0, 0, W, H}, {40, 80, 20}, W);
    break;
  default:
    break;
  }
}

// ---- Rebuild and settings ------------------------------------------------------------------------------

void TLayerNavigator::Synchronize(bool Immediate) {
  // The rows are rebuilt either at once or at the next paint, through RebuildIfPending.
  FNeedSynchronize = true;
  if (Immediate) Rebuild();
  update();
}

void TLayerNavigator::RebuildIfPending() {
  // A stack changed behind the panel's back is never drawn from stale rows.
  if (FNeedSynchronize || ThumbCount() != FImage.Layers().Count()) Rebuild();
}

void TLayerNavigator::Rebuild() {
  // A rebuild started from inside one, or during MakeThumb, is dropped; the caller's own work
  // finishes first.
  if (FBusy > 0) return;
  {
    const TBusyScope Busy(FBusy);
    // The rows are made anew beside the old ones: when memory runs short the
    // old rows stay, and are made again when the panel is next drawn.
    std::vector<std::unique_ptr<TBitmap>> Old = std::exchange(FThumbList, {});
    const int OldIndex = std::exchange(FLayerIndex, -1);
    FThumbShort = false;
    try {
      // One array for the rows, with room for a layer added next.
      FThumbList.reserve(size_t(FImage.Layers().Count()) + 1);
      for (int I = 0; I < FImage.Layers().Count(); ++I) AddThumb();
    } catch (...) {
      FThumbList = std::move(Old);
      FLayerIndex = OldIndex;
      FNeedSynchronize = true;
      throw;
    }
  }
  // Rows left blank for lack of memory are drawn at the next paint (not
  // asked for now: that would paint again and again while memory is short).
  FNeedSynchronize = FThumbShort;
  if (!FThumbShort) update();
  LayoutButtons();
  // Set directly rather than through ResetLayerIndex, so OnSelectLayer fires after every rebuild,
  // even when the index did not change.
  FLayerIndex = FImage.LayerIndex();
  if (OnSelectLayer) OnSelectLayer(this);
}

void TLayerNavigator::Clear() {
  // Nothing is marked pending here, but while the stack still has layers the count mismatch makes
  // the next paint rebuild the rows.
  FThumbList.clear();
  LayoutButtons();
  update();
}

void TLayerNavigator::SetShowThumb(bool Value) {
  if (Value == FShowThumb) return;
  FShowThumb = Value;
  // Row height and pictures both change with the mode, so every row is made again; the rebuild
  // reruns FixScale.
  Synchronize(false);
}

void TLayerNavigator::SetLayerNumber(bool Value) {
  FLayerNumber = Value;
  update();
}

void TLayerNavigator::SetDisableThumbUpdate(bool Value) {
  if (Value == FDisableThumbUpdate) return;
  FDisableThumbUpdate = Value;
  // Rows whose changes were skipped while updates were off are made again at the next paint.
  if (!Value) Synchronize(false);
}

void TLayerNavigator::SetUseFilmBorder(bool Value) {
  FUseFilmBorder = Value;
  // The tile is built only while the border is on, so turning it off just frees it.
  if (!Value) FBmpFilm.ReleaseImage();
  RecreateFilmBrush();
}

void TLayerNavigator::SetColor(TColor Value) {
  FColor = Value;
  RecreateFilmBrush();
}

// The film tile: the parent's colour showing through as two perforation
// holes between the panel's colour at the sides and in the middle band,
// the outer columns lighter, all softened.
void TLayerNavigator::RecreateFilmBrush() {
  if (FUseFilmBorder) {
    // The tile is filled with the parent's window colour, which then shows only where the panel
    // colour is not painted over it.
    const TColor Parent = parentWidget() ? FromQColor(parentWidget()->palette().color(QPalette::Window)) : clBtnFace;
    NewBitmap24(FBmpFilm, FilmTileSize, FilmTileSize, Parent);
    TCanvas& C = FBmpFilm.Canvas();
    C.Brush = TBrush{ColorToRGB(FColor), TBrushStyle::bsSolid};
    // Panel colour on columns 0-2 and 11-13 and on rows 4-9 leaves the parent's colour in two 8 x
    // 4 patches, at the top and the bottom of the middle columns. Stacked tiles join the bottom
    // patch of one tile to the top patch of the next, making one 8 x 8 hole every 14 pixels.
    C.FillRect({0, 0, 3, FilmTileSize});
    C.FillRect({FilmTileSize - 3, 0, FilmTileSize, FilmTileSize});
    C.FillRect({0, 4, FilmTileSize, 10});
    // The outermost column on each side is a lighter mix of the panel colour with white.
    C.Brush.Color = MixColors(ColorToRGB(FColor), clWhite, 12);
    C.FillRect({0, 0, 1, FilmTileSize});
    C.FillRect({FilmTileSize - 1, 0, FilmTileSize, FilmTileSize});
    Soften24(FBmpFilm, 69, true, WholeBitmapRect);
  }
  update();
}

void TLayerNavigator::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  // The parent's colour shows in the film's holes.
  if (Event->type() == QEvent::PaletteChange) RecreateFilmBrush();
}

// ---- Current layer and scrolling -------------------------------------------------------------------------

void TLayerNavigator::ResetLayerIndex() {
  // OnSelectLayer is notified only when the stack's current layer differs from the one shown.
  if (FImage.LayerIndex() == FLayerIndex) return;
  FLayerIndex = FImage.LayerIndex();
  update();
  if (OnSelectLayer) OnSelectLayer(this);
}

void TLayerNavigator::MakeCurrentLayerVisible() {
  if (FThumbList.empty()) return;
  const int Row = ThumbCount() - 1 - FImage.LayerIndex();
  if (Row >= FTopItem && Row <= LastRowShown()) return;
  // The current layer's row becomes the last one on screen, or the first if that would leave it
  // above the view. Example: 10 rows, current layer 2 (row 7), 3 rows fitting: FTopItem becomes 5,
  // showing rows 5 to 7.
  FTopItem = std::max(0, Row - RowsThatFit(true) + 1);
  if (Row < FTopItem) FTopItem = Row;
  UpdateButtons();
  update();
}

void TLayerNavigator::LayoutButtons() {
  // With every row fitting and no strip, the strip is hidden and the list is scrolled back to the
  // top.
  if (RowsThatFit(false) >= ThumbCount()) {
    FBtnNext->hide();
    FBtnPrev->hide();
    FBtnPopup->hide();
    FTopItem = 0;
    return;
  }
  const int S = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int Top = height() - S;
  // The popup button is slightly wider than the strip is tall, and the rest is split between Prev
  // and Next. At width 100 with a 16-pixel strip: popup 19, Prev 40, Next 41.
  const int PW = S + 3;
  FBtnPopup->setGeometry(width() - PW, Top, PW, S);
  const int UpW = (width() - PW) / 2;
  FBtnPrev->setGeometry(0, Top, UpW, S);
  FBtnNext->setGeometry(UpW, Top, width() - PW - UpW, S);
  FBtnNext->show();
  FBtnPrev->show();
  FBtnPopup->show();
  // The buttons are shown first because RowsThatFit(true) measures the strip through their
  // visibility. The list is then scrolled back so that no empty space is left after the last row.
  const int Fit = RowsThatFit(true);
  if (ThumbCount() - FTopItem < Fit) FTopItem = std::max(0, ThumbCount() - Fit);
  UpdateButtons();
}

void TLayerNavigator::UpdateButtons() {
  FBtnPopup->setEnabled(true);
  FBtnPrev->setEnabled(FTopItem > 0);
  FBtnNext->setEnabled(LastRowShown() < ThumbCount() - 1);
}

void TLayerNavigator::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  LayoutButtons();
}

// ---- Layer edits -------------------------------------------------------------------------------------------

void TLayerNavigator::MoveThumb(int From, int To) {
  // The row is taken out before it is put back, so To is its position in the final list, as for
  // the stack's own move.
  auto T = std::move(FThumbList[From]);
  FThumbList.erase(FThumbList.begin() + From);
  FThumbList.insert(FThumbList.begin() + To, std::move(T));
}

void TLayerNavigator::Move(int CurIndex, int NewIndex, bool DoEvent) {
  // Neither the background nor a place under it. The stack decides, not the
  // rows: they may lag behind it (a long history jump makes them at its end).
  const int Count = FImage.Layers().Count();
  // Layer 0, the background, neither moves nor receives a layer.
  if (CurIndex <= 0 || CurIndex >= Count || NewIndex <= 0 || NewIndex >= Count) return;
  // The event (the undo record) before the move: one that fails leaves the
  // order as it was. A move onto itself changes nothing: no event, so no
  // empty undo record.
  if (DoEvent && CurIndex != NewIndex && OnChangeLayerIndex) OnChangeLayerIndex(this, CurIndex, NewIndex);
  FImage.Layers().Move(CurIndex, NewIndex);
  // The row follows where the rows are one to one with the stack (a move
  // within the list asks for no memory); else they are made at the next paint.
  if (ThumbCount() == Count)
    MoveThumb(CurIndex, NewIndex);
  else
    FNeedSynchronize = true;
  // The moved layer becomes current, and FollowStack repaints and notifies.
  FImage.SetLayerIndex(NewIndex);
  FollowStack();
}

int TLayerNavigator::AddNewLayer(const std::function<int()>& Add, bool WithMask) {
  // A new layer goes just above the current one; with no current layer shown (FLayerIndex -1),
  // Target is 0 and the layer stays where Add put it.
  const int Target = FLayerIndex + 1;
  const int Before = FImage.LayerIndex();
  const int Thumbs = ThumbCount();
  const int Index = Add();
  // A negative index means Add made no layer, and nothing here changes.
  if (Index < 0) return -1;
  // The layer's address, not its index, is what finds it again for removal after a move has
  // shifted it.
  const TLayerItem* Added = &FImage.Layers()[Index];
  const TBitmap* Row = nullptr;
  // Its mask, row and place: when memory runs short on the way (the row's
  // picture is drawn later, but making the row, the move and the news of
  // the current layer can fail), the layer and its row leave again,
  // wherever they were, and the panel is as it was.
  try {
    TLayerItem& L = FImage.Layers()[Index];
    // Only pixel and data layers get an empty mask; the others have none to edit.
    if (WithMask && (L.LayerType == ltBitmap || L.LayerType == ltData)) L.CheckCreateMask(false);
    AddThumb();
    Row = FThumbList.back().get();
    // The move carries no undo event, since the addition itself is the edit. Example: 5 layers,
    // current 2, so Add puts the layer at 5 and it moves to 3.
    if (Target > 0 && Target != Index) Move(Index, Target, false);
    ResetLayerIndex();
  } catch (...) {
    // AddThumb may have pushed the row and then failed in LayoutButtons, so the row is found by
    // count when its address was never recorded.
    if (!Row && ThumbCount() > Thumbs) Row = FThumbList.back().get();
    if (const int At = FImage.Layers().IndexOf(Added); At >= 0) FImage.Layers().Delete(At);
    std::erase_if(FThumbList, [Row](const std::unique_ptr<TBitmap>& T) { return T.get() == Row; });
    FImage.SetLayerIndex(Before);
    ResetLayerIndex();
    LayoutButtons();
    update();
    throw;
  }
  update();
  // The stack's current layer, which after a move is the new layer's place.
  return FLayerIndex;
}

void TLayerNavigator::AddBackground(const TBitmap* Bitmap, const TBitmap* Mask, const QString& Caption) {
  FImage.AddBackground(Bitmap, Mask, Caption);
  // The background sets the scale, so every row is dropped and the first one recomputes it. If the
  // stack ends up with more layers than this one row, the count mismatch rebuilds the rest at the
  // next paint.
  FThumbList.clear();
  AddThumb();
  ResetLayerIndex();
}

void TLayerNavigator::AddBitmapAsBackground(const TBitmap& Bitmap, const QString& Caption) {
  FImage.AddBitmapAsBackground(Bitmap, Caption);
  FThumbList.clear();
  AddThumb();
  ResetLayerIndex();
}

int TLayerNavigator::AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, TOpacityRange Opacity,
                              const QString& Caption) {
  // Bitmap layers are added with a mask; data, adjustment and colour layers are added without one.
  return AddNewLayer([&] { return FImage.AddLayer(Bitmap, Mask, Pos, Opacity, Caption); }, true);
}

int TLayerNavigator::AddLayer(TBitmap&& Bitmap, TBitmap&& Mask, TPoint Pos, TOpacityRange Opacity,
                              const QString& Caption) {
  return AddNewLayer([&] { return FImage.AddLayer(std::move(Bitmap), std::move(Mask), Pos, Opacity, Caption); }, true);
}

int TLayerNavigator::AddBitmapAsLayer(const TBitmap& Bitmap, TPoint Pos, TOpacityRange Opacity,
                                      const QString& Caption) {
  return AddNewLayer([&] { return FImage.AddBitmapAsLayer(Bitmap, Pos, Opacity, Caption); }, true);
}

int TLayerNavigator::DuplicateLayer(int Index, const QString& Caption) {
  return AddNewLayer([&] { return FImage.DuplicateLayer(Index, Caption); }, true);
}

int TLayerNavigator::AddLayerData(std::unique_ptr<TLayerData> Data, const QString& Caption) {
  return AddNewLayer([&] { return FImage.AddLayerData(std::move(Data), Caption); }, false);
}

int TLayerNavigator::AddLayerAdjust(const TAdjustLayerInfos& AdjustInfos, TOpacityRange Opacity,
                                    const QString& Caption) {
  return AddNewLayer([&] { return FImage.AddLayerAdjust(AdjustInfos, Opacity, Caption); }, false);
}

int TLayerNavigator::AddLayerColor(TColor Color, TOpacityRange Opacity, bool Invert, const QString& Caption) {
  return AddNewLayer([&] { return FImage.AddLayerColor(Color, Opacity, Invert, Caption); }, false);
}

void TLayerNavigator::DeleteLayer(int Index) { TakeLayer(Index); }

// The layer and its row come out together so an undo can put both back with PutLayer. An
// out-of-range index returns an empty result and changes nothing.
LayerNavigator::TTakenLayer TLayerNavigator::TakeLayer(int Index) {
  if (Index < 0 || Index >= FImage.Layers().Count()) return {};
  TTakenLayer Taken{FImage.Layers().Take(Index), nullptr};
  if (Index < ThumbCount()) {
    Taken.Row = std::move(FThumbList[Index]);
    FThumbList.erase(FThumbList.begin() + Index);
  }
  FollowStack();
  return Taken;
}

void TLayerNavigator::ReserveLayers(int Count) {
  FImage.Layers().Reserve(Count);
  // Reserving both lists lets a later PutLayer reinsert the layer and its row without allocating.
  FThumbList.reserve(size_t(std::max(Count, 0)));
}

void TLayerNavigator::PutLayer(int Index, TTakenLayer&& Taken) {
  TLayerList& Layers = FImage.Layers();
  // Index 0 is refused, so the background cannot be put back this way.
  if (!Taken.Layer || Index < 1 || Index > Layers.Count()) return;
  // The one request that may fail, made before anything moves.
  Layers.Reserve(Layers.Count() + 1);
  Layers.Insert(Index, std::move(Taken.Layer));
  // Its row where the rows are one to one with the stack and there is room;
  // else the rows are made anew when the panel is next drawn.
  if (Taken.Row && ThumbCount() == Layers.Count() - 1 && FThumbList.capacity() > FThumbList.size())
    FThumbList.insert(FThumbList.begin() + Index, std::move(Taken.Row));
  else
    FNeedSynchronize = true;
  FImage.SetLayerIndex(Index);
  FollowStack();
}

// Never throws: the stack is already changed, and failing here would leave the caller's edit half
// reported.
void TLayerNavigator::FollowStack() noexcept {
  // The stack has changed already: what follows it here only shows it, and
  // short of memory shows it at the next paint.
  try {
    ResetLayerIndex();
    LayoutButtons();
  } catch (...) {
    FNeedSynchronize = true;
  }
  update();
}

void TLayerNavigator::DeleteBackground(bool DeleteMask) {
  // The last layer is never removed.
  if (FImage.Layers().Count() < 2) return;
  FImage.DeleteBackground();
  // The row of the deleted background goes too; the next layer's row moves to index 0.
  if (!FThumbList.empty()) FThumbList.erase(FThumbList.begin());
  if (DeleteMask) FImage.Layers()[0].Mask().ReleaseImage();
  ResetLayerIndex();
  LayoutButtons();
  update();
}

void TLayerNavigator::InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, bool TransparentBkg,
                                          const QString& Caption) {
  if (FImage.Layers().Count() == 0) return;
  TLayerItem& Old = FImage.Layers()[0];
  const bool OldHadMask = !Old.Mask().Empty();
  const int Layers = FImage.Layers().Count(), Thumbs = ThumbCount(), Current = FImage.LayerIndex();
  bool Moved = false;
  // All or nothing: when memory runs short on the way, the new background
  // and its thumbnail go again, and the former one loses the mask it was
  // given for it (as DeleteBackground takes it).
  try {
    // The former background gets a mask as it rises to layer 1; a rollback frees that mask again
    // unless it had one before.
    if (Old.LayerType == ltBitmap || Old.LayerType == ltData) Old.CheckCreateMask(false);
    FImage.InsertNewBackground(Bitmap, Mask, Caption);
    if (TransparentBkg && !Mask) FImage.Layers()[0].CheckCreateMask(true);
    // AddThumb appends a row drawn from the top layer; once moved to the front, UpdateThumb
    // redraws it from the new background. Moved records where the new row sits for the rollback.
    AddThumb();
    MoveThumb(ThumbCount() - 1, 0);
    Moved = true;
    UpdateThumb(0);
  } catch (...) {
    // The new row is removed from whichever end it sits at, and the new background is removed only
    // if it was inserted.
    if (ThumbCount() > Thumbs) FThumbList.erase(Moved ? FThumbList.begin() : FThumbList.end() - 1);
    if (FImage.Layers().Count() > Layers) FImage.Layers().Delete(0);
    if (!OldHadMask) FImage.Layers()[0].Mask().ReleaseImage();
    FImage.SetLayerIndex(Current);
    ResetLayerIndex();
    throw;
  }
  ResetLayerIndex();
  update();
}

bool TLayerNavigator::MergeWithPrevious(bool AutoCrop, TReplacedBitmaps* Replaced, TTakenLayer* Upper) {
  const int Index = FImage.LayerIndex();
  const int Count = FImage.Layers().Count();
  if (Index <= 0) return false;
  // The current layer is merged into the one below it; Upper, if given, receives the merged layer
  // for an undo.
  const bool Replacing = FImage.MergeWithPrevious(AutoCrop, Replaced, Upper ? &Upper->Layer : nullptr);
  // The merge is done: what follows only shows it, and short of memory the
  // row keeps its picture, or the rows are made at the next paint.
  if (FImage.Layers().Count() == Count - 1 && Index < ThumbCount()) {
    if (Upper) Upper->Row = std::move(FThumbList[Index]);
    FThumbList.erase(FThumbList.begin() + Index);
    UpdateThumb(Index - 1);
  } else if (FImage.Layers().Count() != ThumbCount()) {
    try {
      Synchronize(true);
    } catch (...) {
      FNeedSynchronize = true;
    }
  }
  FollowStack();
  return Replacing;
}

// ---- Painting ------------------------------------------------------------------------------------------------

void TLayerNavigator::Render() {
  const int W = std::max(1, width()), H = std::max(1, height());
  // The back bitmap is reallocated only when the panel's size changes.
  if (FBack.Width() != W || FBack.Height() != H) NewBitmap24(FBack, W, H, ColorToRGB(FColor));
  TCanvas& C = FBack.Canvas();
  C.ResetClip();
  C.Brush = TBrush{ColorToRGB(FColor), TBrushStyle::bsSolid};
  C.FillRect({0, 0, W, H});
  QImage Img = FBack.QImageView();
  // Captions are drawn with Qt text through a painter on the back bitmap's image view; it is ended
  // before the canvas draws the strip and film over the rows.
  QPainter Text(&Img);
  Text.setFont(font());
  Text.setPen(ToQColor(FontColor));
  if (!FThumbList.empty())
    for (int Row = FTopItem; Row <= LastRowShown(); ++Row) RenderRow(Row, Text);
  Text.end();
  const int S = StripHeight();
  // The strip and film columns are drawn after the rows, so they cover any part of a row that
  // reaches under them.
  if (S > 0) {
    C.Brush.Color = ColorToRGB(IsSystemStyle() ? clBtnFace : clDlgBorder);
    C.FillRect({0, H - S, W, H});
  }
  if (FUseFilmBorder && !FBmpFilm.Empty()) {
    TileBitmap24(FBmpFilm, FBack, 0, 0, {0, 0, FilmTileSize, H - S});
    TileBitmap24(FBmpFilm, FBack, W - FilmTileSize, 0, {W - FilmTileSize, 0, W, H - S});
  }
  // The marker shows only while a drag points at a layer other than the one dragged.
  if (FDragState == 3 && FTargetItem != FDraggedItem) DrawDropMarker();
}

void TLayerNavigator::RenderRow(int Row, QPainter& Text) {
  TCanvas& C = FBack.Canvas();
  const int Index = ThumbCount() - 1 - Row;
  const int RH = RowHeight(), F = FilmWidth();
  const int Top = TopMargin + (Row - FTopItem) * RH;
  // A stack of one layer shows no current-row highlight.
  const bool Current = Index == FLayerIndex && ThumbCount() >= 2;
  const TLayerItem& L = FImage.Layers()[Index];
  QFont Fnt = font();
  Fnt.setUnderline(Current);
  Text.setFont(Fnt);
  if (FShowThumb) {
    const TBitmap& T = *FThumbList[Index];
    const int BX = F + Margin, BY = Top + Margin;
    int TX = BX + 1, TY = BY + 1;
    // The current thumbnail is shifted half a shadow down-right and drawn without a shadow, with a
    // 2-pixel frame in DragColor.
    if (Current) {
      TX += ShadowSize / 2;
      TY += ShadowSize / 2;
      C.Brush = TBrush{ColorToRGB(DragColor), TBrushStyle::bsSolid};
      C.FrameRect({TX - 2, TY - 2, TX + T.Width() + 2, TY + T.Height() + 2});
      C.FrameRect({TX - 1, TY - 1, TX + T.Width() + 1, TY + T.Height() + 1});
    } else {
      const TRect Frame{BX, BY, BX + T.Width() + 2, BY + T.Height() + 2};
      if (ShadowSize > 0) DrawShadow(C, Frame, ShadowSize, 60, ColorToRGB(FColor), true, true);
      // With the film border on, the bevel takes the panel's colour and so vanishes into it.
      const TColor Light = FUseFilmBorder ? ColorToRGB(FColor) : 0xCDCDCD;
      const TColor Dark = FUseFilmBorder ? ColorToRGB(FColor) : 0x575757;
      C.Pen = TPen{Light, 1, TPenStyle::psSolid, TPenMode::pmCopy};
      C.MoveTo(Frame.Left, Frame.Bottom - 1);
      C.LineTo(Frame.Left, Frame.Top);
      C.LineTo(Frame.Right - 1, Frame.Top);
      C.Pen.Color = Dark;
      C.LineTo(Frame.Right - 1, Frame.Bottom - 1);
      C.LineTo(Frame.Left, Frame.Bottom - 1);
    }
    CopyBitmap24(T, FBack, TX, TY);
    if (ShowText) {
      // The caption sits under the thumbnail and its shadow, or under the shift of the current
      // row.
      const int TextTop = TY + T.Height() + (Current ? ShadowSize / 2 + 1 : ShadowSize + 1);
      Text.drawText(QRect(F, TextTop, width() - 2 * F, TextHeight()), Qt::AlignHCenter | Qt::AlignTop,
                    RowCaption(Index));
    }
  } else {
    if (Current) {
      C.Brush = TBrush{ColorToRGB(DragColor), TBrushStyle::bsSolid};
      C.FrameRect({F, Top, width() - F, Top + RH});
      C.FrameRect({F + 1, Top + 1, width() - F - 1, Top + RH - 1});
    }
    // The bottom line fades from a tint of the panel colour at the left to the panel colour at the
    // right. At width 100 with no film, X = 50 gives P = 50; P is kept between 1 and 100.
    const TColor Tint = MixColors(ColorToRGB(FColor), FUseFilmBorder ? clWhite : clBlack, 33);
    for (int X = F; X < width() - F; ++X) {
      const int P = MulDiv(X - F, 100, std::max(1, width() - 2 * F));
      C.SetPixels(X, Top + RH - 1, MixColors(Tint, ColorToRGB(FColor), std::clamp(P, 1, 100)));
    }
    int X = width() - F - Margin;
    // The marks are placed from the right: the hidden mark first at the right edge, and the lock
    // to its left when both are shown.
    for (bool Lock : {false, true}) {
      const bool Show = Lock ? L.Locked : !L.Visible;
      if (!Show) continue;
      const TBitmap& I = MarkIcon(Lock);
      X -= I.Width() + 2;
      CopyBitmap24(I, FBack, X, Top + Margin);
    }
    // The caption is centred on a mark's height and ends where the marks begin.
    const int TY = Top + Margin + (MarkIcon(false).Height() - TextHeight()) / 2;
    Text.drawText(QRect(F + Margin + 2, TY, std::max(0, X - F - Margin - 2), TextHeight()),
                  Qt::AlignLeft | Qt::AlignTop, RowCaption(Index));
  }
}

void TLayerNavigator::DrawDropMarker() {
  // The marker runs across the target row, just under its thumbnail when dragging down and just
  // above it when dragging up.
  const int Row = ThumbCount() - 1 - FTargetItem;
  const int RH = RowHeight();
  int Y = (Row - FTopItem) * RH + TopMargin;
  if (FShowThumb)
    Y += FDragBelow ? FThumbHeight + Margin + 2 : Margin - 2;
  else
    Y += FDragBelow ? RH - 2 : Margin - 3;
  int X1, X2;
  if (FShowThumb) {
    X1 = (width() - FThumbWidth - ShadowSize) / 2 - 1;
    X2 = X1 + FThumbWidth + 2;
  } else {
    X1 = FilmWidth() + Margin;
    X2 = width() - Margin - FilmWidth();
  }
  TCanvas& C = FBack.Canvas();
  C.Brush = TBrush{ColorToRGB(DragColor), TBrushStyle::bsSolid};
  C.FillRect({X1, Y, X2, Y + 2});
  C.FillRect({X1, Y - 1, X1 + 2, Y + 3});
  C.FillRect({X2 - 2, Y - 1, X2, Y + 3});
}

void TLayerNavigator::paintEvent(QPaintEvent*) {
  // No painting while a rebuild or thumbnail is in progress; the widget paints itself opaquely, so
  // nothing is drawn under it.
  if (FBusy > 0) return;
  RebuildIfPending();
  Render();
  QPainter P(this);
  P.drawImage(0, 0, FBack.QImageView());
}

// ---- Mouse ---------------------------------------------------------------------------------------------------

void TLayerNavigator::CancelDrag() {
  // State 3 is an active drag; its cursor and marker are removed. State 1 is a right press waiting
  // to open the menu, and state 2 is a left press that has not yet moved.
  if (FDragState == 3) {
    unsetCursor();
    update();
  }
  FDragState = 0;
}

void TLayerNavigator::mousePressEvent(QMouseEvent* Event) {
  CancelDrag();
  RebuildIfPending();
  const QPoint P = Event->position().toPoint();
  const int Item = ItemAtPos(P.x(), P.y());
  // A press on another layer makes it current before any drag or menu starts.
  if (!FThumbList.empty() && Item >= 0 && Item != FImage.LayerIndex()) {
    FImage.SetLayerIndex(Item);
    ResetLayerIndex();
  }
  // Only a press with a single button down starts a menu or a drag; double-clicks come here too
  // but start nothing.
  const bool OneButton = Event->buttons() == Event->button();
  if (Event->type() != QEvent::MouseButtonDblClick && OneButton && Item >= 0) {
    if (Event->button() == Qt::RightButton && PopupMenu) {
      FDragState = 1;
    } else if (Event->button() == Qt::LeftButton && Item > 0 && ThumbCount() >= 3) {
      FDragState = 2;
      FPtOriginDrag = P;
      FDraggedItem = Item;
    }
  }
  if (OnMouseDown) OnMouseDown(this);
}

void TLayerNavigator::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  // A drag starts only after the pointer moves more than 3 pixels along an axis. Mouse tracking is
  // off, so these moves arrive only while a button is held.
  if (FDragState == 2 && (std::abs(P.x() - FPtOriginDrag.x()) > 3 || std::abs(P.y() - FPtOriginDrag.y()) > 3)) {
    FDragState = 3;
    FTargetItem = FDraggedItem;
  }
  if (FDragState != 3) return;
  setCursor(rect().contains(P) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
  int Target = rect().contains(P) ? ItemAtPos(P.x(), P.y()) : -1;
  // Outside the panel, or over the background, the target falls back to the dragged layer, which
  // means no move.
  if (Target <= 0) Target = FDraggedItem;
  // Down from the press point puts the marker below the target row; up puts it above.
  FDragBelow = P.y() > FPtOriginDrag.y();
  if (Target == FTargetItem) return;
  FTargetItem = Target;
  // The marker is painted at once so it keeps up with the pointer.
  repaint();
}

void TLayerNavigator::mouseReleaseEvent(QMouseEvent* Event) {
  if (FDragState == 1 && PopupMenu) {
    PopupMenu->popup(Event->globalPosition().toPoint());
  } else if (FDragState == 3) {
    // The drag state is cleared before Move repaints, so the marker is not drawn again; Move
    // records the undo event.
    FDragState = 0;
    Move(FDraggedItem, FTargetItem, true);
    unsetCursor();
    update();
  }
  FDragState = 0;
}

void TLayerNavigator::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The press handling selects the layer, and because the event is a double-click it starts no
  // drag or menu.
  mousePressEvent(Event);
  if (OnDblClick) OnDblClick(this);
}

void TLayerNavigator::contextMenuEvent(QContextMenuEvent* Event) {
  // The layer menu comes with the release of a press on a layer, whether
  // the window system asks for a menu before the release or after it; the
  // request stays here, else it climbs to the workspace behind the window.
  Event->accept();
}

void TLayerNavigator::ShowLayerMenu() {
  const qint64 Now = QDateTime::currentMSecsSinceEpoch();
  // Within 300 ms of the menu closing, a click on the popup button is ignored, so the press that
  // closes the menu does not open it again at once.
  if (FMenuClosedAt >= 0 && Now - FMenuClosedAt < 300) return;
  if (!FPopupLayers) {
    FPopupLayers = new QMenu(this);
    connect(FPopupLayers, &QMenu::aboutToHide, this, [this] { FMenuClosedAt = QDateTime::currentMSecsSinceEpoch(); });
    connect(FPopupLayers, &QMenu::triggered, this, [this](QAction* A) {
      // Each entry carries its layer index; choosing it makes that layer current and scrolls its
      // row into view.
      FImage.SetLayerIndex(A->data().toInt());
      ResetLayerIndex();
      MakeCurrentLayerVisible();
    });
  }
  // The menu is built once and refilled at each show, so it follows the current stack and current
  // layer.
  FPopupLayers->clear();
  auto AddItem = [this](int Index, const QString& Text) {
    QAction* A = FPopupLayers->addAction(Text);
    A->setData(Index);
    if (Index == FImage.LayerIndex()) {
      QFont F = A->font();
      F.setBold(true);
      A->setFont(F);
    }
  };
  const int Count = FImage.Layers().Count();
  // Layers are listed top first and numbered; the background follows a separator, without a
  // number. The current layer's entry is bold.
  for (int I = Count - 1; I >= 1; --I)
    AddItem(I, QStringLiteral("%1. %2").arg(I).arg(FImage.Layers()[I].DisplayCaption()));
  if (Count > 0) {
    FPopupLayers->addSeparator();
    AddItem(0, FImage.Layers()[0].DisplayCaption());
  }
  if (RegisterPopupMenu) OwnerDrawMenu(FPopupLayers);
  // The menu opens at the popup button's bottom-right corner.
  FPopupLayers->popup(FBtnPopup->mapToGlobal(QPoint(FBtnPopup->width(), FBtnPopup->height())));
}
