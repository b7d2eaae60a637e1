#include "ui/MyBevel.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

const TColor Shadow = ColorToRGB(clBtnShadow);
const TColor Light = ColorToRGB(clBtnHighlight);

TEST(MyBevelTest, Defaults) {
  TMyBevel B;
  EXPECT_EQ(B.Style(), TMyBevelStyle::bsSeparator);
  EXPECT_EQ(B.DrawColor(), clBtnShadow);
  EXPECT_TRUE(B.ParentColor());
  EXPECT_EQ(B.size(), QSize(50, 3));
}

TEST(MyBevelTest, SeparatorIsShadowThenHighlight) {
  TMyBevel B;
  B.resize(200, 2);
  B.SetDrawColor(clRed); // not used by the separator
  QImage I = GrabWidget(B);
  for (int X = 0; X < 200; X += 13) {
    EXPECT_EQ(PixelAt(I, X, 0), Shadow) << X;
    EXPECT_EQ(PixelAt(I, X, 1), Light) << X;
  }
  B.resize(200, 1);
  I = GrabWidget(B);
  for (int X = 0; X < 200; X += 13) EXPECT_EQ(PixelAt(I, X, 0), Shadow) << X;
  // Upright, the lines are columns.
  B.resize(2, 30);
  I = GrabWidget(B);
  EXPECT_EQ(PixelAt(I, 0, 17), Shadow);
  EXPECT_EQ(PixelAt(I, 1, 17), Light);
}

TEST(MyBevelTest, LineAndFill) {
  TMyBevel B;
  B.SetColor(clWhite);
  B.SetDrawColor(clRed);
  B.SetStyle(TMyBevelStyle::bsLine);
  B.resize(4, 20); // upright: the left column
  QImage I = GrabWidget(B);
  for (int Y = 0; Y < 20; ++Y) EXPECT_EQ(PixelAt(I, 0, Y), clRed);
  B.resize(6, 5);
  B.SetStyle(TMyBevelStyle::bsFill);
  I = GrabWidget(B);
  EXPECT_EQ(PixelAt(I, 0, 0), clWhite);
  EXPECT_EQ(PixelAt(I, 3, 2), clWhite);
}

TEST(MyBevelTest, GradientFollowsTheLongSide) {
  TMyBevel B;
  B.SetColor(clWhite);
  B.SetDrawColor(clBlack);
  B.SetStyle(TMyBevelStyle::bsGradient);
  B.resize(8, 3); // horizontal: left to right, from DrawColor to Color
  QImage I = GrabWidget(B);
  EXPECT_EQ(PixelAt(I, 0, 2), clBlack);
  EXPECT_EQ(PixelAt(I, 4, 0), RGB(127, 127, 127));
  B.resize(3, 8); // upright: top to bottom
  I = GrabWidget(B);
  EXPECT_EQ(PixelAt(I, 2, 0), clBlack);
  EXPECT_EQ(PixelAt(I, 0, 4), RGB(127, 127, 127));
}

TEST(MyBevelTest, FollowsItsParentsColour) {
  QWidget Parent;
  Parent.resize(40, 40);
  QPalette P = Parent.palette();
  P.setColor(QPalette::Window, QColor(10, 20, 30));
  Parent.setPalette(P);
  TMyBevel B(&Parent);
  B.SetStyle(TMyBevelStyle::bsFill);
  EXPECT_EQ(B.Color(), RGB(10, 20, 30));
  B.SetColor(clRed);
  EXPECT_FALSE(B.ParentColor());
  EXPECT_EQ(PixelAt(GrabWidget(B), 1, 1), clRed);
  B.SetParentColor(true);
  EXPECT_EQ(B.Color(), RGB(10, 20, 30));
  P.setColor(QPalette::Window, QColor(1, 2, 3));
  Parent.setPalette(P);
  EXPECT_EQ(B.Color(), RGB(1, 2, 3));
}

} // namespace
