// The layers panel reduced to the image it shows, for the families that
// drive layer records without a window.
#pragma once

#include "document/Calque.h"
#include "document/MyImageLayered.h"

#include <memory>
#include <utility>

// The layers panel reduced to the image it shows.
class BenchNavigator final : public LayerNavigator {
public:
  // Forwards every layer addition, deletion and insertion to the referenced image. The panel hooks
  // for sync, index reset, thumbnails and moves do nothing.
  explicit BenchNavigator(TMyImageLayered& Image) : FImage(Image) {}
  TMyImageLayered& Image() const override { return FImage; }
  void Synchronize(bool) override {}
  void ResetLayerIndex() override {}
  void UpdateThumb(int) override {}
  int AddLayer(const TBitmap* B, const TBitmap* M, TPoint P, TOpacityRange O, const QString& C) override {
    return FImage.AddLayer(B, M, P, O, C);
  }
  int AddLayer(TBitmap&& B, TBitmap&& M, TPoint P, TOpacityRange O, const QString& C) override {
    return FImage.AddLayer(std::move(B), std::move(M), P, O, C);
  }
  int AddLayerData(std::unique_ptr<TLayerData> D, const QString& C) override {
    return FImage.AddLayerData(std::move(D), C);
  }
  int AddLayerAdjust(const TAdjustLayerInfos& A, TOpacityRange O, const QString& C) override {
    return FImage.AddLayerAdjust(A, O, C);
  }
  int AddLayerColor(TColor Color, TOpacityRange O, bool I, const QString& C) override {
    return FImage.AddLayerColor(Color, O, I, C);
  }
  void DeleteLayer(int Index) override { FImage.Layers().Delete(Index); }
  // The second part of the returned pair is always nullptr.
  TTakenLayer TakeLayer(int Index) override { return {FImage.Layers().Take(Index), nullptr}; }
  void ReserveLayers(int Count) override { FImage.Layers().Reserve(Count); }
  void PutLayer(int Index, TTakenLayer&& Taken) override {
    // Capacity grows by one before Insert.
    FImage.Layers().Reserve(FImage.Layers().Count() + 1);
    FImage.Layers().Insert(Index, std::move(Taken.Layer));
    // The reinserted layer becomes the image's current layer.
    FImage.SetLayerIndex(Index);
  }
  void DeleteBackground(bool) override { FImage.DeleteBackground(); }
  // The bool argument is ignored, and so is the one passed to DeleteBackground.
  void InsertNewBackground(const TBitmap* B, const TBitmap* M, bool, const QString& C) override {
    FImage.InsertNewBackground(B, M, C);
  }
  void Move(int, int, bool) override {}

private:
  // This is a reference and not an owned object, so the image must outlive the navigator.
  TMyImageLayered& FImage;
};
