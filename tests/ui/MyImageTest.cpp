#include "ui/MyImage.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using MyImage::TMyImage;

void SetPixel(TBitmap& B, int X, int Y, TColor C) {
  uint8_t* P = B.ScanLine(Y) + 3 * X;
  P[0] = GetBValue(C);
  P[1] = GetGValue(C);
  P[2] = GetRValue(C);
}

// A parent of a known colour, so see-through pixels can be told apart.
class MyImageTest : public ::testing::Test {
protected:
  void SetUp() override {
    QPalette P = Parent.palette();
    P.setColor(QPalette::Window, QColor(0, 0, 255));
    Parent.setPalette(P);
    Parent.setAutoFillBackground(true);
    Parent.resize(64, 64);
  }
  QImage Grab() { return Parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QWidget Parent;
  const TColor Back = RGB(0, 0, 255);
};

TEST_F(MyImageTest, Defaults) {
  TMyImage Image;
  EXPECT_EQ(Image.size(), QSize(105, 105));
  EXPECT_TRUE(Image.Bitmap().Empty());
  EXPECT_TRUE(Image.ParentColor());
}

TEST_F(MyImageTest, OwnSizeAtTheCornerOrCentred) {
  TMyImage Image(&Parent);
  Image.setGeometry(0, 0, 40, 30);
  TBitmap Picture(10, 20, pf24bit, clRed);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 5; X < 10; ++X) SetPixel(Picture, X, Y, clLime);
  Image.SetBitmap(Picture);
  EXPECT_EQ(Image.DestRect(), Rect(0, 0, 10, 20));
  Image.SetCenter(true);
  EXPECT_EQ(Image.DestRect(), Rect(15, 5, 25, 25));
  const QImage I = Grab();
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 40; ++X) {
      const bool Inside = X >= 15 && X < 25 && Y >= 5 && Y < 25;
      const TColor Expected = !Inside ? Back : X < 20 ? clRed : clLime;
      ASSERT_EQ(PixelAt(I, X, Y), Expected) << X << "," << Y;
    }
}

TEST_F(MyImageTest, TransparentBitmapLeavesItsKeyOut) {
  TMyImage Image(&Parent);
  Image.setGeometry(0, 0, 8, 8);
  TBitmap Picture(2, 2, pf24bit, clLime);
  SetPixel(Picture, 1, 1, clBlack);
  Picture.SetTransparentColor(clLime);
  Picture.Transparent = true;
  Image.SetBitmap(Picture);
  QImage I = Grab();
  EXPECT_EQ(PixelAt(I, 0, 0), Back);
  EXPECT_EQ(PixelAt(I, 1, 1), clBlack);
  EXPECT_EQ(PixelAt(I, 4, 4), Back);
  Picture.Transparent = false;
  Image.SetBitmap(Picture);
  I = Grab();
  EXPECT_EQ(PixelAt(I, 0, 0), clLime);
  EXPECT_EQ(PixelAt(I, 4, 4), Back);
}

TEST_F(MyImageTest, PicturesBecomeTwentyFourBit) {
  TMyImage Image;
  Image.SetBitmap(TBitmap(7, 5, pf32bit, clRed));
  EXPECT_EQ(Image.Bitmap().PixelFormat(), pf24bit);
  Image.Bitmap().SetPixelFormat(pf8bit);
  Image.Bitmap().SetSize(9, 4);
  Image.UpdateBitmap();
  EXPECT_EQ(Image.Bitmap().PixelFormat(), pf24bit);
}

} // namespace
