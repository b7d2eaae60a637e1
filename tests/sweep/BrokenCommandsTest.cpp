// The sweep seen to fail: commands broken on purpose, one for each way a
// command can break the all-or-nothing rule, each an item of a menu the test
// adds to the main window ("Cassé") or of the picture's popup, that works on
// the real document through the program's own routines; each is swept as
// the menus' items are, and the harness must report it, in the phase and
// with the difference its breach makes: each check of the harness (the
// shortage lasting through the take-back, the masks compared, the history's
// records compared, the history walked, the popup's right click armed, the
// same for a popup's item that starts a mode, every allocation of a long
// Undo tried in the persistent mode, the fixture's stores set anew ...) has
// a command that only it finds. Those built the same way that break nothing
// (one with a dialog, one whose dialog's preview may fail and say so) are
// swept too, and must not be: the findings come from the faults, not from
// the test's menu. They run in the optimised build too (make test), which
// may drop an allocation that nothing reads: each one they count is kept.
#include "SweepGestures.h"
#include "SweepHarness.h"

#include "document/StepRegion.h"
#include "document/Undo.h"
#include "document/ui/ImgForm.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/SelectionControl.h"
#include "filters/Blur24.h"
#include "filters/Filtres24.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "raster/RandomGen.h"
#include "support/KeptAllocation.h"
#include "ui/MsgDlg.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace {

// The change every command makes: the current layer inverted inside the
// selection, in place (no memory asked for).
void Invert(TMainForm& F) { Negative24(F.LeBitmap(), F.LaSelection()); }

// A work block of the current layer's size: a request to the pixel
// allocator, which a fault strikes as a shortage does.
TBitmap WorkBlock(TMainForm& F) { return TBitmap(F.LeBitmap().Width(), F.LeBitmap().Height()); }

// The small requests before the one that shows a fault of a single
// allocation: it then falls where only a sweep of every allocation looks.
// Some follow it too, before the blocks that the view's repaint asks for.
constexpr int CommandEntriesBefore = 4, UndoEntriesBefore = 8, UndoEntriesAfter = 4;
// Past the first 64, and no power of two: only a sweep of every allocation
// of a long phase finds the one after them.
constexpr int LateUndoEntriesBefore = 100;

// Small requests, each one allocation, kept until the scope ends.
using TEntries = std::vector<std::unique_ptr<int>>;
void AddEntries(TEntries& Entries, int Count) {
  for (int I = 0; I < Count; ++I) {
    Entries.push_back(std::make_unique<int>(I));
    KeepAllocation(Entries.back().get());
  }
}

// One small request, given back at once.
void OneRequest() {
  const auto Block = std::make_unique<int>(0);
  KeepAllocation(Block.get());
}

// Well behaved: the step prepared first, then what can fail, then the
// change and the view.
void InvertsInItsStep(TMainForm& F, const QString& Title) {
  F.PreparerUndo(miFiltre, Title);
  const TBitmap Work = WorkBlock(F);
  Invert(F);
  F.RefreshBitmap();
}

// A change made, a work block asked for, the change made again (undone):
// right with memory enough; a failing block leaves the change.
void AroundBlock(TMainForm& F, void (*Change)(TMainForm&)) {
  Change(F);
  const TBitmap Work = WorkBlock(F);
  Change(F);
}
void InvertAroundBlock(TMainForm& F) { AroundBlock(F, Invert); }

// A change before an allocation: a preview shown on the layer, then a work
// block asked for, the preview taken back and the command made in its step.
// Right with memory enough; a failing block leaves the preview, which no
// step takes back.
void ChangedAroundBlock(TMainForm& F, const QString& Title, void (*Change)(TMainForm&)) {
  AroundBlock(F, Change);
  InvertsInItsStep(F, Title);
}
void PreviewBeforeBlock(TMainForm& F, const QString& Title) { ChangedAroundBlock(F, Title, Invert); }

// A record that puts back only part: the drawing kind's step starts empty
// and saves what the command says it will change, the left half of what it
// does change.
void SavesHalf(TMainForm& F, const QString& Title) {
  F.PreparerUndo(miDrawBmp, Title);
  TRect Half = F.LaSelection();
  Half.Right = (Half.Left + Half.Right) / 2;
  SaveRegionInStep(F.SelMaskHost(), Half, false);
  Invert(F);
  F.RefreshBitmap();
}

// The same record, but only when a block asked for on the way failed and
// the command went on without a word, as a paint's failure goes: right with
// memory enough, it is found only by the history walked after a failure
// absorbed.
void SavesHalfWhenShort(TMainForm& F, const QString& Title) {
  F.PreparerUndo(miDrawBmp, Title);
  TRect Saved = F.LaSelection();
  try {
    const TBitmap Probe(8, 8);
  } catch (const std::bad_alloc&) {
    Saved.Right = (Saved.Left + Saved.Right) / 2;
  }
  SaveRegionInStep(F.SelMaskHost(), Saved, false);
  Invert(F);
  F.RefreshBitmap();
}

// A sub-record whose undo asks for a block of pixels before it gives
// anything back: a take-back that fails while the shortage lasts.
// With While, only while it holds.
class TUndoAsksBlock final : public TUndoItem {
public:
  TUndoAsksBlock(int Width, int Height, const bool* While = nullptr) : FWidth(Width), FHeight(Height), FWhile(While) {}
  void Prepare(bool ForUndo) override {
    if (ForUndo && (!FWhile || *FWhile)) {
      const TBitmap Scratch(FWidth, FHeight);
    }
    TUndoItem::Prepare(ForUndo);
  }

private:
  int FWidth, FHeight;
  const bool* FWhile;
};

// A take-back that asks for a block: its step holds a record whose undo
// does.
void TakeBackAsksBlock(TMainForm& F, const QString& Title) {
  F.PreparerUndo(miFiltre, Title);
  F.ListeUndo().CurrentUndo()->UndoList().Add(
      std::make_unique<TUndoAsksBlock>(F.LeBitmap().Width(), F.LeBitmap().Height()));
  Invert(F);
  F.RefreshBitmap();
}

// A change in a step whose take-back asks for a block, then a block asked
// for: short of memory until the message, the take-back fails and leaves
// the change; a shortage that ended before the take-back hides it.
void TakeBackAfterChangeAsksBlock(TMainForm& F, const QString& Title) {
  TakeBackAsksBlock(F, Title);
  const TBitmap Work = WorkBlock(F);
}

// A step whose take-back asks for a block only midway through its change:
// the change made, one small request, then the layer's state complete (as
// a layer turned, its mask's block asked for once its bitmap's is in
// place). Short of memory from that one request on, the take-back fails and
// leaves the change; from any other, it works. Small requests come first,
// so that the one that shows it is not among those tried around the step's
// blocks, the first ones or the powers of two: only a sweep that tries every
// allocation finds it.
bool Midway = false;
void TakeBackAsksBlockMidway(TMainForm& F, const QString& Title) {
  Midway = false;
  F.PreparerUndo(miFiltre, Title);
  F.ListeUndo().CurrentUndo()->UndoList().Add(
      std::make_unique<TUndoAsksBlock>(F.LeBitmap().Width(), F.LeBitmap().Height(), &Midway));
  TEntries Entries;
  AddEntries(Entries, CommandEntriesBefore);
  Invert(F);
  Midway = true;
  AddEntries(Entries, 1);
  Midway = false;
  F.RefreshBitmap();
}

// A sub-record whose undo, as it prepares, changes the layer, asks for one
// small block, then changes it back: right with memory enough; that one
// request failing leaves the layer changed under an Undo that says it
// failed. Small requests come before and after it, so that the one that
// shows it is neither among the first ones of the Undo, nor one of the
// doubled ones, nor one of those tried around the blocks.
// With TakesBack, that failure is caught and the change taken back, a work
// block asked for first: right but while the shortage lasts, which only a
// persistent failure of that very request shows. The changes themselves ask
// for nothing (the test's work, uncounted): only that request fails.
class TUndoChangesAroundBlock final : public TUndoItem {
public:
  TUndoChangesAroundBlock(TMainForm& F, bool TakesBack, int Before) : FForm(F), FTakesBack(TakesBack), FBefore(Before) {}
  // Set once the command that lists it is done: the take-back of that
  // command's own failed step passes over it (its work is the Undo's).
  bool Listed = false;
  void Prepare(bool ForUndo) override {
    // Prepared once for an Undo: its own Undo prepares it again.
    if (ForUndo && Listed && !FPrepared) {
      const auto Change = [this] {
        const TAllocFaultPause Uncounted;
        Invert(FForm);
      };
      TEntries Entries;
      AddEntries(Entries, FBefore);
      Change();
      try {
        OneRequest();
      } catch (const std::bad_alloc&) {
        if (FTakesBack) {
          const TBitmap Work = WorkBlock(FForm);
          Change();
        }
        throw;
      }
      Change();
      AddEntries(Entries, UndoEntriesAfter);
      FPrepared = true;
    }
    TUndoItem::Prepare(ForUndo);
  }
  void Unprepare() noexcept override {
    FPrepared = false;
    TUndoItem::Unprepare();
  }
  void Undo() override {
    TUndoItem::Undo();
    FPrepared = false;
  }

private:
  TMainForm& FForm;
  bool FTakesBack;
  int FBefore;
  bool FPrepared = false;
};

// A step whose Undo holds that sub-record.
void UndoWithChangeAroundBlock(TMainForm& F, const QString& Title, bool TakesBack, int Before) {
  F.PreparerUndo(miFiltre, Title);
  auto Record = std::make_unique<TUndoChangesAroundBlock>(F, TakesBack, Before);
  TUndoChangesAroundBlock& Listed = *Record;
  F.ListeUndo().CurrentUndo()->UndoList().Add(std::move(Record));
  Invert(F);
  F.RefreshBitmap();
  Listed.Listed = true;
}
void UndoChangesAroundBlock(TMainForm& F, const QString& Title) {
  UndoWithChangeAroundBlock(F, Title, false, UndoEntriesBefore);
}
// Its request the hundredth or so of the Undo: a persistent sweep that
// tries every allocation only up to some count misses it.
void UndoTakeBackAsksBlockMidway(TMainForm& F, const QString& Title) {
  UndoWithChangeAroundBlock(F, Title, true, LateUndoEntriesBefore);
}

// The current layer's mask inverted in place, each byte of its rows but
// the last (whose first pixel the mask's own transparent colour reads).
void InvertMask(TMainForm& F) {
  TBitmap& Mask = F.Image().CurrentLayer()->Mask();
  const int Bytes = int((int64_t(Mask.Width()) * Mask.BitsPerPixel() + 7) / 8);
  for (int Y = 0; Y + 1 < Mask.Height(); ++Y)
    for (int I = 0; I < Bytes; ++I) Mask.ScanLine(Y)[I] = uint8_t(~Mask.ScanLine(Y)[I]);
}

// A change to the mask alone before an allocation: the current layer's mask
// inverted while a work block is asked for, then inverted back and the
// command made in its step. A failing block leaves the mask inverted, its
// pixels and everything else as they were.
void MaskBeforeBlock(TMainForm& F, const QString& Title) { ChangedAroundBlock(F, Title, InvertMask); }

// The history's records made again before an allocation, alike but others:
// the step to redo dropped for a new one of the same caption, which the
// same blur makes and the same Undo takes back (the test's work, never
// short). A failing block leaves them; the picture, the captions, the
// cursor and each place of the history are as they were.
void OtherRecordsBeforeBlock(TMainForm& F, const QString& Title) {
  {
    const TAllocFaultPause Uncounted;
    const QString Redone = F.ListeUndo().NextUndo()->Caption;
    F.PreparerUndo(miFiltre, Redone);
    BoxBlur3x3(F.LeBitmap(), F.LaSelection());
    F.AppliquerMasqueSel(1);
    F.Undo();
  }
  const TBitmap Work = WorkBlock(F);
  InvertsInItsStep(F, Title);
}

// The step to redo spoiled before an allocation: redone, the layer
// changed, undone again (the test's work, never short), so that its record
// now holds the changed pixels. A failing block leaves it; the picture and
// the history's records are as they were, and only its Redo shows it.
void SpoilsRedoBeforeBlock(TMainForm& F, const QString& Title) {
  {
    const TAllocFaultPause Uncounted;
    F.Redo();
    Invert(F);
    F.Undo();
  }
  const TBitmap Work = WorkBlock(F);
  InvertsInItsStep(F, Title);
}

// A failure swallowed and reported as success: whatever runs short, the
// command ends as if it went well, and says nothing.
void SwallowsFailure(TMainForm& F, const QString& Title) {
  try {
    InvertsInItsStep(F, Title);
  } catch (const std::bad_alloc&) {
  }
}

// A record made after the change, with nothing moving it back: it saves the
// changed pixels, and a failure before it leaves them.
void RecordsAfterChange(TMainForm& F, const QString& Title) {
  Invert(F);
  const TBitmap Work = WorkBlock(F);
  F.PreparerUndo(miFiltre, Title);
  F.RefreshBitmap();
}

// A small dialog, Ok and Cancel, whose opening makes the background
// current; true when its Ok closed it. The command works after.
bool OkedOnBackground(TMainForm& F) {
  QDialog Dialog(&F);
  auto* Ok = new QPushButton(QStringLiteral("Ok"), &Dialog);
  auto* Cancel = new QPushButton(QStringLiteral("Annuler"), &Dialog);
  auto* Buttons = new QVBoxLayout(&Dialog);
  Buttons->addWidget(Ok);
  Buttons->addWidget(Cancel);
  QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
  QObject::connect(Cancel, &QPushButton::clicked, &Dialog, &QDialog::reject);
  F.Image().SetLayerIndex(0);
  F.LayerNav()->ResetLayerIndex();
  return Dialog.exec() == QDialog::Accepted;
}

// Well behaved: its Cancel leaves the background current, and so does a
// failure once its Ok is clicked.
void DialogOnBackground(TMainForm& F, const QString& Title) {
  if (OkedOnBackground(F)) InvertsInItsStep(F, Title);
}

// The current layer changed at a dialog's opening and left by a failure:
// its Cancel makes the layer current before the opening current again, by
// hand, which nothing does when its Ok's work fails (the step the Ok makes
// keeps the background as the layer before it).
void DialogPutsBackOnCancel(TMainForm& F, const QString& Title) {
  const int Before = F.Image().LayerIndex();
  if (OkedOnBackground(F)) {
    InvertsInItsStep(F, Title);
    return;
  }
  F.Image().SetLayerIndex(Before);
  F.LayerNav()->ResetLayerIndex();
}

// An allocation that fails far from any pixel request: among 400 small
// ones made before the step, entries 260 to 339 are made while a preview
// shows on the layer. With the few before the loop, those are about the
// 265th to the 345th allocations of the command: between the doubled ones
// (256, 512) and far from its step's blocks.
void PreviewAmidSmallOnes(TMainForm& F, const QString& Title) {
  TEntries Entries;
  Entries.reserve(400);
  AddEntries(Entries, 260);
  Invert(F);
  AddEntries(Entries, 80);
  Invert(F);
  AddEntries(Entries, 60);
  InvertsInItsStep(F, Title);
}

// A change in a command that lists no step, before an allocation: the
// selection moved, then a block asked for, then the selection turned inside
// out.
void MovesSelection(TMainForm& F, const QString&) {
  TSelectionControl& S = *F.Sel();
  TRect R = S.BmpSelRect();
  R = {R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
  S.SetBmpSelRect(R);
  const TBitmap Work = WorkBlock(F);
  S.SetInvert(!S.Invert());
  F.RefreshBitmap();
}

// The shown selection's shape copied (the program's own copy) before an
// allocation, then the layer inverted in its step: a failing block leaves
// the shape clipboard written, the picture as it was. Only a fixture that
// sets the shape clipboard anew shows it: the whole result's copy left
// there, the failure's would write what is already there.
void CopiesShapeBeforeBlock(TMainForm& F, const QString& Title) {
  F.MenuSelCopierClick();
  const TBitmap Work = WorkBlock(F);
  InvertsInItsStep(F, Title);
}

// A small dialog, Ok and Cancel, whose showing previews the command on a
// work block of the layer's size: short of memory the preview fails and
// says so (the net reports it), and the dialog stays. True when its Ok
// closed it.
class TPreviewDialog final : public QDialog {
public:
  explicit TPreviewDialog(TMainForm& F) : QDialog(&F), FForm(F) {
    auto* Ok = new QPushButton(QStringLiteral("Ok"), this);
    auto* Cancel = new QPushButton(QStringLiteral("Annuler"), this);
    auto* Buttons = new QVBoxLayout(this);
    Buttons->addWidget(Ok);
    Buttons->addWidget(Cancel);
    QObject::connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  }

protected:
  void showEvent(QShowEvent* Event) override {
    QDialog::showEvent(Event);
    const TBitmap Preview = WorkBlock(FForm);
  }

private:
  TMainForm& FForm;
};

bool OkedAfterPreview(TMainForm& F) { return TPreviewDialog(F).exec() == QDialog::Accepted; }

// Well behaved: a preview that failed was a failure of its own, and its Ok
// then makes the command in its step.
void PreviewThenInverts(TMainForm& F, const QString& Title) {
  if (OkedAfterPreview(F)) InvertsInItsStep(F, Title);
}

// A failure of the command run by its Ok said and not taken back: the
// change made in its step, then a block asked, whose shortage is reported
// by hand with the change left whole.
void ReportsAfterOk(TMainForm& F, const QString& Title) {
  if (!OkedAfterPreview(F)) return;
  F.PreparerUndo(miFiltre, Title);
  Invert(F);
  F.RefreshBitmap();
  try {
    const TBitmap Work = WorkBlock(F);
  } catch (const std::bad_alloc&) {
    ShowMsgDlg(Tr(TrId::GetOeMsgNoMemory), mdkError, {mdbOk});
  }
}

// A step taken back, then given again by hand when a block fails, the
// layer changed in between: the picture and the history's place are as
// before, but the record the Redo swapped with the layer keeps the changed
// pixels, which the next Undo gives. Only a walk through the history after
// the failure sees it.
void RedoneOverAChange(TMainForm& F, const QString&) {
  F.Undo();
  try {
    Invert(F);
    const TBitmap Work = WorkBlock(F);
    Invert(F);
  } catch (...) {
    F.Redo();
    throw;
  }
}

struct TTestCommand {
  const char* Name;    // the sweep's name of its item
  const char* Caption; // in the test's menu
  void (*Body)(TMainForm&, const QString& Title);
  // The mode whose sweep reports it; "" either, null none (well behaved).
  const char* FoundIn;
  // The finding expected: what follows the command's name (", " its own
  // phase's, " Undo, " its Undo's, " absorbed, then Ctrl+Z" ...), and a
  // line of what it shows.
  const char* After = "";
  const char* Shows = "";
  // Reached from the picture's popup (a right click beside the selection),
  // not from the test's menu; with AtRightClick, what that right click does
  // before the popup shows (the context-menu event on the view).
  bool FromPopup = false;
  void (*AtRightClick)(TMainForm&) = nullptr;
  // The key that leaves the mode it starts, pressed once it ran, as a
  // popup's start entries have it (TSweepCommand::Leave).
  const char* Leave = nullptr;
};

void PrintTo(const TTestCommand& C, std::ostream* Out) { *Out << C.Name; }

const TTestCommand TestCommands[] = {
    {"InvertsInItsStep", "Inverse dans son étape", InvertsInItsStep, nullptr},
    {"PreviewBeforeBlock", "Aperçu avant un bloc", PreviewBeforeBlock, "", ", ", "reported, but changed"},
    {"SavesHalf", "Enregistre la moitié", SavesHalf, "", " undone is not the picture it was", "  pixels: "},
    {"SavesHalfWhenShort", "Enregistre la moitié à court", SavesHalfWhenShort, "transient", ", ",
     "the history walked differs"},
    {"TakeBackAsksBlock", "Reprise qui demande un bloc", TakeBackAsksBlock, "persistent",
     " Undo, the large blocks short, ", "layer 1 "},
    {"SwallowsFailure", "Échec avalé", SwallowsFailure, "", ", ", "nothing done, and nothing said"},
    {"RecordsAfterChange", "Enregistre après le changement", RecordsAfterChange, "", ", ", "reported, but changed"},
    {"DialogOnBackground", "Dialogue sur le fond...", DialogOnBackground, nullptr},
    {"DialogPutsBackOnCancel", "Dialogue qui rend le calque...", DialogPutsBackOnCancel, "", ", ", "current layer: "},
    {"PreviewAmidSmallOnes", "Aperçu parmi les petites", PreviewAmidSmallOnes, "transient", ", ",
     "reported, but changed"},
    {"MovesSelection", "Déplace la sélection", MovesSelection, "", ", ", "selection: "},
    {"PreviewThenInverts", "Aperçu qui échoue...", PreviewThenInverts, nullptr},
    {"ReportsAfterOk", "Signale après son Ok...", ReportsAfterOk, "", ", ", "reported, but whole"},
    {"RedoneOverAChange", "Refait sur un changement", RedoneOverAChange, "", ", ", "the history walked differs"},
    {"TakeBackAfterChangeAsksBlock", "Reprise qui demande un bloc après un changement", TakeBackAfterChangeAsksBlock,
     "persistent", ", ", "reported, but"},
    {"TakeBackAsksBlockMidway", "Reprise qui demande un bloc à mi-chemin", TakeBackAsksBlockMidway, "persistent",
     ", ", "reported, but"},
    {"UndoChangesAroundBlock", "Défaire qui change autour d'un bloc", UndoChangesAroundBlock, "transient", " Undo, ",
     "reported, but"},
    {"MaskBeforeBlock", "Masque avant un bloc", MaskBeforeBlock, "", ", ", "  mask: "},
    {"OtherRecordsBeforeBlock", "Autres étapes avant un bloc", OtherRecordsBeforeBlock, "", ", ",
     "the history's records are others"},
    {"SpoilsRedoBeforeBlock", "Refaire gâté avant un bloc", SpoilsRedoBeforeBlock, "", ", ",
     "the history walked differs"},
    {"UndoTakeBackAsksBlockMidway", "Défaire dont la reprise demande un bloc", UndoTakeBackAsksBlockMidway,
     "persistent", " Undo, ", "reported, but changed"},
    {"CopiesShapeBeforeBlock", "Copie la forme avant un bloc", CopiesShapeBeforeBlock, "", ", ", "  shape clipboard: "},
    {"PopupPreviewBeforeBlock", "Aperçu avant un bloc, du menu contextuel", PreviewBeforeBlock, "", ", ",
     "reported, but changed", true},
    {"PopupOpensAroundBlock", "Ouvert autour d'un bloc", InvertsInItsStep, "", ", ", "reported, but changed", true,
     InvertAroundBlock},
    // The same two as the start of a mode that Escape leaves: the item's
    // click and its right click are armed there too.
    {"PopupStartPreviewBeforeBlock", "Aperçu avant un bloc, puis Échap", PreviewBeforeBlock, "", ", ",
     "reported, but changed", true, nullptr, "Escape"},
    {"PopupStartOpensAroundBlock", "Ouvert autour d'un bloc, puis Échap", InvertsInItsStep, "", ", ",
     "reported, but changed", true, InvertAroundBlock, "Escape"},
};

const char* const TestMenu = "Cassé";

// What a right click on the picture does first, at every context-menu
// event the view takes, for as long as the window lives.
class TAtRightClick final : public QObject {
public:
  TAtRightClick(TMainForm& F, void (*Do)(TMainForm&)) : QObject(&F), FForm(F), FDo(Do) {
    qApp->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::ContextMenu && FForm.UneImage() && Watched == FForm.EnfantActif()->Image->viewport())
      FDo(FForm);
    return false;
  }

private:
  TMainForm& FForm;
  void (*FDo)(TMainForm&);
};

// The command's item in a menu of its own, first in the menu bar (the bar
// of a small window keeps its first menus in view), or last in the
// picture's popup; run as the program's commands are.
void AddItem(TMainForm& F, const TTestCommand& C) {
  QMenu* Menu = F.MenuNamed(QStringLiteral("PopImg"));
  if (!C.FromPopup) {
    QMenuBar* Bar = F.menuBar();
    Menu = new QMenu(QString::fromUtf8(TestMenu), Bar);
    Bar->insertMenu(Bar->actions().value(0), Menu);
  }
  if (C.AtRightClick) new TAtRightClick(F, C.AtRightClick);
  QAction* Item = Menu->addAction(QString::fromUtf8(C.Caption));
  Item->setObjectName(QString::fromLatin1(C.Name));
  QObject::connect(Item, &QAction::triggered, &F, [&F, Item, Body = C.Body] {
    if (!F.ActionPossible(Item) || !F.UneImage()) return;
    const TActionBracket Bracket(F);
    Body(F, Item->text());
  });
}

const TAllocFaultMode Modes[] = {TAllocFaultMode::Transient, TAllocFaultMode::Persistent};

class BrokenCommandTest : public TSweepHarness, public ::testing::WithParamInterface<TTestCommand> {};

TEST_P(BrokenCommandTest, IsReportedBySweep) {
  const TTestCommand& C = GetParam();
  const TFixedRandomize Fixed(7);
  MakeFixture(false);
  ASSERT_FALSE(HasFailure());
  AddItem(*Form, C);
  const std::string Captions = std::string(TestMenu) + " > " + C.Caption;
  const TSweepCommand Command = C.FromPopup ? TSweepCommand{.Item = C.Name, .Popup = BesideSelection, .Leave = C.Leave}
                                            : TSweepCommand{.Item = C.Name, .Captions = Captions.c_str()};
  // What the sweeps report, caught: the test judges it.
  std::vector<std::string> Reported;
  for (TAllocFaultMode Mode : Modes) {
    ::testing::TestPartResultArray Results;
    TSweepOutcome Outcome;
    {
      const ::testing::ScopedFakeTestPartResultReporter Catch(&Results);
      Outcome = Sweep(Command, Mode, false);
    }
    EXPECT_TRUE(Outcome == TSweepOutcome::Swept || Outcome == TSweepOutcome::NoStep) << ModeName(Mode);
    for (int I = 0; I < Results.size(); ++I) Reported.push_back(Results.GetTestPartResult(I).message());
  }
  if (!C.FoundIn) {
    for (const std::string& R : Reported) ADD_FAILURE() << "reported: " << R;
    return;
  }
  // The finding names the command, the phase and the mode, and shows what
  // the command broke.
  const std::string Where = std::string(C.Name) + C.After, Mode = std::string(", ") + C.FoundIn + ", N=";
  const bool Found = std::any_of(Reported.begin(), Reported.end(), [&](const std::string& R) {
    return R.find(Where) != std::string::npos && (!*C.FoundIn || R.find(Mode) != std::string::npos) &&
           R.find(C.Shows) != std::string::npos;
  });
  EXPECT_TRUE(Found) << "no finding \"" << Where << "\"" << (*C.FoundIn ? " in the " : "") << C.FoundIn
                     << (*C.FoundIn ? " mode" : "") << " showing \"" << C.Shows << "\"; " << Reported.size()
                     << " others";
  if (!Found)
    for (const std::string& R : Reported) std::printf("[sweep] reported: %s\n", R.c_str());
}

INSTANTIATE_TEST_SUITE_P(Harness, BrokenCommandTest, ::testing::ValuesIn(TestCommands),
                         [](const ::testing::TestParamInfo<TTestCommand>& Info) { return std::string(Info.param.Name); });

} // namespace
