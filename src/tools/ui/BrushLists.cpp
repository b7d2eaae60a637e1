/*
 * Fills the brush and nozzle lists from bitmaps, PNG files, folders and the built-in pictures,
 * checking the shape rules and the list cap before any item is made. Every brush path ends in
 * AddBrushBitmap, which whitens near-white pixels, crops to the content and stores a full-size
 * grey mask beside a reduced preview; a strip is first cut into square cells. A nozzle keeps only
 * a preview of frame 0 and its file name. Full() is tested at each entry point, so loading stops
 * quietly at the cap.
 */
#include "tools/ui/BrushLists.h"

#include "files/BmpOE2.h"
#include "files/FindFiles.h"
#include "platform/Rounding.h"
#include "raster/ColorFill.h"
#include "raster/FoncUtils.h"
#include "raster/ImgUtils.h"
#include "raster/ImgUtils24.h"
#include "tools/BrushPictures.h"
#include "tools/FiltresOutils24.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// With rows 33 high, previews fit a 29 x 29 square.
constexpr int PreviewSide = BrushListRowHeight - 4;

// A strip of square cells: H within 3..400, W at most 2400, a whole number
// of cells. The same rule for brushes and nozzles.
bool StripShapeAccepted(int W, int H) { return H >= 3 && H <= 400 && W <= 2400 && W >= H && W % H == 0; }

// The size a preview of W x H takes in a list row: fitted into the row's
// square, each side at least 2, the bitmap's own size when it is smaller.
void PreviewSize(int W, int H, int& PW, int& PH) {
  PW = W;
  PH = H;
  FitSize(PW, PH, PreviewSide, PreviewSide);
  PW = std::max(PW, 2);
  PH = std::max(PH, 2);
  // FitSize may enlarge a small bitmap; the original size is then kept, so a preview is never
  // larger than its bitmap on either side.
  if (W < PW || H < PH) {
    PW = W;
    PH = H;
  }
}

void MirrorGrey(TBmp8& Grey, bool Horizontal) {
  // The flips work on a TBitmap, so the grey image is converted, flipped and converted back.
  TBitmap Bitmap;
  Grey.AssignTo(Bitmap);
  if (Horizontal)
    FlipBitmapHorizontal(Bitmap);
  else
    FlipBitmapVertical(Bitmap);
  Grey.Assign(&Bitmap);
}

} // namespace

bool TBrushList::AddBrushBitmap(TBitmap& Bitmap) {
  // Only the sides are checked here; a strip's own rule is applied in AddBrushStrip before its
  // cells arrive.
  if (Full() || std::min(Bitmap.Width(), Bitmap.Height()) < 3 || std::max(Bitmap.Width(), Bitmap.Height()) > 400)
    return false;
  Bitmap.SetPixelFormat(pf24bit);
  const TRect Whole = Rect(0, 0, Bitmap.Width(), Bitmap.Height());
  // With tolerance 7, near-white pixels become pure white, so faint noise neither paints nor stops
  // the crop below.
  ReplaceColor24(Bitmap, clWhite, clWhite, 7, Whole);
  const TRect Crop = AutoCropRect(Bitmap, 0, clWhite);
  // An empty crop means the bitmap held only white: nothing would paint, so the brush is refused.
  if (Crop.Right <= Crop.Left || Crop.Bottom <= Crop.Top) return false;
  if (Crop != Whole) {
    TBitmap Cropped(Crop.Width(), Crop.Height());
    Cropped.Canvas().CopyRect(Rect(0, 0, Crop.Width(), Crop.Height()), Bitmap.Canvas(), Crop);
    Bitmap.Swap(Cropped);
  }
  const int W = Bitmap.Width(), H = Bitmap.Height();
  int PW = 0, PH = 0;
  PreviewSize(W, H, PW, PH);
  auto Item = std::make_unique<TBmpListItem>();
  // The mask is taken before the bitmap is reduced, so it stays at full size; only the preview is
  // shrunk, and only when PreviewSize made it smaller.
  Item->Mask.Assign(&Bitmap);
  if (PW < W) StretchBitmapInPlace(PW, PH, TStretchMode::smBicubic, Bitmap);
  Item->Preview.Assign(&Bitmap);
  // The entry's text is the larger side of the cropped brush.
  Add(QString::number(std::max(W, H)), std::move(Item));
  return true;
}

bool TBrushList::AddBrushStrip(const TBitmap& Bitmap) {
  const int W = Bitmap.Width(), H = Bitmap.Height();
  if (Full() || !StripShapeAccepted(W, H)) return false;
  // A whole number of square cells: one brush per cell (a single square is
  // one brush); cells past the cap are dropped by AddBrushBitmap.
  for (int Left = 0; Left + H <= W && !Full(); Left += H) {
    TBitmap Cell(H, H);
    Cell.Canvas().CopyRect(Rect(0, 0, H, H), Bitmap.Canvas(), Rect(Left, 0, Left + H, H));
    AddBrushBitmap(Cell);
  }
  // True means the shape was accepted, even when each cell was refused by AddBrushBitmap, for
  // instance because it held only white.
  return true;
}

bool TBrushList::AddBrushGlyph(int Index) {
  if (Full()) return false;
  TBitmap Glyph;
  ImgBrush(Index, Glyph);
  return AddBrushBitmap(Glyph);
}

bool TBrushList::LoadBrushFile(const QString& FileName) {
  if (Full()) return false;
  TBitmap Bitmap;
  if (!TryLoadPngBitmap(FileName, Bitmap)) return false;
  // Brought to 24 bits before cutting, as AddBrushBitmap and its white replacement work on 24-bit
  // pixels.
  Bitmap.SetPixelFormat(pf24bit);
  return AddBrushStrip(Bitmap);
}

bool TBrushList::LoadBrushes(const QString& Folder, const QString& Name, bool ClearFirst) {
  const QString FileName = QDir(Folder).filePath(Name + QStringLiteral(".png"));
  if (!QFileInfo(FileName).isFile()) return false;
  if (ClearFirst) ClearBrushList();
  LoadBrushFile(FileName);
  // True as soon as the file exists, even if no brush came out of it; CurrentFile still takes its
  // name.
  if (Count() > 0) ItemIndex = 0;
  CurrentFile = QFileInfo(FileName).completeBaseName();
  return true;
}

void TBrushList::LoadBrushSet(const QString& Folder, const QString& Name) {
  ClearBrushList();
  if (!Name.isEmpty()) LoadBrushes(Folder, Name, false);
  // The fallbacks are taken in turn only while the list is still empty.
  if (Count() == 0) LoadBrushes(Folder, QStringLiteral("Default"), false);
  if (Count() == 0) AddDefaultBrushes();
}

void TBrushList::AddDefaultBrushes() {
  for (int I = 0; I < BuiltInBrushCount; ++I) AddBrushGlyph(ImgBrushDefaults + I);
  // -1 when no built-in picture yielded a brush.
  ItemIndex = Count() > 0 ? 0 : -1;
}

void TBrushList::MirrorSelected(bool Horizontal) {
  TBmpListItem* Brush = Selected();
  if (!Brush) return;
  MirrorGrey(Brush->Mask, Horizontal);
  MirrorGrey(Brush->Preview, Horizontal);
}

void ScaleBrushBitmap(TBitmap& Stamp, int Scale) {
  if (Scale != 100)
    StretchBitmapInPlace(std::max(1, Round(Stamp.Width() * Scale / 100.0)),
                         std::max(1, Round(Stamp.Height() * Scale / 100.0)), TStretchMode::smBicubic, Stamp);
}

bool TNozzleList::AddNozzle(const TBitmap& Strip, const QString& FileName) {
  const int W = Strip.Width(), H = Strip.Height();
  if (Full() || Strip.PixelFormat() != pf32bit || !StripShapeAccepted(W, H)) return false;
  int PW = 0, PH = 0;
  // A nozzle's preview shows one H x H frame, so the frame's square is fitted, not the whole
  // strip.
  PreviewSize(H, H, PW, PH);
  auto Item = std::make_unique<TNozzleListItem>();
  TBitmap White(H, H, pf24bit, clWhite);
  Item->Preview.Swap(White);
  // Frame 0 painted centred at (H / 2, H / 2) onto the white square, clipped to it.
  NozzleBrush24(Strip, 0, Item->Preview, nullptr, H / 2, H / 2, 100, 1.0, Rect(0, 0, H, H));
  if (PW < H) StretchBitmapInPlace(PW, PH, TStretchMode::smBicubic, Item->Preview);
  Item->FileName = FileName;
  Item->ImageHeight = H;
  Add(QString::number(H), std::move(Item));
  return true;
}

bool TNozzleList::LoadNozzleFile(const QString& FileName) {
  if (Full()) return false;
  TBitmap Strip;
  // The && stops at a file that cannot be read; AddNozzle then never sees the empty bitmap.
  return TryLoadPngBitmap(FileName, Strip) && AddNozzle(Strip, FileName);
}

void TNozzleList::LoadNozzleFolder(const QString& Folder) {
  // When FindFiles gives no list, nothing is loaded.
  if (const std::optional<QStringList> Files = FindFiles(Folder, QStringLiteral("*.png"), false))
    for (const QString& File : *Files) LoadNozzleFile(File);
}

QStringList BrushFileNames(const QString& Folder) {
  QStringList Names;
  if (const std::optional<QStringList> Files = FindFiles(Folder, QStringLiteral("*.png"), false))
    for (const QString& File : *Files) {
      const QString Name = QFileInfo(File).completeBaseName();
      // "Default" is left out of the menu because LoadBrushSet falls back to it on its own.
      if (Name.compare(QStringLiteral("default"), Qt::CaseInsensitive) != 0) Names << Name;
    }
  return Names;
}
