// The painting tools inside the main window: the services their strokes and
// one-click operations use, and the image view's selection mode following
// the current tool.
#include "app/ui/MainForm.h"
#include "app/ui/MainStrokeServices.h"

#include "document/ui/MyImageLayeredView.h"
#include "document/ui/SelectionControl.h"
#include "tools/ui/Outils.h"
#include "tools/ui/StrokeTools.h"

namespace {

// Gives the stroke tools access to the main window. Each call reads the form afresh, so it always
// sees whichever image window is active at that moment.
class TMainStrokeServices final : public TStrokeServices {
public:
  explicit TMainStrokeServices(TMainForm& Form) : F(Form) {}
  TSelMaskHost& MaskHost() override { return F.SelMaskHost(); }
  // Null when no image is open; otherwise the active child's view.
  TMyImageLayeredView* ActiveView() const override { return F.UneImage() ? F.EnfantActif()->Image : nullptr; }
  bool DessinerSurAlpha() const override { return F.UneImage() && F.DessinerSurAlpha(); }
  void PrepareUndo(TToolUndo Kind, const QString& Title) override {
    // The entry is picked by the position of Kind's value, so this order must follow TToolUndo's
    // order.
    static constexpr TModifInfo Infos[] = {miDrawBmp, miDrawBM, miDrawMask, miFiltreBM_D};
    F.PreparerUndo(Infos[int(Kind)], Title);
  }
  void LayerChanged() override { F.LayerChanged(); }
  // The end of a stroke closes the open undo steps, which the stroke held from its press.
  void StrokeEnded() override { F.StrokeStepDone(); }
  void DebutAction() override { F.DebutAction(QString(), true); }
  void FinAction() override { F.FinAction(); }
  void AfficherSelection() override { F.AfficherSelection(); }
  void MasquerSelection() override { F.MasquerSelection(); }
  void LockSelectionAnimation(bool Lock) override {
    // Only when an image is open and it has a selection.
    if (F.UneImage() && F.Sel()) F.Sel()->LockAnimation(Lock);
  }
  void AppliquerMasqueSel(int Mode) override { F.AppliquerMasqueSel(Mode); }
  void RefreshBitmap() override { F.RefreshBitmap(); }
  void DessinerContour(TColor Color, int Width, bool Smooth) override {
    F.DessinerContour(Color, Width, Smooth, QString());
  }
  bool AutoExpandLayer() const override { return F.Settings().AutoExpandLayer; }
  int CombineSelMode() const override { return F.CombineSelMode; }
  void SetCombineSelMode(int Mode) override { F.CombineSelMode = Mode; }
  void SetCurrentCombineSel(int Mode) override { F.CurrentCombineSel = Mode; }
  TColor ImageColorAtClient(int X, int Y, bool Merged) override {
    // Callers need an open image, because the active child is used here without a check.
    const TPoint P = F.EnfantActif()->Image->ClientToBmp(TPoint{X, Y});
    return F.Image().GetColor(P.X, P.Y, Merged);
  }

private:
  // Held by reference, so the form must outlive this object.
  TMainForm& F;
};

} // namespace

// Only this factory can build the class, since it lives in an anonymous namespace.
std::unique_ptr<TStrokeServices> MakeStrokeServices(TMainForm& Form) {
  return std::make_unique<TMainStrokeServices>(Form);
}

// Ends the current stroke so that the next command records its own undo step; when no stroke tools
// exist there is nothing to end.
void TMainForm::EndStrokeInProgress() {
  TStrokeTools* Tools = StrokeTools();
  if (!Tools) return;
  // A stroke whose step a failure takes back ends where it is: the step's
  // record gives its pixels back.
  if (FTakingBack)
    Tools->AbandonStroke();
  else
    Tools->FinishStroke();
}

void TMainForm::VerifierSelModeEtPopup() {
  if (!UneImage()) return;
  const TOutilsForm* Tools = Palette();
  const bool LayerTool = Tools && Tools->IsLayerTool();
  const bool LineTool = Tools && Tools->IsLineTool();
  const bool Wand = Tools && Tools->IsMagicTool();
  // With no palette the view behaves as if the select tool were chosen.
  const bool SelTool = !Tools || Tools->IsSelectTool();
  const bool NoSel = CombineSelMode > 0 || DialogueForm() || VerticesMode > 0 || !(LayerTool || SelTool || Wand);
  TMyImageLayeredView& View = *EnfantActif()->Image;
  // The cases are checked in order. For example, with combine mode 1 and a brush, NoSel is true,
  // but smShape still wins because CombineSelMode is tested before NoSel.
  View.SetSelectionMode(LineTool             ? TSelMode::smLine
                        : LayerTool          ? TSelMode::smMoveLayer
                        : Wand               ? TSelMode::smNone
                        : CombineSelMode > 0 ? TSelMode::smShape
                        : NoSel              ? TSelMode::smNone
                                             : TSelMode::smShape);
  // The painting tools reach the image through the selection.
  Sel()->SetTransparent(NoSel);
  // While the image belongs to something else a right click opens nothing.
  View.PopupMenu = NoSel ? nullptr : MenuNamed(LayerTool ? "PopCalque" : "PopImg");
  // The selection's popup is cleared under the same rule as the view's popup.
  Sel()->PopupMenu = NoSel ? nullptr : MenuNamed("PopSel");
}
