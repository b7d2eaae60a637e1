// The brush image list: one picture per index, dark on white, none outside.
#include "tools/BrushPictures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each index in [0, ImgBrushCount) must give a non-empty 24-bit picture. The set of each picture's
// raw row bytes catches two indexes that give the same picture.
TEST(ImgBrush, EveryIndexHasItsOwnDarkPictureOnWhiteAndNoneLiesOutside) {
  std::set<std::string> Seen;
  for (int Index = 0; Index < ImgBrushCount; ++Index) {
    SCOPED_TRACE(Index);
    TBitmap Picture;
    ImgBrush(Index, Picture);
    ASSERT_FALSE(Picture.Empty());
    ASSERT_EQ(Picture.PixelFormat(), pf24bit);
    if (Index >= ImgBrushDefaults) EXPECT_EQ(Picture.Width(), 21) << "the list brushes keep their size";
    std::string Bits;
    int Dark = 0;
    for (int Y = 0; Y < Picture.Height(); ++Y) {
      const uint8_t* Row = Picture.ScanLine(Y);
      Bits.append(reinterpret_cast<const char*>(Row), size_t(Picture.Width()) * 3);
      // A pixel counts as dark when its first byte, blue in a 24-bit row, is below 128. Every
      // picture needs at least one.
      for (int X = 0; X < Picture.Width(); ++X) Dark += Row[3 * X] < 128;
    }
    EXPECT_GT(Dark, 0);
    if (Index >= 6 && Index < ImgBrushDefaults) EXPECT_EQ(Picture.ScanLine(0)[0], 255) << "a white margin";
    EXPECT_TRUE(Seen.insert(Bits).second) << "the same picture as another index";
  }
  // Both neighbours of the range, -1 and ImgBrushCount, must empty a 4 x 4 bitmap rather than
  // leave it as it was.
  for (int Index : {-1, ImgBrushCount}) {
    TBitmap Picture(4, 4);
    ImgBrush(Index, Picture);
    EXPECT_TRUE(Picture.Empty()) << Index;
  }
}

} // namespace
