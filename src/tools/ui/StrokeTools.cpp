// The stroke frame shared by the painting tools, and the three dispatchers
// that hand the image's mouse to the current tool.
#include "tools/ui/StrokeTools.h"

#include "document/MyImageLayered.h"
#include "document/Undo.h"
#include "document/ui/MyImageLayeredView.h"
#include "filters/Deform24.h"
#include "tools/ui/Outils.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QTimer>
#include <QToolButton>

TStrokeTools::TStrokeTools(TOutilsForm& Palette, TStrokeServices& Services) : P(Palette), Svc(Services) {
  // Toggling "Fixe" forgets the clone's aligned offset.
  connect(P.Control<QCheckBox>("CBTamponFixe"), &QCheckBox::toggled, this,
          [this] { FClone.CloneOffset.X = OffsetNotSet; });
}

TStrokeTools::~TStrokeTools() = default;

// ---- Palette reading ---------------------------------------------------------------

QString TStrokeTools::Hint(int ToolId) const { return P.ToolHint(ToolId); }
TColor TStrokeTools::Color(bool Back) const { return P.GetColor(Back); }
int TStrokeTools::Value(const char* Name) const { return P.Control<TSpinEdit2>(Name)->Value(); }
int TStrokeTools::Position(const char* Name) const { return P.Control<TTrackBar>(Name)->Position(); }
bool TStrokeTools::Checked(const char* Name) const { return P.Control<QCheckBox>(Name)->isChecked(); }
int TStrokeTools::ItemIndex(const char* Name) const { return P.Control<TSpecialEdit>(Name)->ItemIndex(); }
void TStrokeTools::SyncPalette() { P.StrokeRunning = IsDrawing(); }

TPoint TStrokeTools::ToLayer(int X, int Y) const { return FView->ClientToLayer(TPoint{X, Y}); }

// ---- The frame -----------------------------------------------------------------------

void TStrokeTools::BeginStroke(TMyImageLayeredView& View, TToolUndo Kind, const QString& Title) {
  Svc.PrepareUndo(Kind, Title);
  TSelMaskHost& Host = Svc.MaskHost();
  FView = &View;
  FLayer = View.Image().CurrentLayer();
  const TUndoItem* Record = Host.ListeUndo() ? Host.ListeUndo()->CurrentUndo() : nullptr;
  FUndoId = Record ? Record->Id() : 0;
  S.StrokeImage = &View.Image();
  S.StrokeTarget = LeBitmap(Host);
  S.StrokeSnapshot = Host.BmpUndo();
  // Only a record of bitmap and mask lets the stroke change the mask.
  const bool ToMask = Kind == TToolUndo::DrawBM && Svc.DessinerSurAlpha();
  S.StrokeTargetMask = ToMask ? LeMasque(Host) : nullptr;
  S.StrokeMaskSnapshot = ToMask ? Host.MaskUndo() : nullptr;
  S.StrokeClip = LaSelection(Host);
  // Every pixel the stroke may change is saved before the first dab, so
  // that a failure anywhere in the stroke has a whole record to take back.
  SaveInRecord(S.StrokeClip);
  const bool Visible = Host.Sel() && Host.Sel()->Visible();
  if (Visible) Svc.LockSelectionAnimation(true);
  S.SelMask.reset();
  if (SelectionNeedsMask(Host, false)) S.SelMask = MakeSelectionMask(Host, 0);
  FDeformCallsBefore = DeformCounter();
  S.Drawing = true;
  SyncPalette();
}

void TStrokeTools::RepaintStroke(const TRect& R) {
  S.RestoreOutsideSelection(R);
  if (FView && S.StrokeImage) S.StrokeImage->RepaintLayerRect(R);
}

bool TStrokeTools::StrokeAlive() {
  if (!S.Drawing) return false;
  const TUndoList* List = Svc.MaskHost().ListeUndo();
  const TUndoItem* Record = List ? List->CurrentUndo() : nullptr;
  const bool Alive = FView && FView == Svc.ActiveView() && FLayer && S.StrokeImage->CurrentLayer() == FLayer &&
                     (S.StrokeTarget == &FLayer->Bitmap() || S.StrokeTarget == &FLayer->Mask()) && Record &&
                     Record->Id() == FUndoId;
  if (!Alive) DropStroke();
  return Alive;
}

void TStrokeTools::SaveInRecord(const TRect& R) {
  // A mask record (the eraser on the alpha) has its copy in the snapshot.
  const TBitmap* Mask = S.StrokeMaskSnapshot ? S.StrokeMaskSnapshot : S.StrokeSnapshot;
  if (auto* Record = dynamic_cast<TUndoBmpItem*>(Svc.MaskHost().ListeUndo()->CurrentUndo()))
    Record->ResetData(S.StrokeSnapshot, Mask, R);
}

void TStrokeTools::DropStroke() {
  const bool Held = S.Drawing;
  LetGo();
  if (Held) Svc.StrokeEnded();
  FDeformCallsBefore.reset();
  FCloneBefore.reset();
  FNozzleBefore.reset();
}

void TStrokeTools::AbandonStroke() {
  // The stroke is taken back with its step: the deform's sampler sequence
  // goes on from where it was before it, as if it had never run.
  if (FDeformCallsBefore) SetDeformCounter(*FDeformCallsBefore);
  FDeformCallsBefore.reset();
  // The clone's offset and its target as before the stroke; its source
  // point follows the undo of the growth.
  if (FCloneBefore) {
    FClone.CloneLastTarget = FCloneBefore->LastTarget;
    FClone.CloneOffset = FCloneBefore->Offset;
  }
  FCloneBefore.reset();
  // The nozzle's next frame as before the stroke: the next stroke starts
  // where this one did.
  if (FNozzleBefore) FNozzle = *FNozzleBefore;
  FNozzleBefore.reset();
  LetGo();
}

void TStrokeTools::LetGo() {
  StopRepeatTimer();
  S.Clear();
  FKind = TStrokeKind::None;
  if (FView && FView == Svc.ActiveView() && Svc.MaskHost().Sel() && Svc.MaskHost().Sel()->Visible())
    Svc.LockSelectionAnimation(false);
  FView = nullptr;
  FLayer = nullptr;
  SyncPalette();
}

void TStrokeTools::EndStroke(int MarginX, int MarginY, bool Final) {
  if (!StrokeAlive()) return;
  const TRect Dirty = S.FinalRect(MarginX, MarginY);
  S.DirtyRect = Dirty;
  TSelMaskHost& Host = Svc.MaskHost();
  const TRect Softened = S.EndSelectionClip(Final && !Host.SelAucunLissage());
  if (!Softened.IsEmpty()) RepaintStroke(Softened);
  if (Host.Sel() && Host.Sel()->Visible()) Svc.LockSelectionAnimation(false);
  // The record narrowed; when that fails, it still holds the whole clip.
  SaveInRecord(Dirty);
  S.Clear();
  FKind = TStrokeKind::None;
  FView = nullptr;
  FLayer = nullptr;
  SyncPalette();
  Svc.LayerChanged();
  // Last: a failure before it takes the stroke back with its step.
  Svc.StrokeEnded();
  FDeformCallsBefore.reset();
  FCloneBefore.reset();
  FNozzleBefore.reset();
}

template <class TWork> void TStrokeTools::Guarded(TWork&& Work) {
  try {
    Work();
  } catch (...) {
    AbandonStroke();
    throw;
  }
}

// ---- Repeat timer ----------------------------------------------------------------------

void TStrokeTools::StartRepeatTimer(std::function<void(int X, int Y)> Method) {
  StopRepeatTimer();
  FTimer = new QTimer(this);
  FTimer->setInterval(RepeatTimerInterval(0));
  connect(FTimer, &QTimer::timeout, this, [this] { RepeatTimerTick(); });
  TimerFonc = std::move(Method);
  TimerCount = 0;
  FTimer->start();
}

void TStrokeTools::StopRepeatTimer() {
  delete FTimer;
  FTimer = nullptr;
  TimerFonc = nullptr;
}

void TStrokeTools::RepeatTimerTick() {
  if (!TimerFonc || !(QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) || !FView) return;
  ++TimerCount;
  const QPoint C = FView->viewport()->mapFromGlobal(QCursor::pos());
  if (!FView->PtInImage({C.x(), C.y()})) return;
  Guarded([&] { TimerFonc(C.x(), C.y()); });
  if (FTimer) FTimer->setInterval(RepeatTimerInterval(TimerCount));
}

// ---- Dispatch ------------------------------------------------------------------------------

void TStrokeTools::MouseDown(TMyImageLayeredView& View, Qt::MouseButton Button, Qt::KeyboardModifiers Keys, int X,
                             int Y) {
  Guarded([&] { PressTool(View, Button, Keys, X, Y); });
  SyncPalette();
}

void TStrokeTools::PressTool(TMyImageLayeredView& View, Qt::MouseButton Button, Qt::KeyboardModifiers Keys, int X,
                             int Y) {
  const bool Left = Button == Qt::LeftButton;
  // A press while a stroke runs ends that stroke as its release would; the
  // airbrush and deform refuse the second begin themselves and keep their
  // stroke.
  if (IsDrawing() && !P.IsAeroTool() && !P.IsDeformTool()) FinishStroke();
  if (!IsDrawing()) {
    FView = &View;
    FRightButton = Button == Qt::RightButton;
  }
  if (P.IsScrollTool()) {
    DebutScroll(View, X, Y);
  } else if (P.IsMagicTool()) {
    BaguetteMagic(View, Left, X, Y);
  } else if (P.IsFillTool()) {
    RemplirZone(View, Left, X, Y);
  } else if (P.IsBrushTool()) {
    CommencerDessin(Button, Keys, X, Y);
  } else if (P.IsGoutteTool()) {
    CommencerGoutte(X, Y);
  } else if (P.IsDoigtTool()) {
    CommencerDoigt(X, Y);
  } else if (P.IsAeroTool()) {
    CommencerAero(X, Y);
  } else if (P.IsTamponToolInit()) {
    InitTampon(View, X, Y);
  } else if (P.IsTamponTool()) {
    CommencerTampon(Button, X, Y);
  } else if (P.IsTamponTool2()) {
    CommencerTampon2(Button, X, Y);
  } else if (P.IsRetoucheTool()) {
    CommencerRetouche(X, Y);
  } else if (P.IsDeformTool()) {
    CommencerDeform(X, Y);
  } else if (P.IsArtTool()) {
    CommencerArt(X, Y);
  } else if (P.IsNozzleTool()) {
    CommencerNozzle(Keys, X, Y);
  }
}

void TStrokeTools::MouseMove(TMyImageLayeredView&, Qt::MouseButtons, Qt::KeyboardModifiers Keys, int X, int Y) {
  if (FScrolling) ScrollVers(X, Y);
  if (!IsDrawing() || !FView) return;
  Guarded([&] { MoveTool(Keys, X, Y); });
}

void TStrokeTools::MoveTool(Qt::KeyboardModifiers Keys, int X, int Y) {
  switch (FKind) {
  case TStrokeKind::Brush: DessinerVers(X, Y, false, Keys); break;
  case TStrokeKind::Drop: AppliquerGoutte(X, Y); break;
  case TStrokeKind::Finger: DoigtVers(X, Y); break;
  case TStrokeKind::Aero: AppliquerAero(X, Y, Keys); break;
  case TStrokeKind::Clone: DessinerTamponVers(X, Y, Keys); break;
  case TStrokeKind::PatternClone: DessinerTampon2Vers(X, Y, Keys); break;
  case TStrokeKind::Retouch: AppliquerRetouche(X, Y); break;
  case TStrokeKind::Deform: AppliquerDeform(X, Y); break;
  case TStrokeKind::Art: AppliquerArt(X, Y); break;
  case TStrokeKind::Nozzle: AppliquerNozzle(X, Y, Keys); break;
  case TStrokeKind::None: break;
  }
}

void TStrokeTools::MouseUp(TMyImageLayeredView&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  FinScroll();
  FinishStroke();
}

void TStrokeTools::FinishStroke() {
  if (!IsDrawing()) return;
  Guarded([this] { ReleaseTool(); });
}

void TStrokeTools::ReleaseTool() {
  switch (FKind) {
  case TStrokeKind::Brush: FinDessin(); break;
  case TStrokeKind::Drop: FinGoutte(); break;
  case TStrokeKind::Finger: FinDoigt(); break;
  case TStrokeKind::Aero: FinAero(); break;
  case TStrokeKind::Clone: FinTampon(); break;
  case TStrokeKind::PatternClone: FinTampon2(); break;
  case TStrokeKind::Retouch: FinRetouche(); break;
  case TStrokeKind::Deform: FinDeform(); break;
  case TStrokeKind::Art: FinArt(); break;
  case TStrokeKind::Nozzle: FinNozzle(); break;
  case TStrokeKind::None: DropStroke(); break;
  }
}
