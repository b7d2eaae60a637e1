// A fake layers panel that follows the panel's documented placement rules:
// a new layer lands just above the current one and becomes current, a
// bitmap layer always gets a mask. It counts resynchronisations and
// thumbnail updates.
#pragma once

#include "document/LayerNavigator.h"
#include "document/MyImageLayered.h"

#include <vector>

// A fake layers panel that implements LayerNavigator directly over a TMyImageLayered and mirrors
// the image's current layer index in PanelIndex. Every change that alters the layer list or the
// current layer ends in ResetLayerIndex, so PanelIndex always reads back what the image holds.
// Each AddLayer variant reads its target slot before adding, then lets Place move the new current
// layer there. Synchronize calls are counted in Syncs, and UpdateThumb indices are appended to
// Thumbs so tests can check them.
class FakeNavigator : public LayerNavigator {
public:
  explicit FakeNavigator(TMyImageLayered& Image) : FImage(Image) {}
  int PanelIndex = -1;
  int Syncs = 0;
  std::vector<int> Thumbs;

  TMyImageLayered& Image() const override { return FImage; }
  void Synchronize(bool) override { ++Syncs; }
  void ResetLayerIndex() override { PanelIndex = FImage.LayerIndex(); }
  void UpdateThumb(int Index) override { Thumbs.push_back(Index); }
  int AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, TOpacityRange Opacity,
               const QString& Caption) override {
    // The target is read before the add changes anything, while PanelIndex still names the old
    // current layer. For example, PanelIndex 1 gives a target of 2.
    const int Target = PanelIndex + 1;
    FImage.AddLayer(Bitmap, Mask, Pos, Opacity, Caption);
    // Bitmap layers get a mask here. The data, adjustment and colour variants skip this step.
    FImage.CurrentLayer()->CheckCreateMask(false);
    return Place(Target);
  }
  int AddLayer(TBitmap&& Bitmap, TBitmap&& Mask, TPoint Pos, TOpacityRange Opacity, const QString& Caption) override {
    const int Target = PanelIndex + 1;
    FImage.AddLayer(std::move(Bitmap), std::move(Mask), Pos, Opacity, Caption);
    FImage.CurrentLayer()->CheckCreateMask(false);
    return Place(Target);
  }
  int AddLayerData(std::unique_ptr<TLayerData> Data, const QString& Caption) override {
    const int Target = PanelIndex + 1;
    FImage.AddLayerData(std::move(Data), Caption);
    return Place(Target);
  }
  int AddLayerAdjust(const TAdjustLayerInfos& AdjustInfos, TOpacityRange Opacity, const QString& Caption) override {
    const int Target = PanelIndex + 1;
    FImage.AddLayerAdjust(AdjustInfos, Opacity, Caption);
    return Place(Target);
  }
  int AddLayerColor(TColor Color, TOpacityRange Opacity, bool Invert, const QString& Caption) override {
    const int Target = PanelIndex + 1;
    FImage.AddLayerColor(Color, Opacity, Invert, Caption);
    return Place(Target);
  }
  void DeleteLayer(int Index) override { TakeLayer(Index); }
  TTakenLayer TakeLayer(int Index) override {
    // The layer leaves the list with no second part attached, and PanelIndex follows the image's
    // new current layer.
    TTakenLayer Taken{FImage.Layers().Take(Index), nullptr};
    ResetLayerIndex();
    return Taken;
  }
  void ReserveLayers(int Count) override { FImage.Layers().Reserve(Count); }
  void PutLayer(int Index, TTakenLayer&& Taken) override {
    // Room for one more entry is reserved before the insert.
    FImage.Layers().Reserve(FImage.Layers().Count() + 1);
    FImage.Layers().Insert(Index, std::move(Taken.Layer));
    FImage.SetLayerIndex(Index);
    ResetLayerIndex();
  }
  void DeleteBackground(bool DeleteMask) override {
    FImage.DeleteBackground();
    if (DeleteMask) FImage.Layers()[0].Mask().ReleaseImage();
    ResetLayerIndex();
  }
  void InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, bool TransparentBkg,
                           const QString& Caption) override {
    // The existing background is given a mask before it is pushed up. The new background gets a
    // mask only when it is transparent and none was passed.
    FImage.Layers()[0].CheckCreateMask(false);
    FImage.InsertNewBackground(Bitmap, Mask, Caption);
    if (TransparentBkg && !Mask) FImage.Layers()[0].CheckCreateMask(true);
    UpdateThumb(0);
    ResetLayerIndex();
  }
  void Move(int CurIndex, int NewIndex, bool) override {
    // Index 0 (the background) and out-of-range indices are ignored. In that case the current
    // layer and PanelIndex stay unchanged.
    if (CurIndex <= 0 || CurIndex >= FImage.Layers().Count()) return;
    FImage.Layers().Move(CurIndex, NewIndex);
    FImage.SetLayerIndex(NewIndex);
    ResetLayerIndex();
  }

private:
  // PanelIndex is resynced to the image's current layer, that layer is moved to Target, and the
  // panel index that results is returned.
  int Place(int Target) {
    ResetLayerIndex();
    Move(FImage.LayerIndex(), Target, false);
    return PanelIndex;
  }
  TMyImageLayered& FImage;
};
