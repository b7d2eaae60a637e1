/*
 * TPicture holds one graphic, chosen by testing the file name: a bitmap read as BMP, an icon read
 * through ReadIcon, or a metafile that loads itself. The typed accessors cast the held graphic and
 * give null when it is of another kind. TIconGraphic::Draw composites an icon onto a target
 * bitmap, clipped to both, taking alpha from the icon's alpha channel or, for other icon formats,
 * from its 1-bit mask.
 */
#include "files/Picture.h"

#include "files/BmpExtOE.h"
#include "files/BmpFile.h"
#include "files/IconStream.h"
#include "files/Metafile.h"
#include "files/ReadLimits.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace {

// Rounded to nearest: Src 200, Dst 100, Alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
uint8_t Blend(int Src, int Dst, int Alpha) {
  return static_cast<uint8_t>((Src * Alpha + Dst * (255 - Alpha) + 127) / 255);
}

} // namespace

void TBitmapGraphic::Draw(TBitmap& Target, int X, int Y) const { Target.Canvas().Draw(X, Y, Bitmap); }

void TIconGraphic::Draw(TBitmap& Target, int X, int Y) const {
  if (Icon.Empty()) return;
  const TIconFormat Format = IconFormatOf(Icon);
  const TBitmap& Colors = Icon.Color();
  // Clipping: X = -3 starts at icon column 3; Right stops at the target's right edge or the
  // icon's.
  const int Left = std::max(0, -X), Top = std::max(0, -Y);
  const int Right = std::min(Colors.Width(), Target.Width() - X);
  const int Bottom = std::min(Colors.Height(), Target.Height() - Y);
  const TPixelFormat TF = Target.PixelFormat();
  for (int SY = Top; SY < Bottom; ++SY) {
    const uint8_t* Src = Colors.ScanLine(SY);
    const uint8_t* Mask = Icon.Mask().ScanLine(SY);
    uint8_t* Dst = Target.ScanLine(Y + SY);
    for (int SX = Left; SX < Right; ++SX) {
      const uint8_t* S = Src + 4 * SX;
      // A set mask bit means transparent (alpha 0); a clear one is fully opaque.
      const int Alpha = Format == ifTrueColorsAlpha ? S[3] : PixelIndex(Mask, SX, pf1bit) ? 0 : 255;
      if (Alpha == 0) continue;
      // 24- and 32-bit targets are blended byte by byte in their scan lines; other formats go
      // through the canvas per pixel.
      if (TF == pf24bit || TF == pf32bit) {
        uint8_t* D = Dst + (TF == pf24bit ? 3 : 4) * (X + SX);
        for (int C = 0; C < 3; ++C) D[C] = Blend(S[C], D[C], Alpha);
      } else {
        const TColor Under = Target.PixelColor(X + SX, Y + SY);
        Target.Canvas().SetPixels(X + SX, Y + SY,
                                  RGB(Blend(S[2], GetRValue(Under), Alpha), Blend(S[1], GetGValue(Under), Alpha),
                                      Blend(S[0], GetBValue(Under), Alpha)));
      }
    }
  }
  // Needed because the scan lines were written directly.
  Target.Changed();
}

void TPicture::LoadFromFile(const QString& FileName) {
  // Reset first: FGraphic is assigned only after a reader returns, so a load that throws leaves no
  // graphic rather than the previous one.
  FGraphic.reset();
  if (IsBmpImageFile(FileName)) {
    auto Graphic = std::make_unique<TBitmapGraphic>();
    LoadBitmapFromBmpFile(FileName, Graphic->Bitmap);
    FGraphic = std::move(Graphic);
  } else if (IsIcoFile(FileName)) {
    TRegularFile File(FileName);
    if (!File.OpenToRead()) InvalidGraphic(FileName, "cannot open the file");
    auto Graphic = std::make_unique<TIconGraphic>();
    ReadIcon(File, Graphic->Icon, FileName);
    FGraphic = std::move(Graphic);
  } else if (IsMetafileFile(FileName)) {
    auto Graphic = std::make_unique<TMetafile>();
    Graphic->LoadFromFile(FileName);
    FGraphic = std::move(Graphic);
  } else {
    InvalidGraphic(FileName, "unknown picture file extension");
  }
}

const TBitmap* TPicture::Bitmap() const {
  const auto* B = dynamic_cast<const TBitmapGraphic*>(FGraphic.get());
  return B ? &B->Bitmap : nullptr;
}

const TIcon* TPicture::Icon() const {
  const auto* I = dynamic_cast<const TIconGraphic*>(FGraphic.get());
  return I ? &I->Icon : nullptr;
}

const TMetafile* TPicture::Metafile() const { return dynamic_cast<const TMetafile*>(FGraphic.get()); }
