// Gestures and commands that list no step, run short of memory through the
// real main window with the 1st, 2nd, 3rd ... allocation failing (and every
// one after it, until the report gives memory back) until they go through:
// the layer tool's drag on the view and its arrow keys, the distortion
// frame's drag, a reorder of the layers, the filter bar's opposite button, Sélection > "Copier la forme",
// "Coller la forme" and "Sélectionner le calque", Édition > "Motif". Each failure is reported once
// and leaves the layers, the picture, the selection and the history (its
// Redo record too) as they were, or the gesture whole (the failure struck
// an event of its own, or a view that follows), never half done; with
// memory enough, a move is one step that Undo takes back.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "document/MyImageLayered.h"
#include "document/Pattern.h"
#include "document/ShapeManager.h"
#include "document/ui/ImgForm.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/SelectionControl.h"
#include "support/AllocFault.h"
#include "support/WindowClick.h"
#include "tools/ui/Outils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class MainFormShortGesturesTest : public ActiveMainFormFixture {
protected:
  // Three layers (the background and two copies, the top one current) and
  // a Redo record: "Négatif" undone.
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    Window = OpenBands();
    ASSERT_NE(Window, nullptr);
    ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueDupliquer"});
    ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueDupliquer"});
    ClickMenuPath(*Form, {"MenuReglage", "MenuReglageNegatif"});
    PressKeys(*Form, "Ctrl+Z");
    ASSERT_EQ(Form->Image().Layers().Count(), 3);
    ASSERT_EQ(Form->Image().LayerIndex(), 2);
    ASSERT_NE(Form->ListeUndo().NextUndo(), nullptr);
  }

  // What a failure must leave as it found it.
  struct TState {
    std::vector<TPoint> Positions;
    std::vector<QString> Order;
    int LayerIndex;
    TBitmap Pixels;
    int UndoIndex, UndoCount, CurrentId, RedoId;
    QString UndoText, RedoText;
    TMyShape Shape;
    TPointsDataEx Points;
    TRect SelRect;

    explicit TState(TMainForm& F) {
      F.RefreshMenuStates();
      const TLayerList& L = F.Image().Layers();
      for (int I = 0; I < L.Count(); ++I) {
        Positions.push_back(L[I].Pos);
        Order.push_back(L[I].Caption);
      }
      LayerIndex = F.Image().LayerIndex();
      Pixels.Assign(F.LeBitmap());
      UndoIndex = F.ListeUndo().ItemIndex();
      UndoCount = F.ListeUndo().Count();
      CurrentId = F.ListeUndo().CurrentUndo() ? F.ListeUndo().CurrentUndo()->Id() : 0;
      RedoId = F.ListeUndo().NextUndo() ? F.ListeUndo().NextUndo()->Id() : 0;
      UndoText = F.MenuItem("MenuEditionUndo")->text();
      RedoText = F.MenuItem("MenuEditionRedo")->text();
      Shape = F.Sel()->Shape();
      F.Sel()->ShapeManager().GetPoints(Points, true);
      SelRect = F.Sel()->BmpSelRect();
    }
  };
  void ExpectUnchanged(const TState& Before) {
    const TState After(*Form);
    EXPECT_EQ(After.Positions, Before.Positions);
    EXPECT_EQ(After.Order, Before.Order);
    EXPECT_EQ(After.LayerIndex, Before.LayerIndex);
    EXPECT_TRUE(ImagesMatch(After.Pixels, Before.Pixels));
    EXPECT_EQ(After.UndoIndex, Before.UndoIndex);
    EXPECT_EQ(After.UndoCount, Before.UndoCount);
    EXPECT_EQ(After.CurrentId, Before.CurrentId);
    EXPECT_EQ(After.RedoId, Before.RedoId);
    EXPECT_EQ(After.UndoText, Before.UndoText);
    EXPECT_EQ(After.RedoText, Before.RedoText);
    EXPECT_EQ(After.Shape, Before.Shape);
    EXPECT_EQ(After.Points.Points, Before.Points.Points);
    EXPECT_EQ(After.SelRect, Before.SelRect);
  }

  // A gesture: Act, its events, short of memory; Before and After around
  // them with memory enough (the menus opened, the window active again).
  struct TGesture {
    std::function<void()> Act;
    std::function<void()> Before = [] {};
    std::function<void()> After = [] {};
    // What else a failure must leave as it was, checked after each.
    std::function<void()> Kept = [] {};
    // Whether it went through whole from the state given, though a failure
    // was reported (one in an event of its own before or after the
    // gesture's, or its view failing to follow a change done)...
    std::function<bool(const TState&)> Whole = [](const TState&) { return false; };
    // ... and then how the state before comes back, for the next run.
    std::function<void()> Restore;
    // Whole only when no failure was said: one said leaves the state before.
    bool WholeOnlyUnsaid = false;
  };
  // G run with allocation N failing (and every one after it until the
  // report), for N = 1, 2, ... until none fails: each failure is reported
  // once, and leaves the state as it was or the gesture whole, never half
  // done. Answers how many runs failed.
  int UntilItGoesThrough(const TGesture& G) {
    int Reports = 0;
    const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
      ++Reports;
      EXPECT_EQ(R.Kind, mdkError) << R.Msg.toStdString();
      return TMsgDlgAnswer{mrOk, QString()};
    });
    for (int N = 1;; ++N) {
      SCOPED_TRACE(N);
      const TState Before(*Form);
      Reports = 0;
      bool Struck = false;
      G.Before();
      {
#if defined(__SANITIZE_ADDRESS__)
        // A failure unwinds through Qt's frames, which keep a few bytes.
        const __lsan::ScopedDisabler QtFrames;
#endif
        const TAllocFault Fault(N, TAllocFaultMode::Persistent);
        G.Act();
        Struck = Fault.Struck();
      }
      G.After();
      QApplication::processEvents();
      if (!Struck) return N - 1;
      EXPECT_LE(Reports, 1);
      if (G.Whole(Before)) {
        EXPECT_FALSE(G.WholeOnlyUnsaid && Reports > 0) << "a failure said, and the gesture whole";
        if (!G.Restore) return N;
        G.Restore();
        continue;
      }
      ExpectUnchanged(Before);
      G.Kept();
      if (HasFailure()) return N;
    }
  }
  // One new step since Before, which dropped the Redo record.
  bool StepMade(const TState& Before) const {
    return Form->ListeUndo().ItemIndex() == Before.UndoIndex + 1 && !Form->ListeUndo().NextUndo();
  }
  // The step undone, and the fixture's Redo record made again.
  void RedoRecordAgain() {
    PressKeys(*Form, "Ctrl+Z");
    ClickMenuPath(*Form, {"MenuReglage", "MenuReglageNegatif"});
    PressKeys(*Form, "Ctrl+Z");
  }
  // With memory enough the gesture was one step, which Undo takes back.
  void ExpectOneStepUndone(const TState& Before) {
    EXPECT_EQ(Form->ListeUndo().ItemIndex(), Before.UndoIndex + 1);
    EXPECT_EQ(Form->ListeUndo().NextUndo(), nullptr) << "a new step drops the Redo records";
    PressKeys(*Form, "Ctrl+Z");
    const TState After(*Form);
    EXPECT_EQ(After.Positions, Before.Positions);
    EXPECT_EQ(After.Order, Before.Order);
    EXPECT_EQ(After.UndoIndex, Before.UndoIndex);
  }

  QWindow* Frame() const { return Form->windowHandle(); }
  // Image pixel (X, Y) in the main window's window.
  QPoint At(int X, int Y) const {
    const TPoint P = Window->Image->BmpToClient(TPoint{X, Y});
    return Frame()->mapFromGlobal(Window->Image->viewport()->mapToGlobal(QPoint(P.X, P.Y)));
  }
  void LayerTool() {
    Form->ToolHooks()->SetTool(13);
    ASSERT_EQ(Window->Image->SelectionMode(), TSelMode::smMoveLayer);
  }
  // The window active again (a message box that closed gives it back from
  // the loop), so that keys reach it.
  void Activate() {
    ASSERT_TRUE(WaitUntil([this] {
      if (QApplication::activeWindow() == Form.get() && !QApplication::activePopupWidget()) return true;
      Form->activateWindow();
      return false;
    }));
  }
  // The item at the end of Path clicked through the menu bar: only its
  // click short of memory.
  TGesture MenuClick(const QStringList& Path) {
    auto Menu = std::make_shared<QMenu*>(nullptr);
    return {[this, Menu, Item = Path.last()] {
              ClickThroughWindow(*Menu, (*Menu)->actionGeometry(Form->MenuItem(Item)).center());
            },
            [this, Menu, Path] {
              Activate();
              *Menu = OpenTopMenu(*Form, Path.first().toLatin1().constData());
              for (int I = 1; I + 1 < Path.size(); ++I) {
                QMenu* Sub = Form->MenuItem(Path[I])->menu();
                ClickThroughWindow(*Menu, (*Menu)->actionGeometry(Form->MenuItem(Path[I])).center());
                ASSERT_TRUE(WaitUntil([Sub] { return Sub->isVisible(); }));
                *Menu = Sub;
              }
              ASSERT_TRUE(Form->MenuItem(Path.last())->isEnabled()) << Path.last().toStdString();
            },
            [] { EXPECT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); })); }};
  }

  TNewImgForm* Window = nullptr;
};

// The layer tool's drag (press, moves, release, as the window system
// delivers them) and its arrow keys: the move's step is made before the
// layer moves, stays open through the drag and goes with any failure in it.
TEST_F(MainFormShortGesturesTest, ALayerMoveShortOfMemoryLeavesTheLayerAndTheHistory) {
  LayerTool();
  struct TCase {
    const char* Name;
    TGesture Move;
    TPoint Moved;
  };
  const TCase Cases[] = {
      {"drag",
       {[this] {
         QTest::mousePress(Frame(), Qt::LeftButton, {}, At(30, 30));
         QTest::mouseMove(Frame(), At(40, 35));
         QTest::mouseMove(Frame(), At(50, 40));
         QTest::mouseRelease(Frame(), Qt::LeftButton, {}, At(50, 40));
       }},
       {20, 10}},
      {"arrow key", {[this] { QTest::keyClick(Frame(), Qt::Key_Right); }, [this] { Activate(); }}, {1, 0}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGesture G = C.Move;
    G.Whole = [&](const TState& Before) { return Form->Image().Layers()[2].Pos == C.Moved && StepMade(Before); };
    G.Restore = [this] { RedoRecordAgain(); };
    G.WholeOnlyUnsaid = true;
    const TState Before(*Form);
    EXPECT_GT(UntilItGoesThrough(G), 0);
    EXPECT_EQ(Form->Image().Layers()[2].Pos, C.Moved);
    ExpectOneStepUndone(Before);
    // The Redo record of the fixture again, for the next case.
    ClickMenuPath(*Form, {"MenuReglage", "MenuReglageNegatif"});
    PressKeys(*Form, "Ctrl+Z");
  }
}

// A menu's short-cut short of memory: the menus' refresh before the key is
// no command of its own; the short-cut's command is whole with nothing
// said, or said and not done.
TEST_F(MainFormShortGesturesTest, AShortCutShortOfMemoryIsWholeOnlyUnsaid) {
  // Ctrl+Y gives "Négatif" again, whose step asks for blocks.
  TGesture G{[this] { QTest::keyClick(Frame(), Qt::Key_Y, Qt::ControlModifier); }, [this] { Activate(); }};
  G.Whole = [this](const TState& Before) { return Form->ListeUndo().ItemIndex() == Before.UndoIndex + 1; };
  G.Restore = [this] { PressKeys(*Form, "Ctrl+Z"); };
  G.WholeOnlyUnsaid = true;
  EXPECT_GT(UntilItGoesThrough(G), 0);
}

// A press and release without a move, and a drag that ends where it began,
// list no step; Escape during a drag puts the layer back and lists none.
TEST_F(MainFormShortGesturesTest, ALayerDragThatChangesNothingListsNoStep) {
  LayerTool();
  const TState Before(*Form);
  QTest::mousePress(Frame(), Qt::LeftButton, {}, At(30, 30));
  QTest::mouseRelease(Frame(), Qt::LeftButton, {}, At(30, 30));
  ExpectUnchanged(Before);
  QTest::mousePress(Frame(), Qt::LeftButton, {}, At(30, 30));
  QTest::mouseMove(Frame(), At(45, 38));
  EXPECT_EQ(Form->Image().Layers()[2].Pos, (TPoint{15, 8}));
  QTest::mouseMove(Frame(), At(30, 30));
  QTest::mouseRelease(Frame(), Qt::LeftButton, {}, At(30, 30));
  ExpectUnchanged(Before);
  QTest::mousePress(Frame(), Qt::LeftButton, {}, At(30, 30));
  QTest::mouseMove(Frame(), At(45, 38));
  QTest::keyClick(Frame(), Qt::Key_Escape);
  QTest::mouseRelease(Frame(), Qt::LeftButton, {}, At(45, 38));
  ExpectUnchanged(Before);
}

// Calque > Ordre > "Descendre": the reorder's step is made before the move.
TEST_F(MainFormShortGesturesTest, AReorderShortOfMemoryLeavesTheOrderAndTheHistory) {
  TGesture G = MenuClick({"MenuCalque", "MenuCalqueOrdre", "MenuCalqueOrdre3"});
  const QString Moved = Form->Image().Layers()[2].Caption;
  G.Whole = [&](const TState& Before) { return Form->Image().Layers()[1].Caption == Moved && StepMade(Before); };
  G.Restore = [this] { RedoRecordAgain(); };
  const TState Before(*Form);
  EXPECT_GT(UntilItGoesThrough(G), 0);
  EXPECT_EQ(Form->Image().Layers()[1].Caption, Before.Order[2]);
  ExpectOneStepUndone(Before);
}

// The filter bar's opposite button undoes the quick step just made and
// forgets it: short of memory, the step, the Redo record after it and the
// picture stay, the undo done again when only the view failed to follow it
// (the layers panel's row picture); whole, nothing was said.
TEST_F(MainFormShortGesturesTest, TheOppositeQuickButtonShortOfMemoryKeepsTheHistory) {
  QToolBar* Bar = Form->ToolBar(3);
  QWidget* Plus = Bar->widgetForAction(Bar->findChild<QAction*>("BtnLumPlus"));
  QWidget* Minus = Bar->widgetForAction(Bar->findChild<QAction*>("BtnLumMoins"));
  ASSERT_TRUE(Plus && Minus);
  TBitmap Original;
  Original.Assign(Form->LeBitmap());
  ClickThroughWindow(Plus);
  TBitmap Brighter;
  Brighter.Assign(Form->LeBitmap());
  ClickThroughWindow(Plus);
  PressKeys(*Form, "Ctrl+Z");
  ASSERT_TRUE(ImagesMatch(Form->LeBitmap(), Brighter));
  const TState Before(*Form);
  ASSERT_NE(Before.RedoId, 0);
  TGesture G{[Minus] { ClickThroughWindow(Minus); }};
  G.WholeOnlyUnsaid = true;
  G.Whole = [&](const TState& Was) {
    return ImagesMatch(Form->LeBitmap(), Original) && Form->ListeUndo().ItemIndex() == Was.UndoIndex - 1 &&
           !Form->ListeUndo().NextUndo();
  };
  EXPECT_GT(UntilItGoesThrough(G), 0);
  EXPECT_TRUE(ImagesMatch(Form->LeBitmap(), Original));
  EXPECT_EQ(Form->ListeUndo().ItemIndex(), Before.UndoIndex - 1);
  EXPECT_EQ(Form->ListeUndo().NextUndo(), nullptr) << "the two clicks leave no trace";
}

// Sélection > "Coller la forme" with a polygon in the shape clipboard: short
// of memory, the selection keeps its shape and its outline.
TEST_F(MainFormShortGesturesTest, PastingAPolygonShortOfMemoryLeavesTheSelection) {
  TSelectionControl* S = Form->Sel();
  TPointsDataEx Polygon;
  Polygon.Points = {{0, 0}, {40, 5}, {30, 30}, {5, 20}};
  Polygon.Bounds = {0, 0, 40, 30};
  S->ShapeManager().SetPoints(Polygon);
  S->SetShape(ssPolygon);
  S->SetBmpSelRect({10, 10, 51, 41});
  Form->AfficherSelection();
  ClickMenuPath(*Form, {"MenuSelection", "MenuSelCopier"});
  // Another selection, an ellipse without points, hidden: the paste asks
  // nothing and puts the polygon back at its place.
  const auto Pasted = [&] {
    TPointsDataEx Points;
    S->ShapeManager().GetPoints(Points, false);
    return S->Shape() == ssPolygon && Points.Points == Polygon.Points && S->BmpSelRect() == TRect{10, 10, 51, 41};
  };
  TGesture G = MenuClick({"MenuSelection", "MenuSelColler"});
  G.Whole = [&](const TState&) { return Pasted(); };
  G.Restore = [&] {
    Form->ChangerForme(ssEllipse, false, 1);
    S->SetBmpSelRect({60, 20, 100, 60});
    Form->MasquerSelection();
  };
  G.Restore();
  ASSERT_EQ(S->ShapeManager().PointsCount(), 0);
  EXPECT_GT(UntilItGoesThrough(G), 0);
  EXPECT_TRUE(Pasted());
  EXPECT_TRUE(S->Visible());
}

// Sélection > "Copier la forme" of a polygon short of memory: the shape
// clipboard keeps the polygon copied before (a paste gives it back whole).
TEST_F(MainFormShortGesturesTest, CopyingAPolygonShortOfMemoryKeepsTheShapeClipboard) {
  TSelectionControl* S = Form->Sel();
  const auto Select = [&](const TShapePointArray& Points, const TRect& R) {
    TPointsDataEx Polygon;
    Polygon.Points = Points;
    Polygon.Bounds = {0, 0, R.Width() - 1, R.Height() - 1};
    S->ShapeManager().SetPoints(Polygon);
    S->SetShape(ssPolygon);
    S->SetBmpSelRect(R);
    Form->AfficherSelection();
  };
  const TShapePointArray First = {{0, 0}, {40, 5}, {30, 30}, {5, 20}};
  const TShapePointArray Second = {{0, 10}, {20, 0}, {30, 20}};
  Select(First, {10, 10, 51, 41});
  ClickMenuPath(*Form, {"MenuSelection", "MenuSelCopier"});
  Select(Second, {60, 20, 91, 41});
  TGesture G = MenuClick({"MenuSelection", "MenuSelCopier"});
  G.Kept = [&] {
    Form->MasquerSelection();
    ClickMenuPath(*Form, {"MenuSelection", "MenuSelColler"});
    TPointsDataEx Pasted;
    S->ShapeManager().GetPoints(Pasted, false);
    EXPECT_EQ(Pasted.Points, First);
    EXPECT_EQ(S->BmpSelRect(), (TRect{10, 10, 51, 41}));
    Select(Second, {60, 20, 91, 41});
  };
  EXPECT_GT(UntilItGoesThrough(G), 0);
}

// Sélection > "Sélectionner le calque" over a layer whose mask is not
// uniform traces its outline: short of memory, the selection keeps its
// polygon and its points.
TEST_F(MainFormShortGesturesTest, SelectingTheLayerShortOfMemoryKeepsTheSelection) {
  TLayerItem& L = *Form->Image().CurrentLayer();
  L.CheckCreateMask(false);
  TBitmap& Mask = L.Mask();
  ASSERT_EQ(Mask.PixelFormat(), pf24bit);
  for (int Y = 0; Y < Mask.Height(); ++Y)
    for (int X = 0; X < Mask.Width(); ++X)
      std::fill_n(Mask.ScanLine(Y) + 3 * X, 3, PtInRect({20, 20, 60, 50}, {X, Y}) ? 0 : 255);
  TSelectionControl* S = Form->Sel();
  TPointsDataEx Polygon;
  Polygon.Points = {{0, 0}, {40, 5}, {30, 30}, {5, 20}};
  Polygon.Bounds = {0, 0, 40, 30};
  S->ShapeManager().SetPoints(Polygon);
  S->SetShape(ssPolygon);
  S->SetBmpSelRect({10, 10, 51, 41});
  Form->AfficherSelection();
  TGesture G = MenuClick({"MenuSelection", "MenuSelCalque"});
  G.Whole = [&](const TState&) { return S->Shape() == ssBitmap && S->BmpSelRect() == TRect{20, 20, 60, 50}; };
  EXPECT_GT(UntilItGoesThrough(G), 0);
  EXPECT_EQ(S->Shape(), ssBitmap);
  EXPECT_EQ(S->BmpSelRect(), (TRect{20, 20, 60, 50}));
}

// Édition > "Motif" over an elliptical selection (its mask made beside the
// pixels): short of memory, the pattern and its mask keep what an earlier
// rectangle gave them.
TEST_F(MainFormShortGesturesTest, APatternShortOfMemoryKeepsWhatItHeld) {
  const auto Same = [](const TBitmap& A, const TBitmap& B) {
    return A.Empty() || B.Empty() ? A.Empty() == B.Empty() : bool(ImagesMatch(A, B));
  };
  TSelectionControl* S = Form->Sel();
  S->SetBmpSelRect({10, 10, 40, 30});
  Form->AfficherSelection();
  ClickMenuPath(*Form, {"MenuEdition", "MenuEditionMotif"});
  const TPattern32& P = CurrentPattern();
  const PBitmap Pixels = Copy(P.Bmp()), Mask = Copy(P.Mask());
  ASSERT_EQ(Pixels->Width(), 30);
  Form->ChangerForme(ssEllipse, false, 1);
  S->SetBmpSelRect({20, 15, 70, 55});
  Form->AfficherSelection();
  TGesture G = MenuClick({"MenuEdition", "MenuEditionMotif"});
  G.Whole = [&](const TState&) { return P.Bmp().Width() == 50 && P.Mask().Width() == 50; };
  G.Kept = [&] {
    EXPECT_TRUE(Same(P.Bmp(), *Pixels));
    EXPECT_TRUE(Same(P.Mask(), *Mask));
  };
  EXPECT_GT(UntilItGoesThrough(G), 0);
  EXPECT_EQ(P.Bmp().Width(), 50);
  EXPECT_EQ(P.Mask().Width(), 50) << "the ellipse's mask";
}

// The current layer's frame (Calque > Transformation > "Distorsion") dragged
// by its corner: a failure ends the drag, with the frame and the layer shown
// through it as before the drag, or both moved; never a frame held in its
// drag (Escape would not leave the mode), nor one the layer does not follow.
TEST_F(MainFormShortGesturesTest, AFrameDragShortOfMemoryEndsAsBeforeItOrWhole) {
  // A layer of 40 x 20 at (10, 10), current: its frame's corners lie on
  // the view.
  TBitmap Small(40, 20, pf24bit);
  TMyImageLayered& Img = Form->Image();
  Img.SetLayerIndex(Img.AddLayer(&Small, nullptr, {10, 10}, 100, "Calque"));
  Form->LayerNav()->Synchronize(true);
  Activate();
  ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueTransform", "MenuCalqueTransformDistort"});
  ASSERT_TRUE(Form->VerticesSel);
  TDeformBoxArray Start;
  Form->VerticesSel->GetVertices(Start);
  // The frame's corners, and those of the transformation the layer is
  // shown through (none: the layer as it is).
  const auto Corners = [this] {
    std::pair<TDeformBoxArray, std::optional<TRectVertices>> C;
    Form->VerticesSel->GetVertices(C.first);
    if (const TTransformation* T = Form->Image().CurrentLayer()->Transformation()) T->GetVertices(C.second.emplace());
    return C;
  };
  TGesture G{[this] { DragLayerFrameCorner(*Form); }};
  G.Before = [this] {
    Activate();
    if (!Form->VerticesSel) ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueTransform", "MenuCalqueTransformDistort"});
  };
  G.Kept = [&] {
    ASSERT_TRUE(Form->VerticesSel);
    EXPECT_FALSE(Form->VerticesSel->DraggingVertices());
    EXPECT_EQ(Corners().first, Start);
    EXPECT_EQ(Corners().second, std::nullopt);
  };
  G.Whole = [&](const TState&) {
    if (!Form->VerticesSel || Form->VerticesSel->DraggingVertices()) return false;
    const auto [Frame, Shown] = Corners();
    return Frame[2] == TPoint{Start[2].X + 7, Start[2].Y + 5} && Shown && *Shown == Frame;
  };
  G.Restore = [this] {
    Activate();
    PressKeys(*Form, "Escape");
    ASSERT_FALSE(Form->VerticesSel);
  };
  EXPECT_GT(UntilItGoesThrough(G), 0);
}

// Édition > "Coller" short of memory: the pasted layer goes with its
// step, and the tool picked stays (the layer tool is picked for the pasted
// layer only once it stands).
TEST_F(MainFormShortGesturesTest, PastingShortOfMemoryKeepsTheTool) {
  QImage Copied(9, 7, QImage::Format_RGB32);
  Copied.fill(qRgb(200, 40, 90));
  QGuiApplication::clipboard()->setImage(Copied);
  // The selection tool (0) picked; the paste picks the layer tool (13).
  Form->ToolHooks()->SetTool(0);
  TGesture G = MenuClick({"MenuEdition", "MenuEditionCollerSel"});
  G.Whole = [&](const TState& Before) { return Form->Image().Layers().Count() == 4 && StepMade(Before); };
  G.Restore = [this] {
    RedoRecordAgain();
    Form->ToolHooks()->SetTool(0);
  };
  G.Kept = [&] { EXPECT_EQ(Form->Palette()->Tool(), 0); };
  EXPECT_GT(UntilItGoesThrough(G), 0);
  EXPECT_EQ(Form->Image().Layers().Count(), 4);
  EXPECT_EQ(Form->Palette()->Tool(), 13);
}

} // namespace
