/*
 * Implements the batch pipeline's helpers: output names from the settings, the colour count a save
 * reduces to, one tone value spread over a channel set, the resize target size and the canvas
 * step. Offsets and factors both read the one ChannelSets table, so they number their channel sets
 * the same way. ApplyBatchCanvas builds the larger image in the caller's scratch bitmap, swaps it
 * into Bitmap, and leaves the scratch bitmap empty.
 */
#include "extensions/BatchPipeline.h"

#include "document/Pattern.h"
#include "filters/Filtres24.h"
#include "platform/Bitmap.h"
#include "platform/Rounding.h"
#include "raster/Bitmap24.h"
#include "raster/FoncUtils.h"
#include "raster/RectUtils.h"
#include "raster/Shadow.h"

#include <cmath>

namespace {

// Which of red, green and blue each channel set holds.
constexpr bool ChannelSets[7][3] = {{true, true, true},  {true, false, false}, {false, true, false}, {false, false, true},
                                    {false, true, true}, {true, false, true},  {true, true, false}};

template <class T> void SpreadOverChannels(T& R, T& G, T& B, T Value, T Neutral, int Channel) {
  R = G = B = Neutral;
  // A set outside 0..6 leaves all three channels at Neutral.
  if (Channel < 0 || Channel > 6) return;
  if (ChannelSets[Channel][0]) R = Value;
  if (ChannelSets[Channel][1]) G = Value;
  if (ChannelSets[Channel][2]) B = Value;
}

} // namespace

QString ExportExtension(int Format) {
  static const char* const Extensions[] = {".jpg", ".png", ".bmp", ".gif", ".tif"};
  // The table follows the enum's order, bfJpeg 0 to bfTiff 4; any other format gets ".jpg".
  return QString::fromLatin1(Format >= bfJpeg && Format <= bfTiff ? Extensions[Format] : Extensions[0]);
}

QString SequenceFileName(const QString& Prefix, int Number, int Format) {
  // Numbers are zero-padded to at least four digits, and longer numbers keep every digit: 12345
  // gives "Image12345.png".
  return Prefix + QStringLiteral("%1").arg(Number, 4, 10, QLatin1Char('0')) + ExportExtension(Format);
}

QString BatchOutputName(const TBatchSettings& S, const QString& Source, int Number) {
  if (S.Sequence) return SequenceFileName(S.SequencePrefix, Number, S.ExportFormat);
  // Only the name's own extension goes: a dot in a folder name stays.
  const int Slash = Source.lastIndexOf(u'/');
  const int Dot = Source.lastIndexOf(u'.');
  // A name with no extension of its own (Dot is -1 or before the slash) keeps all of it and gets
  // the new extension appended: "dir/photo.tif" as PNG gives "dir/photo.png".
  const QString Stem = Dot > Slash ? Source.left(Dot) : Source;
  return Stem + ExportExtension(S.ExportFormat);
}

int BatchColorCount(const TBatchSettings& S) {
  if (S.ExportFormat == bfJpeg) return 0;
  // Indexes 3 and 4 both give two colours; the save tells them apart by ColorCountIndex and
  // dithers first for 4.
  static constexpr int Counts[] = {0, 256, 16, 2, 2};
  return S.ColorCountIndex >= 0 && S.ColorCountIndex <= 4 ? Counts[S.ColorCountIndex] : 0;
}

void SetChannelOffsets(int& R, int& G, int& B, int Value, int Channel) {
  SpreadOverChannels(R, G, B, Value, 0, Channel);
}

void SetChannelFactors(double& R, double& G, double& B, double Value, int Channel) {
  SpreadOverChannels(R, G, B, Value, 1.0, Channel);
}

TBatchSize BatchResizeTarget(const TBatchSettings& S, int W, int H) {
  // Percent mode scales each side and rounds: 800 x 600 at 50 and 50 gives 400 x 300.
  if (S.ResizePercent) return {Round(W * S.ResizeWidth / 100), Round(H * S.ResizeHeight / 100)};
  // Pixel mode truncates the given sizes; without KeepRatio the image is stretched to exactly MaxW
  // x MaxH.
  const int MaxW = Trunc(S.ResizeWidth), MaxH = Trunc(S.ResizeHeight);
  if (!S.KeepRatio) return {MaxW, MaxH};
  FitSize(W, H, MaxW, MaxH);
  return {W, H};
}

bool ApplyBatchCanvas(TBitmap& Bitmap, TBitmap& BmpZoneTravail, const TBatchSettings& S, const TPattern32* Pattern) {
  const int Extra = S.Shadow ? S.ShadowSize : 0;
  // A width or height under 10 means the image's side plus the shadow margin.
  const int W = S.CanvasWidth < 10 ? Bitmap.Width() + Extra : S.CanvasWidth;
  const int H = S.CanvasHeight < 10 ? Bitmap.Height() + Extra : S.CanvasHeight;
  // Without a shadow or a set size, this returns before the scratch bitmap is touched.
  if (W == Bitmap.Width() && H == Bitmap.Height()) return false;
  TBitmap& Canvas = BmpZoneTravail;
  Canvas.SetPixelFormat(pf24bit);
  Canvas.SetSize(W, H);
  // R covers the image plus its shadow margin and is placed by Anchor; the image is then copied to
  // R's top-left corner.
  TRect R{0, 0, Bitmap.Width() + Extra, Bitmap.Height() + Extra};
  PositionRect(R, {0, 0, W, H}, S.Anchor);
  FillColor24(Canvas, S.CanvasColor, 100, WholeBitmapRect);
  if (Pattern && !Pattern->BmpEmpty()) Pattern->FillBmp(Canvas, {0, 0, W, H});
  CopyBitmap24(Bitmap, Canvas, R.Left, R.Top);
  if (S.Shadow) {
    // The shadow is drawn around the image's own rectangle, so the margin comes back off R first.
    R.Right -= Extra;
    R.Bottom -= Extra;
    DrawBitmapShadow(Canvas, R, Extra, 70, true);
  }
  // After the swap the scratch bitmap holds the old image, which the empty assignment then frees.
  Bitmap.Swap(Canvas);
  Canvas.Assign(TBitmap());
  return true;
}
