// The main window's undo spine: the undo record prepared before every
// change, Edit > Undo and Redo with what the records keep of the image, the
// last command remembered for Edit > Repeat, the cancelling of a prepared
// change, the change kept inside the selection, and the direct pixel
// commands built on them (Filter > Blur).
#include "tools/ui/StrokeTools.h"
#include "app/StatusProgress.h"
#include "app/UndoRules.h"
#include "app/ui/MainForm.h"
#include "document/Calque.h"
#include "platform/ActionBracket.h"
#include "raster/FoncUtils.h"

#include "filters/Blur24.h"
#include "files/PatternFile.h"
#include "platform/Rounding.h"
#include "raster/Bitmap24.h"
#include "raster/FilterEvent.h"
#include "tools/ui/Outils.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <new>
#include <vector>

namespace {

// What the selection masks and the layer commands need of the main window,
// read afresh at each call from the active image window.
class TMainSelMaskHost final : public TLayerCommandHost {
public:
  explicit TMainSelMaskHost(TMainForm& Form) : FForm(Form) {}
  TSelectionState* Sel() override { return FForm.UneImage() ? FForm.Sel() : nullptr; }
  TMyImageLayered* Image() override { return FForm.UneImage() ? &FForm.Image() : nullptr; }
  TUndoList* ListeUndo() override { return FForm.UneImage() ? &FForm.ListeUndo() : nullptr; }
  bool Mode16M() const override { return FForm.Mode16M(); }
  TBitmap* BmpUndo() override { return &FForm.BmpUndo; }
  TBitmap* MaskUndo() override { return &FForm.MaskUndo; }
  bool SelAucunLissage() const override { return FForm.SelLissage == 0; }
  bool SelContourProgressif() const override { return FForm.SelLissage == 2; }
  TShapeManager* ViewShapeManager() override {
    return FForm.UneImage() ? &FForm.EnfantActif()->Image->ShapeManager() : nullptr;
  }
  TMyShape ViewSelShape() const override { return FForm.UneImage() ? FForm.EnfantActif()->Image->SelShape() : ssRect; }
  bool LoadPattern(const QString& FileName, TBitmap& Pattern, TBitmap& PatternMask) override {
    return LoadPatternFile(FileName, Pattern, PatternMask, FForm.DataFolders().MotifDir);
  }
  LayerNavigator* LayerNav() override { return FForm.UneImage() ? FForm.LayerNav() : nullptr; }
  void MasquerSelection() override { FForm.MasquerSelection(); }
  bool ModeRGBA(bool CheckBkgVisible) const override { return FForm.ModeRGBA(CheckBkgVisible); }
  TColor SecondaryColor() const override { return FForm.Palette() ? FForm.Palette()->GetColor(true) : clWhite; }
  TRect VisibleBmpRect() const override {
    if (!FForm.UneImage()) return {};
    const TMyImageLayeredView* View = FForm.EnfantActif()->Image;
    return View->ClientToBmp(View->ImgVisibleRect());
  }
  int BmpMarge() const override {
    if (!FForm.UneImage()) return 0;
    const TMyImageLayeredView* View = FForm.EnfantActif()->Image;
    return Round(View->Marge() / View->Zoom());
  }
  void AfficherSelection() override { FForm.AfficherSelection(); }
  void RefreshBitmap() override { FForm.RefreshBitmap(); }
  void LayerChanged() override { FForm.LayerChanged(); }

private:
  TMainForm& FForm;
};

} // namespace

// ---- Preparing the undo record -----------------------------------------------------------------------------------

bool TMainForm::NeedExpandLayer(TModifInfo Info) const {
  if (!FSettings.AutoExpandLayer || !UneImage() || (Info != miDrawBM && Info != miFiltreBM_D)) return false;
  const TSelectionControl* S = Sel();
  const bool Visible = S && S->Visible();
  if (Info == miFiltreBM_D && !Visible) return false;
  const TRect Whole{0, 0, LeFond().Width(), LeFond().Height()};
  const TRect Target = Info == miDrawBM && Visible && !S->Invert() ? IntersectRect(S->BmpSelRect(), Whole) : Whole;
  return ReachesBeyond(Target, Image().CurrentLayer()->BoundsRect());
}

std::unique_ptr<TUndoLayerItem> TMainForm::NewUndoRecord(TModifInfo Info, TLayerItem& Layer, int Index, TUndoType Type,
                                                         const TRect& Region) {
  switch (UndoRecordClassOf(Info)) {
  case TUndoRecordClass::LayerInfos:
    return std::make_unique<TUndoLayerInfos>(Layer);
  case TUndoRecordClass::AllLayers:
    return std::make_unique<TUndoAllLayers>(Layer);
  case TUndoRecordClass::WholeLayer:
    return std::make_unique<TUndoLayerItem>(Layer, Type);
  case TUndoRecordClass::ExpandOrRegion:
    if (NeedExpandLayer(Info)) {
      auto Expand = std::make_unique<TUndoExpandLayer>(Layer, Region, TRect{0, 0, LeFond().Width(), LeFond().Height()},
                                                       Image());
      FlagAutoExpand = Expand->AutoExpanded();
      return Expand;
    }
    [[fallthrough]];
  case TUndoRecordClass::RegionLayer:
  case TUndoRecordClass::Fade:
    return std::make_unique<TUndoLayerItem>(Layer, Region, Type);
  case TUndoRecordClass::LayerIndex:
    return std::make_unique<TUndoLayerIndex>(Layer);
  case TUndoRecordClass::TextData:
    return std::make_unique<TUndoTextData>(Layer);
  case TUndoRecordClass::CreateLayer:
    return std::make_unique<TUndoCreateLayer>(Layer);
  case TUndoRecordClass::DeleteLayer:
    return std::make_unique<TUndoDeleteLayer>(Layer);
  case TUndoRecordClass::InsertBkg:
    return std::make_unique<TUndoInsertBakground>(Layer);
  case TUndoRecordClass::MergeLayers:
    return std::make_unique<TUndoMergeLayers>(Layer, Image().Layers()[Index - 1], Index - 1 == 0);
  case TUndoRecordClass::MergeAll:
    return std::make_unique<TUndoMergeAll>(Layer);
  case TUndoRecordClass::ShowHideAll:
    return std::make_unique<TUndoShowHideAll>(Layer);
  }
  return nullptr;
}

void TMainForm::PreparerUndo(TModifInfo Info, const QString& Titre) {
  TNewImgForm* W = EnfantActif();
  if (!W) return;
  // A new layer's record is made once the layer is in place: when its step
  // cannot be made (memory), the layer goes again, as its undo would take
  // it. Here only: the command that added the layer leaves that to this.
  const int NewLayer = Info == miCreateLayer ? Image().LayerIndex() : 0;
  bool Opened = false;
  const auto Prepare = [&] {
    // A command that comes in the middle of a stroke follows it as a step of
    // its own.
    EndStrokeInProgress();
    ForceUpdateImages();
    FlagAutoExpand = false;
    // The selection is hidden, and the background made current, only once
    // the step is listed: a record that cannot be made changes neither. The
    // kinds that do so save whole layers, whatever the selection.
    const bool HideSelection = UndoHidesSelection(Info);
    Info = AdjustModifInfo(Info, DessinerSurAlpha(), HasAlpha());
    TMyImageLayered& Img = Image();
    // A new layer is current already: the one below it was before.
    TOpenStep Before = StateBeforeStep(*W, NewLayer > 0 ? NewLayer - 1 : Img.LayerIndex());
    TUndoList& List = *W->ListeUndo;
    const auto* Current = dynamic_cast<const TUndoLayerItem*>(List.CurrentUndo());
    // A fade works on the change it fades; without one there is nothing to do.
    if (Info == miAttenuer && !Current) return;
    const bool OnBackground = Info != miAttenuer && UndoOnBackground(Info);
    const int Index = Info == miAttenuer ? Current->LayerIndex() : OnBackground ? 0 : Img.LayerIndex();
    if (Index < 0 || Index >= Img.Layers().Count() || (Info == miMergeLayers && Index < 1)) return;
    TLayerItem& Layer = Img.Layers()[Index];
    const TUndoType Type = Info == miAttenuer ? Current->UndoType() : UndoTypeOf(Info);
    const TRect Region = UndoStartsEmpty(Info) ? TRect{0, 0, 0, 0}
                         : Info == miAttenuer  ? Current->Region()
                                               : LaSelection();

    // The step is made whole, then listed and opened: a record, copy or
    // listing that runs out of memory leaves the list and the layers as they
    // were.
    std::unique_ptr<TUndoItem> Step;
    TUndoExpandLayer* Expand = nullptr;
    int Id = 0;
    bool IsListed = false;
    try {
      std::unique_ptr<TUndoLayerItem> Item = NewUndoRecord(Info, Layer, Index, Type, Region);
      Expand = dynamic_cast<TUndoExpandLayer*>(Item.get());
      Item->Caption = UndoTitle(Titre, AddShortcut);
      Item->SetNavigator(W->LayerNav);
      if (Info == miMergeLayers) {
        Item->SetLayerIndex(Index - 1);
        static_cast<TUndoMergeLayers*>(Item.get())->SetSupIndex(Index);
      } else {
        Item->SetLayerIndex(Index);
      }
      Item->SetFlag(1, Img.ColorCount);
      Item->SetFlag(2, Info);
      Item->SetFlag(4, Round(Img.ResolutionX * 1000));
      Step = std::move(Item);
      switch (BmpUndoCopyOf(Info)) {
      case TScratchCopy::Bitmap:
        BmpUndo.Assign(Layer.Bitmap());
        break;
      case TScratchCopy::Mask:
        BmpUndo.Assign(Layer.Mask());
        break;
      case TScratchCopy::None:
        break;
      }
      if (MaskUndoCopiesMask(Info)) MaskUndo.Assign(Layer.Mask());
      Id = Step->Id();
      List.AddKeepingDropped(std::move(Step));
      IsListed = true;
      OpenStep(std::move(Before), *List.CurrentUndo());
      Opened = true;
    } catch (...) {
      // Taken apart backwards; the record is alive until it leaves the list.
      std::erase_if(FOpenSteps, [Id](const TOpenStep& S) { return S.Id == Id; });
      // The layer's own blocks back, which asks for no memory.
      if (Expand) Expand->RestoreSize();
      if (IsListed) {
        List.DeleteLast();
        List.PutBackDropped(Id);
      }
      FlagAutoExpand = false;
      BmpUndo.Assign(TBitmap());
      MaskUndo.Assign(TBitmap());
      throw;
    }
    // Open: what follows is taken back with the step when it fails; a grown
    // layer keeps its own blocks for that until the step closes.
    if (HideSelection) MasquerSelection();
    if (OnBackground) {
      Img.SetLayerIndex(0);
      W->LayerNav->ResetLayerIndex();
    }
    MajUndoRedo();
  };
  try {
    Prepare();
  } catch (...) {
    // Once the step is open, its transaction owns the layer.
    if (!Opened && NewLayer > 0) RemoveNewLayer(*W->LayerNav, NewLayer);
    throw;
  }
}

// ---- Undo and redo -----------------------------------------------------------------------------------------------

namespace {

// The colour count and resolution a record keeps in flags 1 and 4: those
// of the image on the far side of the record.
struct TImageFlags {
  int Colors;
  int Resolution;
  explicit TImageFlags(const TUndoItem& R) : Colors(R.GetFlag(1)), Resolution(R.GetFlag(4)) {}
};

// The image takes Kept's values; R, unless the undo took it away, keeps the
// image's values from before.
void ExchangeImageFlags(TMyImageLayered& Img, TUndoItem* R, const TImageFlags& Kept) {
  if (R) {
    R->SetFlag(1, Img.ColorCount);
    R->SetFlag(4, Round(Img.ResolutionX * 1000));
  }
  Img.ColorCount = Kept.Colors;
  Img.ResolutionX = Kept.Resolution / 1000.0;
}

// Every layer above the background moved by (DX, DY).
void OffsetUpperLayers(TMyImageLayered& Img, int DX, int DY) {
  if (DX == 0 && DY == 0) return;
  for (int I = 1; I < Img.Layers().Count(); ++I) {
    TLayerItem& L = Img.Layers()[I];
    L.Pos = {L.Pos.X + DX, L.Pos.Y + DY};
  }
}

// A record that grew or shrank the layer leaves the copies kept for Fade of
// another size: they go. The layer's row shows its new size by the record's
// own care (a shortage there keeps the old picture until the panel is next
// drawn): asked again here, it would report a failure once the step is
// exchanged whole.
void DropFadeCopies(TMainForm& F) {
  F.BmpUndo.Assign(TBitmap());
  F.MaskUndo.Assign(TBitmap());
}

} // namespace

// Undo and Redo are all or nothing: what can fail (the upper layers turned
// the other way, the record's own exchange) comes first and changes
// nothing when memory runs out; the history's cursor moves once the record
// is done, and what follows it cannot fail but for the view.

void TMainForm::Undo() {
  EndStrokeInProgress();
  TNewImgForm* W = EnfantActif();
  TUndoItem* R = W ? W->ListeUndo->CurrentUndo() : nullptr;
  if (!R) return;
  TMyImageLayered& Img = Image();
  const int OldIndex = Img.LayerIndex();
  const QSize OldSize(LeFond().Width(), LeFond().Height());
  // The record's index as its undo leaves it (a reorder swaps it back); a
  // one-way record goes with the undo, so all it tells is read first.
  const auto* Layer = dynamic_cast<const TUndoLayerItem*>(R);
  const bool Kept = R->CanRedo;
  int RecordIndex = Layer ? Layer->LayerIndex() : OldIndex;
  const bool Merge = dynamic_cast<const TUndoMergeLayers*>(R) != nullptr;
  const auto* Expansion = dynamic_cast<const TUndoExpandLayer*>(R);
  const bool MovesTampon = Expansion && R->GetFlag(9) == 1;
  const int DX = R->GetFlag(5), DY = R->GetFlag(6), Turn = R->GetFlag(7);
  const TImageFlags Flags(*R);
  W->ListeUndo->Undo();
  // A flip of every layer (its record exchanges the background) is undone
  // in place: the layers above flipped back, asking for no memory.
  FlipLayersInPlace(Img, -Turn);
  ExchangeImageFlags(Img, Kept ? R : nullptr, Flags);
  if (MovesTampon && Kept && StrokeTools()) StrokeTools()->OffsetTampon(*Expansion, true);
  if (Layer && Kept) RecordIndex = Layer->LayerIndex();
  OffsetUpperLayers(Img, -DX, -DY);
  if (Turn != 0) W->LayerNav->Synchronize(false);
  // The Edit menu says what was done before the view follows, which may
  // still run short.
  MajUndoRedo();
  const bool SameSize = OldSize == QSize(LeFond().Width(), LeFond().Height());
  if (RecordIndex != 0 || SameSize) {
    RefreshBitmap();
    if (Expansion) DropFadeCopies(*this);
    Img.SetLayerIndex(std::clamp(RecordIndex + (Merge ? 1 : 0), 0, Img.Layers().Count() - 1));
    W->LayerNav->ResetLayerIndex();
    if (Img.LayerIndex() != OldIndex) HideSelectionAfterExchange();
  } else {
    TailleChangee();
  }
  MajMenus();
  AfficherInfos();
}

void TMainForm::Redo() {
  EndStrokeInProgress();
  TNewImgForm* W = EnfantActif();
  TUndoItem* R = W ? W->ListeUndo->NextUndo() : nullptr;
  if (!R) return;
  TMyImageLayered& Img = Image();
  const int OldIndex = Img.LayerIndex();
  const QSize OldSize(LeFond().Width(), LeFond().Height());
  const int Turn = R->GetFlag(7);
  W->ListeUndo->Redo();
  FlipLayersInPlace(Img, Turn);
  ExchangeImageFlags(Img, R, TImageFlags(*R));
  if (const auto* Expand = dynamic_cast<const TUndoExpandLayer*>(R); Expand && R->GetFlag(9) == 1 && StrokeTools())
    StrokeTools()->OffsetTampon(*Expand, false);
  OffsetUpperLayers(Img, R->GetFlag(5), R->GetFlag(6));
  if (Turn != 0) W->LayerNav->Synchronize(false);
  MajUndoRedo();
  const auto* Layer = dynamic_cast<const TUndoLayerItem*>(R);
  const int RecordIndex = Layer ? Layer->LayerIndex() : OldIndex;
  const bool SameSize = OldSize == QSize(LeFond().Width(), LeFond().Height());
  if (RecordIndex != 0 || SameSize) {
    RefreshBitmap();
    if (dynamic_cast<const TUndoExpandLayer*>(R)) DropFadeCopies(*this);
    Img.SetLayerIndex(std::clamp(RecordIndex, 0, Img.Layers().Count() - 1));
    W->LayerNav->ResetLayerIndex();
    if (Img.LayerIndex() != OldIndex) HideSelectionAfterExchange();
  } else {
    TailleChangee();
  }
  MajMenus();
  AfficherInfos();
}

void TMainForm::MenuEditionUndoClick(const QObject* Sender) {
  if (!ActionPossible(Sender)) return;
  TActionBracket Bracket(*this);
  if (!Sender || Sender->objectName() != QLatin1String("BtnUndo")) ForceUpdateImages();
  Undo();
}

void TMainForm::MenuEditionRedoClick(const QObject* Sender) {
  if (!ActionPossible(Sender)) return;
  TActionBracket Bracket(*this);
  if (!Sender || Sender->objectName() != QLatin1String("BtnRedo")) ForceUpdateImages();
  Redo();
}

// ---- Repeat and cancel -------------------------------------------------------------------------------------------

void TMainForm::DernierFiltre(const QString& Titre, QObject* Sender, std::function<void(QObject*)> Event, int Flag) {
  FLastFilter = {Titre, Sender, std::move(Event), Flag};
  LayerChanged();
}

void TMainForm::MenuEditionRepeterClick() {
  if (!FLastFilter.Event) return;
  // The handler may replace the remembered command: call a copy.
  const auto Event = FLastFilter.Event;
  Event(FLastFilter.Sender);
  RefreshBitmap();
  LayerChanged();
}

void TMainForm::RestaureBitmap() {
  if (auto* Record = dynamic_cast<TUndoBmpItem*>(StepToCancel())) Record->Restore();
}

void TMainForm::AnnulerFiltre(bool Restaure) {
  if (TUndoItem* Step = StepToCancel()) {
    if (Restaure) RestaureBitmap();
    // Indexed colours drop the background's transparent colour before their
    // dialog shows: a cancel without pixels to restore still gives it back.
    // Only the background record: it always has its live bitmap, where a
    // layer record may outlive its layer.
    else if (auto* Bkg = dynamic_cast<TUndoAllLayers*>(Step))
      Bkg->RestoreTransparency();
    if (auto* Expand = dynamic_cast<TUndoExpandLayer*>(Step)) Expand->RestoreSize();
    RefreshBitmap();
    // What its listing dropped (the records Redo would give back, the oldest
    // of a full history) comes back with it.
    const int Id = Step->Id();
    ListeUndo().DeleteLast();
    ListeUndo().PutBackDropped(Id);
    std::erase_if(FOpenSteps, [Id](const TOpenStep& S) { return S.Id == Id; });
  }
  BmpUndo.Assign(TBitmap());
  MaskUndo.Assign(TBitmap());
  MajUndoRedo();
  FLastFilter.Event = nullptr;
  FLastFilter.Sender = nullptr;
}

void TMainForm::AppliquerMasqueSel(int Mode) {
  if (UneImage()) BlendUndoOutsideSelection(*FSelMaskHost, Mode, false);
}

void TMainForm::DessinerContour(TColor Couleur, int Largeur, bool Lisser, const QString& Motif) {
  if (UneImage()) DrawSelectionContour(*FSelMaskHost, Couleur, Largeur, Lisser, Motif);
}

// ---- Direct pixel commands ---------------------------------------------------------------------------------------

void TMainForm::RunPixelCommand(QObject* Sender, QAction* Item, TModifInfo Info, int MaskMode, const TPixelWork& Work,
                                int RepeatFlag, std::function<void(QObject*)> Handler, const QString& Titre) {
  if (!ActionPossible(Sender) || !UneImage()) return;
  // A toolbar button runs the command as its menu item, which Repeat names.
  if (Sender && Sender != Item && Sender->property("Command").isValid()) Sender = Item;
  TActionBracket Bracket(*this);
  const QString Title = Titre.isEmpty() ? CleanMenuCaption(Item->text()) : Titre;
  PreparerUndo(Info, Title);
  if (!Work(LeBitmap(), LaSelection())) return;
  AppliquerMasqueSel(MaskMode);
  RefreshBitmap();
  DernierFiltre(Title, Sender, std::move(Handler), RepeatFlag);
}

void TMainForm::MenuFiltreFlouClick(QObject* Sender) {
  RunPixelCommand(
      Sender, MenuItem("MenuFiltreFlou"), miFiltre, 1,
      [](TBitmap& Bmp, const TRect& R) {
        BoxBlur3x3(Bmp, R);
        return true;
      },
      0, [this](QObject* S) { MenuFiltreFlouClick(S); });
}

void TMainForm::ConnectSender(const char* Name, std::function<void(QObject*)> Handler) {
  QAction* Item = MenuItem(QString::fromLatin1(Name));
  Item->setEnabled(true);
  Item->setProperty("Built", true);
  connect(Item, &QAction::triggered, this, [this, Item, Handler = std::move(Handler)] { Handler(CommandSender(Item)); });
}

void TMainForm::ConnectUndoCommands() {
  FSelMaskHost = std::make_unique<TMainSelMaskHost>(*this);
  ConnectSender("MenuEditionUndo", [this](QObject* S) { MenuEditionUndoClick(S); });
  ConnectSender("MenuEditionRedo", [this](QObject* S) { MenuEditionRedoClick(S); });
  ConnectSender("PopImgUndo", [this](QObject* S) { MenuEditionUndoClick(S); });
  ConnectSender("PopImgRedo", [this](QObject* S) { MenuEditionRedoClick(S); });
  ConnectSender("MenuFiltreFlou", [this](QObject* S) { MenuFiltreFlouClick(S); });
  Connect("MenuEditionRepeter", [this] { MenuEditionRepeterClick(); });
  // The image popup's undo and redo items read as the Edit menu's.
  connect(MenuNamed("PopImg"), &QMenu::aboutToShow, this, [this] {
    for (const auto& [Pop, Item] : {std::pair{"PopImgUndo", "MenuEditionUndo"}, std::pair{"PopImgRedo", "MenuEditionRedo"}}) {
      MenuItem(QString::fromLatin1(Pop))->setText(MenuItem(QString::fromLatin1(Item))->text());
      MenuItem(QString::fromLatin1(Pop))->setEnabled(MenuItem(QString::fromLatin1(Item))->isEnabled());
    }
  });
  MajUndoRedo();
}
