// A main window stand-in for image window tests: fixed settings, counted
// service calls, and the layer-move undo record built as the main window
// builds it.
#pragma once

#include "document/ImageWindowHost.h"
#include "document/Undo.h"
#include "document/ui/ImgForm.h"
#include "raster/Bitmap24.h"

#include <QStringList>

// Answers the image window's host queries with fixed settings, except the layer-bounds flag and
// the navigator size, which tests set through public fields. It records the service calls it
// receives: saves as "file|default" strings that return SaveResult, the reported mouse position,
// counts of menu updates and layer changes, and requested undo indexes. PrepareLayerPosUndo builds
// a real layer-infos undo record in the active image window's own undo list, so undo and redo of a
// layer drag act on that window.
class TFakeImageWindowHost : public TImageWindowHost {
public:
  bool CadreOmbre() const override { return true; }
  int TailleGrille() const override { return 16; }
  TColor CouleurGrille() const override { return 0x00FF00; }
  int UniteGrille() const override { return 0; }
  int NbHistoriques() const override { return 10; }
  bool SelCalqueAuto() const override { return false; }
  bool LimitesCalqueActif() const override { return Limites; }
  bool NumCalque() const override { return false; }
  bool Smoothing() const override { return false; }
  int LayerNavSize() const override { return NavSize; }

  bool Enregistrer(const QString& FileName, const QString& DefaultName, bool, bool) override {
    // Joining both names lets one string check both of them: an untitled image saved with no file
    // name logs "|Sans titre 1".
    Saves << FileName + QLatin1Char('|') + DefaultName;
    return SaveResult;
  }
  bool ConfirmFormatLoss(const QString&) override { return true; }
  void ChangerPosition(TPoint P) override { Position = P; }
  void InitPosition() override { Position = {-1, -1}; }
  void MajMenus() override { ++MenuUpdates; }
  void AfficherInfos() override {}
  void AfficherInfosCalque() override {}
  void PrepareLayerPosUndo(TPoint OldPos) override {
    // An active image window must exist, since F is used without a check.
    TNewImgForm* F = ActiveImageWindow();
    TMyImageLayered& Img = F->Image->Image();
    auto U = std::make_unique<TUndoLayerInfos>(*Img.CurrentLayer());
    // The record starts from the current layer and then takes OldPos, so undoing a drag from (5,
    // 5) puts the layer back at (5, 5).
    U->SetLayerPos(OldPos);
    U->SetNavigator(F->LayerNav);
    U->SetLayerIndex(Img.LayerIndex());
    F->ListeUndo->Add(std::move(U));
  }
  void PrepareLayerIndexUndo(int Index) override { IndexUndos.push_back(Index); }
  bool TakeBackOpenStep() override { return false; }
  void LayerChanged() override { ++LayerChanges; }
  QMenu* PopupMenuBar() const override { return TitleMenu; }

  int NavSize = 80;
  bool Limites = false;
  TPoint Position{-1, -1};
  bool SaveResult = true;
  QStringList Saves;
  int MenuUpdates = 0;
  int LayerChanges = 0;
  std::vector<int> IndexUndos;
  QMenu* TitleMenu = nullptr;
};

// A bitmap whose pixel (x, y) is RGB(x * 5, y * 7, 90), easy to check at
// any zoom.
inline void MakeRamp(TBitmap& B, int W, int H) {
  // The white fill comes first and every pixel is then overwritten; for example (10, 5) becomes
  // RGB(50, 35, 90).
  NewBitmap24(B, W, H, clWhite);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) B.Canvas().SetPixels(X, Y, RGB(X * 5, Y * 7, 90));
}
