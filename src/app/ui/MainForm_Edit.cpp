// The Edit menu's commands that move pixels between the image, the clipboard
// and the fill pattern (cut, copy, the pastes, clear, the pattern), the
// purges, and the Selection menu's flips and turns; with the services the
// layer, clipboard and new-image routines of document/ reach the window
// through.
#include "app/ui/MainForm.h"

#include "document/Calque.h"
#include "document/Pattern.h"
#include "document/ui/CalquePaste.h"
#include "document/ui/MyImageLayeredView.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "raster/Bitmap24.h"
#include "raster/ColorFill.h"
#include "raster/FoncUtils.h"
#include "raster/RectUtils.h"
#include "tools/ui/Outils.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QMenu>

namespace {

// Palette tool numbers given to SetTool: the clipboard-to-new-image paste picks the selection
// tool, while pastes as a layer and lifted flips and turns pick the layer tool.
constexpr TToolId SelectionToolId = 0;
constexpr TToolId LayerToolId = 13;

// The selection-mask services, forwarded to the window's own.
template <class TBase> class TForwardMaskHost : public TBase {
public:
  explicit TForwardMaskHost(TMainForm& Form) : F(Form) {}
  TSelectionState* Sel() override { return M().Sel(); }
  TMyImageLayered* Image() override { return M().Image(); }
  TUndoList* ListeUndo() override { return M().ListeUndo(); }
  bool Mode16M() const override { return M().Mode16M(); }
  TBitmap* BmpUndo() override { return M().BmpUndo(); }
  TBitmap* MaskUndo() override { return M().MaskUndo(); }
  bool SelAucunLissage() const override { return M().SelAucunLissage(); }
  bool SelContourProgressif() const override { return M().SelContourProgressif(); }
  TShapeManager* ViewShapeManager() override { return M().ViewShapeManager(); }
  TMyShape ViewSelShape() const override { return M().ViewSelShape(); }
  bool LoadPattern(const QString& FileName, TBitmap& Pattern, TBitmap& PatternMask) override {
    return M().LoadPattern(FileName, Pattern, PatternMask);
  }
  bool ModeRGBA(bool CheckBkgVisible) const override { return F.ModeRGBA(CheckBkgVisible); }
  void RefreshBitmap() override { F.RefreshBitmap(); }
  void LayerChanged() override { F.LayerChanged(); }

protected:
  TSelMaskHost& M() const { return F.SelMaskHost(); }
  TMainForm& F;
};

// Layer services that depend on the open window; with no image open they answer null, an empty
// rectangle or zero instead of reaching EnfantActif().
class TMainLayerHost final : public TForwardMaskHost<TLayerCommandHost> {
public:
  using TForwardMaskHost::TForwardMaskHost;
  LayerNavigator* LayerNav() override { return F.UneImage() ? F.LayerNav() : nullptr; }
  void MasquerSelection() override { F.MasquerSelection(); }
  // The secondary colour, or white with no palette; EffacerSelection fills cleared pixels with it
  // on an opaque background without alpha.
  TColor SecondaryColor() const override { return F.Palette() ? F.Palette()->GetColor(true) : clWhite; }
  TRect VisibleBmpRect() const override {
    if (!F.UneImage()) return {};
    const TMyImageLayeredView* View = F.EnfantActif()->Image;
    return View->ClientToBmp(View->ImgVisibleRect());
  }
  // The view margin turned into bitmap pixels by dividing by the zoom, e.g. a margin of 20 at zoom
  // 2 gives 10; a zoom of zero or less keeps the margin unchanged and avoids the division.
  int BmpMarge() const override {
    if (!F.UneImage()) return 0;
    const TMyImageLayeredView* View = F.EnfantActif()->Image;
    return View->Zoom() > 0 ? static_cast<int>(View->Marge() / View->Zoom()) : View->Marge();
  }
  void AfficherSelection() override { F.AfficherSelection(); }
};

class TMainClipboardHost final : public TForwardMaskHost<TClipboardHost> {
public:
  using TForwardMaskHost::TForwardMaskHost;
  // Pixels are there to process unless RefuseEmptySelection turns down an empty selection.
  bool PixelsToProcess() override { return !F.RefuseEmptySelection(); }
};

class TMainNewImageHost final : public TNewImageHost {
public:
  explicit TMainNewImageHost(TMainForm& Form) : F(Form) {}
  TMyImageLayered* NouvelleImage(TMyImageLayered& Source, const QString& Title, TImageSourceType SourceType,
                                 int NbCol) override {
    // A null window from NouvelleImage gives a null image back to the caller.
    TNewImgForm* W = F.NouvelleImage(&Source, nullptr, Title, SourceType, NbCol);
    return W ? &W->Image->Image() : nullptr;
  }

private:
  TMainForm& F;
};

// A toolbar button (not a menu item) started the command.
bool FromToolButton(const QObject* Sender) { return Sender && Sender->property("Command").isValid(); }

} // namespace

// Owned by the form as a QObject child, so the three hosts, each holding a reference to the form,
// are destroyed with it; ConnectEditCommands creates it.
class TEditHosts : public QObject {
public:
  explicit TEditHosts(TMainForm& Form) : QObject(&Form), Layers(Form), Clipboard(Form), NewImages(Form) {}
  TMainLayerHost Layers;
  TMainClipboardHost Clipboard;
  TMainNewImageHost NewImages;
};

// ---- Services ------------------------------------------------------------------------------------------------------

bool TMainForm::CheckClipboardImage() {
  // Warns and answers false when the clipboard holds nothing CollagePossible accepts.
  if (CollagePossible(false)) return true;
  ShowMsgDlg(Tr(TrId::GetTrDlgGlb7), mdkWarning, {mdbOk});
  return false;
}

// Clears the selected pixels of the current layer, clipped to the layer's bitmap; a selection
// outside the layer leaves it untouched.
void TMainForm::EffacerSelection() {
  if (!UneImage()) return;
  TBitmap& Layer = LeBitmap();
  const TRect R = IntersectRect(LaSelection(), BitmapRect(Layer));
  if (R.IsEmpty()) return;
  // Without alpha the rectangle takes the background's transparent colour when it has one, else
  // the secondary colour, and AppliquerMasqueSel then applies the selection mask with a mode that
  // follows the same choice.
  if (!HasAlpha()) {
    const TBitmap& Fond = LeFond();
    const TColor Color = Fond.Transparent ? Fond.TransparentColor() : FEditHosts->Layers.SecondaryColor();
    FillColor24(Layer, Color, 100, R);
    AppliquerMasqueSel(Fond.Transparent ? 0 : 2);
    return;
  }
  TBitmap& Mask = LeMasque();
  // When the selection needs no per-pixel mask, the whole rectangle is painted at once; otherwise
  // only the pixels marked in the selection mask are.
  if (!SelectionNeedsMask(SelMaskHost(), false)) {
    FillColor24(Mask, clWhite, 100, R);
    return;
  }
  // Black marks the selected pixels, which become transparent.
  if (auto Selected = SelectionMaskOfRect(SelMaskHost(), R, Sel()->Invert(), SelLissage != 0))
    FillColorMask24(*Selected, BitmapRect(*Selected), Mask, R.Left, R.Top, BitmapRect(Mask), clWhite, 100);
}

// ---- Cut and copy --------------------------------------------------------------------------------------------------

void TMainForm::MenuEditionCopierClick(QObject* Sender, QAction* Item) {
  // The item's object name picks the mode, so menu and popup copies share it: "PopSelCouper" ends
  // with "Couper" and cuts, "PopImgCopierFusion" copies merged; only a merged copy goes ahead on
  // an empty selection.
  if (!ActionPossible(Sender) || !UneImage()) return;
  const QString Name = Item->objectName();
  const bool Merged = Name.endsWith(QLatin1String("CopierFusion"));
  const bool Cut = Name.endsWith(QLatin1String("Couper"));
  if (!Merged && RefuseEmptySelection()) return;
  TActionBracket Bracket(*this);
  TClipboardData& Clip = ClipboardData();
  // Where the copy came from, so that a paste as a layer lands there again.
  TRect From;
  if (Merged) {
    const TRect Whole = BitmapRect(LeFond());
    // A merged copy starts from the bounds of a visible, non-inverted selection, else the whole
    // background, clipped to the background: a selection from 50 to 300 on a 200-wide image gives
    // 50 to 200.
    From = IntersectRect(Sel()->Visible() && !Sel()->Invert() ? Sel()->BmpSelRect() : Whole, Whole);
  } else {
    // A layer copy clips the selection to the layer's bitmap, then LayerToBmp moves it into image
    // coordinates.
    From = Image().LayerToBmp(IntersectRect(LaSelection(), BitmapRect(LeBitmap())));
  }
  if (Merged) {
    Clip.AssignMerge(FEditHosts->Clipboard);
  } else if (!Cut) {
    Clip.AssignLayer(SelMaskHost());
  } else {
    // The copy put on the clipboard once the pixels are cut: a cut short of
    // memory leaves the clipboard as it was.
    TClipboardCopy Copy = Clip.CopyOfLayer(SelMaskHost());
    // The undo step is taken before EffacerSelection changes any pixel; with alpha it records the
    // mask as well.
    PreparerUndo(HasAlpha() ? miFiltreMask : miFiltre, CleanMenuCaption(MenuItem("MenuEditionCouper")->text()));
    EffacerSelection();
    MasquerSelection();
    RefreshBitmap();
    LayerChanged();
    Clip.Put(std::move(Copy));
    Clip.SetLayerOptions(SelMaskHost());
  }
  // Every branch records the position, cut, copy and merged alike.
  Clip.SetCopyPosition(SelMaskHost(), {From.Left, From.Top});
}

void TMainForm::MenuEditionEffacerClick() {
  if (!ActionPossible(MenuItem("MenuEditionEffacer")) || !UneImage() || RefuseEmptySelection()) return;
  TActionBracket Bracket(*this);
  PreparerUndo(HasAlpha() ? miFiltreMask : miFiltre, CleanMenuCaption(MenuItem("MenuEditionEffacer")->text()));
  EffacerSelection();
  RefreshBitmap();
  LayerChanged();
}

// ---- Pastes --------------------------------------------------------------------------------------------------------

void TMainForm::PasteNewLayer(const std::function<bool(const QString& Name)>& Paste, const QString& Title) {
  // The paste runs under the next free layer name; a failed paste returns before any undo step or
  // tool change.
  if (!UneImage()) return;
  TActionBracket Bracket(*this);
  MasquerSelection();
  ForceUpdateImages();
  if (!Paste(NextLayerName(Image()))) return;
  // The layer tool, to move the pasted layer, once its step stands: a step
  // that fails takes the layer back, and leaves the tool as it was.
  PreparerUndo(miCreateLayer, Title);
  if (TOutilsForm* Tools = Palette()) Tools->SetTool(LayerToolId);
  MajMenus();
}

void TMainForm::MenuEditionCollerSelClick(QObject* Sender) {
  if (!ActionPossible(Sender)) return;
  // Only a toolbar button checks the clipboard first and warns; a menu item goes straight to the
  // paste.
  if (FromToolButton(Sender) && !CheckClipboardImage()) return;
  PasteNewLayer([this](const QString& Name) { return PasteAsLayer(FEditHosts->Layers, ClipboardData(), Name); },
                CleanMenuCaption(MenuItem("MenuEditionCollerSel")->text()));
}

void TMainForm::MenuEditionCollerInClick(int Tag) {
  if (!ActionPossible(MenuItem("MenuEditionCollerIn")) || !UneImage()) return;
  TActionBracket Bracket(*this);
  // The step is prepared before the paste so it holds the pixels the paste overwrites; Tag above
  // zero selects the second variant of PasteIntoSelection.
  PreparerUndo(miFiltreBM, CleanMenuCaption(MenuItem("MenuEditionCollerIn")->text()));
  // Nothing pasted leaves no step behind.
  if (!PasteIntoSelection(FEditHosts->Clipboard, Tag > 0)) AnnulerFiltre(false);
}

void TMainForm::MenuEditionCollerImgClick(QObject* Sender) {
  if (!ActionPossible(Sender)) return;
  TActionBracket Bracket(*this);
  if (FromToolButton(Sender) && !CheckClipboardImage()) return;
  // The selection tool is chosen before the new image window is made from the clipboard.
  if (TOutilsForm* Tools = Palette()) Tools->SetTool(SelectionToolId);
  ForceUpdateImages();
  NewImageFromClipboard(ClipboardData(), FEditHosts->NewImages);
}

void TMainForm::MenuEditionCollageAlphaClick(QAction* Item) {
  if (!ActionPossible(Item) || !UneImage()) return;
  TActionBracket Bracket(*this);
  // Same order as paste-into: step first, withdrawn by AnnulerFiltre when nothing was pasted as
  // the layer mask.
  PreparerUndo(miLayerAll, CleanMenuCaption(Item->text()));
  if (!PasteAsLayerMask(FEditHosts->Layers, ClipboardData())) {
    AnnulerFiltre(false);
    return;
  }
  RefreshBitmap();
  LayerChanged();
}

// ---- Pattern and purges --------------------------------------------------------------------------------------------

void TMainForm::MenuEditionMotifClick() {
  if (!ActionPossible(MenuItem("MenuEditionMotif")) || !UneImage() || RefuseEmptySelection()) return;
  TActionBracket Bracket(*this);
  DefinePatternFromSelection(SelMaskHost());
}

void TMainForm::MenuEditionRemplirMotifClick(QObject* Sender) {
  // The step fills the area with the current pattern, through the layer's mask when drawing on
  // alpha, and always reports success; the last argument lets RunPixelCommand run this command
  // again with a sender.
  RunPixelCommand(
      Sender, MenuItem("MenuEditionRemplirMotif"), miFiltreBM_D, 1,
      [this](TBitmap& Bmp, const TRect& R) {
        if (DessinerSurAlpha())
          CurrentPattern().FillBmpMask(Bmp, &LeMasque(), R);
        else
          CurrentPattern().FillBmp(Bmp, R);
        return true;
      },
      5, [this](QObject* S) { MenuEditionRemplirMotifClick(S); });
}

void TMainForm::MenuPurgerHistoriqueClick() {
  // Once the history is emptied, the status line and the undo and redo controls are refreshed to
  // match.
  PurgeAllUndo();
  AfficherInfos();
  MajUndoRedo();
}

// ---- Flips and turns of the selection ------------------------------------------------------------------------------

void TMainForm::MenuTransformClick(QAction* Item, bool FromPopup) {
  // The Tag of the item chooses the flip or turn, read again at each click.
  if (!ActionPossible(Item) || !UneImage()) return;
  ForceUpdateImages();
  const int Tag = Item->property("Tag").toInt();
  // From the selection's popup the selected pixels go along, as a new layer.
  if (FromPopup && SelectionToNewLayer(FEditHosts->Layers, NextLayerName(Image()), Tag + 1)) {
    if (TOutilsForm* Tools = Palette()) Tools->SetTool(LayerToolId);
    PreparerUndo(miCreateLayer, CleanMenuCaption(Item->text()));
    MajMenus();
  }
  Sel()->Transform(Tag);
}

void TMainForm::ConnectEditCommands() {
  // OnMessage is only set when empty, so a handler already installed is kept.
  FEditHosts = new TEditHosts(*this);
  if (!ClipboardData().OnMessage)
    ClipboardData().OnMessage = [](const QString& Text) { ShowMsgDlg(Text, mdkWarning, {mdbOk}); };
  for (const char* Name : {"MenuEditionCouper", "PopSelCouper", "MenuEditionCopier", "PopImgCopier", "PopSelCopier",
                           "MenuEditionCopierFusion", "PopImgCopierFusion", "PopSelCopierFusion"})
    ConnectSender(Name, [this, Item = MenuItem(QString::fromLatin1(Name))](QObject* S) { MenuEditionCopierClick(S, Item); });
  for (const char* Name : {"MenuEditionCollerSel", "PopImgColler"})
    ConnectSender(Name, [this](QObject* S) { MenuEditionCollerSelClick(S); });
  for (const char* Name : {"MenuEditionCollerImg", "PopFormColler"})
    ConnectSender(Name, [this](QObject* S) { MenuEditionCollerImgClick(S); });
  // The object name whose caption both special pastes use as their undo title, read at each click.
  const QString SpecialTitle = QStringLiteral("MenuEditionCollageSpecial");
  Connect("MenuEditionCollageMasque1", [this, SpecialTitle] {
    PasteNewLayer([this](const QString& Name) { return PasteAsLayerWithMask(FEditHosts->Layers, ClipboardData(), Name); },
                  CleanMenuCaption(MenuItem(SpecialTitle)->text()));
  });
  Connect("MenuEditionCollageMasque2", [this, SpecialTitle] {
    // The primary colour is read at click time, black without a palette.
    const TColor Color = Palette() ? Palette()->GetColor(false) : clBlack;
    PasteNewLayer(
        [this, Color](const QString& Name) { return PasteMaskAsLayer(FEditHosts->Layers, ClipboardData(), Name, Color); },
        CleanMenuCaption(MenuItem(SpecialTitle)->text()));
  });
  for (const char* Name : {"MenuEditionCollerIn1", "MenuEditionCollerIn2", "PopSelCollerIn1", "PopSelCollerIn2"})
    Connect(Name, [this, Item = MenuItem(QString::fromLatin1(Name))] {
      MenuEditionCollerInClick(Item->property("Tag").toInt());
    });
  for (const char* Name : {"MenuEditionCollageAlpha", "PopEditionCollageAlpha"})
    Connect(Name, [this] { MenuEditionCollageAlphaClick(MenuItem("MenuEditionCollageAlpha")); });
  for (const char* Name : {"MenuEditionEffacer", "PopSelEffacer"}) Connect(Name, [this] { MenuEditionEffacerClick(); });
  Connect("MenuEditionMotif", [this] { MenuEditionMotifClick(); });
  ConnectSender("MenuEditionRemplirMotif", [this](QObject* S) { MenuEditionRemplirMotifClick(S); });
  Connect("MenuPurgerHistorique", [this] { MenuPurgerHistoriqueClick(); });
  Connect("MenuPurgerClipboard", [] { ClipboardData().Clear(); });
  Connect("MenuPurgerMotif", [] { CurrentPattern().Clear(); });
  // The selection popup's copies of the flips and turns also lift the pixels.
  for (QAction* Item : MenuNamed("MenuSelTransform")->actions()) {
    if (Item->isSeparator()) continue;
    Connect(Item->objectName().toLatin1().constData(), [this, Item] { MenuTransformClick(Item, false); });
    const QString PopName = QStringLiteral("PopSelTransform_") + Item->objectName();
    for (QAction* Copy : MenuNamed("PopSelTransform")->actions()) {
      if (Copy->objectName() != PopName) continue;
      // The copy's forwarding to the main item is removed so a popup click runs only the lifting
      // version, not also the plain transform through the main item.
      disconnect(Copy, &QAction::triggered, Item, &QAction::trigger);
      connect(Copy, &QAction::triggered, this, [this, Item] { MenuTransformClick(Item, true); });
    }
  }
}
