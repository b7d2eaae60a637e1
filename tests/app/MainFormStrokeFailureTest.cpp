// A stroke is all or nothing, as a command: every painting tool driven by
// the mouse on a real image window, with the pixel allocator failing at each
// of its requests in turn at the press, at the moves or at the release,
// changes nothing (the layer's pixels and size, the history with its Redo
// record), lists no step, says so once and leaves the tool ready for the
// next stroke, the thumbnail showing the layer as it is (a refusal of the
// thumbnail alone leaves the stroke whole, the thumbnail made at the panel's
// next paint); with memory enough the stroke is one step that Undo takes
// back exactly.
#include "MainFormFixture.h"

#include "document/Pattern.h"
#include "document/ui/MyImageLayeredView.h"
#include "filters/Deform24.h"
#include "support/AllocFault.h"
#include "support/FailAfter.h"
#include "support/ImageCompare.h"
#include "support/Pixels.h"
#include "tools/ui/Outils.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QDir>
#include <QMouseEvent>
#include <QToolButton>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <climits>
#include <map>
#include <new>
#include <tuple>

namespace {

// The events of one stroke: a press, two moves, a release.
enum class TPhase { Press, Moves, Release };
constexpr TPhase Phases[] = {TPhase::Press, TPhase::Moves, TPhase::Release};
const char* PhaseName(TPhase P) { return P == TPhase::Press ? "press" : P == TPhase::Moves ? "moves" : "release"; }

class MainFormStrokeFailureTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    // A tube of three 8 x 8 frames for the nozzle, found at the start:
    // red, green, blue.
    QDir(Dir.path()).mkdir("Nozzles");
    QImage Tube(24, 8, QImage::Format_ARGB32);
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 24; ++X) Tube.setPixel(X, Y, qRgb(X < 8 ? 255 : 0, X / 8 == 1 ? 255 : 0, X < 16 ? 0 : 255));
    ASSERT_TRUE(Tube.save(Path("Nozzles/Tube.png"), "PNG"));
    Form = Start();
    ASSERT_TRUE(WaitUntil([this] { return Form->Palette() && Form->Palette()->isVisible(); }));
    Palette = Form->Palette();
  }
  void TearDown() override {
    CurrentPattern().Clear();
    Form.reset();
    MainFormFixture::TearDown();
  }

  // A picture of random pixels with two steps listed, the second undone:
  // "Défaire Négatif" and "Refaire Flou". With SmallLayer, the current
  // layer is a small one with a mask, which a stroke grows to the image.
  void OpenPicture(bool SmallLayer) {
    TBitmap Picture(96, 64);
    FillRandom(Picture, 5);
    Window = Form->NouvelleImage(nullptr, &Picture, QString(), srcNew, 16777216);
    ASSERT_NE(Window, nullptr);
    Window->Image->SetZoom(1);
    if (SmallLayer) {
      TBitmap Bmp(30, 20);
      FillRandom(Bmp, 6);
      TBitmap Mask(30, 20, pf24bit, clBlack);
      Form->Image().SetLayerIndex(Form->Image().AddLayer(&Bmp, &Mask, {20, 15}, 100, "Calque"));
      Form->LayerNav()->Synchronize(true);
    }
    Form->MajMenus();
    QApplication::processEvents();
    TriggerItem(*Form, Form->MenuItem("MenuReglageNegatif"), "Négatif");
    ListRedoRecord();
  }
  // "Flou" done and undone: the Redo record a stroke's step drops.
  void ListRedoRecord() {
    TriggerItem(*Form, Form->MenuItem("MenuFiltreFlou"), "Flou");
    Form->Undo();
    Form->RefreshMenuStates();
    ASSERT_EQ(Form->MenuItem("MenuEditionRedo")->text(), QStringLiteral("Refaire Flou"));
  }

public:
  // The view, and the client point of image pixel (X, Y): for the tools'
  // preparations too.
  QWidget* Viewport() const { return Window->Image->viewport(); }
  QPoint At(int X, int Y) const {
    const TPoint P = Window->Image->BmpToClient(TPoint{X, Y});
    return {P.X, P.Y};
  }

protected:
  void Move(QPoint P) {
    QMouseEvent E(QEvent::MouseMove, P, Viewport()->mapToGlobal(P), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(Viewport(), &E);
  }
  // One stroke across the picture, each phase's events run by Run.
  void Stroke(const std::function<void(TPhase, const std::function<void()>&)>& Run) {
    Run(TPhase::Press, [this] { QTest::mousePress(Viewport(), Qt::LeftButton, {}, At(30, 30)); });
    Run(TPhase::Moves, [this] {
      Move(At(45, 35));
      Move(At(60, 40));
    });
    Run(TPhase::Release, [this] { QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, At(60, 40)); });
  }
  // The pixel requests each phase makes with memory enough.
  std::map<TPhase, int64_t> CountedStroke() {
    std::map<TPhase, int64_t> Counts;
    Stroke([&Counts](TPhase P, const std::function<void()>& Events) {
      {
        const TAllocFault Count(INT64_MAX, TAllocFaultMode::Transient, true);
        Events();
      }
      Counts[P] = int64_t(TAllocFault::PixelRequests().size());
    });
    return Counts;
  }

  // One stroke, Phase's events run by Fault (which arms the failure around
  // them and answers whether it struck); whether it struck.
  bool StrokeFailing(TPhase Phase, const std::function<bool(const std::function<void()>&)>& Fault) {
    bool Struck = false;
    Stroke([&](TPhase P, const std::function<void()>& Events) {
      if (P != Phase) return Events();
#if defined(__SANITIZE_ADDRESS__)
      // The failure unwinds through Qt's frames, which are built without
      // exceptions: their copy of the mouse event stays behind.
      const __lsan::ScopedDisabler QtFrames;
#endif
      Struck = Fault(Events);
    });
    return Struck;
  }

  // The thumbnail shown is the current layer as it is.
  void ExpectThumbnailUpToDate() {
    const int Index = Form->Image().LayerIndex();
    TBitmap Shown;
    Shown.Assign(Form->LayerNav()->Thumb(Index));
    Form->LayerNav()->UpdateThumb(Index);
    EXPECT_IMAGES_MATCH(Form->LayerNav()->Thumb(Index), Shown);
  }

  // What a failed stroke must leave as it found it.
  struct TState {
    TBitmap Pixels, Mask;
    TRect Bounds;
    int Count, UndoIndex, CurrentId;
    QString UndoText, RedoText;
    // The deform's sampler sequence: a stroke taken back leaves no trace.
    int DeformCalls;
    explicit TState(TMainForm& F) {
      F.RefreshMenuStates();
      DeformCalls = DeformCounter();
      Pixels.Assign(F.LeBitmap());
      Mask.Assign(F.Image().CurrentLayer()->Mask());
      Bounds = F.Image().CurrentLayer()->BoundsRect();
      Count = F.ListeUndo().Count();
      UndoIndex = F.ListeUndo().ItemIndex();
      CurrentId = F.ListeUndo().CurrentUndo()->Id();
      UndoText = F.MenuItem("MenuEditionUndo")->text();
      RedoText = F.MenuItem("MenuEditionRedo")->text();
    }
  };
  // A failed stroke: one message, nothing changed, the tool at rest, the
  // thumbnail right. The nozzle's file read at the press is no exception:
  // memory that runs out there is said too.
  void ExpectRefused(const TState& Start) {
    EXPECT_EQ(Messages.Shown.size(), 1);
    EXPECT_FALSE(Palette->IsDrawing());
    ExpectUnchanged(Start);
    ExpectThumbnailUpToDate();
  }
  void ExpectUnchanged(const TState& Before) {
    const TState After(*Form);
    EXPECT_IMAGES_MATCH(After.Pixels, Before.Pixels);
    EXPECT_IMAGES_MATCH(After.Mask, Before.Mask);
    EXPECT_EQ(After.Bounds, Before.Bounds);
    EXPECT_EQ(After.Count, Before.Count);
    EXPECT_EQ(After.UndoIndex, Before.UndoIndex);
    EXPECT_EQ(After.CurrentId, Before.CurrentId);
    EXPECT_EQ(After.UndoText, Before.UndoText);
    EXPECT_EQ(After.RedoText, Before.RedoText);
    EXPECT_EQ(After.DeformCalls, Before.DeformCalls);
  }

  std::unique_ptr<TMainForm> Form;
  TOutilsForm* Palette = nullptr;
  TNewImgForm* Window = nullptr;
  TMessages Messages;
};

struct TToolCase {
  const char* Name;
  int Tool;
  bool SmallLayer;
  // The tool's options, and what it needs (a source, a pattern).
  std::function<void(MainFormStrokeFailureTest&, TOutilsForm&)> Prepare;
};

TEST_F(MainFormStrokeFailureTest, AStrokeThatRunsOutOfMemoryAnywhereChangesNothing) {
  const auto Brush = [](MainFormStrokeFailureTest&, TOutilsForm& P) {
    QTest::mouseClick(P.Control<QToolButton>("ToolButton3"), Qt::LeftButton);
    P.Control<TSpinEdit2>("SERBrush")->SetValue(6);
    P.Control<TTrackBar>("TBDessin")->SetPosition(10);
    P.SetColor(0x0000FF, false);
  };
  const auto None = [](MainFormStrokeFailureTest&, TOutilsForm&) {};
  // The clone stamps' options, which earlier tests may have changed.
  const auto CloneOptions = [](TOutilsForm& P, bool Pattern) {
    P.Control<QCheckBox>("CBTamponMotif")->setChecked(Pattern);
    P.Control<QCheckBox>("CBTamponFixe")->setChecked(false);
    P.Control<QCheckBox>("CBTamponPrecis")->setChecked(true);
    P.Control<TSpinEdit2>("SERTampon")->SetValue(5);
    P.Control<TTrackBar>("TBTampon")->SetPosition(10);
  };
  const TToolCase Cases[] = {
      {"brush", 6, false, Brush},
      {"brush growing its layer", 6, true, Brush},
      {"drop", 8, false, None},
      {"finger", 9, false, None},
      {"finger growing its layer", 9, true, None},
      {"airbrush", 5, false, None},
      {"clone",
       10,
       false,
       [&](MainFormStrokeFailureTest& T, TOutilsForm& P) {
         CloneOptions(P, false);
         QTest::keyPress(T.Viewport(), Qt::Key_Control);
         QTest::mouseClick(T.Viewport(), Qt::LeftButton, Qt::ControlModifier, T.At(10, 10));
         QTest::keyRelease(T.Viewport(), Qt::Key_Control);
       }},
      {"pattern clone",
       10,
       false,
       [&](MainFormStrokeFailureTest&, TOutilsForm& P) {
         TBitmap Pattern(4, 3);
         FillRandom(Pattern, 9);
         // Without the mask an earlier pattern may have left.
         CurrentPattern().Clear();
         CurrentPattern().Bmp().Assign(Pattern);
         CloneOptions(P, true);
       }},
      {"retouch", 14, false, None},
      {"deform", 15, false, None},
      {"art brush", 16, false, None},
      {"nozzle", 17, false, [](MainFormStrokeFailureTest&, TOutilsForm& P) { ASSERT_EQ(P.Nozzles().Count(), 1); }},
  };
  const TScopedMsgDlgAnswers Answers(Messages.Provider());
  for (const TToolCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    OpenPicture(Case.SmallLayer);
    Form->ToolHooks()->SetTool(Case.Tool);
    ASSERT_EQ(Palette->Tool(), Case.Tool);
    Case.Prepare(*this, *Palette);

    // With memory enough: one step, which Undo takes back exactly.
    const TState Before(*Form);
    const std::map<TPhase, int64_t> Counts = CountedStroke();
    EXPECT_FALSE(Palette->IsDrawing());
    Form->RefreshMenuStates();
    EXPECT_EQ(Form->ListeUndo().ItemIndex(), Before.UndoIndex + 1);
    EXPECT_EQ(Form->ListeUndo().Count(), Form->ListeUndo().ItemIndex() + 1);
    EXPECT_FALSE(ImagesMatch(Form->LeBitmap(), Before.Pixels) && Form->Image().CurrentLayer()->BoundsRect() == Before.Bounds)
        << "the stroke paints";
    ExpectThumbnailUpToDate();
    Form->Undo();
    EXPECT_IMAGES_MATCH(Form->LeBitmap(), Before.Pixels);
    EXPECT_IMAGES_MATCH(Form->Image().CurrentLayer()->Mask(), Before.Mask);
    EXPECT_EQ(Form->Image().CurrentLayer()->BoundsRect(), Before.Bounds);
    ListRedoRecord();
    EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('\n').toStdString();

    // Every pixel request of each phase failing in turn, memory short until
    // the message.
    for (const TPhase Phase : Phases) {
      SCOPED_TRACE(PhaseName(Phase));
      // The press and the release ask for pixels (the record's copies);
      // not every tool's moves do.
      if (Phase != TPhase::Moves) {
        EXPECT_GT(Counts.at(Phase), 0);
      }
      for (int64_t N = 1; N <= Counts.at(Phase); ++N) {
        SCOPED_TRACE(N);
        const TState Start(*Form);
        Messages.Shown.clear();
        const bool Struck = StrokeFailing(Phase, [N](const std::function<void()>& Events) {
          const TAllocFault Fault(N, TAllocFaultMode::Persistent, true);
          Events();
          return Fault.Struck();
        });
        if (!Struck) {
          // Fewer requests this time (a cache): the stroke went through.
          Form->Undo();
          ListRedoRecord();
          continue;
        }
        if (Messages.Shown.isEmpty()) {
          // Only the panel's picture of the layer was refused, the last
          // requests of the release: the stroke stands, one step, and the
          // row is made when the panel is next drawn.
          EXPECT_EQ(Phase, TPhase::Release);
          EXPECT_EQ(Form->ListeUndo().ItemIndex(), Start.UndoIndex + 1);
          EXPECT_FALSE(ImagesMatch(Form->LeBitmap(), Start.Pixels) &&
                       Form->Image().CurrentLayer()->BoundsRect() == Start.Bounds);
          EXPECT_FALSE(Palette->IsDrawing());
          Form->LayerNav()->repaint();
          ExpectThumbnailUpToDate();
          Form->Undo();
          ListRedoRecord();
          continue;
        }
        ExpectRefused(Start);
      }
    }
    // A failure at the end of the press or of a move, after the tool's
    // dabs in it, whether or not they asked for memory.
    for (const TPhase Phase : {TPhase::Press, TPhase::Moves}) {
      SCOPED_TRACE(PhaseName(Phase));
      const TState Start(*Form);
      Messages.Shown.clear();
      EXPECT_TRUE(StrokeFailing(Phase, [&](const std::function<void()>& Events) {
        const TFailAfter Fault(Viewport(), Phase == TPhase::Press ? QEvent::MouseButtonPress : QEvent::MouseMove);
        Events();
        return Fault.Struck;
      }));
      ExpectRefused(Start);
    }

    // The tool paints again, as one step.
    const int Listed = Form->ListeUndo().ItemIndex();
    Messages.Shown.clear();
    Stroke([](TPhase, const std::function<void()>& Events) { Events(); });
    EXPECT_TRUE(Messages.Shown.isEmpty());
    EXPECT_EQ(Form->ListeUndo().ItemIndex(), Listed + 1);
    EXPECT_FALSE(Palette->IsDrawing());
    ExpectThumbnailUpToDate();
    Form->Undo();
    EXPECT_IMAGES_MATCH(Form->LeBitmap(), Before.Pixels);
    EXPECT_EQ(Form->Image().CurrentLayer()->BoundsRect(), Before.Bounds);
    ASSERT_TRUE(Form->FermerImage(Window, true));
  }
}

// A clone stroke that runs out of memory at its press, its moves or its
// release leaves the aligned offset unset as it found it: the next stroke copies from the
// source picked, wherever it starts, not from where the failed one began.
TEST_F(MainFormStrokeFailureTest, AFailedCloneStrokeLeavesTheOffsetToTheNextStroke) {
  OpenPicture(false);
  Form->ToolHooks()->SetTool(10);
  Palette->Control<QCheckBox>("CBTamponMotif")->setChecked(false);
  Palette->Control<QCheckBox>("CBTamponFixe")->setChecked(false);
  Palette->Control<QCheckBox>("CBTamponPrecis")->setChecked(true);
  Palette->Control<TSpinEdit2>("SERTampon")->SetValue(3);
  Palette->Control<TTrackBar>("TBTampon")->SetPosition(10);
  const TScopedMsgDlgAnswers Answers(Messages.Provider());
  for (const TPhase Phase : Phases) {
    SCOPED_TRACE(PhaseName(Phase));
    // The source picked at (10, 10).
    QTest::keyPress(Viewport(), Qt::Key_Control);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, At(10, 10));
    QTest::keyRelease(Viewport(), Qt::Key_Control);
    TBitmap Before;
    Before.Assign(Form->LeBitmap());
    const int Listed = Form->ListeUndo().ItemIndex();
    Messages.Shown.clear();
    ASSERT_TRUE(StrokeFailing(Phase, [&](const std::function<void()>& Events) {
      // The moves may ask for no pixels: a failure at the end of the first.
      if (Phase == TPhase::Moves) {
        const TFailAfter Fault(Viewport(), QEvent::MouseMove);
        Events();
        return Fault.Struck;
      }
      const TAllocFault Fault(1, TAllocFaultMode::Persistent, true);
      Events();
      return Fault.Struck();
    }));
    ASSERT_EQ(Messages.Shown.size(), 1);
    ASSERT_EQ(Form->ListeUndo().ItemIndex(), Listed);
    // A click at (50, 20) copies around the source.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(50, 20));
    ASSERT_EQ(Form->ListeUndo().ItemIndex(), Listed + 1);
    for (int DY = -2; DY <= 2; ++DY)
      for (int DX = -2; DX <= 2; ++DX)
        EXPECT_EQ(Px(Form->LeBitmap(), 50 + DX, 20 + DY), Px(Before, 10 + DX, 10 + DY)) << DX << "," << DY;
    Form->Undo();
    ListRedoRecord();
  }
}

// The nozzle's frames run on from one stroke to the next; a stroke that
// runs out of memory after its first dab, at its press or its moves, is
// taken back and leaves them as they were: the next click paints the frame
// the failed stroke began with, as a click would have without it.
TEST_F(MainFormStrokeFailureTest, AFailedNozzleStrokeLeavesTheNextStrokeItsFrame) {
  OpenPicture(false);
  Form->ToolHooks()->SetTool(17);
  ASSERT_EQ(Palette->Nozzles().Count(), 1);
  Palette->Control<TSpinEdit2>("SENozTaille")->SetValue(100);
  Palette->Control<TTrackBar>("TBNozzle")->SetPosition(10);
  const TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Click = [this](int X, int Y) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(X, Y));
    return Px(Form->LeBitmap(), X, Y);
  };
  // The frames in turn, one a click; the next one is the first again.
  const TRGB Frames[] = {Click(10, 10), Click(25, 10), Click(40, 10)};
  ASSERT_NE(Frames[0], Frames[1]);
  ASSERT_NE(Frames[1], Frames[2]);
  ASSERT_NE(Frames[0], Frames[2]);
  for (const TPhase Phase : {TPhase::Press, TPhase::Moves}) {
    SCOPED_TRACE(PhaseName(Phase));
    Messages.Shown.clear();
    ASSERT_TRUE(StrokeFailing(Phase, [&](const std::function<void()>& Events) {
      const TFailAfter Fault(Viewport(), Phase == TPhase::Press ? QEvent::MouseButtonPress : QEvent::MouseMove);
      Events();
      return Fault.Struck;
    }));
    ASSERT_EQ(Messages.Shown.size(), 1);
    const int Y = Phase == TPhase::Press ? 52 : 58;
    EXPECT_EQ(Click(10, Y), Frames[0]);
    EXPECT_EQ(Click(25, Y), Frames[1]);
    EXPECT_EQ(Click(40, Y), Frames[2]);
  }
}

// The fill tool's click with each of its allocations failing in turn (its
// map and its seeds' stack among them): it is refused whole with one
// message, or the fill is whole (a failure beside it, in a repaint, said
// once).
TEST_F(MainFormStrokeFailureTest, AFillThatRunsOutOfMemoryAnywhereIsRefusedOrWhole) {
  OpenPicture(false);
  Form->ToolHooks()->SetTool(4);
  Palette->Control<TSpinEdit2>("SEFillTolerance")->SetValue(90);
  Palette->SetColor(0x0000FF, false);
  const TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Click = [this] { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(30, 30)); };
  const auto Again = [this] {
    Form->Undo();
    ListRedoRecord();
  };
  const TState Before(*Form);
  int64_t Count = 0;
  {
    const TAllocFault Counting(INT64_MAX, TAllocFaultMode::Transient);
    Click();
    Count = Counting.Counted();
  }
  ASSERT_EQ(Form->ListeUndo().ItemIndex(), Before.UndoIndex + 1);
  TBitmap Filled;
  Filled.Assign(Form->LeBitmap());
  ASSERT_FALSE(ImagesMatch(Filled, Before.Pixels)) << "the fill paints";
  Again();
  ASSERT_GT(Count, 0);
  for (int64_t N = 1; N <= Count; ++N) {
    SCOPED_TRACE(N);
    const TState Start(*Form);
    Messages.Shown.clear();
    {
#if defined(__SANITIZE_ADDRESS__)
      const __lsan::ScopedDisabler QtFrames;
#endif
      const TAllocFault Fault(N, TAllocFaultMode::Transient);
      Click();
    }
    EXPECT_LE(Messages.Shown.size(), 1);
    if (Form->ListeUndo().ItemIndex() == Start.UndoIndex) {
      EXPECT_EQ(Messages.Shown.size(), 1) << "a refused fill says so";
      ExpectUnchanged(Start);
      continue;
    }
    EXPECT_EQ(Form->ListeUndo().ItemIndex(), Start.UndoIndex + 1);
    EXPECT_IMAGES_MATCH(Form->LeBitmap(), Filled) << "a fill listed is whole";
    Again();
  }
}

// The magic wand's click with each of its allocations failing in turn (its
// fill's map and seeds among them): the selection is the one traced, or it
// is as it was with the shortage said once.
TEST_F(MainFormStrokeFailureTest, AWandClickThatRunsOutOfMemoryLeavesTheSelectionOrTracesIt) {
  OpenPicture(false);
  Form->ToolHooks()->SetTool(2);
  Palette->Control<TSpinEdit2>("EdiMagicTolerance")->SetValue(60);
  const TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Select = [this] {
    Form->Sel()->SetShape(ssRect);
    Form->Sel()->SetBmpSelRect({5, 5, 40, 30});
    Form->AfficherSelection();
  };
  const auto Click = [this] { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(60, 40)); };
  const auto Now = [this] { return std::tuple(Form->Sel()->Visible(), Form->Sel()->Shape(), Form->Sel()->BmpSelRect()); };
  Select();
  const auto Before = Now();
  int64_t Count = 0;
  {
    const TAllocFault Counting(INT64_MAX, TAllocFaultMode::Transient);
    Click();
    Count = Counting.Counted();
  }
  const auto Traced = Now();
  ASSERT_NE(Traced, Before) << "the wand traces a selection";
  ASSERT_TRUE(Messages.Shown.isEmpty());
  for (int64_t N = 1; N <= Count; ++N) {
    SCOPED_TRACE(N);
    Select();
    Messages.Shown.clear();
    {
#if defined(__SANITIZE_ADDRESS__)
      const __lsan::ScopedDisabler QtFrames;
#endif
      const TAllocFault Fault(N, TAllocFaultMode::Transient);
      Click();
    }
    EXPECT_LE(Messages.Shown.size(), 1);
    // Traced whole: a failure beside it (a repaint) is said once.
    if (Now() == Traced) continue;
    EXPECT_EQ(Now(), Before);
    ASSERT_EQ(Messages.Shown.size(), 1) << "a refused click says so";
    EXPECT_TRUE(Messages.Shown[0].startsWith(QStringLiteral("Mémoire insuffisante"))) << Messages.Shown[0].toStdString();
  }
}

// Memory still short through the take-back, as in a real shortage: the
// stroke that grew its layer gives the layer its own blocks back, which
// asks for none.
TEST_F(MainFormStrokeFailureTest, AStrokeThatGrewItsLayerIsTakenBackWithoutMemory) {
  OpenPicture(true);
  Form->ToolHooks()->SetTool(6);
  Palette->Control<TSpinEdit2>("SERBrush")->SetValue(6);
  const TScopedMsgDlgAnswers Answers(Messages.Provider());
  const TState Start(*Form);
  Stroke([&](TPhase P, const std::function<void()>& Events) {
    if (P != TPhase::Release) return Events();
    ASSERT_NE(Form->Image().CurrentLayer()->BoundsRect(), Start.Bounds) << "the press grew the layer";
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler QtFrames;
#endif
    const TPixelAllocLimit NoPixels(1);
    Events();
  });
  EXPECT_EQ(Messages.Shown.size(), 1);
  EXPECT_FALSE(Palette->IsDrawing());
  ExpectUnchanged(Start);
}

} // namespace
