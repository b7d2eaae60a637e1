/*
 * Tests the helpers that scale control geometry by the screen resolution: scaling chosen bounds,
 * moving sibling controls below a reference control with a scaled gap, and sizing tool-bar grids.
 * The resolution is a global set through SetScreenPixelsPerInch, so the fixture sets it back to 96
 * after every test.
 */
#include "ui/ControlBounds.h"
#include "ui/UtilsDPI.h"

#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ControlBoundsTest : public ::testing::Test {
protected:
  // Runs even when an assertion ends the test early, so the next test always starts at 96.
  void TearDown() override { SetScreenPixelsPerInch(96); }
};

TEST_F(ControlBoundsTest, ScaleControlBoundsScalesTheFlaggedBoundsOnly) {
  struct TCase {
    int Flags;
    QRect Expected;
  };
  SetScreenPixelsPerInch(144);
  // At 144 dpi the factor is 1.5: 10 becomes 15, 20 becomes 30, 30 becomes 45, and 41 becomes
  // 61.5, which rounds to 62.
  for (const TCase& C : {TCase{0, {10, 20, 30, 41}}, TCase{sbLeft, {15, 20, 30, 41}}, TCase{sbTop, {10, 30, 30, 41}},
                         TCase{sbWidth, {10, 20, 45, 41}}, TCase{sbHeight, {10, 20, 30, 62}}, // 61.5
                         TCase{sbLeft | sbTop | sbWidth | sbHeight, {15, 30, 45, 62}}}) {
    // A fresh parent and control for each case, so each case starts from the unscaled geometry.
    QWidget Parent;
    auto* Control = new QWidget(&Parent);
    Control->setGeometry(10, 20, 30, 41);
    ScaleControlBounds(Control, C.Flags);
    EXPECT_EQ(Control->geometry(), C.Expected) << C.Flags;
  }
  SetScreenPixelsPerInch(96);
  QWidget Control;
  Control.setGeometry(10, 20, 30, 41);
  // At 96 dpi the factor is 1, so these flags leave the bounds as they are.
  ScaleControlBounds(&Control, 15);
  EXPECT_EQ(Control.geometry(), QRect(10, 20, 30, 41));
}

// Controls from the anchor down keep their spacing below the reference
// control, with the gap scaled; those above the anchor stay.
TEST_F(ControlBoundsTest, MoveControlsBelowKeepsTheSpacingUnderTheControl) {
  SetScreenPixelsPerInch(144);
  QWidget Parent;
  const auto Child = [&Parent](int Top) {
    auto* W = new QWidget(&Parent);
    W->setGeometry(7, Top, 50, 10);
    return W;
  };
  QWidget* Above = Child(5);
  QWidget* Control = Child(60);
  Control->resize(50, 20);
  QWidget* Anchor = Child(50);
  QWidget* Next = Child(70);
  // Anchor (50) and Next (70) lie at or below the anchor and move; Above (5) doesn't. Control ends
  // at 60 + 20 = 80, so Anchor goes to 86 and Next keeps its 20-pixel distance from the anchor.
  MoveControlsBelow(Control, Anchor, 4); // 6 pixels at 144 dpi
  EXPECT_EQ(Above->y(), 5);
  EXPECT_EQ(Control->y(), 60);
  EXPECT_EQ(Anchor->y(), 60 + 20 + 6);
  EXPECT_EQ(Next->y(), 60 + 20 + 6 + 20);
  EXPECT_EQ(Next->x(), 7);
  // Without a parent nothing moves.
  QWidget Alone, Other;
  Other.move(0, 40);
  // Neither widget has a parent, so the call leaves Other where it was.
  MoveControlsBelow(&Alone, &Other, 4);
  EXPECT_EQ(Other.y(), 40);
}

TEST_F(ControlBoundsTest, ToolBarGridKeepsTheLargerButtonSize) {
  QWidget Bar;
  Bar.setContentsMargins(2, 2, 2, 2);
  for (int I = 0; I < 6; ++I) new QToolButton(&Bar);
  SizeToolBarGrid(&Bar, 3, 2, 20, 10);
  // The width is two 2-pixel margins plus three 20-pixel columns; the height is the margins plus
  // two 10-pixel rows.
  EXPECT_EQ(Bar.size(), QSize(2 * 2 + 3 * 20, 2 * 2 + 2 * 10));
  for (QToolButton* B : Bar.findChildren<QToolButton*>()) EXPECT_EQ(B->size(), QSize(20, 10));
  // Smaller buttons asked: the bar keeps its own, and lays out one row.
  SizeToolBarGrid(&Bar, 6, 1, 15, 30);
  // The width 15 is smaller than the buttons' 20 and is ignored, while the height 30 is larger and
  // is taken.
  EXPECT_EQ(Bar.size(), QSize(2 * 2 + 6 * 20, 2 * 2 + 30));
  for (QToolButton* B : Bar.findChildren<QToolButton*>()) EXPECT_EQ(B->size(), QSize(20, 30));

  SetScreenPixelsPerInch(144);
  QWidget Small;
  auto* B = new QToolButton(&Small);
  SizeToolBarSmall(&Small, 3, 3);
  EXPECT_EQ(B->size(), QSize(41, 41)); // 40.5
  EXPECT_EQ(Small.size(), QSize(3 * 41, 3 * 41));
}

} // namespace
