// The selection over a view: marching ants in the view's picture and their
// animation, moving and resizing by mouse, Escape during a drag, arrow
// nudges, hit tests that pass missed clicks to the view, and the double click.
#include "FakeImageWindowHost.h"

#include "document/ui/MyImage.h"
#include "document/ui/SelectionControl.h"
#include "raster/Bitmap24.h"
#include "raster/ui/FoncUtils.h"
#include "support/Printers.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Colour of every bitmap pixel; the picture checks tell ants from image by comparing against it,
// so it differs from both black and white.
constexpr TColor Ground = 0x606060;

// Each test starts from a 100 x 80 bitmap shown at zoom 2 in a 300 x 240 view, with a visible
// shape-mode selection over bitmap (10, 10)-(30, 25) and empty logs.
class SelectionControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    View.resize(300, 240);
    NewBitmap24(View.Bitmap(), 100, 80, Ground);
    View.BitmapChanged();
    View.SetSelectionMode(TSelMode::smShape);
    // Logs the view's own selection steps, so a test can tell that a press went to the view and
    // not to the selection control.
    View.OnSelection = [this](QObject*, const TRect&, TSelOption O) { ViewSteps.push_back(O); };
    View.show();
    View.SetZoom(2);
    QApplication::processEvents();
    // Set before the rectangle so every later step is heard; the log is emptied at the end so
    // tests see only their own steps.
    Sel.OnUpdating = [this](TSelectionModel*, TSelOption O) { Steps.push_back(O); };
    Sel.SetBmpSelRect({10, 10, 30, 25});
    Sel.SetVisible(true);
    QApplication::processEvents();
    // Paints what is pending into the back buffer that Shown reads, so the ants are in the picture
    // before any test looks.
    View.UpdatePending();
    Steps.clear();
  }
  QWidget* Port() { return View.viewport(); }
  // The event carries a global position mapped from the viewport and is delivered synchronously to
  // the viewport, where the selection control receives mouse input.
  void Send(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons,
            Qt::KeyboardModifiers Mods = {}) {
    QMouseEvent E(Type, P, Port()->mapToGlobal(P), Button, Buttons, Mods);
    QApplication::sendEvent(Port(), &E);
  }
  // The midpoint move gives the drag one step between press and end position.
  void Drag(QPoint From, QPoint To) {
    Send(QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, (From + To) / 2, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, To, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, To, Qt::LeftButton, {});
  }
  // Bitmap to viewport coordinates through the view's current zoom and scroll.
  QPoint Client(int X, int Y) {
    const TPoint P = View.BmpToClient(TPoint{X, Y});
    return {P.X, P.Y};
  }
  // Reads the painted picture in viewport coordinates, not the bitmap.
  TColor Shown(int X, int Y) { return View.BackBuffer().PixelColor(X, Y); }
  // Every pixel of the bounds' border is an ant (black or white), the inside
  // and the pixels just outside are the image.
  void ExpectAntsAround(const TRect& B) {
    // Right and Bottom are exclusive, so running from Left - 1 to Right and Top - 1 to Bottom
    // covers the bounds plus a one-pixel ring outside.
    for (int Y = B.Top - 1; Y <= B.Bottom; ++Y)
      for (int X = B.Left - 1; X <= B.Right; ++X) {
        const bool Out = X < B.Left || X >= B.Right || Y < B.Top || Y >= B.Bottom;
        const bool Border = !Out && (X == B.Left || X == B.Right - 1 || Y == B.Top || Y == B.Bottom - 1);
        const TColor C = Shown(X, Y);
        if (Border)
          ASSERT_TRUE(C == clBlack || C == clWhite) << X << "," << Y;
        else
          ASSERT_EQ(C, Ground) << X << "," << Y;
      }
  }

  // Declared before Sel, which is built with its address; members are constructed in declaration
  // order, so swapping them would hand Sel an unbuilt view.
  TMyImage View;
  TSelectionControl Sel{&View};
  std::vector<TSelOption> Steps;
  std::vector<TSelOption> ViewSteps;
};

} // namespace

TEST_F(SelectionControlTest, ShownSelectionMarchesAlongItsBounds) {
  // The control's bounds are the bitmap rectangle mapped through the view's zoom and scroll.
  const TRect B = Sel.BoundsRect();
  EXPECT_EQ(B, View.BmpToClient(TRect{10, 10, 30, 25}));
  ExpectAntsAround(B);
  ASSERT_TRUE(Sel.IsAnimating());
  EXPECT_EQ(Sel.AnimationInterval(), 112);
  std::vector<TColor> Before;
  for (int X = B.Left; X < B.Right; ++X) Before.push_back(Shown(X, B.Top));
  // Polls until the top row's colours differ from the snapshot, meaning the animation repainted.
  EXPECT_TRUE(WaitUntil([&] { // the dashes move
    std::vector<TColor> After;
    for (int X = B.Left; X < B.Right; ++X) After.push_back(Shown(X, B.Top));
    return After != Before;
  }));
  ExpectAntsAround(B);
  // Locked while a new selection is drawn.
  Send(QEvent::MouseButtonPress, Client(60, 50), Qt::LeftButton, Qt::LeftButton);
  // Bitmap (60, 50) lies outside (10, 10)-(30, 25), so this press and move draw a new selection in
  // the view, and the animation stays locked until the release.
  Send(QEvent::MouseMove, Client(80, 70), Qt::NoButton, Qt::LeftButton);
  EXPECT_FALSE(Sel.IsAnimating());
  Send(QEvent::MouseButtonRelease, Client(80, 70), Qt::LeftButton, {});
  EXPECT_TRUE(Sel.IsAnimating());
  EXPECT_EQ(ViewSteps.front(), soStart); // the press beside the selection went to the view
  EXPECT_EQ(ViewSteps.back(), soEnd);
}

TEST_F(SelectionControlTest, DraggingTheInsideMovesItInBitmapPixels) {
  const TRect Old = Sel.BoundsRect();
  // At zoom 2 the 8 x 6 client-pixel drag is 4 x 3 bitmap pixels: (10, 10, 30, 25) becomes (14,
  // 13, 34, 28).
  Drag(Client(20, 17), Client(20, 17) + QPoint(8, 6));
  EXPECT_EQ(Sel.BmpSelRect(), (TRect{14, 13, 34, 28}));
  EXPECT_EQ(Steps.front(), soStart);
  // The step just before soEnd is soChanged, the committed move; a cancelled drag ends with
  // soChanging instead.
  EXPECT_EQ(Steps[Steps.size() - 2], soChanged);
  EXPECT_EQ(Steps.back(), soEnd);
  ExpectAntsAround(Sel.BoundsRect());
  // The old corners show the image again, so the move erased the old ants.
  EXPECT_EQ(Shown(Old.Left, Old.Top), Ground);
  EXPECT_EQ(Shown(Old.Left, Old.Bottom - 1), Ground);
}

TEST_F(SelectionControlTest, DraggingAHandleResizes) {
  const TRect B = Sel.BoundsRect();
  // Pressing the bottom-right corner pixel grabs that handle; 20 x 8 client pixels add 10 x 4
  // bitmap pixels, so Right goes 30 to 40 and Bottom 25 to 29.
  Drag({B.Right - 1, B.Bottom - 1}, {B.Right + 19, B.Bottom + 7});
  EXPECT_EQ(Sel.BmpSelRect(), (TRect{10, 10, 40, 29}));
  // B predates the resize but its Left and Top did not change; -10 client pixels are -5 bitmap
  // pixels, so Left goes 10 to 5 while Top and Bottom stay.
  Drag({B.Left + 1, B.Top + 10}, {B.Left - 9, B.Top + 30}); // the left edge: only the width
  EXPECT_EQ(Sel.BmpSelRect(), (TRect{5, 10, 40, 29}));
}

TEST_F(SelectionControlTest, EscapeDuringADragPutsItBack) {
  const QPoint P = Client(20, 17);
  Send(QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseMove, P + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
  // The move put the control into a drag, the state Escape acts on.
  ASSERT_TRUE(Sel.UpdatingSel());
  // KeyDown reports the key as handled, and the rectangle returns to the one held at the press.
  EXPECT_TRUE(Sel.KeyDown(Qt::Key_Escape, {}));
  EXPECT_EQ(Sel.BmpSelRect(), (TRect{10, 10, 30, 25}));
  EXPECT_EQ(Steps.front(), soStart);
  EXPECT_EQ(Steps[Steps.size() - 2], soChanging);
  EXPECT_EQ(Steps.back(), soEnd);
  // A cancelled drag never commits, so nothing but soChanging comes between start and end.
  EXPECT_EQ(std::count(Steps.begin(), Steps.end(), soChanged), 0);
  // The release after the cancel does not reapply the move; the ants stay at the restored bounds.
  Send(QEvent::MouseButtonRelease, P + QPoint(20, 20), Qt::LeftButton, {});
  ExpectAntsAround(Sel.BoundsRect());
}

TEST_F(SelectionControlTest, ArrowKeysNudgeAndResize) {
  // Shift moves by 8 bitmap pixels: Left 10 to 18, Right 30 to 38.
  EXPECT_TRUE(Sel.KeyDown(Qt::Key_Right, Qt::ShiftModifier));
  EXPECT_EQ(Sel.BmpSelRect(), (TRect{18, 10, 38, 25}));
  // Alt grows the right edge by one: Right 38 to 39, Left unchanged.
  Sel.KeyDown(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Sel.BmpSelRect(), (TRect{18, 10, 39, 25}));
  // Without a modifier the whole rectangle moves one pixel: Top 10 to 9, Bottom 25 to 24.
  Sel.KeyDown(Qt::Key_Up, {});
  EXPECT_EQ(Sel.BmpSelRect(), (TRect{18, 9, 39, 24}));
  // Each key logs exactly one soChanged, with no soStart or soEnd around it.
  EXPECT_EQ(Steps, (std::vector<TSelOption>{soChanged, soChanged, soChanged}));
  ExpectAntsAround(Sel.BoundsRect());
  // False for a key the control does not use, leaving it to the caller.
  EXPECT_FALSE(Sel.KeyDown(Qt::Key_A, {}));
  // Not during a drag.
  const QPoint P = Client(25, 15);
  Send(QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseMove, P + QPoint(4, 0), Qt::NoButton, Qt::LeftButton);
  const TRect During = Sel.BmpSelRect();
  Sel.KeyDown(Qt::Key_Down, {});
  // During the drag the arrow key leaves the rectangle as the mouse set it.
  EXPECT_EQ(Sel.BmpSelRect(), During);
  Send(QEvent::MouseButtonRelease, P + QPoint(4, 0), Qt::LeftButton, {});
}

TEST_F(SelectionControlTest, HitTestsFollowTheShapeAndShowBounds) {
  Sel.SetShape(ssEllipse);
  const TRect B = Sel.BoundsRect();
  // PtInShape takes coordinates relative to the bounds, so (1, 1) sits next to the top-left
  // corner.
  EXPECT_FALSE(Sel.PtInShape({1, 1})); // the corner lies outside the ellipse
  EXPECT_TRUE(Sel.PtInShape({B.Width() / 2, B.Height() / 2}));
  Sel.SetShowBounds(true);
  // With the bounds shown, every point of the bounding rectangle hits, whatever the shape.
  EXPECT_TRUE(Sel.PtInShape({1, 1}));
  Sel.SetTransparent(true);
  // Transparent, even the centre of the shape misses.
  EXPECT_FALSE(Sel.PtInShape({B.Width() / 2, B.Height() / 2}));
  Sel.SetTransparent(false);
  // Zones: a 4-pixel band along the edges for the handles.
  Sel.MouseMove(Qt::NoButton, {}, 2, B.Height() / 2);
  // MouseMove called directly also takes bounds-relative coordinates; x = 2 halfway down lies in
  // the left band, giving pcLeft.
  EXPECT_EQ(Sel.PosCode(), pcLeft);
  Sel.MouseMove(Qt::NoButton, {}, B.Width() / 2, B.Height() / 2);
  EXPECT_EQ(Sel.PosCode(), pcMove);
}

TEST_F(SelectionControlTest, DoubleClickOnTheSelectionFiresItsEvent) {
  int Double = 0;
  Sel.OnDblClick = [&](TSelectionControl*) { ++Double; };
  // Bitmap (20, 17) is inside the selection.
  QTest::mouseDClick(Port(), Qt::LeftButton, {}, Client(20, 17));
  EXPECT_EQ(Double, 1);
  // The double click leaves no drag running behind it.
  EXPECT_FALSE(Sel.UpdatingSel());
  int ViewDouble = 0;
  View.OnDblClick = [&](QObject*) { ++ViewDouble; };
  // Bitmap (60, 60) is outside the selection, so the view's handler fires and the control's count
  // stays 1.
  QTest::mouseDClick(Port(), Qt::LeftButton, {}, Client(60, 60));
  EXPECT_EQ(Double, 1);
  EXPECT_EQ(ViewDouble, 1);
}

TEST_F(SelectionControlTest, HiddenSelectionLeavesThePictureAndStopsAnimating) {
  const TRect B = Sel.BoundsRect();
  Sel.SetVisible(false);
  QApplication::processEvents();
  // Flushes the repaint so the back buffer shows the hidden state before it is read.
  View.UpdatePending();
  EXPECT_FALSE(Sel.IsAnimating());
  for (int X = B.Left; X < B.Right; ++X) ASSERT_EQ(Shown(X, B.Top), Ground);
}

// The outline's point count picks the interval and the global AnimStepIncrement: 737 points give
// 112 and 2, 800 give 224 and 3, 8000 give 448 and 4.
TEST_F(SelectionControlTest, LargeOutlinesAnimateMoreSlowlyWithLongerSteps) {
  struct TCase {
    int Points, Interval, Step;
  };
  for (const TCase& C : {TCase{737, 112, 2}, TCase{800, 224, 3}, TCase{8000, 448, 4}}) {
    TPointsDataEx D;
    // Rows of 50 points, so 737 points fill 14 rows and 37 of a fifteenth.
    for (int I = 0; I < C.Points; ++I) D.Points.push_back({I % 50, I / 50});
    D.Bounds = PointsBounds(D.Points);
    // The points are stored under ssRect and the shape then switched to ssPolygon before interval
    // and step are read.
    Sel.SetShape(ssRect);
    Sel.ShapeManager().SetPoints(D);
    Sel.SetShape(ssPolygon);
    EXPECT_EQ(Sel.AnimationInterval(), C.Interval) << C.Points;
    EXPECT_EQ(AnimStepIncrement, C.Step) << C.Points;
  }
  // Locking stops the animation and unlocking starts it again.
  Sel.LockAnimation(true);
  EXPECT_FALSE(Sel.IsAnimating());
  Sel.LockAnimation(false);
  EXPECT_TRUE(Sel.IsAnimating());
}

TEST_F(SelectionControlTest, InsideTheSelectionItsCursorOutlivesAZoom) {
  View.SetImgCursor(crCross);
  const auto Shape = [&] { return Port()->cursor().shape(); };
  const QPoint Mouse = Client(24, 20); // inside (10, 10)-(30, 25), off its handles
  // No mouse event follows the zooms below, so the real pointer is placed at the same spot for the
  // cursor to be judged there.
  QCursor::setPos(Port()->mapToGlobal(Mouse));
  Send(QEvent::MouseMove, Mouse, Qt::NoButton, {});
  // Inside the selection and off its handles, the control shows the move cursor.
  EXPECT_EQ(Shape(), Qt::SizeAllCursor);
  // At zoom 3 the mouse rests on bitmap (16, 13), still inside; at zoom 1
  // on (48, 40), outside the selection but on the image.
  View.SetZoom(3);
  EXPECT_EQ(Shape(), Qt::SizeAllCursor);
  // Zoom 1 puts the pointer outside the selection, so the image cursor set above returns.
  View.SetZoom(1);
  EXPECT_EQ(Shape(), Qt::CrossCursor);
  View.SetZoom(2);
  EXPECT_EQ(Shape(), Qt::SizeAllCursor);
  // Hidden, the selection leaves the image cursor.
  Sel.SetVisible(false);
  EXPECT_EQ(Shape(), Qt::CrossCursor);
}

TEST_F(SelectionControlTest, AfterAZoomOrAScrollANudgeLeavesNoAntsBehind) {
  // Both changes run on one fixture in turn, so the scroll happens at zoom 3 after the first
  // nudge.
  for (const auto& Change : std::vector<std::function<void()>>{[&] { View.SetZoom(3); },
                                                               [&] { View.ScrollBy(7, 5); }}) {
    Change();
    QApplication::processEvents();
    View.UpdatePending();
    const TRect Before = Sel.BoundsRect();
    ExpectAntsAround(Before);
    Sel.KeyDown(Qt::Key_Down, Qt::ShiftModifier); // 8 bitmap pixels down
    const TRect After = Sel.BoundsRect();
    ExpectAntsAround(After);
    // At zoom 3 the 8-pixel nudge moves the bounds 24 client rows down, leaving the old top row
    // outside, where the image must show again.
    for (int X = Before.Left; X < Before.Right; ++X) ASSERT_EQ(Shown(X, Before.Top), Ground) << X;
  }
}

TEST_F(SelectionControlTest, TheOwnerHearsTheMouseOnTheSelectionInItsCoordinates) {
  const TRect B = Sel.BoundsRect();
  // ClientToParent shifts by the bounds' top-left corner and ParentToClient undoes it.
  EXPECT_EQ(Sel.ClientToParent(TRect{1, 2, 3, 4}), (TRect{B.Left + 1, B.Top + 2, B.Left + 3, B.Top + 4}));
  EXPECT_EQ(Sel.ParentToClient(Sel.ClientToParent(TRect{1, 2, 3, 4})), (TRect{1, 2, 3, 4}));
  std::vector<std::string> Heard;
  const auto Note = [&](const char* What, int X, int Y) {
    Heard.push_back(std::string(What) + " " + std::to_string(X) + "," + std::to_string(Y));
  };
  Sel.OnMouseDown = [&](TSelectionControl*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) { Note("down", X, Y); };
  Sel.OnMouseMove = [&](TSelectionControl*, Qt::MouseButtons, Qt::KeyboardModifiers, int X, int Y) { Note("move", X, Y); };
  Sel.OnMouseUp = [&](TSelectionControl*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) { Note("up", X, Y); };
  // 12 x 9 pixels in from the bounds' corner, so the handlers should hear (12, 9).
  const QPoint P(B.Left + 12, B.Top + 9);
  Send(QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, P, Qt::LeftButton, {});
  // A press beside the selection is the view's.
  Send(QEvent::MouseButtonPress, {B.Right + 20, B.Bottom + 20}, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, {B.Right + 20, B.Bottom + 20}, Qt::LeftButton, {});
  // Only the press and release on the selection were heard; with no move sent, the rectangle is
  // unchanged.
  EXPECT_EQ(Heard, (std::vector<std::string>{"down 12,9", "up 12,9"}));
  EXPECT_EQ(Sel.BmpSelRect(), (TRect{10, 10, 30, 25}));
}
