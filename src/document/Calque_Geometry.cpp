// The geometry of the whole image carried over to the layers above the
// background: each layer is transformed and placed again on the transformed
// background. The commands that allocate check every layer's result size
// first, so that a huge result refuses the command before any layer changed.
#include "document/Calque.h"

#include "document/TxtData.h"
#include "document/Undo.h"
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

// One layer's result: its bitmap and mask flipped or turned (in place where
// they can), or built apart in a layer of its own (its pixels, and a text
// layer's data and rendering), and its place.
struct TLayersChange::TLayerResult {
  TLayerResult(TLayerItem& Live, int Index) : Live(Live), Index(Index), Pos(Live.Pos) {}
  int Width() const { return Bitmap ? Bitmap->Width() : (Built ? *Built : Live).Bitmap().Width(); }
  int Height() const { return Bitmap ? Bitmap->Height() : (Built ? *Built : Live).Bitmap().Height(); }
  void SwapIn() {
    if (Bitmap) {
      Mask->Apply();
      Bitmap->Apply();
    } else if (Built && Data) {
      // The live text data stays the same object: only its content changes.
      TextDataOf(Live)->Assign(*Data);
      Live.TakeRendering(*Built);
      Live.Opacity = Built->Opacity;
      Live.ShadowInfos = Built->ShadowInfos;
    } else if (Built) {
      // Built keeps what it replaces.
      Live.Bitmap().Swap(Built->Bitmap());
      Live.Mask().Swap(Built->Mask());
      Live.Bitmap().Changed();
      Live.Mask().Changed();
    }
    Live.Pos = Pos;
  }

  TLayerItem& Live;
  int Index;
  std::optional<TFlipRotateStep> Mask, Bitmap;
  std::unique_ptr<TLayerItem> Built;
  std::unique_ptr<TTextData> Data;
  TPoint Pos;
};

TLayersChange::TLayersChange(TMyImageLayered& Image) : FImage(Image) {}

TLayersChange::~TLayersChange() = default;

TLayersChange::TLayerResult& TLayersChange::NewResult(int Index) {
  FResults.reserve(size_t(FImage.Layers().Count()));
  FResults.push_back(std::make_unique<TLayerResult>(FImage.Layers()[Index], Index));
  return *FResults.back();
}

void TLayersChange::Add(int Index, const std::function<void(TLayerItem& Copy, TTextData* Text)>& Work) {
  TLayerItem& Live = FImage.Layers()[Index];
  auto Copy = std::make_unique<TLayerItem>();
  Copy->AssignProperties(Live);
  std::unique_ptr<TTextData> Data;
  if (const TTextData* Text = TextDataOf(Live)) {
    Data = std::make_unique<TTextData>();
    Data->Assign(*Text);
  }
  Copy->Bitmap().Assign(Live.Bitmap());
  Copy->Mask().Assign(Live.Mask());
  Work(*Copy, Data.get());
  TLayerResult& R = NewResult(Index);
  R.Pos = Copy->Pos;
  R.Built = std::move(Copy);
  R.Data = std::move(Data);
}

void TLayersChange::Add(int Index, TBitmap& Bitmap, TBitmap& Mask, TPoint Pos) {
  auto Built = std::make_unique<TLayerItem>();
  TLayerResult& R = NewResult(Index);
  Built->Bitmap().Swap(Bitmap);
  Built->Mask().Swap(Mask);
  R.Built = std::move(Built);
  R.Pos = Pos;
}

void TLayersChange::TakeTransparency(TBitmap& Bitmap, const TBitmap& Live) {
  Bitmap.Transparent = Live.Transparent;
  Bitmap.SetTransparentColor(Live.TransparentMode() == TTransparentMode::tmAuto ? clDefault : Live.TransparentColor());
}

void TLayersChange::MakeRoom() {
  for (const auto& R : FResults)
    if (R->Index == 0) FRoom.emplace(FImage, R->Width(), R->Height());
}

void TLayersChange::SwapIn(TUndoItem* Record) {
  if (FResults.empty()) return;
  for (const auto& R : FResults) R->SwapIn();
  if (Record) {
    // Each layer's record takes the blocks its layer's result replaced:
    // the background's is the step's record, the others its sub-records.
    const auto Keep = [this](TUndoItem* Item) {
      auto* L = dynamic_cast<TUndoLayerItem*>(Item);
      if (!L) return;
      for (const auto& R : FResults) {
        if (R->Index != L->LayerIndex()) continue;
        if (R->Built && !R->Data) L->KeepReplaced(R->Built->Bitmap(), R->Built->Mask());
        // A text rendered anew replaced its rendering.
        if (auto* Text = dynamic_cast<TUndoTextData*>(L); Text && R->Built && R->Data)
          Text->KeepRendering(*R->Built);
        // A turn's steps replaced the bitmap's block (and the mask's, when
        // it has one).
        if (R->Bitmap && R->Bitmap->Replaced()) {
          TBitmap NoMask;
          L->KeepReplaced(*R->Bitmap->Replaced(), R->Mask->Replaced() ? *R->Mask->Replaced() : NoMask);
        }
      }
    };
    Keep(Record);
    for (int I = 0; I < Record->UndoList().Count(); ++I) Keep(Record->UndoList().GetItem(I));
  }
  FResults.clear();
  FRoom.reset();
  FImage.Invalidate();
}

TFlipRotation::TFlipRotation(TMyImageLayered& Image, int Code, TFlipBackground Background) : TLayersChange(Image) {
  const TLayerList& Layers = Image.Layers();
  if (RasterCode(Code) < 0 || Layers.Count() == 0) return;
  const TBitmap& Bkg = Layers[0].Bitmap();
  const bool Exchange = IsQuarterTurn(Code) && Background != TFlipBackground::Done;
  const int W = Exchange ? Bkg.Height() : Bkg.Width();
  const int H = Exchange ? Bkg.Width() : Bkg.Height();
  // A layer's bitmap and mask turned, or a text layer rendered at its new
  // angle (not the background: its pixels turn).
  const auto Turn = [&](int Index, bool Pixels) -> TLayerResult& {
    TLayerItem& L = Layers[Index];
    if (TTextData* Text = Pixels ? nullptr : TextDataOf(L)) {
      if (TextAngle(Code) == 0) return NewResult(Index);
      auto Built = std::make_unique<TLayerItem>();
      Built->AssignProperties(L);
      auto Data = std::make_unique<TTextData>();
      Data->Assign(*Text);
      Data->RotateTextLayer(*Built, TextAngle(Code));
      TLayerResult& R = NewResult(Index);
      R.Built = std::move(Built);
      R.Data = std::move(Data);
      return R;
    }
    TLayerResult& R = NewResult(Index);
    R.Mask.emplace(L.Mask(), RasterCode(Code));
    R.Bitmap.emplace(L.Bitmap(), RasterCode(Code));
    return R;
  };
  if (Background == TFlipBackground::Included || Background == TFlipBackground::Alone) {
    Turn(0, true);
    if (Exchange) FRoom.emplace(Image, W, H);
  }
  if (Background == TFlipBackground::Alone) return;
  for (int I = 1; I < Layers.Count(); ++I) {
    TLayerItem& L = Layers[I];
    if (!IsMovable(L)) continue;
    TLayerResult& R = Turn(I, false);
    R.Pos = R.Built ? TextTurnedPos(Code, L, R.Width(), R.Height(), W, H)
                    : TurnedPos(Code, L.Pos, R.Width(), R.Height(), W, H);
  }
}

void FlipLayersInPlace(TMyImageLayered& Image, int Code) noexcept {
  const int Raster = RasterCode(Code);
  const TLayerList& Layers = Image.Layers();
  if ((Raster != 0 && Raster != 1) || Layers.Count() == 0) return;
  const TBitmap& Bkg = Layers[0].Bitmap();
  for (int I = 1; I < Layers.Count(); ++I) {
    TLayerItem& L = Layers[I];
    if (!IsMovable(L)) continue;
    if (!TextDataOf(L)) {
      FlipInPlace(L.Bitmap(), Raster);
      FlipInPlace(L.Mask(), Raster);
    }
    L.Pos = TurnedPos(Code, L.Pos, L.Bitmap().Width(), L.Bitmap().Height(), Bkg.Width(), Bkg.Height());
  }
  Image.Invalidate();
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

void RotateAllLayers(TLayersChange& Change, double Angle, int OldWidth, int OldHeight, int NewWidth, int NewHeight) {
  TMyImageLayered& Image = Change.Image();
  if (Angle == 0) return;
  const TLayerList& Layers = Image.Layers();
  for (int I = 1; I < Layers.Count(); ++I) {
    if (!IsMovable(Layers[I])) continue;
    Change.Add(I, [&](TLayerItem& L, TTextData* Text) {
      const TPoint P = RotateBitmapPoint(L.Pos, Angle, OldWidth, OldHeight, NewWidth, NewHeight);
      const int w = L.Bitmap().Width(), h = L.Bitmap().Height();
      if (Text)
        Text->RotateTextLayer(L, Angle);
      else
        L.Rotate(-Angle);
      const TPoint Q = RotateBitmapPoint({0, 0}, Angle, w, h, L.Bitmap().Width(), L.Bitmap().Height());
      L.Pos = {P.X - Q.X, P.Y - Q.Y};
    });
  }
}

void ScaleAllLayers(TLayersChange& Change, double FX, double FY) {
  if (FX == 1 && FY == 1) return;
  const TLayerList& Layers = Change.Image().Layers();
  for (int I = 1; I < Layers.Count(); ++I) {
    if (!IsMovable(Layers[I])) continue;
    Change.Add(I, [&](TLayerItem& L, TTextData* Text) {
      int W = L.Bitmap().Width(), H = L.Bitmap().Height();
      Scaled(W, H, FX, FY);
      if (Text)
        Text->ScaleTextLayer(L, Bounds(0, 0, W, H));
      else
        L.Scale(W, H);
      L.Pos = {Round(L.Pos.X * FX), Round(L.Pos.Y * FY)};
    });
  }
}

bool SkewAllLayers(TLayersChange& Change, double FX, double FY, int Width, int Height) {
  TMyImageLayered& Image = Change.Image();
  if (Image.Layers().Count() == 0) return true;
  if (!Results(Image, [&](int& W, int& H) {
         const double SW = W + std::abs(H * FX), SH = H + std::abs(W * FY);
         W = int(std::min(std::ceil(SW), 2e9));
         H = int(std::min(std::ceil(SH), 2e9));
       }).Fit)
    return false;
  const TLayerList& Layers = Image.Layers();
  for (int I = 1; I < Layers.Count(); ++I) {
    if (Layers[I].LayerType != ltBitmap) continue;
    Change.Add(I, [&](TLayerItem& L, TTextData*) {
      const TPoint P = L.Pos;
      L.Skew(FX, FY);
      const int w = L.Bitmap().Width(), h = L.Bitmap().Height();
      int DX = FX < 0 ? -Round(h * FX) : 0;
      int DY = FY < 0 ? -Round(w * FY) : 0;
      DX += FX < 0 ? -Round((Height - P.Y - h) * FX) : Round(P.Y * FX);
      DY += FY < 0 ? -Round((Width - P.X - w) * FY) : Round(P.X * FY);
      L.Pos = {P.X + DX, P.Y + DY};
    });
  }
  return true;
}
