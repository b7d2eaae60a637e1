#include "document/Undo.h"

#include "document/LayerUtils.h"
#include "document/TxtData.h"
#include "raster/RectUtils.h"
#include "raster/TransformFunc.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Process-wide, never reused within a run.
int LastUndoId = 0;

// A new data object of the program's class for data layers, holding a copy
// of Src; nullptr without Src or without the program's hook.
std::unique_ptr<TLayerData> CopyLayerData(const TLayerData* Src) {
  if (!Src || !OnNeedLayerData) return nullptr;
  TLayerItem Holder;
  Holder.LayerType = ltData;
  OnNeedLayerData(Holder);
  std::unique_ptr<TLayerData> Data = Holder.ReleaseData();
  if (Data) Data->Assign(*Src);
  return Data;
}

TRect WholeRect(const TBitmap* B) { return B ? BitmapRect(*B) : TRect{}; }

// What a Prepare made, given back unless it completed.
class TPrepareScope {
public:
  explicit TPrepareScope(TUndoItem& Item) : FItem(Item) {}
  ~TPrepareScope() {
    if (!FDone) FItem.Unprepare();
  }
  TPrepareScope(const TPrepareScope&) = delete;
  TPrepareScope& operator=(const TPrepareScope&) = delete;
  void Done() { FDone = true; }

private:
  TUndoItem& FItem;
  bool FDone = false;
};

} // namespace

int UndoCapacityFromDepth(int Depth) { return 2 * std::clamp(Depth, 1, INT_MAX / 2); }

// ---- TUndoList ---------------------------------------------------------------------

TUndoList::TUndoList(int MaxItems) : FMaxItems(std::max(MaxItems, 1)) {}

TUndoList::~TUndoList() { Clear(); }

TUndoItem* TUndoList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? FList[static_cast<size_t>(Index)].get() : nullptr;
}

void TUndoList::MakeRoomForItem(TDropped& Dropped) {
  // Room for everything first: nothing moves unless it can all be kept.
  const int Later = Count() - 1 - FItemIndex;
  const int Oldest = std::max(0, FItemIndex + 1 - (FMaxItems - 1));
  Dropped.Later.reserve(size_t(Later));
  Dropped.LaterLines.reserve(size_t(Later));
  Dropped.Oldest.reserve(size_t(Oldest));
  Dropped.OldestLines.reserve(size_t(Oldest));
  while (Count() - 1 > FItemIndex) {
    auto [Item, Line] = TakeItem(Count() - 1);
    Dropped.Later.insert(Dropped.Later.begin(), std::move(Item));
    if (Line.second) Dropped.LaterLines.insert(Dropped.LaterLines.begin(), std::move(Line));
  }
  while (Count() >= FMaxItems) {
    auto [Item, Line] = TakeItem(0);
    Dropped.Oldest.push_back(std::move(Item));
    if (Line.second) Dropped.OldestLines.push_back(std::move(Line));
    FRecycled = true;
  }
}

TUndoItem* TUndoList::AddItem(std::unique_ptr<TUndoItem>&& Item, TDropped& Dropped) {
  // Appending cannot fail once room is made.
  FList.reserve(FList.size() + 1);
  FActionList.reserve(FActionList.size() + 1);
  MakeRoomForItem(Dropped);
  TUndoItem* P = Item.get();
  FActionList.emplace_back(P->Caption, P);
  FList.push_back(std::move(Item));
  FItemIndex = Count() - 1;
  return P;
}

TUndoItem* TUndoList::Add(std::unique_ptr<TUndoItem> Item) {
  // What the listing drops goes with this scope.
  TDropped Dropped;
  return AddItem(std::move(Item), Dropped);
}

TUndoItem* TUndoList::AddKeepingDropped(std::unique_ptr<TUndoItem>&& Item) {
  TDropped Keep;
  Keep.Id = Item->Id();
  Keep.CountBefore = Count();
  Keep.ItemIndexBefore = FItemIndex;
  Keep.RecycledBefore = FRecycled;
  FDropped.reserve(FDropped.size() + 1);
  TUndoItem* P = AddItem(std::move(Item), Keep);
  FDropped.push_back(std::move(Keep));
  return P;
}

bool TUndoList::PutBackDropped(int Id) {
  if (FDropped.empty() || FDropped.back().Id != Id) return false;
  {
    // The room first: what was dropped stays kept when memory is short.
    const TDropped& Back = FDropped.back();
    FList.reserve(size_t(Back.CountBefore));
    FActionList.reserve(FActionList.size() + Back.OldestLines.size() + Back.LaterLines.size());
  }
  TDropped Kept = std::move(FDropped.back());
  FDropped.pop_back();
  const bool Gone = std::none_of(FList.begin(), FList.end(), [Id](const auto& Item) { return Item->Id() == Id; });
  const int Left = Kept.CountBefore - int(Kept.Oldest.size()) - int(Kept.Later.size());
  if (!Gone || Count() != Left || FItemIndex != Count() - 1) return false;
  FList.insert(FList.begin(), std::make_move_iterator(Kept.Oldest.begin()), std::make_move_iterator(Kept.Oldest.end()));
  FActionList.insert(FActionList.begin(), Kept.OldestLines.begin(), Kept.OldestLines.end());
  FList.insert(FList.end(), std::make_move_iterator(Kept.Later.begin()), std::make_move_iterator(Kept.Later.end()));
  FActionList.insert(FActionList.end(), Kept.LaterLines.begin(), Kept.LaterLines.end());
  FItemIndex = Kept.ItemIndexBefore;
  FRecycled = Kept.RecycledBefore;
  return true;
}

void TUndoList::ReleaseDropped() { FDropped.clear(); }

std::pair<std::unique_ptr<TUndoItem>, TUndoList::TCaptionLine> TUndoList::TakeItem(int Index) {
  std::pair<std::unique_ptr<TUndoItem>, TCaptionLine> Taken;
  if (Index < 0 || Index >= Count()) return Taken;
  const TUndoItem* P = FList[static_cast<size_t>(Index)].get();
  const auto Line = std::find_if(FActionList.begin(), FActionList.end(), [P](const auto& L) { return L.second == P; });
  if (Line != FActionList.end()) {
    Taken.second = std::move(*Line);
    FActionList.erase(Line);
  }
  Taken.first = std::move(FList[static_cast<size_t>(Index)]);
  FList.erase(FList.begin() + Index);
  return Taken;
}

void TUndoList::DeleteItem(int Index) { TakeItem(Index); }

void TUndoList::Clear() {
  FDropped.clear();
  while (Count() > 0) DeleteItem(Count() - 1);
  FItemIndex = -1;
  FRecycled = false;
}

void TUndoList::Undo() {
  TUndoItem* Item = CurrentUndo();
  if (!Item) return;
  Item->Undo();
  --FItemIndex;
  if (!Item->CanRedo) DeleteUntilLast();
}

void TUndoList::Redo() {
  TUndoItem* Item = NextUndo();
  if (!Item) return;
  // Not redone (memory short), it stays the record to redo: the cursor
  // moves once it is done.
  Item->Redo();
  ++FItemIndex;
}

void TUndoList::UndoAll() {
  if (Count() == 0) return;
  FItemIndex = Count() - 1;
  while (FItemIndex >= 0) Undo();
}

void TUndoList::RedoAll() {
  if (Count() == 0) return;
  FItemIndex = -1;
  while (FItemIndex < Count() - 1) Redo();
}

void TUndoList::UndoRedoUntil(int Index) {
  if (Index < 0 || Index >= Count()) return;
  while (FItemIndex < Index) Redo();
  // An undone one-way record takes every later one with it: the walk stops
  // once Index is gone.
  while (FItemIndex > Index && Index < Count()) Undo();
}

void TUndoList::DeleteLast() {
  DeleteItem(Count() - 1);
  FItemIndex = Count() - 1;
}

void TUndoList::DeleteUntilLast() {
  while (Count() - 1 > FItemIndex) DeleteItem(Count() - 1);
}

int64_t TUndoList::GetMemSize() const {
  int64_t Size = 0;
  for (const auto& Item : FList) Size += Item->GetMemSize();
  return Size;
}

QString TUndoList::ActionList() const {
  QString S;
  for (const auto& Line : FActionList) S += Line.first + QLatin1Char('\n');
  return S;
}

// ---- TUndoItem ---------------------------------------------------------------------

TUndoItem::TUndoItem() : FId(++LastUndoId) {}

TUndoItem::~TUndoItem() = default;

int TUndoItem::GetFlag(int Index) const {
  return Index >= 1 && Index <= 10 ? FFlags[static_cast<size_t>(Index - 1)] : 0;
}

void TUndoItem::SetFlag(int Index, int Value) {
  if (Index >= 1 && Index <= 10) FFlags[static_cast<size_t>(Index - 1)] = Value;
}

void TUndoItem::Undo() {
  Prepare(true);
  UndoSubRecords();
}

void TUndoItem::Redo() {
  Prepare(false);
  RedoSubRecords();
}

void TUndoItem::Prepare(bool ForUndo) {
  TPrepareScope Scope(*this);
  for (int I = 0; I < FUndoList.Count(); ++I) FUndoList.GetItem(I)->Prepare(ForUndo);
  Scope.Done();
}

void TUndoItem::Unprepare() noexcept {
  for (int I = 0; I < FUndoList.Count(); ++I) FUndoList.GetItem(I)->Unprepare();
}

int64_t TUndoItem::GetMemSize() const { return FUndoList.GetMemSize(); }

// ---- TUndoBmpItem ------------------------------------------------------------------

TUndoBmpItem::TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask) {
  InitBmpItem(Bmp, Mask, umImage);
  SaveFirst({});
}

TUndoBmpItem::TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn) {
  InitBmpItem(Bmp, Mask, umRegion);
  SaveFirst(Rgn);
}

TUndoBmpItem::TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask, TUndoMode Mode, TUndoType Type, const TRect& Rgn,
                           bool AsBlocks) {
  InitBmpItem(Bmp, Mask, Mode);
  FType = Type;
  SaveFirst(Rgn, AsBlocks);
}

void TUndoBmpItem::InitBmpItem(TBitmap* Bmp, TBitmap* Mask, TUndoMode Mode) {
  FMode = Mode;
  FBmp = Bmp;
  FMask = Mask;
  FType = Bmp && Mask ? utAll : (Mask ? utMask : utBitmap);
}

void TUndoBmpItem::SaveFirst(const TRect& Rgn, bool AsBlocks) {
  if (FMode == umRegion) {
    TakeSnapshot(FBmp, FMask, Rgn);
    return;
  }
  FRgn = WholeRect(FType == utMask ? FMask : FBmp);
  if (AsBlocks) {
    // Both copied before the record takes either.
    TBitmap Bmp, Mask;
    if (SavesBitmap() && FBmp) Bmp.Assign(*FBmp);
    if (SavesMask() && FMask) Mask.Assign(*FMask);
    FBmpBlock.Swap(Bmp);
    FMaskBlock.Swap(Mask);
    HoldBlocks();
    return;
  }
  if (SavesBitmap()) FBmpData.Assign(FBmp);
  if (SavesMask()) FMaskData.Assign(FMask);
}

void TUndoBmpItem::TakeSnapshot(const TBitmap* Bmp, const TBitmap* Mask, const TRect& Rgn) {
  const TBitmap* Ref = FType == utMask ? Mask : Bmp;
  TRect R = Rgn;
  if (!Ref || !ClipToBitmap(R, *Ref)) R = TRect{};
  // Both copies are made before the record takes them: one that cannot be
  // made throws and leaves the record as it was.
  TBmp24 BmpData;
  TBmp8 MaskData;
  if (SavesBitmap()) BmpData.Assign(Bmp, R);
  if (SavesMask()) MaskData.Assign(Mask, R);
  FRgn = R;
  FBmpData = std::move(BmpData);
  FMaskData = std::move(MaskData);
  FBmpBlock.ReleaseImage();
  FMaskBlock.ReleaseImage();
  FBmpPart = FMaskPart = TPartState{};
}

void TUndoBmpItem::HoldBlocks() noexcept {
  FBmpPart = FMaskPart = TPartState{.Held = true};
  FBmpData.Clear();
  FMaskData.Clear();
}

void TUndoBmpItem::KeepReplaced(TBitmap& Bmp, TBitmap& Mask) noexcept {
  if (FMode != umImage) return;
  if (SavesBitmap() && !FBmpPart.Held) {
    FBmpBlock.Swap(Bmp);
    FBmpPart = TPartState{.Held = true};
    FBmpData.Clear();
  }
  KeepReplacedMask(Mask);
}

void TUndoBmpItem::KeepReplacedMask(TBitmap& Mask) noexcept {
  // A block held already is the state before the step: one replaced later
  // in the same step goes.
  if (FMode != umImage || !SavesMask() || FMaskPart.Held) return;
  FMaskBlock.Swap(Mask);
  FMaskPart = TPartState{.Held = true};
  FMaskData.Clear();
}

TRect TUndoBmpItem::PartRect(const TBitmap& Live) const { return FMode == umRegion ? FRgn : BitmapRect(Live); }

namespace {

bool SameSize(const TBitmap* Live, int W, int H) { return Live && Live->Width() == W && Live->Height() == H; }

} // namespace

bool TUndoBmpItem::IsEqualSize() {
  if (FMode == umRegion) return true;
  const bool BmpSame = FBmpPart.Held ? SameSize(FBmp, FBmpBlock.Width(), FBmpBlock.Height())
                                     : SameSize(FBmp, FBmpData.Width(), FBmpData.Height());
  const bool MaskSame = FMaskPart.Held ? SameSize(FMask, FMaskBlock.Width(), FMaskBlock.Height())
                                       : SameSize(FMask, FMaskData.Width(), FMaskData.Height());
  return (!SavesBitmap() || BmpSame) && (!SavesMask() || MaskSame);
}

bool TUndoBmpItem::SizeChanged(const TBitmap* Live, int W, int H) const {
  return FMode == umImage && Live && !SameSize(Live, W, H);
}

void TUndoBmpItem::PrepareData() {
  if (FDataReady) return;
  // A part of a whole-bitmap record whose size changed is exchanged as a
  // whole block: still held as a copy, its block of the saved size is made
  // first. An empty copy (a mask the layer did not have) makes an empty
  // block, which asks for nothing.
  const bool Bmp = SavesBitmap() && !FBmpPart.Held && !FBmpPart.Made &&
                   SizeChanged(FBmp, FBmpData.Width(), FBmpData.Height());
  const bool Mask = SavesMask() && !FMaskPart.Held && !FMaskPart.Made &&
                    SizeChanged(FMask, FMaskData.Width(), FMaskData.Height());
  if (Bmp || Mask) {
    TPrepareScope Scope(*this);
    // Marked first: a block made before memory runs out is given back.
    FBmpPart.Made = Bmp;
    FMaskPart.Made = Mask;
    if (Bmp) FBmpData.AssignTo(FBmpBlock);
    if (Mask) FMaskData.AssignTo(FMaskBlock);
    Scope.Done();
  }
  FDataReady = true;
}

void TUndoBmpItem::SwapData() {
  PrepareData();
  FDataReady = false;
  // The live block and the saved one change places, the record keeping
  // the live one (the part's copy goes); or, for a part of the same size,
  // the pixels are exchanged in place.
  const auto Swap = [this](TPartState& Part, TBitmap* Live, TBitmap& Block, auto& Copy) {
    if (!Live) return;
    if (Part.Held || Part.Made) {
      Live->Swap(Block);
      Part = TPartState{.Held = true};
      Copy.Clear();
    } else {
      Copy.SwapWith(*Live, PartRect(*Live));
    }
  };
  if (SavesBitmap()) Swap(FBmpPart, FBmp, FBmpBlock, FBmpData);
  if (SavesMask()) Swap(FMaskPart, FMask, FMaskBlock, FMaskData);
  // Told once both are in place.
  if (SavesBitmap() && FBmp && FBmpPart.Held) FBmp->Changed();
  if (SavesMask() && FMask && FMaskPart.Held) FMask->Changed();
}

void TUndoBmpItem::Prepare(bool ForUndo) {
  TPrepareScope Scope(*this);
  PrepareData();
  TUndoItem::Prepare(ForUndo);
  Scope.Done();
}

void TUndoBmpItem::Unprepare() noexcept {
  if (FBmpPart.Made) FBmpBlock.ReleaseImage();
  if (FMaskPart.Made) FMaskBlock.ReleaseImage();
  FBmpPart.Made = FMaskPart.Made = false;
  FDataReady = false;
  TUndoItem::Unprepare();
}

void TUndoBmpItem::Undo() {
  Prepare(true);
  SwapData();
  UndoSubRecords();
}

void TUndoBmpItem::Redo() {
  Prepare(false);
  SwapData();
  RedoSubRecords();
}

void TUndoBmpItem::Restore() {
  // A held block is copied (the record keeps it); a copy is written back in
  // place, or as a new bitmap of its size.
  const auto Write = [this](const TPartState& Part, TBitmap* Live, const TBitmap& Block, const auto& Copy) {
    if (!Live) return;
    if (Part.Held)
      Live->Assign(Block);
    else if (SizeChanged(Live, Copy.Width(), Copy.Height()))
      Copy.AssignTo(*Live);
    else
      Copy.AssignTo(*Live, PartRect(*Live));
  };
  if (SavesBitmap()) Write(FBmpPart, FBmp, FBmpBlock, FBmpData);
  if (SavesMask()) Write(FMaskPart, FMask, FMaskBlock, FMaskData);
}

void TUndoBmpItem::RestoreTransparency() {
  if (!SavesBitmap() || !FBmp) return;
  if (FBmpPart.Held) {
    FBmp->Transparent = FBmpBlock.Transparent;
    FBmp->SetTransparentColor(FBmpBlock.TransparentMode() == TTransparentMode::tmAuto ? clDefault
                                                                                      : FBmpBlock.TransparentColor());
  } else if (FBmpData.Memory()) {
    FBmpData.RestoreTransparency(*FBmp);
  }
}

void TUndoBmpItem::AlphaBlend(int Alpha) {
  if (FMode != umRegion || Alpha <= 0) return;
  if (Alpha >= 100) {
    Restore();
    return;
  }
  if (SavesBitmap() && FBmp) {
    // Pixels that were transparent before the change are not brought back;
    // without a saved mask every pixel counts as opaque.
    if (FType == utAll && FMaskData.Memory())
      FBmpData.AlphaBlendMem(*FBmp, FRgn, Alpha, FMaskData.Memory());
    else
      FBmpData.AlphaBlend(*FBmp, FRgn, Alpha);
  }
  if (SavesMask() && FMask) FMaskData.AlphaBlend(*FMask, FRgn, Alpha);
}

void TUndoBmpItem::AlphaBlend(const TBitmap* Mask, bool Flat) {
  if (FMode != umRegion) return;
  if (SavesBitmap() && FBmp) FBmpData.AlphaBlend(*FBmp, FRgn, Mask, Flat);
  if (SavesMask() && FMask) FMaskData.AlphaBlend(*FMask, FRgn, Mask);
}

void TUndoBmpItem::RestoreBlank(const TBitmap* Mask) {
  if (FMode != umRegion || FType == utMask || !FBmp) return;
  FBmpData.RestoreBlankMask(*FBmp, FRgn, Mask);
}

void TUndoBmpItem::ResetData(const TBitmap* Bmp, const TBitmap* Mask, const TRect& Rgn) {
  TakeSnapshot(Bmp, Mask, Rgn);
}

int64_t TUndoBmpItem::GetMemSize() const {
  const auto BlockBytes = [](const TPartState& Part, const TBitmap& B) {
    return Part.Held ? int64_t(B.RowStride()) * B.Height() : 0;
  };
  return TUndoItem::GetMemSize() + FBmpData.MemorySize() + FMaskData.MemorySize() + BlockBytes(FBmpPart, FBmpBlock) +
         BlockBytes(FMaskPart, FMaskBlock);
}

// ---- TUndoLayerItem ----------------------------------------------------------------

TUndoLayerItem::TUndoLayerItem(TLayerItem& LayerItem, const TSaved& Saved)
    : TUndoBmpItem(&LayerItem.Bitmap(), &LayerItem.Mask(), Saved.Mode, Saved.Type, Saved.Rgn, Saved.AsBlocks) {
  InitLayerItem(LayerItem);
}

TUndoLayerItem::TUndoLayerItem(TLayerItem& LayerItem, TUndoType UndoType)
    : TUndoLayerItem(LayerItem, TSaved{umImage, UndoType, {}}) {}

TUndoLayerItem::TUndoLayerItem(TLayerItem& LayerItem, const TRect& Rgn, TUndoType UndoType)
    : TUndoLayerItem(LayerItem, TSaved{umRegion, UndoType, Rgn}) {}

LayerNavigator& TUndoLayerItem::Navigation() const {
  if (!FNavigator) throw std::out_of_range("Undo record without layers panel");
  return *FNavigator;
}

TLayerItem& TUndoLayerItem::GetLayerItem() const { return Navigation().Image().Layers()[FLayerIndex]; }

TLayerItem& TUndoLayerItem::BindLiveLayer() {
  TLayerItem& L = GetLayerItem();
  FBmp = &L.Bitmap();
  FMask = &L.Mask();
  return L;
}

bool TUndoLayerItem::IsEqualSize() {
  BindLiveLayer();
  return TUndoBmpItem::IsEqualSize();
}

void TUndoLayerItem::SwapPosition() { std::swap(GetLayerItem().Pos, FProperties.Pos); }

void TUndoLayerItem::SwapProperties() {
  TLayerItem& L = GetLayerItem();
  TLayerItem Live;
  Live.AssignProperties(L);
  L.AssignProperties(FProperties);
  FProperties.AssignProperties(Live);
}

void TUndoLayerItem::UpdateThumb() {
  if (FNavigator) FNavigator->UpdateThumb(FLayerIndex);
}

void TUndoLayerItem::Prepare(bool ForUndo) {
  TPrepareScope Scope(*this);
  BindLiveLayer();
  TUndoBmpItem::Prepare(ForUndo);
  // The background's new size takes the composite's new pixels too.
  if (FLayerIndex == 0 && BitmapBlockReady() && SavesBitmap() && !FCompositeRoom)
    FCompositeRoom.emplace(Navigation().Image(), FBmpBlock.Width(), FBmpBlock.Height());
  Scope.Done();
}

void TUndoLayerItem::Unprepare() noexcept {
  FCompositeRoom.reset();
  TUndoBmpItem::Unprepare();
}

void TUndoLayerItem::SwapLayer() {
  BindLiveLayer();
  SwapData();
  SwapProperties();
  FCompositeRoom.reset();
}

void TUndoLayerItem::Undo() {
  Prepare(true);
  SwapLayer();
  UndoSubRecords();
  UpdateThumb();
}

void TUndoLayerItem::Redo() {
  Prepare(false);
  SwapLayer();
  RedoSubRecords();
  UpdateThumb();
}

// ---- Properties and order ----------------------------------------------------------

TUndoLayerInfos::TUndoLayerInfos(TLayerItem& LayerItem) : TUndoLayerItem(LayerItem, TRect{}, utBitmap) {
  if (const TTextData* Text = TextDataOf(LayerItem)) FTextOpacity = Text->Opacity;
}

void TUndoLayerInfos::Undo() {
  SwapProperties();
  if (TTextData* Text = TextDataOf(GetLayerItem()); Text && FTextOpacity) std::swap(Text->Opacity, *FTextOpacity);
  UpdateThumb();
}

void TUndoLayerInfos::Redo() { Undo(); }

TUndoLayerIndex::TUndoLayerIndex(TLayerItem& LayerItem) : TUndoLayerItem(LayerItem, TRect{}, utBitmap) {}

void TUndoLayerIndex::SwapIndex() {
  if (FLayerIndex == FOldIndex) return;
  const int Count = Navigation().Image().Layers().Count();
  // One about the background moves nothing, as the panel's move does not.
  if (FLayerIndex <= 0 || FOldIndex <= 0) return;
  // A place the stack does not have is a record that cannot do its part:
  // it fails before anything moves, never as if it had moved the layer.
  if (FLayerIndex >= Count || FOldIndex >= Count) throw std::out_of_range("Layer order record beyond the stack");
  Navigation().Move(FLayerIndex, FOldIndex, false);
  std::swap(FLayerIndex, FOldIndex);
}

// ---- Creating and deleting layers --------------------------------------------------

TUndoCreateDeleteLayer::TUndoCreateDeleteLayer(TLayerItem& LayerItem)
    : TUndoLayerItem(LayerItem, TSaved{umRegion, utBitmap, {}}) {}

TUndoCreateDeleteLayer::~TUndoCreateDeleteLayer() = default;

void TUndoCreateDeleteLayer::Prepare(bool ForUndo) {
  // The layer is not in the stack to be bound: only room for it is made,
  // which the stack has kept since the layer left it.
  if (Recreates(ForUndo) && HoldsLayer()) Navigation().ReserveLayers(Navigation().Image().Layers().Count() + 1);
}

int64_t TUndoCreateDeleteLayer::GetMemSize() const {
  if (!FTaken.Layer) return TUndoLayerItem::GetMemSize();
  const auto Bytes = [](const TBitmap& B) { return int64_t(B.RowStride()) * B.Height(); };
  return TUndoLayerItem::GetMemSize() + Bytes(FTaken.Layer->Bitmap()) + Bytes(FTaken.Layer->Mask());
}

void TUndoCreateDeleteLayer::KeepLayer(LayerNavigator::TTakenLayer&& Taken) noexcept { FTaken = std::move(Taken); }

void TUndoCreateDeleteLayer::RecreateLayer() {
  if (!HoldsLayer()) return;
  Navigation().PutLayer(FLayerIndex, std::move(FTaken));
  FTaken = {};
}

void TUndoCreateDeleteLayer::DeleteLayer() { FTaken = Navigation().TakeLayer(FLayerIndex); }

// ---- Backgrounds and merges ----------------------------------------------------------

TUndoInsertBakground::TUndoInsertBakground(TLayerItem& Bakground) : TUndoLayerItem(Bakground, utBitmap) {}

void TUndoInsertBakground::Undo() {
  Navigation().DeleteBackground(!FIsRGBA);
  Navigation().Image().Layers()[0].Caption = FProperties.Caption;
}

void TUndoInsertBakground::Redo() {
  TBitmap Bmp;
  if (FBmpData.Memory()) FBmpData.AssignTo(Bmp);
  Navigation().InsertNewBackground(&Bmp, nullptr, FTransparent, FProperties.Caption);
  Navigation().Image().Layers()[1].Caption = FOldBkgCaption;
}

namespace {

// What a merge changes of the lower layer: into the background only where
// the upper layer and its shadow land (cut to the background by the record);
// otherwise the lower layer whole, since its size and position change.
TRect MergeRegion(const TLayerItem& LayerSup) {
  const TRect B = LayerSup.BoundsRect();
  if (!LayerSup.ShadowInfos.DrawShadow) return B;
  return UnionRect(B, ShadowRect(B, UsedShadowInfos(LayerSup.ShadowInfos)));
}

} // namespace

TUndoMergeLayers::TUndoMergeLayers(TLayerItem& LayerSup, TLayerItem& LayerInf, bool WithBkg)
    : TUndoLayerItem(LayerInf, WithBkg && !LayerSup.Bitmap().Empty()
                                   ? TSaved{umRegion, LayerInf.Mask().Empty() ? utBitmap : utAll, MergeRegion(LayerSup)}
                                   : TSaved{umImage, utAll, {}}),
      FUndoSup(std::make_unique<TUndoDeleteLayer>(LayerSup)) {}

void TUndoMergeLayers::SetSupIndex(int Value) {
  FUndoSup->SetLayerIndex(Value);
  FUndoSup->SetNavigator(FNavigator);
}

void TUndoMergeLayers::Prepare(bool ForUndo) {
  TPrepareScope Scope(*this);
  TUndoLayerItem::Prepare(ForUndo);
  FUndoSup->SetNavigator(FNavigator);
  FUndoSup->Prepare(ForUndo);
  Scope.Done();
}

void TUndoMergeLayers::Unprepare() noexcept {
  FUndoSup->Unprepare();
  TUndoLayerItem::Unprepare();
}

void TUndoMergeLayers::Undo() {
  Prepare(true);
  // Both made ahead: the upper layer goes back into the room kept for it,
  // and the lower layer's exchange is made.
  FUndoSup->Undo();
  SwapLayer();
  UpdateThumb();
}

void TUndoMergeLayers::Redo() {
  Prepare(false);
  SwapLayer();
  FUndoSup->Redo();
  UpdateThumb();
}

int64_t TUndoMergeLayers::GetMemSize() const { return TUndoLayerItem::GetMemSize() + FUndoSup->GetMemSize(); }

// ---- Records over every layer ----------------------------------------------------------

TUndoAllLayers::TUndoAllLayers(TLayerItem& Bakground) : TUndoLayerItem(Bakground, utAll) {}

void TUndoAllLayers::SaveLayers() {
  const TLayerList& Layers = Navigation().Image().Layers();
  for (int I = 1; I < Layers.Count(); ++I) {
    TLayerItem& L = Layers[I];
    std::unique_ptr<TUndoLayerItem> Sub;
    if (L.LayerType == ltData) {
      auto Text = std::make_unique<TUndoTextData>(L);
      Text->AwaitRendering();
      Sub = std::move(Text);
    } else {
      Sub = std::make_unique<TUndoLayerItem>(L, utAll);
    }
    Sub->SetLayerIndex(I);
    Sub->SetNavigator(FNavigator);
    UndoList().Add(std::move(Sub));
  }
}

TUndoMergeAll::TUndoMergeAll(TLayerItem& Bakground)
    : TUndoLayerItem(Bakground, utAll), FData(CopyLayerData(Bakground.Data())), FSavesData(FData != nullptr) {}

void TUndoMergeAll::SaveLayers(bool All) {
  const TLayerList& Layers = Navigation().Image().Layers();
  // All or none: a step taken back for a record short of memory must hold
  // none of the layers the merge never took.
  try {
    for (int I = 1; I < Layers.Count(); ++I) {
      TLayerItem& L = Layers[I];
      if (!All && !L.Visible) continue;
      auto Sub = std::make_unique<TUndoDeleteLayer>(L);
      Sub->SetLayerIndex(I);
      Sub->SetNavigator(FNavigator);
      UndoList().Add(std::move(Sub));
    }
  } catch (...) {
    UndoList().Clear();
    throw;
  }
}

void TUndoMergeAll::KeepMerged(std::unique_ptr<TLayerItem> Layer) noexcept {
  for (int I = 0; I < UndoList().Count(); ++I)
    if (auto* Sub = static_cast<TUndoDeleteLayer*>(UndoList().GetItem(I)); !Sub->HoldsLayer()) {
      Sub->KeepLayer({std::move(Layer), nullptr});
      return;
    }
}

void TUndoMergeAll::Prepare(bool ForUndo) {
  TPrepareScope Scope(*this);
  TUndoLayerItem::Prepare(ForUndo);
  int Held = 0;
  for (int I = 0; I < UndoList().Count(); ++I)
    if (static_cast<const TUndoDeleteLayer*>(UndoList().GetItem(I))->HoldsLayer()) ++Held;
  if (ForUndo && Held > 0) Navigation().ReserveLayers(Navigation().Image().Layers().Count() + Held);
  Scope.Done();
}

TLayerItem& TUndoMergeAll::SwapBackground() {
  SwapLayer();
  TLayerItem& Bkg = GetLayerItem();
  if (FSavesData) {
    std::unique_ptr<TLayerData> Live = Bkg.ReleaseData();
    Bkg.SetData(std::move(FData));
    FData = std::move(Live);
  }
  return Bkg;
}

void TUndoMergeAll::Undo() {
  Prepare(true);
  // The layers first, the lowest first, so that each finds the indexes
  // below it whole; each goes back into the room made for it, and the
  // background's exchange is made: nothing here can fail.
  for (int I = 0; I < UndoList().Count(); ++I) UndoList().GetItem(I)->Undo();
  TLayerItem& Bkg = SwapBackground();
  Bkg.Visible = FIsBkgVisible;
  UpdateThumb();
}

void TUndoMergeAll::Redo() {
  Prepare(false);
  TLayerItem& Bkg = SwapBackground();
  Bkg.Visible = true;
  UpdateThumb();
  for (int I = UndoList().Count() - 1; I >= 0; --I) UndoList().GetItem(I)->Redo();
}

TUndoShowHideAll::TUndoShowHideAll(TLayerItem& Bakground) : TUndoLayerItem(Bakground, TRect{}, utBitmap) {}

void TUndoShowHideAll::SaveLayersInfos() {
  const TLayerList& Layers = Navigation().Image().Layers();
  for (int I = 1; I < Layers.Count(); ++I) {
    auto Sub = std::make_unique<TUndoLayerInfos>(Layers[I]);
    Sub->SetLayerIndex(I);
    Sub->SetNavigator(FNavigator);
    UndoList().Add(std::move(Sub));
  }
}

void TUndoShowHideAll::Undo() {
  SwapProperties();
  UndoList().UndoAll();
  Navigation().Synchronize(false);
}

void TUndoShowHideAll::Redo() {
  SwapProperties();
  UndoList().RedoAll();
  Navigation().Synchronize(false);
}

// ---- Text data -----------------------------------------------------------------------

TUndoTextData::TUndoTextData(TLayerItem& LayerItem)
    : TUndoLayerItem(LayerItem, TRect{}, utBitmap), FData(CopyLayerData(LayerItem.Data())) {}

// What the exchange of a text needs that can fail.
struct TUndoTextData::TRendered {
  // The layer as the saved text renders it, at the saved position.
  TLayerItem Layer;
  // A copy of the live text, which the record keeps after the exchange.
  std::unique_ptr<TLayerData> Live;
};

TUndoTextData::~TUndoTextData() = default;

void TUndoTextData::Prepare(bool) {
  if (FRendered || FAwaiting || HoldsBlocks()) return;
  TLayerItem& L = GetLayerItem();
  auto R = std::make_unique<TRendered>();
  R->Layer.AssignProperties(L);
  R->Layer.Pos = FProperties.Pos;
  // The saved text, or without one the live text again.
  if (L.Data()) {
    if (FData) R->Live = CopyLayerData(L.Data());
    R->Layer.SetData(CopyLayerData(FData ? FData.get() : L.Data()));
    if (R->Layer.Data()) R->Layer.Data()->PrepareBitmaps(R->Layer);
  }
  FRendered = std::move(R);
}

void TUndoTextData::KeepRendering(TLayerItem& Replaced) noexcept {
  FAwaiting = false;
  if (HoldsBlocks()) return;
  FBmpBlock.Swap(Replaced.Bitmap());
  FMaskBlock.Swap(Replaced.Mask());
  HoldBlocks();
  FRendered.reset();
}

void TUndoTextData::Unprepare() noexcept { FRendered.reset(); }

void TUndoTextData::Exchange() {
  if (FAwaiting) return;
  if (HoldsBlocks())
    SwapHeld();
  else
    SwapAndRender();
}

void TUndoTextData::SwapTextData() noexcept {
  TRendered& R = *FRendered;
  TLayerItem& L = GetLayerItem();
  // The live data object stays the same object; only its content changes.
  if (R.Live && FData) {
    L.Data()->Assign(*FData);
    FData->Assign(*R.Live);
  }
  L.TakeRendering(R.Layer);
  L.Bitmap().Changed();
}

void TUndoTextData::SwapHeld() noexcept {
  TLayerItem& L = GetLayerItem();
  // The contents exchanged through a copy on the stack: the strings share
  // their data, so nothing is allocated.
  if (auto* Live = TextDataOf(L); Live && FData) {
    TTextData Was;
    Was.Assign(*Live);
    Live->Assign(*FData);
    FData->Assign(Was);
  }
  L.Bitmap().Swap(FBmpBlock);
  L.Mask().Swap(FMaskBlock);
  L.Bitmap().Changed();
  // What rendering sets of the layer (opacity, shadow, where the text
  // landed) comes with the rendering held.
  SwapProperties();
  UpdateThumb();
}

void TUndoTextData::SwapAndRender() {
  Prepare(true);
  SwapTextData();
  SwapPosition();
  // What rendering sets of the layer (opacity, shadow, where the text
  // landed) comes with it.
  const std::unique_ptr<TRendered> R = std::move(FRendered);
  GetLayerItem().AssignProperties(R->Layer);
  UpdateThumb();
}

// ---- Expanding a layer -------------------------------------------------------------------

TUndoExpandLayer::TExpansion TUndoExpandLayer::Expand(TLayerItem& LayerItem, const TRect& Rgn, const TRect& RExpand,
                                                      TMyImageLayered& Image, TReplacedBitmaps& Replaced) {
  TExpansion E;
  E.OldBounds = LayerItem.BoundsRect();
  E.Expanded = Image.ExpandLayer(LayerItem, RExpand, &Replaced);
  E.NewBounds = LayerItem.BoundsRect();
  // The region stays on the same pixels of the grown layer.
  E.Rgn = E.Expanded ? OffsetRect(Rgn, E.OldBounds.Left - E.NewBounds.Left, E.OldBounds.Top - E.NewBounds.Top) : Rgn;
  return E;
}

TUndoExpandLayer::TUndoExpandLayer(TLayerItem& LayerItem, const TRect& Rgn, const TRect& RExpand,
                                   TMyImageLayered& Image)
    : TUndoExpandLayer(LayerItem, Rgn, RExpand, Image, std::make_unique<TReplacedBitmaps>()) {}

TUndoExpandLayer::TUndoExpandLayer(TLayerItem& LayerItem, const TRect& Rgn, const TRect& RExpand,
                                   TMyImageLayered& Image, std::unique_ptr<TReplacedBitmaps> Replaced) try
    : TUndoExpandLayer(LayerItem, Expand(LayerItem, Rgn, RExpand, Image, *Replaced)) {
  FOldBlocks = std::move(Replaced);
} catch (...) {
  // The pixels could not be saved: the layer gets its own bitmaps back,
  // which asks for no memory, and no record leaves it grown.
  Replaced->PutBack(LayerItem);
}

TUndoExpandLayer::TUndoExpandLayer(TLayerItem& LayerItem, const TExpansion& E)
    : TUndoLayerItem(LayerItem, E.Rgn, utAll), FOldBounds(E.OldBounds), FNewBounds(E.NewBounds),
      FAutoExpanded(E.Expanded), FOX(E.OldBounds.Left - E.NewBounds.Left), FOY(E.OldBounds.Top - E.NewBounds.Top) {}

// Both blocks of a layer's new size, made before either changes; the
// pixels are copied in as they are when the size changes.
struct TUndoExpandLayer::TSizeSteps {
  TSizeSteps(TLayerItem& L, int W, int H) : Bitmap(L.Bitmap(), W, H), Mask(L.Mask(), W, H) {}
  TExpandStep Bitmap, Mask;
};

TUndoExpandLayer::~TUndoExpandLayer() = default;

void TUndoExpandLayer::PrepareSize(bool Old) {
  if (!FAutoExpanded || FSizeSteps) return;
  const TRect& B = Old ? FOldBounds : FNewBounds;
  FSizeSteps = std::make_unique<TSizeSteps>(GetLayerItem(), B.Width(), B.Height());
}

void TUndoExpandLayer::ApplySize(bool Old) {
  if (!FAutoExpanded) return;
  PrepareSize(Old);
  const std::unique_ptr<TSizeSteps> Steps = std::move(FSizeSteps);
  const int X = Old ? -FOX : FOX, Y = Old ? -FOY : FOY;
  Steps->Bitmap.Apply(X, Y);
  Steps->Mask.Apply(X, Y);
  GetLayerItem().Pos = (Old ? FOldBounds : FNewBounds).TopLeft();
}

void TUndoExpandLayer::RestoreSize() {
  if (FOldBlocks) {
    FOldBlocks->PutBack(GetLayerItem());
    FOldBlocks.reset();
    return;
  }
  ApplySize(true);
}

// Until then a failure's take-back (Undo) gives the layer these blocks back.
void TUndoExpandLayer::DropOldBlocks() noexcept { FOldBlocks.reset(); }

void TUndoExpandLayer::Prepare(bool ForUndo) {
  TPrepareScope Scope(*this);
  TUndoLayerItem::Prepare(ForUndo);
  // Undone with its old blocks still kept, the layer takes those back.
  if (!(ForUndo && FOldBlocks)) PrepareSize(ForUndo);
  Scope.Done();
}

void TUndoExpandLayer::Unprepare() noexcept {
  FSizeSteps.reset();
  TUndoLayerItem::Unprepare();
}

void TUndoExpandLayer::Undo() {
  Prepare(true);
  SwapLayer();
  UndoSubRecords();
  RestoreSize();
  UpdateThumb();
}

void TUndoExpandLayer::Redo() {
  Prepare(false);
  ApplySize(false);
  SwapLayer();
  RedoSubRecords();
  UpdateThumb();
}
