/*
 * Implements layer items and the ordered layer list that owns them, with the background at index
 * 0. The Used... helpers limit stored values to the ranges drawing accepts. Geometry changes build
 * their pixels apart and swap them in, so a failure leaves the layer as it was; when blocks are
 * replaced, the displaced ones go to OldBitmap and OldMask. Before the background changes, the
 * list calls UnhookBackground on its image; afterwards it calls HookBackgroundChange and
 * Invalidate. On removal it keeps the image's FLayerIndex in range.
 */
#include "document/MyGraphic.h"

#include "document/MyImageLayered.h"
#include "raster/Bitmap24.h"
#include "raster/TransformData.h"
#include "raster/TransformFunc.h"

#include <algorithm>
#include <stdexcept>
#include <string>

std::function<void(TLayerItem& Item)> OnNeedLayerData;
std::function<void(const TLayerItem& Item, QString& S)> OnGetLayerCaption;

// A stored code of 30 gives 0 (Normal), while 25 is kept.
int UsedBlendMode(int32_t BlendMode) { return BlendMode >= 0 && BlendMode <= 25 ? BlendMode : 0; }

int UsedOpacity(int Opacity) { return std::clamp(Opacity, 0, 100); }

TLayerShadowInfos UsedShadowInfos(const TLayerShadowInfos& SI) {
  TLayerShadowInfos R = SI;
  // Blur is unsigned, so only the upper bound needs limiting: 250 becomes 100.
  R.Blur = std::min(SI.Blur, MaxShadowBlur);
  // A DX of -40000 becomes -32767.
  R.DX = std::clamp(SI.DX, -MaxShadowOffset, MaxShadowOffset);
  R.DY = std::clamp(SI.DY, -MaxShadowOffset, MaxShadowOffset);
  R.Opacity = std::clamp(SI.Opacity, 0, 100);
  return R;
}

// ---- TLayerItem ------------------------------------------------------------------

TLayerItem::TLayerItem() = default;
TLayerItem::~TLayerItem() = default;

void TLayerItem::AssignProperties(const TLayerItem& NewLayerItem) {
  Caption = NewLayerItem.Caption;
  Visible = NewLayerItem.Visible;
  Locked = NewLayerItem.Locked;
  BlendMode = NewLayerItem.BlendMode;
  FReserved1 = NewLayerItem.FReserved1;
  FReserved2 = NewLayerItem.FReserved2;
  Tag = NewLayerItem.Tag;
  LayerType = NewLayerItem.LayerType;
  Color = NewLayerItem.Color;
  Color2 = NewLayerItem.Color2;
  Pos = NewLayerItem.Pos;
  Opacity = NewLayerItem.Opacity;
  AdjustInfos = NewLayerItem.AdjustInfos;
  ShadowInfos = NewLayerItem.ShadowInfos;
}

void TLayerItem::Assign(const TLayerItem& NewLayerItem) {
  if (&NewLayerItem == this) return;
  AssignProperties(NewLayerItem);
  // LayerType has just been copied, so this tests the source's type. Without the hook, data is
  // copied only into a Data object the layer already has.
  if (LayerType == ltData && NewLayerItem.Data()) {
    if (OnNeedLayerData) OnNeedLayerData(*this);
    if (FData) FData->Assign(*NewLayerItem.Data());
  }
  FBitmap.Assign(NewLayerItem.FBitmap);
  FMask.Assign(NewLayerItem.FMask);
  FMaskNot.Assign(NewLayerItem.FMaskNot);
}

void TLayerItem::TakeRendering(TLayerItem& Rendered) noexcept {
  // These are swaps, so Rendered ends up holding this layer's previous bitmap and mask. FMaskNot
  // is left alone.
  FBitmap.Swap(Rendered.FBitmap);
  FMask.Swap(Rendered.FMask);
  FBitmap.Canvas().Font = Rendered.FBitmap.Canvas().Font;
}

void TLayerItem::ClearBitmaps() {
  FBitmap.ReleaseImage();
  FMask.ReleaseImage();
  FMaskNot.ReleaseImage();
}

void TLayerItem::CheckCreateMask(bool Transparent) {
  if (!FMask.Empty() || LayerType == ltAdjust || LayerType == ltColor) return;
  ResetLayerBitmap(FMask, FBitmap.Width(), FBitmap.Height(), Transparent ? clWhite : clBlack);
}

void TLayerItem::ClearTransform() { FTransformation.reset(); }

bool TLayerItem::ValidateTransform(bool DoTransform, TBitmap& OldBitmap, TBitmap& OldMask) {
  if (!FTransformation) return false;
  const TRect B = FTransformation->GetBounds();
  // A translation-only transformation just moves Pos: the pixels stay, and the result is false.
  const bool Apply = DoTransform && !FTransformation->TanslateOnly();
  if (Apply) {
    // Built apart, from copies of the pixels and of the transformation: a
    // shortage leaves the layer and its pending transformation as they were.
    TLayerItem Result;
    Result.LayerType = LayerType;
    Result.FBitmap.Assign(FBitmap);
    Result.FMask.Assign(FMask);
    if (FTransformation->ScaleOnly()) {
      Result.Scale(B.Width(), B.Height());
    } else {
      // The copy gets an opaque mask (0) if it has none, so the transformation can carry a mask
      // along with the bitmap.
      Result.CheckCreateMask(false);
      // The transformation is copied, so a failure part way leaves FTransformation pending and
      // unchanged.
      TransformBitmapAndMask(Result.FBitmap, Result.FMask, *CopyTransformation(*FTransformation));
    }
    FBitmap.Swap(Result.FBitmap);
    FMask.Swap(Result.FMask);
    FBitmap.Changed();
    FMask.Changed();
    // After the first swaps, Result holds the layer's previous blocks; they move on to the caller
    // here.
    OldBitmap.Swap(Result.FBitmap);
    OldMask.Swap(Result.FMask);
  }
  // The position follows the bounds' top-left whether or not the pixels were transformed.
  Pos = B.TopLeft();
  ClearTransform();
  return Apply;
}

void TLayerItem::ValidateTransform(bool DoTransform) {
  TBitmap OldBitmap, OldMask;
  ValidateTransform(DoTransform, OldBitmap, OldMask);
}

bool TLayerItem::FlipRotate(int Code, TBitmap& OldBitmap, TBitmap& OldMask) {
  // Both built before either changes: a shortage leaves the layer whole.
  TFlipRotateStep Mask(FMask, Code);
  TFlipRotateStep Bitmap(FBitmap, Code);
  // Both steps are already built, so applying them needs no memory.
  Mask.Apply();
  Bitmap.Apply();
  // False whenever the bitmap's blocks were not replaced, even if its pixels were flipped in
  // place.
  if (!Bitmap.Replaced()) return false;
  OldBitmap.Swap(*Bitmap.Replaced());
  if (Mask.Replaced()) OldMask.Swap(*Mask.Replaced());
  return true;
}

void TLayerItem::FlipRotate(int Code) {
  TBitmap OldBitmap, OldMask;
  FlipRotate(Code, OldBitmap, OldMask);
}

void TLayerItem::FlipHorz() { FlipRotate(1); }
void TLayerItem::FlipVert() { FlipRotate(0); }
void TLayerItem::Rotate90() { FlipRotate(3); }
void TLayerItem::Rotate180() { FlipRotate(4); }
void TLayerItem::Rotate270() { FlipRotate(2); }

void TLayerItem::TransformBy(std::unique_ptr<TAffineTransformation> T) {
  // Shifting by Pos makes the transformation map into image coordinates, so ValidateTransform
  // takes the new Pos from its bounds.
  T->TranslateF(Pos.X, Pos.Y);
  FTransformation = std::move(T);
  ValidateTransform(true);
}

void TLayerItem::Rotate(double Degree) {
  auto T = std::make_unique<TAffineTransformation>();
  T->SetSrcRect({0, 0, FBitmap.Width(), FBitmap.Height()});
  // The centre of pixel indices: a width of 101 gives 50, the middle column.
  T->Rotate((FBitmap.Width() - 1) / 2.0, (FBitmap.Height() - 1) / 2.0, Degree);
  TransformBy(std::move(T));
}

void TLayerItem::Skew(double FX, double FY) {
  auto T = std::make_unique<TAffineTransformation>();
  T->SetSrcRect({0, 0, FBitmap.Width(), FBitmap.Height()});
  T->Skew(FX, FY);
  TransformBy(std::move(T));
}

void TLayerItem::Scale(int NewWidth, int NewHeight) {
  NewWidth = std::max(NewWidth, 1);
  NewHeight = std::max(NewHeight, 1);
  // An equal size skips resampling entirely.
  if (FBitmap.Width() == NewWidth && FBitmap.Height() == NewHeight) return;
  ScaleBitmapAndMaskLanczos3(NewWidth, NewHeight, FBitmap, FMask);
}

bool TLayerItem::IsTransparent(TPoint P) const {
  if (!PtInRect({0, 0, FBitmap.Width(), FBitmap.Height()}, P)) return true;
  // Inside the bitmap, an empty mask means opaque.
  return !FMask.Empty() && IsMaskPixelTransparent(FMask, P.X, P.Y);
}

bool TLayerItem::AutoCropTransparency() {
  TPoint V = Pos;
  // AutoCropLayer moves V by the columns and rows it crops at the left and top.
  AutoCropLayer(FBitmap, FMask, V);
  if (V == Pos) return false;
  Pos = V;
  return true;
}

TRect TLayerItem::BoundsRect() const {
  if (FTransformation) return FTransformation->GetBounds();
  return Bounds(Pos.X, Pos.Y, FBitmap.Width(), FBitmap.Height());
}

QString TLayerItem::DisplayCaption() const {
  QString S = Caption;
  if (OnGetLayerCaption) OnGetLayerCaption(*this, S);
  return S;
}

// ---- TLayerList ------------------------------------------------------------------

TLayerList::TLayerList(TMyImageLayered* Image) : FImage(Image) {}

TLayerList::~TLayerList() {
  // Unhooks so the image stops watching a background this list is dropping.
  if (FImage) FImage->UnhookBackground();
}

void TLayerList::CheckIndex(int Index, int Limit) const {
  // Limit is Count for lookups and Count + 1 for Insert, which may append.
  if (Index < 0 || Index >= Limit) throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

void TLayerList::Changed(bool BackgroundChanged) {
  if (!FImage) return;
  if (BackgroundChanged) FImage->HookBackgroundChange();
  FImage->Invalidate();
}

TLayerItem* TLayerList::GetItem(int Index) const {
  CheckIndex(Index, Count());
  return FItems[static_cast<size_t>(Index)].get();
}

std::unique_ptr<TLayerItem> TLayerList::SetItem(int Index, std::unique_ptr<TLayerItem> Item) {
  CheckIndex(Index, Count());
  // A new background takes over the composite's size.
  if (Index == 0 && FImage) FImage->UnhookBackground();
  std::swap(FItems[static_cast<size_t>(Index)], Item);
  // Hooked again around the swap, but the image is not invalidated.
  if (Index == 0 && FImage) FImage->HookBackgroundChange();
  return Item;
}

int TLayerList::Add(std::unique_ptr<TLayerItem> Item) {
  FItems.push_back(std::move(Item));
  // The first item added becomes the background.
  Changed(Count() == 1);
  return Count() - 1;
}

void TLayerList::Insert(int Index, std::unique_ptr<TLayerItem> Item) {
  CheckIndex(Index, Count() + 1);
  if (Index == 0 && FImage) FImage->UnhookBackground();
  FItems.insert(FItems.begin() + Index, std::move(Item));
  Changed(Index == 0);
}

void TLayerList::Delete(int Index) { Take(Index); }

std::unique_ptr<TLayerItem> TLayerList::Take(int Index) {
  CheckIndex(Index, Count());
  if (Index == 0 && FImage) FImage->UnhookBackground();
  std::unique_ptr<TLayerItem> Item = std::move(FItems[static_cast<size_t>(Index)]);
  FItems.erase(FItems.begin() + Index);
  // If the current layer index is past the end, it moves to the new last layer; emptying the list
  // gives -1.
  if (FImage && FImage->FLayerIndex >= Count()) FImage->FLayerIndex = Count() - 1;
  Changed(Index == 0);
  return Item;
}

void TLayerList::Reserve(int Count) { FItems.reserve(size_t(std::max(Count, 0))); }

void TLayerList::Clear() {
  if (FImage) FImage->UnhookBackground();
  FItems.clear();
  if (!FImage) return;
  FImage->FLayerIndex = -1;
  FImage->FBitmap.ReleaseImage();
  FImage->Invalidate();
}

void TLayerList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1, Count());
  CheckIndex(Index2, Count());
  // Any pair involving the background, or the same index twice, is ignored without throwing.
  if (Index1 == 0 || Index2 == 0 || Index1 == Index2) return;
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  Changed(false);
}

void TLayerList::Move(int CurIndex, int NewIndex) {
  CheckIndex(CurIndex, Count());
  CheckIndex(NewIndex, Count());
  if (CurIndex == 0 || NewIndex == 0 || CurIndex == NewIndex) return;
  std::unique_ptr<TLayerItem> Item = std::move(FItems[static_cast<size_t>(CurIndex)]);
  // The item is erased, then reinserted at NewIndex: moving 1 to 3 in [B,a,b,c] gives [B,b,c,a].
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, std::move(Item));
  Changed(false);
}

int TLayerList::IndexOf(const TLayerItem* Item) const {
  for (int I = 0; I < Count(); ++I)
    if (FItems[static_cast<size_t>(I)].get() == Item) return I;
  return -1;
}

void TLayerList::Assign(const TLayerList& NewList) {
  if (&NewList == this) return;
  // Clear sets the image's current layer index to -1 and releases the composite before copying.
  Clear();
  for (const auto& Source : NewList.FItems) {
    auto Item = std::make_unique<TLayerItem>();
    Item->Assign(*Source);
    Add(std::move(Item));
  }
  if (FImage && Count() > 0) FImage->FLayerIndex = 0;
}
