/*
 * Clipboard and GIF content turned into layers or new images. The paste functions add a layer
 * through the layers panel, centred in the visible area unless a copy position applies.
 * PasteAsLayerMask writes clipboard pixels into the current layer's mask instead. LoadGifAsLayers
 * rebuilds an image from GIF frames. The two NewImage functions build a one-background source
 * image and hand it to the window host. Each bool function returns false, changing nothing, when
 * the host, image, layer or clipboard content it needs is missing.
 */
#include "document/ui/CalquePaste.h"

#include "files/GifImage.h"
#include "filters/Filtres24.h"
#include "i18n/LibLang.h"
#include "raster/Bitmap24.h"
#include "raster/GreyMasks.h"
#include "raster/ImgUtils24.h"
#include "raster/Pixels.h"

#include <optional>

namespace {

TRect WholeRect(const TBitmap& B) { return {0, 0, B.Width(), B.Height()}; }

// A layer is added only when the panel, the image and a current layer all exist.
bool CanAddLayer(TLayerCommandHost& Host) {
  return Host.LayerNav() && Host.Image() && Host.Image()->CurrentLayer();
}

void AddCentred(TLayerCommandHost& Host, const TBitmap& Bmp, const TBitmap& Mask, const QString& Caption) {
  // The bitmap's rectangle centred in the visible area gives its top-left; an empty mask is passed
  // as nullptr, so the layer gets no mask, at opacity 100.
  const TPoint P = VisibleCenterRect(Host, WholeRect(Bmp)).TopLeft();
  Host.LayerNav()->AddLayer(&Bmp, Mask.Empty() ? nullptr : &Mask, P, 100, Caption);
}

} // namespace

bool PasteAsLayer(TLayerCommandHost& Host, TClipboardData& Clip, const QString& Caption) {
  TBitmap Bmp, Mask;
  if (!CanAddLayer(Host) || !Clip.GetImage(Bmp, Mask)) return false;
  TPoint P = VisibleCenterRect(Host, WholeRect(Bmp)).TopLeft();
  // When Clip reports IsCopyImage for this host and the rectangle at the copy position lies in the
  // visible area, the layer goes back to that position instead of the centre.
  if (Clip.IsCopyImage(Host)) {
    const TRect AtCopy = Bounds(Clip.CopyPos().X, Clip.CopyPos().Y, Bmp.Width(), Bmp.Height());
    if (RectInVisibleArea(Host, AtCopy)) P = AtCopy.TopLeft();
  }
  Host.LayerNav()->AddLayer(&Bmp, Mask.Empty() ? nullptr : &Mask, P, 100, Caption);
  Clip.GetLayerOptions(Host);
  return true;
}

bool PasteAsLayerWithMask(TLayerCommandHost& Host, TClipboardData& Clip, const QString& Caption) {
  TBitmap Bmp, Mask;
  if (!CanAddLayer(Host) || !Clip.GetWithMask(Bmp, Mask)) return false;
  AddCentred(Host, Bmp, Mask, Caption);
  return true;
}

bool PasteMaskAsLayer(TLayerCommandHost& Host, TClipboardData& Clip, const QString& Caption, TColor Color) {
  TBitmap Bmp, Mask;
  if (!CanAddLayer(Host) || !Clip.GetMask(Bmp, Mask, Color)) return false;
  AddCentred(Host, Bmp, Mask, Caption);
  return true;
}

bool PasteAsLayerMask(TLayerCommandHost& Host, TClipboardData& Clip) {
  TLayerItem* L = Host.Image() ? Host.Image()->CurrentLayer() : nullptr;
  // Only a bitmap layer with pixels takes a pasted mask.
  if (!L || L->Bitmap().Empty() || L->LayerType != ltBitmap) return false;
  TBitmap B, M;
  if (!Clip.GetImage(B, M)) return false;
  // Grey then negative: a white clipboard pixel becomes 0 in the mask and a black one 255.
  Grayscale24(B, WholeRect(B));
  Negative24(B, WholeRect(B));
  // A clipboard mask of its own is folded into the grey values with CombineMaskMax.
  if (!M.Empty()) CombineMaskMax(M, B, 0, 0, WholeRect(B));
  L->CheckCreateMask(false);
  TBitmap& Dst = L->Mask();
  // The grey image is stretched bilinearly to the mask's size, since the copy below covers the
  // mask rectangle.
  if (B.Width() != Dst.Width() || B.Height() != Dst.Height())
    StretchBitmap(Dst.Width(), Dst.Height(), TStretchMode::smBilinear, B, B);
  CopyRect24(B, WholeRect(B), Dst, 0, 0, WholeRect(Dst));
  Host.Image()->Invalidate();
  return true;
}

void LoadGifAsLayers(TMyImageLayered& Image, const QString& FileName) {
  TGIFImage Gif;
  Gif.LoadFromFile(FileName);
  Image.Bitmap().ReleaseImage();
  Image.Bitmap().Transparent = false;
  // Background from the global palette at the background index; an index past the palette's end
  // gives white.
  const TColor Back = Gif.BackgroundIndex < Gif.GlobalColorMap.size()
                          ? PaletteEntryColor(Gif.GlobalColorMap[Gif.BackgroundIndex])
                          : clWhite;
  TBitmap Bkg(Gif.Width, Gif.Height, pf24bit, Back);
  Image.AddBackground(&Bkg, nullptr, "#0");
  int K = 0;
  for (int I = 0; I < static_cast<int>(Gif.Frames.size()); ++I) {
    const TGIFFrame& F = Gif.Frames[I];
    // Frames of zero width are skipped and do not advance K, so names stay consecutive.
    if (F.Width <= 0) continue;
    TBitmap Frame;
    Gif.FrameToBitmap(I, Frame);
    Frame.SetPixelFormat(pf24bit);
    TBitmap Mask(F.Width, F.Height, pf24bit, clBlack);
    const std::optional<TGIFGraphicControl> GC = F.GraphicControl();
    // The mask starts black and turns white where a pixel holds the transparent index.
    if (GC && GC->Transparent)
      for (int Y = 0; Y < F.Height; ++Y)
        for (int X = 0; X < F.Width; ++X)
          if (F.Pixels[size_t(Y) * F.Width + X] == GC->TransparentIndex) RowOf(Mask, Y)[X] = {255, 255, 255};
    ++K;
    const int Index = Image.AddLayer(&Frame, &Mask, {F.Left, F.Top}, 100, "#" + QString::number(K));
    // Only the first added frame is visible.
    Image.Layers()[Index].Visible = K == 1;
  }
}

bool NewImageFromClipboard(TClipboardData& Clip, TNewImageHost& Windows) {
  TBitmap Bmp, Mask;
  if (!Clip.GetImage(Bmp, Mask)) return false;
  // With a transparent colour, pixels near it are written into the mask.
  if (Bmp.Transparent && !Mask.Empty()) {
    FillColorByteRange24(Mask, WholeRect(Mask), Bmp, 0, 0, WholeRect(Bmp), Bmp.TransparentColor(), 12, 255);
    Mask.ReleaseImage();
  }
  // The mask comes in with the pixels: the new window draws its thumbnail
  // as it opens.
  TMyImageLayered Source;
  Source.AddBackground(&Bmp, Mask.Empty() ? nullptr : &Mask, QStringLiteral("#0"));
  TMyImageLayered* Image = Windows.NouvelleImage(Source, QString(), srcClipboard, 16777216);
  if (!Image) return false;
  // The DPI is set only once the new window exists.
  Image->ResolutionX = Clip.GetDPI();
  return true;
}

bool NewImageFromLayerMask(TLayerCommandHost& Host, TNewImageHost& Windows) {
  const TLayerItem* L = Host.Image() ? Host.Image()->CurrentLayer() : nullptr;
  if (!L || L->Mask().Empty()) return false;
  TBitmap Bmp;
  Bmp.Assign(L->Mask());
  Bmp.SetPixelFormat(pf24bit);
  // The mask is copied, made 24-bit and inverted; the title joins the layer caption and the mask
  // label.
  Negative24(Bmp, WholeRect(Bmp));
  const QString Title = QStringLiteral("%1 (%2)").arg(L->DisplayCaption(), Tr(TrId::GetTrLblMask));
  TMyImageLayered Source;
  Source.AddBackground(&Bmp, nullptr, QStringLiteral("#0"));
  return Windows.NouvelleImage(Source, Title, srcNew, 16777216) != nullptr;
}
