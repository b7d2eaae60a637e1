// The geometry of the whole image carried over to the layers above the
// background: each layer is transformed and placed again on the transformed
// background. The commands that allocate check every layer's result size
// first, so that a huge result refuses the command before any layer changed.
#include "document/Calque.h"

#include "document/TxtData.h"
#include "platform/FileLimits.h"
#include "platform/FontUtils.h"
#include "platform/Rounding.h"
#include "raster/Rotation24.h"
#include "raster/TransformFunc.h"

#include <cmath>
#include <functional>

namespace {

bool IsMovable(const TLayerItem& L) { return L.LayerType == ltBitmap || L.LayerType == ltData; }

// Calls F on every bitmap or data layer above the background.
void ForEachMovable(TMyImageLayered& Image, const std::function<void(TLayerItem&)>& F) {
  const TLayerList& Layers = Image.Layers();
  for (int I = 1; I < Layers.Count(); ++I)
    if (IsMovable(Layers[I])) F(Layers[I]);
}

// Every bitmap layer's size after Size(w, h): whether each fits the pixel
// limit, and the bytes of them all.
TLayersResult Results(TMyImageLayered& Image, const std::function<void(int& W, int& H)>& Size) {
  TLayersResult R;
  ForEachMovable(Image, [&](TLayerItem& L) {
    if (TextDataOf(L)) return;
    int W = L.Bitmap().Width(), H = L.Bitmap().Height();
    Size(W, H);
    if (!PixelCountFits(W, H)) {
      R.Fit = false;
      return;
    }
    R.Bytes += LayerBytes(W, H, !L.Mask().Empty());
  });
  return R;
}

void Scaled(int& W, int& H, double FX, double FY) {
  W = Round(W * FX);
  H = Round(H * FY);
}

void Finish(LayerNavigator& Nav) {
  Nav.Image().Invalidate();
  Nav.Synchronize(false);
}

} // namespace

void OffsetAllLayers(LayerNavigator& Nav, int DX, int DY, bool Refresh) {
  if (DX == 0 && DY == 0) return;
  ForEachMovable(Nav.Image(), [&](TLayerItem& L) { L.Pos = {L.Pos.X + DX, L.Pos.Y + DY}; });
  Nav.Image().Invalidate();
  if (Refresh) Nav.Synchronize(false);
}

namespace {

// FlipRotateBitmap's code for a layer code (negated for an undo).
int RasterCode(int Code) {
  switch (Code) {
  case 1:
  case -1:
    return 0;
  case 2:
  case -2:
    return 1;
  case 3:
  case -4:
    return 2;
  case 4:
  case -3:
    return 3;
  case 5:
  case -5:
    return 4;
  default:
    return -1;
  }
}

bool IsQuarterTurn(int Code) { return RasterCode(Code) == 2 || RasterCode(Code) == 3; }

// The angle a text layer turns by (text is never mirrored: 0 for a flip).
int TextAngle(int Code) {
  switch (RasterCode(Code)) {
  case 2:
    return 90;
  case 3:
    return -90;
  case 4:
    return Code == 5 ? -180 : 180;
  default:
    return 0;
  }
}

// Where a w x h layer at P lands on a background of W x H once flipped or
// turned by Code.
TPoint TurnedPos(int Code, TPoint P, int w, int h, int W, int H) {
  switch (RasterCode(Code)) {
  case 0:
    return {P.X, H - P.Y - h};
  case 1:
    return {W - P.X - w, P.Y};
  case 2:
    return {W - P.Y - w, P.X};
  case 3:
    return {P.Y, H - P.X - h};
  case 4:
    return {W - P.X - w, H - P.Y - h};
  default:
    return P;
  }
}

// A text rendered anew at its new angle may be a pixel wider or narrower
// than its old box turned (w x h against that box): it keeps the box's
// centre. Half the difference is rounded down, but up across the axis an
// anticlockwise quarter turn keeps the direction of, so that turning back
// puts the text exactly where it was (an undo, or a failed command's).
TPoint TextTurnedPos(int Code, const TLayerItem& L, int w, int h, int W, int H) {
  const bool Quarter = IsQuarterTurn(Code);
  const int OldW = Quarter ? L.Bitmap().Height() : L.Bitmap().Width();
  const int OldH = Quarter ? L.Bitmap().Width() : L.Bitmap().Height();
  const TPoint P = TurnedPos(Code, L.Pos, OldW, OldH, W, H);
  const auto HalfDown = [](int D) { return D >= 0 ? D / 2 : -((1 - D) / 2); };
  const int DX = OldW - w, DY = OldH - h;
  return {P.X + (RasterCode(Code) == 3 ? -HalfDown(-DX) : HalfDown(DX)), P.Y + HalfDown(DY)};
}

} // namespace

// One layer's result: its bitmap and mask flipped or turned, or a text
// layer rendered anew (not the background: its pixels turn), and its place.
struct TFlipRotation::TLayerTurn {
  TLayerTurn(TLayerItem& Live, int Code, bool Pixels) : Live(Live) {
    TTextData* Text = Pixels ? nullptr : TextDataOf(Live);
    if (!Text) {
      Mask.emplace(Live.Mask(), RasterCode(Code));
      Bitmap.emplace(Live.Bitmap(), RasterCode(Code));
      return;
    }
    if (TextAngle(Code) == 0) return;
    Rendered = std::make_unique<TLayerItem>();
    Rendered->AssignProperties(Live);
    Data = std::make_unique<TTextData>();
    Data->Assign(*Text);
    Data->RotateTextLayer(*Rendered, TextAngle(Code));
  }
  int Width() const {
    if (Bitmap) return Bitmap->Width();
    return (Rendered ? Rendered->Bitmap() : Live.Bitmap()).Width();
  }
  int Height() const {
    if (Bitmap) return Bitmap->Height();
    return (Rendered ? Rendered->Bitmap() : Live.Bitmap()).Height();
  }
  void SwapIn() {
    if (Bitmap) {
      Mask->Apply();
      Bitmap->Apply();
    } else if (Rendered) {
      TTextData* Text = TextDataOf(Live);
      // The live text data stays the same object: only its content changes.
      Text->Assign(*Data);
      Live.TakeRendering(*Rendered);
      Live.Opacity = Rendered->Opacity;
      Live.ShadowInfos = Rendered->ShadowInfos;
    }
    Live.Pos = Pos;
  }

  TLayerItem& Live;
  std::optional<TFlipRotateStep> Mask, Bitmap;
  std::unique_ptr<TLayerItem> Rendered;
  std::unique_ptr<TTextData> Data;
  TPoint Pos;
};

TFlipRotation::TFlipRotation(TMyImageLayered& Image, int Code, TFlipBackground Background) : FImage(Image) {
  const TLayerList& Layers = Image.Layers();
  if (RasterCode(Code) < 0 || Layers.Count() == 0) return;
  const TBitmap& Bkg = Layers[0].Bitmap();
  const bool Exchange = IsQuarterTurn(Code) && Background != TFlipBackground::Done;
  const int W = Exchange ? Bkg.Height() : Bkg.Width();
  const int H = Exchange ? Bkg.Width() : Bkg.Height();
  FTurns.reserve(size_t(Layers.Count()));
  if (Background == TFlipBackground::Included || Background == TFlipBackground::Alone) {
    FTurns.push_back(std::make_unique<TLayerTurn>(Layers[0], Code, true));
    FTurns.back()->Pos = Layers[0].Pos;
    if (Exchange) FRoom.emplace(Image, W, H);
  }
  if (Background == TFlipBackground::Alone) return;
  ForEachMovable(Image, [&](TLayerItem& L) {
    auto Turn = std::make_unique<TLayerTurn>(L, Code, false);
    Turn->Pos = Turn->Rendered ? TextTurnedPos(Code, L, Turn->Width(), Turn->Height(), W, H)
                               : TurnedPos(Code, L.Pos, Turn->Width(), Turn->Height(), W, H);
    FTurns.push_back(std::move(Turn));
  });
}

TFlipRotation::~TFlipRotation() = default;

void TFlipRotation::SwapIn() {
  if (FTurns.empty()) return;
  for (const auto& Turn : FTurns) Turn->SwapIn();
  FTurns.clear();
  FRoom.reset();
  FImage.Invalidate();
}

void FlipRotateAllLayers(LayerNavigator& Nav, int Code) {
  TFlipRotation(Nav.Image(), Code, TFlipBackground::Done).SwapIn();
  Nav.Synchronize(false);
}

int64_t LayerBytes(int W, int H, bool WithMask) {
  const int64_t Bytes = int64_t(TBitmap::BytesPerRow(W, 24)) * H;
  return WithMask ? 2 * Bytes : Bytes;
}

TLayersResult RotatedLayersResult(TMyImageLayered& Image, double Angle) {
  return Results(Image, [&](int& W, int& H) { RotatedSize(W, H, Angle); });
}

TLayersResult ScaledLayersResult(TMyImageLayered& Image, double FX, double FY) {
  return Results(Image, [&](int& W, int& H) { Scaled(W, H, FX, FY); });
}

bool RotateAllLayers(LayerNavigator& Nav, double Angle, int OldWidth, int OldHeight) {
  TMyImageLayered& Image = Nav.Image();
  if (Angle == 0 || Image.Layers().Count() == 0) return true;
  if (!RotatedLayersResult(Image, Angle).Fit) return false;
  const TBitmap& Bkg = Image.Layers()[0].Bitmap();
  const int NewW = Bkg.Width(), NewH = Bkg.Height();
  ForEachMovable(Image, [&](TLayerItem& L) {
    const TPoint P = RotateBitmapPoint(L.Pos, Angle, OldWidth, OldHeight, NewW, NewH);
    const int w = L.Bitmap().Width(), h = L.Bitmap().Height();
    if (TTextData* T = TextDataOf(L))
      T->RotateTextLayer(L, Angle);
    else
      L.Rotate(-Angle);
    const TPoint Q = RotateBitmapPoint({0, 0}, Angle, w, h, L.Bitmap().Width(), L.Bitmap().Height());
    L.Pos = {P.X - Q.X, P.Y - Q.Y};
  });
  Finish(Nav);
  return true;
}

bool ScaleAllLayers(LayerNavigator& Nav, double FX, double FY) {
  TMyImageLayered& Image = Nav.Image();
  if ((FX == 1 && FY == 1) || Image.Layers().Count() == 0) return true;
  if (!ScaledLayersResult(Image, FX, FY).Fit) return false;
  ForEachMovable(Image, [&](TLayerItem& L) {
    int W = L.Bitmap().Width(), H = L.Bitmap().Height();
    Scaled(W, H, FX, FY);
    if (TTextData* T = TextDataOf(L))
      T->ScaleTextLayer(L, Bounds(0, 0, W, H));
    else
      L.Scale(W, H);
    L.Pos = {Round(L.Pos.X * FX), Round(L.Pos.Y * FY)};
  });
  Finish(Nav);
  return true;
}

bool SkewAllLayers(LayerNavigator& Nav, double FX, double FY, int Width, int Height) {
  TMyImageLayered& Image = Nav.Image();
  if (Image.Layers().Count() == 0) return true;
  if (!Results(Image, [&](int& W, int& H) {
         const double SW = W + std::abs(H * FX), SH = H + std::abs(W * FY);
         W = int(std::min(std::ceil(SW), 2e9));
         H = int(std::min(std::ceil(SH), 2e9));
       }).Fit)
    return false;
  ForEachMovable(Image, [&](TLayerItem& L) {
    if (L.LayerType != ltBitmap) return;
    const TPoint P = L.Pos;
    L.Skew(FX, FY);
    const int w = L.Bitmap().Width(), h = L.Bitmap().Height();
    int DX = FX < 0 ? -Round(h * FX) : 0;
    int DY = FY < 0 ? -Round(w * FY) : 0;
    DX += FX < 0 ? -Round((Height - P.Y - h) * FX) : Round(P.Y * FX);
    DY += FY < 0 ? -Round((Width - P.X - w) * FY) : Round(P.X * FY);
    L.Pos = {P.X + DX, P.Y + DY};
  });
  Finish(Nav);
  return true;
}
