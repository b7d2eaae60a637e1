// What is drawn over the picture only to show, run short of memory through
// the real main window: the brush outline that follows the pointer, and a
// distortion dialog's preview wiped as its Ok hides it, go as a paint does,
// unsaid, and the gesture or the command goes on whole; a shape's band
// drawn with the mouse is the drawing itself, which a failure ends as
// Escape does, said once, so that its release makes nothing.
#include "MainFormFixture.h"

#include "document/ui/ImgForm.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/SelectionControl.h"
#include "filters/ui/ThumbDistortForms.h"
#include "support/AllocFault.h"
#include "support/ImageCompare.h"
#include "support/MsgAnswers.h"
#include "support/WaitFor.h"
#include "support/WindowClick.h"
#include "tools/ui/Outils.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QWindow>

#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class MainFormShortOverlaysTest : public ActiveMainFormFixture {
protected:
  // A picture of bands at zoom 1, "Négatif" done on it.
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    Window = OpenBands();
    ASSERT_NE(Window, nullptr);
    ClickMenuPath(*Form, {"MenuReglage", "MenuReglageNegatif"});
  }

  QWindow* Frame() const { return Form->windowHandle(); }
  // Image pixel (X, Y) in the main window's window, and on the screen.
  QPoint At(int X, int Y) const { return Frame()->mapFromGlobal(Global(X, Y)); }
  QPoint Global(int X, int Y) const {
    const TPoint P = Window->Image->BmpToClient(TPoint{X, Y});
    return Window->Image->viewport()->mapToGlobal(QPoint(P.X, P.Y));
  }
  // The pointer moved over the picture to (X, Y), as the window system
  // tells it.
  void Hover(int X, int Y) {
    QCursor::setPos(Global(X, Y));
    QTest::mouseMove(Frame(), At(X, Y));
  }

  // What runs short must leave as it was, or make whole.
  struct TState {
    TBitmap Pixels;
    int Count, Index;
    explicit TState(TMainForm& F) : Count(F.ListeUndo().Count()), Index(F.ListeUndo().ItemIndex()) {
      Pixels.Assign(F.LeBitmap());
    }
  };
  void ExpectUnchanged(const TState& Before) {
    const TState After(*Form);
    EXPECT_IMAGES_MATCH(After.Pixels, Before.Pixels);
    EXPECT_EQ(After.Count, Before.Count);
    EXPECT_EQ(After.Index, Before.Index);
  }
  // One step more than Before, which changed the picture.
  bool OneStepMore(const TState& Before) const {
    return Form->ListeUndo().ItemIndex() == Before.Index + 1 && !ImagesMatch(Form->LeBitmap(), Before.Pixels);
  }

  TNewImgForm* Window = nullptr;
};

// The airbrush's outline, a circle, follows the pointer over the picture:
// each allocation of a move failing in turn, nothing is said and nothing
// changes; the outline shows again at the next move, and the stroke that
// follows paints one step. The widest brush at zoom 4 in a tall window
// reaches past the view, whose every row the outline's lists then hold: a
// smaller outline is drawn with no block from the heap, which nothing
// could fail.
TEST_F(MainFormShortOverlaysTest, TheBrushOutlineShortOfMemoryGoesUnsaid) {
  const TScopedMsgDlgAnswers Answers(Messages.Provider());
  Form->ToolHooks()->SetTool(5);
  Form->Palette()->Control<TSpinEdit2>("SERAero")->SetValue(200);
  Form->resize(1000, 1400);
  Window->showMaximized();
  for (int I = 0; I < 8 && Window->Image->Zoom() < 4; ++I) PressKeys(*Form, "+");
  Hover(45, 35);
  Hover(40, 30);
  ASSERT_TRUE(Window->CursorEx->Visible());
  const TState Before(*Form);
  int Runs = 0;
  for (int64_t N = 1;; ++N) {
    SCOPED_TRACE(N);
    bool Struck = false;
    {
#if defined(__SANITIZE_ADDRESS__)
      const __lsan::ScopedDisabler QtFrames;
#endif
      const TAllocFault Fault(N, TAllocFaultMode::Transient);
      Hover(N % 2 ? 50 : 40, 30);
      Struck = Fault.Struck();
    }
    QApplication::processEvents();
    if (!Struck) break;
    ++Runs;
    EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(" / ").toStdString();
    Messages.Shown.clear();
    ExpectUnchanged(Before);
    Hover(60, 35);
    EXPECT_TRUE(Window->CursorEx->Visible());
    if (HasFailure()) return;
  }
  EXPECT_GT(Runs, 0);
  QTest::mousePress(Frame(), Qt::LeftButton, {}, At(60, 35));
  QTest::mouseMove(Frame(), At(70, 40));
  QTest::mouseRelease(Frame(), Qt::LeftButton, {}, At(70, 40));
  EXPECT_TRUE(OneStepMore(Before));
  EXPECT_TRUE(Messages.Shown.isEmpty());
}

// An ellipse drawn with the selection tool, outlined and filled at its
// release: each allocation of its moves failing in turn (and every one
// after it until the message), the failure is said once and the drawing
// ends there, as its Escape ends it: the release makes no step and leaves
// the selection as it was. Or, nothing said, the ellipse is drawn whole.
TEST_F(MainFormShortOverlaysTest, AShapeDrawnShortOfMemoryEndsAsEscapeEnds) {
  const TScopedMsgDlgAnswers Answers(Messages.Provider());
  Form->ToolHooks()->SetTool(0);
  ClickThroughWindow(Form->Palette()->Control<QWidget>("TB1"));
  for (const char* Box : {"CBContour", "CBRemplir"}) Form->Palette()->Control<QCheckBox>(Box)->setChecked(true);
  ASSERT_FALSE(Form->Sel()->Visible());
  const TState Before(*Form);
  const TMyShape Shape = Form->Sel()->Shape();
  const TRect Place = Form->Sel()->BmpSelRect();
  int Said = 0;
  for (int64_t N = 1;; ++N) {
    SCOPED_TRACE(N);
    bool Struck = false;
    QTest::mousePress(Frame(), Qt::LeftButton, {}, At(20, 15));
    {
#if defined(__SANITIZE_ADDRESS__)
      const __lsan::ScopedDisabler QtFrames;
#endif
      const TAllocFault Fault(N, TAllocFaultMode::Persistent);
      QTest::mouseMove(Frame(), At(40, 30));
      QTest::mouseMove(Frame(), At(70, 50));
      Struck = Fault.Struck();
    }
    QTest::mouseRelease(Frame(), Qt::LeftButton, {}, At(70, 50));
    QApplication::processEvents();
    if (!Struck) break;
    EXPECT_FALSE(Window->Image->Selecting());
    if (Messages.Shown.isEmpty()) {
      EXPECT_TRUE(OneStepMore(Before));
      PressKeys(*Form, "Ctrl+Z");
    } else {
      ++Said;
      EXPECT_EQ(Messages.Shown.size(), 1);
      ExpectUnchanged(Before);
      EXPECT_FALSE(Form->Sel()->Visible());
      EXPECT_EQ(Form->Sel()->Shape(), Shape);
      EXPECT_EQ(Form->Sel()->BmpSelRect(), Place);
    }
    Messages.Shown.clear();
    if (HasFailure()) return;
  }
  EXPECT_GT(Said, 0);
  EXPECT_TRUE(OneStepMore(Before));
}

// Each allocation of a hide event of Target fails in turn, from the first
// that the hide event after Arm asks for.
class TShortHide final : public QObject {
public:
  explicit TShortHide(QWidget* Target) : FTarget(Target) { Target->installEventFilter(this); }
  ~TShortHide() override { FTarget->removeEventFilter(this); }
  void Arm(int64_t N) {
    FN = N;
    Struck.reset();
  }
  std::optional<bool> Struck;

protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (Watched != FTarget || E->type() != QEvent::Hide || Struck) return false;
    {
#if defined(__SANITIZE_ADDRESS__)
      const __lsan::ScopedDisabler QtFrames;
#endif
      const TAllocFault Fault(FN, TAllocFaultMode::Transient);
      Struck = true;
      FTarget->removeEventFilter(this);
      QCoreApplication::sendEvent(FTarget, E);
      FTarget->installEventFilter(this);
      Struck = Fault.Struck();
    }
    return true;
  }

private:
  QWidget* FTarget;
  int64_t FN = 1;
};

// Filtre > Déformation > Sphérisation, its Ok clicked: the dialog hides
// first, its preview wiped for the next showing; short of memory there,
// nothing is said and the lens is made, one step.
TEST_F(MainFormShortOverlaysTest, ADistortionsOkShortOfMemoryAsItsPreviewGoesIsWhole) {
  const TScopedMsgDlgAnswers Answers(Messages.Provider());
  int Runs = 0;
  for (int64_t N = 1;; ++N) {
    SCOPED_TRACE(N);
    const TState Before(*Form);
    ClickMenuPath(*Form, {"MenuFiltre", "MenuDeformation", "MenuFiltreSphere"});
    TLensForm* Dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* L = qobject_cast<TLensForm*>(W); L && L->isVisible()) Dialog = L;
      return Dialog != nullptr;
    }));
    TShortHide Short(Dialog);
    Short.Arm(N);
    ClickThroughWindow(Dialog->BOk);
    QApplication::processEvents();
    ASSERT_TRUE(Short.Struck.has_value());
    EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(" / ").toStdString();
    EXPECT_TRUE(OneStepMore(Before));
    Messages.Shown.clear();
    if (HasFailure() || !*Short.Struck) break;
    ++Runs;
    PressKeys(*Form, "Ctrl+Z");
  }
  EXPECT_GT(Runs, 0);
}

} // namespace
