// The undo history of an image (TUndoList), the base record with its nested
// sub-records (TUndoItem), the pixel record of a bitmap and a grey mask
// (TUndoBmpItem) and the records of the layer operations (TUndoLayerItem and
// its descendants), which reach the image through its layers panel
// (LayerNavigator). Depends on the layered image model and the pixel
// snapshots of the raster core (BmpMem24, BmpMem8).
//
// Undo and redo exchange a record's saved state with the live one: one
// snapshot serves both directions, and after an undo it holds the state
// after the action. Layer records address their layer by index, so records
// must be undone and redone strictly in history order.
//
// Undo and redo are all or nothing: Prepare makes ahead everything an
// exchange needs that can fail (memory), for a record and its sub-records,
// changing nothing; the exchange then takes what was made and cannot fail.
// The history's cursor moves once a record is done.
//
// To add a kind of record: derive from TUndoLayerItem (or TUndoBmpItem for a
// bitmap outside a layer), save in the constructor what the action will
// change, and make Undo and Redo exchange it with the live state; when the
// exchange needs memory, make it in Prepare and give it back in Unprepare.
// Override GetMemSize when the record owns memory its base does not count.
#pragma once

#include "document/LayerNavigator.h"
#include "document/MyGraphic.h"
#include "platform/Bitmap.h"
#include "platform/Types.h"
#include "raster/BmpMem24.h"
#include "raster/BmpMem8.h"

#include <QString>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

enum TUndoType : uint8_t {
  utAll = 0,    // bitmap and mask
  utBitmap = 1, // bitmap only
  utMask = 2,   // mask only
};

enum TUndoMode : uint8_t {
  umImage = 0,  // the whole bitmap
  umRegion = 1, // a rectangle of it
};

class TUndoItem;

// The capacity of an image's history for the undo depth set in the
// preferences: twice the depth, a depth below 1 counting as 1.
int UndoCapacityFromDepth(int Depth);

// A linear history: records oldest first, a cursor on the last applied one.
class TUndoList {
public:
  // No bound: the nested lists of records that address every layer.
  static constexpr int Unbounded = INT_MAX;

  // A capacity below 1 counts as 1.
  explicit TUndoList(int MaxItems);
  ~TUndoList();
  TUndoList(const TUndoList&) = delete;
  TUndoList& operator=(const TUndoList&) = delete;

  int MaxItems() const { return FMaxItems; }
  // -1 when every record is undone or the list is empty.
  int ItemIndex() const { return FItemIndex; }
  // A record was dropped for lack of room since the flag was last cleared.
  bool Recycled() const { return FRecycled; }
  void SetRecycled(bool Value) { FRecycled = Value; }

  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr outside 0..Count - 1.
  TUndoItem* GetItem(int Index) const;
  TUndoItem* Items(int Index) const { return GetItem(Index); }

  // The records after the cursor are dropped, then the oldest one while the
  // list is full (setting Recycled); Item is appended and becomes current.
  // Its caption at this moment is its line of ActionList. Returns Item.
  TUndoItem* Add(std::unique_ptr<TUndoItem> Item);
  // Add for a step that may still be taken back: the records it drops are
  // set aside instead of deleted, until ReleaseDropped, so that
  // PutBackDropped can give the list back as it was. Item is taken only
  // once listed: when memory runs out first, the list is as it was and Item
  // still the caller's.
  TUndoItem* AddKeepingDropped(std::unique_ptr<TUndoItem>&& Item);
  // Once the record Id, added last by AddKeepingDropped, is undone and gone
  // from the list: what its listing dropped returns, with the cursor and
  // Recycled as they were. False (and nothing put back) otherwise.
  bool PutBackDropped(int Id);
  void ReleaseDropped();
  void Clear();

  TUndoItem* CurrentUndo() const { return GetItem(FItemIndex); }
  TUndoItem* NextUndo() const { return GetItem(FItemIndex + 1); }
  TUndoItem* PrevUndo() const { return FItemIndex > 0 ? GetItem(FItemIndex - 1) : nullptr; }
  TUndoItem* FirstUndo() const { return GetItem(0); }
  TUndoItem* LastUndo() const { return GetItem(Count() - 1); }

  // Undo of the current record; a one-way record (CanRedo false) goes with
  // every later record once undone. Nothing at cursor -1. All or nothing:
  // a record that cannot be undone (memory short) stays current.
  void Undo();
  // Redo of the record after the cursor; nothing at the end. All or
  // nothing, as Undo.
  void Redo();
  void UndoAll();
  void RedoAll();
  // Redo or Undo step by step until the cursor is Index; nothing outside
  // 0..Count - 1 (the first record is never undone) or at the cursor.
  void UndoRedoUntil(int Index);
  void DeleteLast();
  void DeleteUntilLast();

  int64_t GetMemSize() const;
  // The caption lines, each ended by a line break, oldest first.
  QString ActionList() const;

private:
  using TCaptionLine = std::pair<QString, const TUndoItem*>;
  // What the listing of one record dropped, oldest first in each part.
  struct TDropped {
    int Id = 0;
    int CountBefore = 0;
    int ItemIndexBefore = -1;
    bool RecycledBefore = false;
    std::vector<std::unique_ptr<TUndoItem>> Oldest, Later;
    std::vector<TCaptionLine> OldestLines, LaterLines;
  };
  // The records after the cursor, then the oldest while the list is full,
  // moved into Dropped; Item appended and current.
  TUndoItem* AddItem(std::unique_ptr<TUndoItem>&& Item, TDropped& Dropped);
  void MakeRoomForItem(TDropped& Dropped);
  void DeleteItem(int Index);
  // Record Index out of the list with its caption line (empty when none).
  std::pair<std::unique_ptr<TUndoItem>, TCaptionLine> TakeItem(int Index);

  std::vector<std::unique_ptr<TUndoItem>> FList;
  // One line per record, with the record it belongs to.
  std::vector<TCaptionLine> FActionList;
  std::vector<TDropped> FDropped;
  int FMaxItems;
  int FItemIndex = -1;
  bool FRecycled = false;
};

// The base record: it only undoes and redoes its sub-records.
class TUndoItem {
public:
  TUndoItem();
  virtual ~TUndoItem();
  TUndoItem(const TUndoItem&) = delete;
  TUndoItem& operator=(const TUndoItem&) = delete;

  // Unique in the process run; the first record is 1.
  int Id() const { return FId; }
  QString Caption;
  // False makes a one-way record, dropped with every later one when undone.
  bool CanRedo = true;

  // Sub-records, undone last first and redone first first; owned.
  TUndoList& UndoList() { return FUndoList; }
  const TUndoList& UndoList() const { return FUndoList; }

  // Ten integers kept for the creator, indexes 1..10; others read 0 and are
  // not stored.
  int GetFlag(int Index) const;
  void SetFlag(int Index, int Value);
  int Flag(int Index) const { return GetFlag(Index); }

  // Undo and Redo prepare for themselves when their caller has not.
  virtual void Undo();
  virtual void Redo();
  virtual int64_t GetMemSize() const;

  // What Undo (ForUndo) or Redo needs that can fail, made ahead for this
  // record and its sub-records: nothing the user sees changes, and when
  // memory runs out it throws with what it made given back. The Undo or
  // Redo that follows takes it and cannot fail. Made once: a second call
  // before that Undo or Redo makes nothing more.
  virtual void Prepare(bool ForUndo);
  // What Prepare made and no Undo or Redo took, given back.
  virtual void Unprepare() noexcept;

protected:
  // The sub-records undone, last first, or redone, first first.
  void UndoSubRecords() { FUndoList.UndoAll(); }
  void RedoSubRecords() { FUndoList.RedoAll(); }

private:
  int FId;
  std::array<int32_t, 10> FFlags{};
  TUndoList FUndoList{TUndoList::Unbounded};
};

// Pixels of a live bitmap and its grey mask, whole or in a rectangle.
class TUndoBmpItem : public TUndoItem {
public:
  // The whole bitmap: utAll when both are given, utMask when only Mask is,
  // else utBitmap. The live bitmaps are not owned.
  TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask);
  // Rgn clipped to the mask (utMask) or the bitmap; an empty result saves
  // nothing (ResetData can give the record its rectangle later).
  TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask, const TRect& Rgn);

  const TRect& Region() const { return FRgn; }
  TUndoMode UndoMode() const { return FMode; }
  TUndoType UndoType() const { return FType; }

  // For a whole-bitmap record: the live bitmaps still have the saved sizes.
  virtual bool IsEqualSize();
  void Undo() override;
  void Redo() override;
  int64_t GetMemSize() const override;

  // The saved state written back; the record keeps it (cancels a preview).
  void Restore();
  // Only the bitmap's saved transparent colour and switch written back, the
  // pixels left; nothing when the record saved no pixels.
  void RestoreTransparency();
  // Fades the change: Alpha percent of the way back to the saved state.
  void AlphaBlend(int Alpha);
  // Limits the change to a shape: the saved pixels come back where the
  // selection mask is transparent; Flat restores only fully outside pixels.
  void AlphaBlend(const TBitmap* Mask, bool Flat);
  // The saved pixels come back where Mask is 255 (region records, not utMask).
  void RestoreBlank(const TBitmap* Mask);
  // A new snapshot of the same kind over Rgn, taken from Bmp and Mask (copies
  // of the live bitmaps kept from before the action); the record stays bound
  // to the live ones.
  void ResetData(const TBitmap* Bmp, const TBitmap* Mask, const TRect& Rgn);
  // For a whole-bitmap record whose action swapped built bitmaps in: Bmp and
  // Mask are what they replaced (the state the record saved). The record
  // takes those blocks for its copies, which go, so that its exchanges give
  // blocks back and ask for none; Bmp and Mask are left empty. A part held
  // as a block already keeps it (a second change within the step): what
  // Bmp or Mask hold then stays theirs.
  void KeepReplaced(TBitmap& Bmp, TBitmap& Mask) noexcept;
  // KeepReplaced for the mask alone, the bitmap kept as it was saved (a
  // command that dropped the mask and left the pixels).
  void KeepReplacedMask(TBitmap& Mask) noexcept;

protected:
  // As the public constructors, with the type given; a whole-bitmap record
  // AsBlocks holds copies of the blocks themselves, not compact copies.
  TUndoBmpItem(TBitmap* Bmp, TBitmap* Mask, TUndoMode Mode, TUndoType Type, const TRect& Rgn, bool AsBlocks = false);
  // Binds the record to its live bitmaps in Mode, with the type they make:
  // utAll when both are given, utMask for a mask alone, else utBitmap.
  void InitBmpItem(TBitmap* Bmp, TBitmap* Mask, TUndoMode Mode);
  // The snapshots retaken over Rgn (clipped) from Bmp and Mask.
  void TakeSnapshot(const TBitmap* Bmp, const TBitmap* Mask, const TRect& Rgn);
  // The one operation behind Undo and Redo; cannot fail once prepared.
  void SwapData();
  // What SwapData needs that can fail: for a whole-bitmap record that
  // still holds a copy of a bitmap (or mask) whose size changed, the block
  // of the saved size, the bitmap's and the mask's made before either
  // changes. A part of the same size is exchanged in place.
  void PrepareData();
  // The bitmap's exchange is one of whole blocks, ready: the saved size is
  // FBmpBlock's.
  bool BitmapBlockReady() const { return FBmpPart.Held || FBmpPart.Made; }
  // Both parts held as blocks (a layer's own, kept whole).
  bool HoldsBlocks() const { return FBmpPart.Held && FMaskPart.Held; }
  bool SavesBitmap() const { return FType != utMask; }
  bool SavesMask() const { return FType != utBitmap; }
  // The saved blocks taken for the copies, which go.
  void HoldBlocks() noexcept;

  TRect FRgn;
  TUndoMode FMode = umImage;
  TUndoType FType = utBitmap;
  TBitmap* FBmp = nullptr;
  TBitmap* FMask = nullptr;
  // The saved state as compact copies (FBmpData, FMaskData), or, once a
  // whole-bitmap record has exchanged sizes, as the blocks themselves
  // (FBmpBlock, FMaskBlock): the live bitmaps' own blocks, which an
  // exchange swaps back without asking for memory. Each part on its own:
  // a bitmap of the same size is exchanged in place while its mask, made
  // or dropped, is exchanged as a block.
  TBmp24 FBmpData;
  TBmp8 FMaskData;
  TBitmap FBmpBlock, FMaskBlock;
  struct TPartState {
    // The part is held as a block, not as a copy.
    bool Held = false;
    // Its block made from the copy by PrepareData, not yet exchanged.
    bool Made = false;
  };
  TPartState FBmpPart, FMaskPart;

public:
  void Prepare(bool ForUndo) override;
  void Unprepare() noexcept override;

private:
  // The first snapshot: the whole bitmaps, or Rgn of a region record.
  void SaveFirst(const TRect& Rgn, bool AsBlocks = false);
  // The rectangle of Live that the record saved: its region, or Live whole.
  TRect PartRect(const TBitmap& Live) const;
  // A part of a whole-bitmap record whose live bitmap is no longer of the
  // saved size W x H.
  bool SizeChanged(const TBitmap* Live, int W, int H) const;

  bool FDataReady = false;
};

// A pixel record of one layer of an image, with a copy of its properties.
class TUndoLayerItem : public TUndoBmpItem {
public:
  // The whole bitmap (utAll, utBitmap) and mask (utAll, utMask).
  TUndoLayerItem(TLayerItem& LayerItem, TUndoType UndoType);
  // The rectangle Rgn of them; an empty Rgn saves properties only.
  TUndoLayerItem(TLayerItem& LayerItem, const TRect& Rgn, TUndoType UndoType);

  int LayerIndex() const { return FLayerIndex; }
  void SetLayerIndex(int Value) { FLayerIndex = Value; }
  LayerNavigator* Navigator() const { return FNavigator; }
  void SetNavigator(LayerNavigator* Value) { FNavigator = Value; }
  // The saved properties (a layer without pixels).
  const TLayerItem& Properties() const { return FProperties; }

  // The live layer, item LayerIndex of the navigator's image; throws
  // std::out_of_range when there is no such layer.
  TLayerItem& GetLayerItem() const;
  bool IsEqualSize() override;
  void Undo() override;
  void Redo() override;
  // The live layer bound, the pixels' exchange made and, for the
  // background, the composite's pixels at its new size.
  void Prepare(bool ForUndo) override;
  void Unprepare() noexcept override;

protected:
  // What a descendant's constructor saves of the layer.
  struct TSaved {
    TUndoMode Mode;
    TUndoType Type;
    TRect Rgn; // for umRegion
    bool AsBlocks = false;
  };
  TUndoLayerItem(TLayerItem& LayerItem, const TSaved& Saved);

  void InitLayerItem(const TLayerItem& LayerItem) { FProperties.AssignProperties(LayerItem); }
  void SwapProperties();
  void SwapPosition();
  // FBmp and FMask pointed at the live layer's (layers may have been
  // re-created since the record was made).
  TLayerItem& BindLiveLayer();
  // The layer's thumbnail in the panel.
  void UpdateThumb();
  // The panel; throws std::out_of_range when the creator set none.
  LayerNavigator& Navigation() const;
  // The layer's pixels and properties exchanged, as prepared.
  void SwapLayer();

  int FLayerIndex = 0;
  LayerNavigator* FNavigator = nullptr;
  TLayerItem FProperties;

private:
  std::optional<TMyImageLayered::TCompositeRoom> FCompositeRoom;
};

// A change of properties only (position, options, caption). A text layer
// renders its opacity from its text data, which keeps a copy of the layer's:
// that copy is saved and exchanged with the properties.
class TUndoLayerInfos : public TUndoLayerItem {
public:
  explicit TUndoLayerInfos(TLayerItem& LayerItem);
  // The saved position (the layer may already have moved).
  void SetLayerPos(TPoint Value) { FProperties.Pos = Value; }
  void Undo() override;
  void Redo() override;

private:
  // The text data's opacity, for a text layer.
  std::optional<int32_t> FTextOpacity;
};

// A layer moved from OldIndex to LayerIndex in the stack.
class TUndoLayerIndex : public TUndoLayerItem {
public:
  explicit TUndoLayerIndex(TLayerItem& LayerItem);
  int OldIndex() const { return FOldIndex; }
  void SetOldIndex(int Value) { FOldIndex = Value; }
  void Undo() override { SwapIndex(); }
  void Redo() override { SwapIndex(); }

private:
  void SwapIndex();
  int FOldIndex = 0;
};

// A layer that an action creates or deletes. While the layer is out of the
// stack the record holds it whole (its blocks, data and properties, with
// the panel's row), so that neither taking it out nor putting it back asks
// for memory beyond room in the stack; the record saves nothing else.
class TUndoCreateDeleteLayer : public TUndoLayerItem {
public:
  ~TUndoCreateDeleteLayer() override;
  // For the direction that puts the layer back: room for it in the stack.
  void Prepare(bool ForUndo) override;
  void Unprepare() noexcept override {}
  int64_t GetMemSize() const override;

  // The layer out of the stack and into the record: a creation's undo, a
  // deletion's redo, and the delete command's own deletion once its step
  // is listed.
  void DeleteLayer();
  // A layer a merge took out of the stack itself, kept as DeleteLayer keeps
  // it.
  void KeepLayer(LayerNavigator::TTakenLayer&& Taken) noexcept;
  bool HoldsLayer() const { return FTaken.Layer != nullptr; }

protected:
  explicit TUndoCreateDeleteLayer(TLayerItem& LayerItem);
  // Whether Undo (ForUndo) or Redo puts the layer back.
  virtual bool Recreates(bool ForUndo) const = 0;
  // The layer held back at its index; nothing when the record holds none
  // (a merge that failed before it took this layer).
  void RecreateLayer();

private:
  LayerNavigator::TTakenLayer FTaken;
};

class TUndoCreateLayer : public TUndoCreateDeleteLayer {
public:
  explicit TUndoCreateLayer(TLayerItem& LayerItem) : TUndoCreateDeleteLayer(LayerItem) {}
  // The live layer's properties saved again, for a new layer changed before
  // its creation step ends (transformed, or set in its dialog).
  void Retake(const TLayerItem& LayerItem) { InitLayerItem(LayerItem); }
  void Undo() override { DeleteLayer(); }
  void Redo() override { RecreateLayer(); }

protected:
  bool Recreates(bool ForUndo) const override { return !ForUndo; }
};

class TUndoDeleteLayer : public TUndoCreateDeleteLayer {
public:
  // The layer leaves with the command (a merge hands it over with
  // KeepLayer): its undo, the step just made taken back, asks for no memory.
  explicit TUndoDeleteLayer(TLayerItem& LayerItem) : TUndoCreateDeleteLayer(LayerItem) {}
  void Undo() override { RecreateLayer(); }
  void Redo() override { DeleteLayer(); }

protected:
  bool Recreates(bool ForUndo) const override { return ForUndo; }
};

// A new background inserted under the stack; made on the new background once
// it is in place, so that redo brings its pixels back.
class TUndoInsertBakground : public TUndoLayerItem {
public:
  explicit TUndoInsertBakground(TLayerItem& Bakground);
  // The caption the former background carries as layer 1.
  QString FOldBkgCaption;
  // The former background had transparency of its own.
  bool FIsRGBA = false;
  // The new background is made transparent.
  bool FTransparent = false;
  void Undo() override;
  void Redo() override;
};

// A layer merged into the one below it: the record is about the lower layer
// and holds the deletion of the upper one.
class TUndoMergeLayers : public TUndoLayerItem {
public:
  // WithBkg: the lower layer is the background, saved only where the upper
  // layer and its shadow land.
  TUndoMergeLayers(TLayerItem& LayerSup, TLayerItem& LayerInf, bool WithBkg);
  // The upper layer's index; call after the navigator is set.
  void SetSupIndex(int Value);
  // The upper layer as the merge took it out of the stack.
  void KeepUpper(LayerNavigator::TTakenLayer&& Upper) noexcept { FUndoSup->KeepLayer(std::move(Upper)); }
  void Undo() override;
  void Redo() override;
  int64_t GetMemSize() const override;
  // The lower layer's exchange and room for the upper layer.
  void Prepare(bool ForUndo) override;
  void Unprepare() noexcept override;

private:
  std::unique_ptr<TUndoDeleteLayer> FUndoSup;
};

// An action that changes every layer at once (image or canvas size,
// rotation, skew): the background, and with SaveLayers every layer above.
class TUndoAllLayers : public TUndoLayerItem {
public:
  explicit TUndoAllLayers(TLayerItem& Bakground);
  // A sub-record for each layer above; a text layer's awaits the rendering
  // the action swaps in (TLayersChange). Needs the navigator set.
  void SaveLayers();
};

// The visible layers (or all) merged into the background, or the image
// flattened: the background's pixels, mask and properties (a flattened
// background loses its opacity, mode, visibility and kind) and, for a text
// background, its data.
class TUndoMergeAll : public TUndoLayerItem {
public:
  explicit TUndoMergeAll(TLayerItem& Bakground);
  // The background's visibility before the merge.
  bool FIsBkgVisible = true;
  // A deletion sub-record for each layer above the background that is
  // visible, or for every one with All. Needs the navigator set.
  void SaveLayers(bool All);
  // A layer the merge took out of the stack (the lowest first), to the
  // first sub-record that holds none.
  void KeepMerged(std::unique_ptr<TLayerItem> Layer) noexcept;
  // With the background's exchange, room in the stack for every layer held.
  void Prepare(bool ForUndo) override;
  void Undo() override;
  void Redo() override;

private:
  // The background's properties, pixels and data exchanged with the saved
  // ones.
  TLayerItem& SwapBackground();
  // A copy of a data background's data, exchanged with the live one; only
  // when the background had data.
  std::unique_ptr<TLayerData> FData;
  bool FSavesData;
};

// Every layer shown or hidden at once.
class TUndoShowHideAll : public TUndoLayerItem {
public:
  explicit TUndoShowHideAll(TLayerItem& Bakground);
  // Needs the navigator set.
  void SaveLayersInfos();
  void Undo() override;
  void Redo() override;
};

// An edit of a data (text) layer's data.
class TUndoTextData : public TUndoLayerItem {
public:
  explicit TUndoTextData(TLayerItem& LayerItem);
  ~TUndoTextData() override;
  void Undo() override { Exchange(); }
  void Redo() override { Exchange(); }
  // The saved text rendered in a layer of its own, and a copy of the live
  // text, which the exchange then takes; nothing for a record that holds
  // the rendering.
  void Prepare(bool ForUndo) override;
  void Unprepare() noexcept override;
  // For a command that rendered the text anew and swapped it in: Replaced
  // holds the rendering it replaced, whose blocks the record takes
  // (Replaced is left empty), so that its exchanges swap renderings, text
  // and properties and ask for no memory. Once per step: a rendering held
  // already stays.
  void KeepRendering(TLayerItem& Replaced) noexcept;
  // Made ahead of a command that renders the text anew and keeps the
  // rendering it replaces: until then the layer is as saved, and the
  // exchange (a failed step's take-back) has nothing to do.
  void AwaitRendering() noexcept { FAwaiting = true; }

private:
  struct TRendered;
  void Exchange();
  // The saved text rendered again and exchanged with the live one.
  void SwapAndRender();
  // The held rendering, the text and the properties exchanged in place.
  void SwapHeld() noexcept;
  // The live text and the saved copy exchanged, and the live bitmap and
  // mask with the saved text's rendering, made ahead by Prepare.
  void SwapTextData() noexcept;
  std::unique_ptr<TLayerData> FData;
  std::unique_ptr<TRendered> FRendered;
  bool FAwaiting = false;
};

// Painting or filtering a region of a layer that may reach outside it: the
// layer is first grown to cover RExpand within the image.
class TUndoExpandLayer : public TUndoLayerItem {
public:
  // Rgn in the layer's coordinates before it grows.
  TUndoExpandLayer(TLayerItem& LayerItem, const TRect& Rgn, const TRect& RExpand, TMyImageLayered& Image);
  bool AutoExpanded() const { return FAutoExpanded; }
  // The shift of the layer's origin: old minus new left and top.
  TPoint Offset() const { return {FOX, FOY}; }
  ~TUndoExpandLayer() override;
  // The layer cut back to its old bounds (also when a preview is cancelled,
  // and by Undo); until DropOldBlocks, by giving it back its own blocks,
  // which asks for no memory.
  void RestoreSize();
  // Its step closed, the layer's blocks from before it grew are freed.
  void DropOldBlocks() noexcept;
  void Undo() override;
  void Redo() override;
  // With the exchange, the layer's blocks at the size it takes.
  void Prepare(bool ForUndo) override;
  void Unprepare() noexcept override;

private:
  struct TSizeSteps;
  // The layer's bitmap and mask at its old bounds (Old) or its grown ones:
  // the blocks made, then put in place.
  void PrepareSize(bool Old);
  void ApplySize(bool Old);
  std::unique_ptr<TSizeSteps> FSizeSteps;

  struct TExpansion {
    TRect OldBounds, NewBounds, Rgn;
    bool Expanded;
  };
  // The layer grown, what it had kept in Replaced.
  static TExpansion Expand(TLayerItem& LayerItem, const TRect& Rgn, const TRect& RExpand, TMyImageLayered& Image,
                           TReplacedBitmaps& Replaced);
  // Replaced put back when the grown layer's pixels cannot be saved, else
  // kept until DropOldBlocks.
  TUndoExpandLayer(TLayerItem& LayerItem, const TRect& Rgn, const TRect& RExpand, TMyImageLayered& Image,
                   std::unique_ptr<TReplacedBitmaps> Replaced);
  TUndoExpandLayer(TLayerItem& LayerItem, const TExpansion& E);

  TRect FOldBounds;
  TRect FNewBounds;
  bool FAutoExpanded;
  int FOX;
  int FOY;
  std::unique_ptr<TReplacedBitmaps> FOldBlocks;
};
