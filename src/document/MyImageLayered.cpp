/*
 * Keeps a stack of layers in a TLayerList, a composite bitmap the size of layer 0, and the code
 * that composites the stack into any target bitmap. Layer 0's bitmap change hook calls
 * SyncCompositeSize, which resizes the composite by swapping FBitmap with the spare FCompositeRoom
 * block, so a TCompositeRoom made ahead of a size change lets that swap happen without allocating.
 * New layers are built by NewLayer and appended by AddItem, which makes them current; the
 * background methods empty the list, add layer 0 and hook it again. MergeVisibleLayers lays
 * BackColor when needed and then passes each layer from 0 upward to MergeItemInto, which
 * dispatches on layer type. FitLayerBitmaps and TReplacedBitmaps grow a layer in two steps,
 * allocate and then exchange, so a failed allocation leaves the layer unchanged.
 */
#include "document/MyImageLayered.h"

#include "document/LayerUtils.h"
#include "raster/Bitmap24.h"
#include "raster/RectUtils.h"
#include "raster/TransformFunc.h"

#include <utility>

// The list is given this image as its owner; GetImageLayers repoints that owner when two images
// swap lists.
TMyImageLayered::TMyImageLayered() : FLayerList(std::make_unique<TLayerList>(this)) {}

TMyImageLayered::~TMyImageLayered() {
  // The view may already be going; the list goes while this object is whole.
  FView = nullptr;
  FLayerList.reset();
}

void TMyImageLayered::Invalidate() {
  if (FView) FView->Invalidate();
}

// ---- Background hook -----------------------------------------------------------------

void TMyImageLayered::HookBackgroundChange() {
  // Unhooking first clears the previous background's OnChange, so at most one layer calls back
  // into this image; an empty list leaves nothing hooked.
  UnhookBackground();
  if (!FLayerList || FLayerList->Count() == 0) return;
  FHooked = FLayerList->GetItem(0);
  FHooked->Bitmap().OnChange = [this] { SyncCompositeSize(); };
  // Run once now, so the composite matches the new background without waiting for its first
  // change.
  SyncCompositeSize();
}

void TMyImageLayered::UnhookBackground() {
  if (FHooked) FHooked->Bitmap().OnChange = nullptr;
  FHooked = nullptr;
}

void TMyImageLayered::SyncCompositeSize() {
  if (!FLayerList || FLayerList->Count() == 0) return;
  const TBitmap& B = FLayerList->GetItem(0)->Bitmap();
  // An unchanged size returns at once, so change notifications that keep the size cost nothing.
  if (FBitmap.Width() == B.Width() && FBitmap.Height() == B.Height()) return;
  if (B.Empty()) {
    NewBitmap24(FBitmap, B.Width(), B.Height(), clWhite);
    FCompositeRoom.ReleaseImage();
    return;
  }
  // The spare block is used as it is when it already has the size, for example one made by a
  // TCompositeRoom for 800x600 before the background became 800x600; otherwise a white block is
  // allocated here, which can throw before anything is swapped.
  if (FCompositeRoom.Width() != B.Width() || FCompositeRoom.Height() != B.Height()) {
    TBitmap Made;
    NewBitmap24(Made, B.Width(), B.Height(), clWhite);
    FCompositeRoom.Swap(Made);
  }
  // The block of the size left stays as the other one: going back to that
  // size, the undo of the change, then asks for no memory.
  FBitmap.Swap(FCompositeRoom);
}

TMyImageLayered::TCompositeRoom::TCompositeRoom(TMyImageLayered& Image, int Width, int Height)
    : FImage(Image), FWidth(Width), FHeight(Height) {
  // A block fits only when it is non-empty and exactly Width x Height.
  const auto Fits = [&](const TBitmap& B) { return B.Width() == Width && B.Height() == Height && !B.Empty(); };
  // Nothing is made when the composite already has the size or the spare block holds it, such as
  // the block of the size before the last change.
  if (Fits(Image.FBitmap) || Fits(Image.FCompositeRoom)) return;
  TBitmap Made;
  // Allocation comes before any swap, so a throw here leaves both of the image's blocks untouched.
  NewBitmap24(Made, Width, Height, clWhite);
  // The old spare moves into FFormer rather than being freed, so the destructor can give it back.
  FFormer.Swap(Image.FCompositeRoom);
  Image.FCompositeRoom.Swap(Made);
  FMade = true;
}

TMyImageLayered::TCompositeRoom::~TCompositeRoom() {
  // Unused, what it made goes and the other block it replaced comes back.
  const TBitmap& C = FImage.FBitmap;
  // Whether the room was used is judged by the composite's size now: had SyncCompositeSize taken
  // the made block, FBitmap would be FWidth x FHeight and the former spare simply dies with
  // FFormer.
  if (FMade && (C.Width() != FWidth || C.Height() != FHeight)) FImage.FCompositeRoom.Swap(FFormer);
}

// ---- Layers and coordinates ----------------------------------------------------------

void TMyImageLayered::SetLayerIndex(int Value) {
  // Out-of-range values change nothing, so with an empty list the index stays as it was.
  if (Value < 0 || Value >= FLayerList->Count()) return;
  FLayerIndex = Value;
  if (FView) FView->RefreshCursor();
  // A change of current layer needs a full repaint only when its outline is drawn.
  if (DrawLayerActiveBounds) Invalidate();
}

TLayerItem* TMyImageLayered::CurrentLayer() const {
  return FLayerIndex >= 0 && FLayerIndex < FLayerList->Count() ? FLayerList->GetItem(FLayerIndex) : nullptr;
}

std::unique_ptr<TLayerItem> TMyImageLayered::SetCurrentLayer(std::unique_ptr<TLayerItem> Item) {
  // Without a current layer the item is handed back untouched, so the caller keeps its ownership.
  if (!CurrentLayer()) return Item;
  return FLayerList->SetItem(FLayerIndex, std::move(Item));
}

TPoint TMyImageLayered::BmpToLayer(TPoint P) const {
  const TLayerItem* L = CurrentLayer();
  // Example: with the current layer at Pos (10, 5), image point (30, 20) becomes (20, 15); without
  // a current layer points pass through unchanged.
  return L ? TPoint{P.X - L->Pos.X, P.Y - L->Pos.Y} : P;
}

TRect TMyImageLayered::BmpToLayer(const TRect& R) const {
  // Converting the origin yields the offset once (minus Pos), which then shifts the whole
  // rectangle.
  const TPoint O = BmpToLayer(TPoint{0, 0});
  return OffsetRect(R, O.X, O.Y);
}

TPoint TMyImageLayered::LayerToBmp(TPoint P) const {
  const TLayerItem* L = CurrentLayer();
  return L ? TPoint{P.X + L->Pos.X, P.Y + L->Pos.Y} : P;
}

TRect TMyImageLayered::LayerToBmp(const TRect& R) const {
  const TPoint O = LayerToBmp(TPoint{0, 0});
  return OffsetRect(R, O.X, O.Y);
}

bool TMyImageLayered::NeedBkgTransparency() const {
  if (FLayerList->Count() == 0) return false;
  const TLayerItem& Bkg = (*FLayerList)[0];
  // Any opacity of 99 or less counts, so only a visible, maskless background at 100 without a
  // transparent colour covers the underlay.
  return Bkg.Bitmap().Transparent || !Bkg.Mask().Empty() || !Bkg.Visible || Bkg.UsedOpacity() <= 99;
}

bool TMyImageLayered::NeedBkgUnderlay() const {
  if (FLayerList->Count() == 0) return false;
  const TLayerItem& Bkg = (*FLayerList)[0];
  return NeedBkgTransparency() || Bkg.UsedBlendMode() != 0 || (Bkg.LayerType != ltBitmap && Bkg.LayerType != ltData);
}

void TMyImageLayered::RepaintLayerRect(TRect R) {
  const TLayerItem* L = CurrentLayer();
  if (!L) return;
  // A drawn shadow reaches outside R, so the repaint area grows to cover it.
  if (L->ShadowInfos.DrawShadow) {
    const TLayerShadowInfos S = UsedShadowInfos(L->ShadowInfos);
    const TRect Moved = OffsetRect(R, S.DX, S.DY);
    const int B = static_cast<int>(S.Blur);
    // Example: R (0,0,10,10) with a used offset of (4,4) and blur 2 gives the moved rect
    // (4,4,14,14), widened to (2,2,16,16); the union is (0,0,16,16). A fractional blur is
    // truncated by the cast.
    R = UnionRect(R, {Moved.Left - B, Moved.Top - B, Moved.Right + B, Moved.Bottom + B});
  }
  // R is in layer coordinates; the view repaints image coordinates.
  if (FView) FView->RepaintBmpRect(LayerToBmp(R));
}

TColor TMyImageLayered::GetColor(int X, int Y, bool Merge) {
  if (FLayerList->Count() == 0) return clNone;
  if (Merge) {
    if (!PtInRect(BitmapRect(FBitmap), {X, Y})) return clNone;
    // Only the 1x1 rectangle at the point is composited, so one colour read does not redraw the
    // whole composite; the rest of FBitmap keeps its old pixels.
    MergeVisibleLayers(FBitmap, 0, 0, {X, Y, X + 1, Y + 1}, false);
    return FBitmap.PixelColor(X, Y);
  }
  const TLayerItem* L = CurrentLayer();
  if (!L) return clNone;
  // The image point is moved into the current layer; a point outside the layer's bitmap gives
  // clNone.
  const TPoint P = BmpToLayer(TPoint{X, Y});
  if (!PtInRect(BitmapRect(L->Bitmap()), P)) return clNone;
  return L->Bitmap().PixelColor(P.X, P.Y);
}

void FitLayerBitmaps(TLayerItem& Item, const TRect& Bounds, TReplacedBitmaps* Replaced) {
  TReplacedBitmaps Own;
  // Without Replaced a local keeps the old blocks, and they are freed on return.
  TReplacedBitmaps& Made = Replaced ? *Replaced : Own;
  Made.Fit(Item, Bounds);
  Made.Exchange(Item);
}

void TReplacedBitmaps::Fit(TLayerItem& Item, const TRect& Bounds) {
  // X and Y place the old pixels inside the new bounds: Pos (10, 10) with Bounds at (0, 0) copies
  // them to (10, 10) of the new block.
  const int X = Item.Pos.X - Bounds.Left, Y = Item.Pos.Y - Bounds.Top;
  const auto Fitted = [&](const TBitmap& From, TBitmap& To) {
    // An empty source leaves its target empty, which Exchange then skips.
    if (From.Empty()) return;
    NewBitmap24(To, Bounds.Width(), Bounds.Height(), clWhite);
    CopyBitmap24(From, To, X, Y);
  };
  Fitted(Item.Bitmap(), Bitmap);
  Fitted(Item.Mask(), Mask);
  Pos = Bounds.TopLeft();
}

void TReplacedBitmaps::Exchange(TLayerItem& Item) noexcept {
  for (auto [Live, Kept] : {std::pair{&Item.Bitmap(), &Bitmap}, std::pair{&Item.Mask(), &Mask}}) {
    // An empty bitmap was left as it was.
    if (Kept->Empty()) continue;
    Live->Swap(*Kept);
    Live->Changed();
  }
  // Pos is always swapped and Held flips, so a second Exchange restores the layer exactly; PutBack
  // relies on this to undo at most once.
  std::swap(Item.Pos, Pos);
  Held = !Held;
}

void TReplacedBitmaps::PutBack(TLayerItem& Item) noexcept {
  if (Held) Exchange(Item);
}

bool TMyImageLayered::ExpandLayer(TLayerItem& Item, const TRect& R, TReplacedBitmaps* Replaced) {
  // Layer 0 is refused, since its size sets the composite's.
  if (FLayerList->Count() == 0 || &Item == FLayerList->GetItem(0)) return false;
  const TRect Bounds = Item.BoundsRect();
  // R is normalized and clipped to the image before the union, so growth never passes the image; R
  // (-50,0,20,20) on a 100x100 image clips to (0,0,20,20).
  const TRect U = UnionRect(IntersectRect(NormalizeTRect(R), BitmapRect(FBitmap)), Bounds);
  // A union equal to the bounds means the clipped R already lies inside the layer.
  if (U == Bounds) return false;
  FitLayerBitmaps(Item, U, Replaced);
  if (DrawLayerActiveBounds && &Item == CurrentLayer()) Invalidate();
  return true;
}

// ---- Building the stack ---------------------------------------------------------------

std::unique_ptr<TLayerItem> TMyImageLayered::NewLayer(TLayerType Type, TOpacityRange Opacity,
                                                      const QString& Caption) const {
  auto Item = std::make_unique<TLayerItem>();
  Item->LayerType = Type;
  Item->Opacity = Opacity;
  Item->Caption = Caption;
  return Item;
}

int TMyImageLayered::AddItem(std::unique_ptr<TLayerItem> Item) {
  const int Index = FLayerList->Add(std::move(Item));
  SetLayerIndex(Index);
  return Index;
}

int TMyImageLayered::AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, TOpacityRange Opacity,
                              const QString& Caption) {
  auto Item = NewLayer(ltBitmap, Opacity, Caption);
  if (Bitmap) Assign24(*Bitmap, Item->Bitmap());
  if (Mask) Assign24(*Mask, Item->Mask());
  Item->Pos = Pos;
  return AddItem(std::move(Item));
}

int TMyImageLayered::AddLayer(TBitmap&& Bitmap, TBitmap&& Mask, TPoint Pos, TOpacityRange Opacity,
                              const QString& Caption) {
  auto Item = NewLayer(ltBitmap, Opacity, Caption);
  Item->Bitmap().Swap(Bitmap);
  if (!Mask.Empty()) Item->Mask().Swap(Mask);
  Item->Pos = Pos;
  return AddItem(std::move(Item));
}

int TMyImageLayered::AddLayer(int Width, int Height, TColor Color, TPoint Pos, TOpacityRange Opacity,
                              const QString& Caption) {
  auto Item = NewLayer(ltBitmap, Opacity, Caption);
  NewBitmap24(Item->Bitmap(), Width, Height, Color);
  Item->Pos = Pos;
  return AddItem(std::move(Item));
}

int TMyImageLayered::AddLayerColor(TColor Color, TOpacityRange Opacity, bool Invert, const QString& Caption) {
  auto Item = NewLayer(ltColor, Opacity, Caption);
  Item->Color = Color;
  // Invert is stored as 0 or 1 in Color2, read back by MergeItemInto as Color2 != 0.
  Item->Color2 = Invert ? 1 : 0;
  return AddItem(std::move(Item));
}

int TMyImageLayered::AddLayerAdjust(const TAdjustLayerInfos& AdjustInfos, TOpacityRange Opacity,
                                    const QString& Caption) {
  auto Item = NewLayer(ltAdjust, Opacity, Caption);
  Item->AdjustInfos = AdjustInfos;
  return AddItem(std::move(Item));
}

int TMyImageLayered::AddLayerData(std::unique_ptr<TLayerData> Data, const QString& Caption) {
  auto Item = NewLayer(ltData, 0, Caption);
  Item->SetData(std::move(Data));
  return AddItem(std::move(Item));
}

int TMyImageLayered::AddBitmapAsLayer(const TBitmap& Bitmap, TPoint Pos, TOpacityRange Opacity,
                                      const QString& Caption) {
  const int Before = LayerIndex();
  // The layer is added empty first, so the split writes straight into its blocks with no extra
  // copy.
  const int Index = AddLayer(nullptr, nullptr, Pos, Opacity, Caption);
  TLayerItem& Item = (*FLayerList)[Index];
  try {
    SplitToBitmapAndMask(Bitmap, Item.Bitmap(), Item.Mask());
  } catch (...) {
    // Memory short: the stack is as it was.
    FLayerList->Delete(Index);
    SetLayerIndex(Before);
    throw;
  }
  return Index;
}

int TMyImageLayered::DuplicateLayer(int Index, const QString& Caption) {
  if (Index < 0 || Index >= FLayerList->Count()) return -1;
  auto Item = std::make_unique<TLayerItem>();
  // Assign copies the source layer; caption, visibility and lock are then set so the copy is shown
  // and editable.
  Item->Assign((*FLayerList)[Index]);
  Item->Caption = Caption;
  Item->Visible = true;
  Item->Locked = false;
  return AddItem(std::move(Item));
}

void TMyImageLayered::AddBackground(const TBitmap* Bitmap, const TBitmap* Mask, const QString& Caption) {
  // With the list cleared, the added layer lands at index 0 and becomes the background that
  // HookBackgroundChange hooks.
  FLayerList->Clear();
  AddLayer(Bitmap, Mask, {0, 0}, 100, Caption);
  HookBackgroundChange();
  Invalidate();
}

void TMyImageLayered::AddBackground(int Width, int Height, TColor Color, const QString& Caption) {
  FLayerList->Clear();
  AddLayer(Width, Height, Color, {0, 0}, 100, Caption);
  HookBackgroundChange();
  Invalidate();
}

void TMyImageLayered::AddBitmapAsBackground(const TBitmap& Bitmap, const QString& Caption) {
  FLayerList->Clear();
  AddBitmapAsLayer(Bitmap, {0, 0}, 100, Caption);
  HookBackgroundChange();
  Invalidate();
}

void TMyImageLayered::BitmapToBackground(const QString& Caption) {
  // The picture is taken before the stack is cleared, which empties the
  // composite it is held in.
  TBitmap Picture;
  Picture.Swap(FBitmap);
  FLayerList->Clear();
  auto Item = NewLayer(ltBitmap, 100, Caption);
  // A 32-bit picture carries alpha, which SplitToBitmapAndMask turns into a mask; the picture's
  // pixels are released right after the split.
  if (Picture.PixelFormat() == pf32bit) {
    SplitToBitmapAndMask(Picture, Item->Bitmap(), Item->Mask());
    Picture.ReleaseImage();
  } else {
    // The layer's bitmap keeps its own canvas and change hook; the pixels,
    // format and transparency come over, then become 24-bit as Assign24
    // would make them.
    Item->Bitmap().Swap(Picture);
    Item->Bitmap().SetPixelFormat(pf24bit);
  }
  AddItem(std::move(Item));
  HookBackgroundChange();
  Invalidate();
}

void TMyImageLayered::InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, const QString& Caption) {
  if (FLayerList->Count() == 0) return;
  auto Item = NewLayer(ltBitmap, 100, Caption);
  if (Bitmap) Assign24(*Bitmap, Item->Bitmap());
  if (Mask) Assign24(*Mask, Item->Mask());
  // Inserting at 0 moves every existing layer up by one index.
  FLayerList->Insert(0, std::move(Item));
  SetLayerIndex(0);
}

void TMyImageLayered::DeleteBackground() {
  if (FLayerList->Count() < 2) return;
  FLayerList->Delete(0);
  SetLayerIndex(0);
}

// ---- Compositing -------------------------------------------------------------------------

bool TMyImageLayered::IsCurrentAndMoving(const TLayerItem& Item) const {
  return MoveState == 2 && CurrentLayer() == &Item;
}

void TMyImageLayered::MergeLayerInto(int Index, TBitmap& Bmp, int DX, int DY, const TRect& R, bool Force) {
  MergeItemInto((*FLayerList)[Index], Bmp, DX, DY, R, Force);
}

void TMyImageLayered::MergeItemInto(TLayerItem& Item, TBitmap& Bmp, int DX, int DY, const TRect& R, bool Force) {
  // Force lets hidden layers draw; opacity 0 never draws, forced or not.
  if ((!Item.Visible && !Force) || Item.UsedOpacity() == 0) return;
  switch (Item.LayerType) {
  case ltData:
    if (!Item.Data()) return;
    // A data layer renders into its own bitmap and mask here, then composites exactly as a bitmap
    // layer.
    Item.Data()->PrepareBitmaps(Item);
    [[fallthrough]];
  case ltBitmap: {
    const int Opacity = Item.UsedOpacity();
    const TRect L = OffsetRect(Item.BoundsRect(), DX, DY);
    TTransformation* T = Item.Transformation();
    // The shadow is skipped for a transformed layer and for the current layer while it is dragged.
    if (Item.ShadowInfos.DrawShadow && !T && !IsCurrentAndMoving(Item)) {
      const TRect S = OffsetRect(ShadowRect(Item.BoundsRect(), Item.ShadowInfos), DX, DY);
      DrawLayerShadow(Item.Mask(), Bmp, L, L, S, S, R, R, Opacity, Item.ShadowInfos);
    }
    if (T)
      PutBitmapTransformedBlend(Item.Bitmap(), Bmp, L, R, *T, Opacity, &Item.Mask(), Item.UsedBlendMode());
    else
      PutBitmapBlend(Item.Bitmap(), Bmp, DX + Item.Pos.X, DY + Item.Pos.Y, R, Opacity, &Item.Mask(),
                     Item.UsedBlendMode());
    break;
  }
  case ltAdjust:
    ApplyAdjustInfos(Bmp, Item.AdjustInfos, Item.UsedOpacity(), R);
    break;
  case ltColor:
    FillColorBlend(Bmp, Item.Color, Item.UsedOpacity(), Item.Color2 != 0, R, Item.UsedBlendMode());
    break;
  default:
    break;
  }
}

void TMyImageLayered::MergeVisibleLayers(TBitmap& Bmp, int DX, int DY, TRect R, bool Force) {
  // R is clipped to Bmp first; a false result ends the merge with nothing drawn.
  if (FLayerList->Count() == 0 || !ClipToBitmap(R, Bmp)) return;
  if (NeedBkgUnderlay()) FillColorOpacity(Bmp, BackColor, 100, false, R);
  // Layers are drawn bottom to top, so adjustment and colour layers act on everything below them.
  for (int I = 0; I < FLayerList->Count(); ++I) MergeLayerInto(I, Bmp, DX, DY, R, Force);
}

void TMyImageLayered::MergeLayersForPreview(bool ForceVisible) {
  MergeVisibleLayers(FBitmap, 0, 0, WholeBitmapRect, ForceVisible);
}

void TMyImageLayered::DrawImageLayers(int XStart, int YStart, TBitmap& Dest) {
  MergeVisibleLayers(Dest, -XStart, -YStart, WholeBitmapRect, false);
}

void TMyImageLayered::MergeImageLayers(int XStart, int YStart, TBitmap& DestBmp, TBitmap& DestMask) {
  MergeLayersRGBA(DestBmp, &DestMask, -XStart, -YStart);
}

// ---- Copying between images ----------------------------------------------------------------

void TMyImageLayered::Assign(const TMyImageLayered* AImage) {
  if (AImage == this) return;
  if (!AImage || AImage->Layers().Count() == 0) {
    FLayerList->Clear();
    return;
  }
  FLayerList->Assign(AImage->Layers());
  ColorCount = AImage->ColorCount;
  HookBackgroundChange();
}

void TMyImageLayered::GetImageLayers(TMyImageLayered& AImage) {
  if (&AImage == this) return;
  FLayerList->Clear();
  if (AImage.Layers().Count() == 0) return;
  // Unhooked before the swap, so AImage's background, now in this image's list, no longer calls
  // AImage's SyncCompositeSize.
  AImage.UnhookBackground();
  std::swap(FLayerList, AImage.FLayerList);
  // After the swap each list's owner pointer is set back to the image now holding it.
  FLayerList->FImage = this;
  AImage.FLayerList->FImage = &AImage;
  // The composite is a working copy as large as the background: taken over
  // rather than made anew while the other one still exists.
  if (AImage.FBitmap.PixelFormat() == pf24bit) FBitmap.Swap(AImage.FBitmap);
  FLayerIndex = 0;
  ColorCount = AImage.ColorCount;
  HookBackgroundChange();
  Invalidate();
  // AImage ends as an image without layers: the cleared list, index -1, no colour count and no
  // composite pixels.
  AImage.FLayerIndex = -1;
  AImage.ColorCount = 0;
  AImage.FBitmap.ReleaseImage();
  AImage.Invalidate();
}
