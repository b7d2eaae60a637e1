/*
 * Tests the tool cursors. It checks which numbers have images, that each image has the cursor size
 * and opaque pixels near its hot spot, and that no two images are alike, except crVide, which must
 * be empty. It also checks that the screen cursor table serves tool numbers as bitmap cursors,
 * standard numbers as Qt shapes and unknown numbers as the arrow.
 */
#include "app/ui/Cursors.h"
#include "raster/ui/FoncUtils.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>

// Numbers 5 to 24 have images, while 4 and 25, just outside that range, give a null image.
TEST(Cursors, TwentyToolCursorsByNumber) {
  EXPECT_TRUE(ToolCursorImage(4).isNull());
  EXPECT_FALSE(ToolCursorImage(5).isNull());
  EXPECT_FALSE(ToolCursorImage(24).isNull());
  EXPECT_TRUE(ToolCursorImage(25).isNull());
}

TEST(Cursors, EachImageMarksItsHotSpotAndDiffersFromTheOthers) {
  std::vector<QImage> Seen;
  for (int N = FirstToolCursor; N <= LastToolCursor; ++N) {
    const QImage Image = ToolCursorImage(N);
    ASSERT_EQ(Image.size(), QSize(ToolCursorSize, ToolCursorSize)) << N;
    const QPoint Spot = ToolCursorHotSpot(N);
    ASSERT_TRUE(Image.rect().contains(Spot)) << N;
    int Opaque = 0, NearSpot = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) {
        // Pixels with alpha under 128 count as transparent, so faint edge pixels do not add to
        // either count.
        if (qAlpha(Image.pixel(X, Y)) < 128) continue;
        ++Opaque;
        // This is a 7 x 7 square centred on the hot spot; a single opaque pixel there is enough.
        if (std::abs(X - Spot.x()) <= 3 && std::abs(Y - Spot.y()) <= 3) ++NearSpot;
      }
    if (N == crVide) {
      EXPECT_EQ(Opaque, 0); // the empty cursor hides the pointer
      continue;
    }
    EXPECT_GT(Opaque, 20) << N;
    // The point that acts is on the picture, not in an empty corner.
    EXPECT_GT(NearSpot, 0) << N;
    // Comparing against every earlier image catches two numbers that share one picture.
    for (const QImage& Other : Seen) EXPECT_NE(Image, Other) << N;
    Seen.push_back(Image);
  }
}

TEST(Cursors, ScreenTableHoldsStandardAndToolCursors) {
  LoadToolCursors();
  LoadToolCursors(); // once is enough; again changes nothing
  ASSERT_TRUE(ToolCursorsLoaded());
  for (const int N : {int(crPipette), int(crMain), int(crMoveDel)}) {
    const QCursor C = ScreenCursor(N);
    EXPECT_EQ(C.shape(), Qt::BitmapCursor) << N;
    EXPECT_EQ(C.hotSpot(), ToolCursorHotSpot(N)) << N;
    // The pixmap is converted to premultiplied ARGB32 before the comparison, so that the
    // comparison is of pixels in one format.
    EXPECT_EQ(C.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), ToolCursorImage(N)) << N;
  }
  const std::pair<int, Qt::CursorShape> Standard[] = {
      {crDefault, Qt::ArrowCursor},   {crNone, Qt::BlankCursor},
      {crCross, Qt::CrossCursor},     {crIBeam, Qt::IBeamCursor},
      {crSizeWE, Qt::SizeHorCursor},  {crHourGlass, Qt::WaitCursor},
      {crNo, Qt::ForbiddenCursor},    {crHandPoint, Qt::PointingHandCursor},
      {crSizeAll, Qt::SizeAllCursor}, {4, Qt::ArrowCursor},
      {25, Qt::ArrowCursor},          {-99, Qt::ArrowCursor},
  };
  for (const auto& [N, Shape] : Standard) EXPECT_EQ(ScreenCursor(N).shape(), Shape) << N;
}
