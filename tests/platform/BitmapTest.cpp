/*
 * Tests of TBitmap's pixel storage and its bookkeeping. They cover row strides padded to four
 * bytes, resizing that keeps the overlap and fills new pixels with the canvas brush, deep copies,
 * and automatic or fixed transparency. They also cover pixel format changes, the QImage view that
 * shares rows with ScanLine, and the OnChange notification. Each test builds bitmaps directly and
 * reads them back through PixelColor or raw ScanLine bytes. For 24- and 32-bit pixels those bytes
 * are blue, green, red (then alpha), as the tests that write bytes by hand rely on.
 */
#include "platform/Bitmap.h"
#include "support/ImageCompare.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>

TEST(Bitmap, RowsAreFourByteAlignedForEveryFormat) {
  struct Case {
    TPixelFormat Format;
    int Width;
    int Stride;
  };
  // Each stride is the row's bytes rounded up to a multiple of four: 9 one-bit pixels need 2 bytes
  // and get 4, 9 four-bit pixels need 5 and get 8, 5 24-bit pixels need 15 and get 16, while 4
  // 24-bit pixels need exactly 12 and keep it.
  for (const Case& C : {Case{pf1bit, 9, 4}, Case{pf4bit, 9, 8}, Case{pf8bit, 5, 8}, Case{pf24bit, 5, 16},
                        Case{pf24bit, 4, 12}, Case{pf32bit, 3, 12}}) {
    TBitmap B(C.Width, 2, C.Format);
    EXPECT_EQ(B.RowStride(), C.Stride) << int(C.Format) << " " << C.Width;
    // The gap between consecutive ScanLine pointers equals the stride, so rows are contiguous and
    // stored top row first.
    EXPECT_EQ(B.ScanLine(1) - B.ScanLine(0), C.Stride);
  }
}

TEST(Bitmap, SetSizeKeepsOverlapAndFillsNewAreaWithBrush) {
  TBitmap B(3, 2, pf24bit, clRed);
  B.Canvas().Brush.Color = clBlue;
  // Growing from 3x2 to 5x3 keeps the red 3x2 corner and paints the new column and row with the
  // brush colour set just before, blue.
  B.SetSize(5, 3);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 5; ++X) EXPECT_EQ(B.PixelColor(X, Y), (X < 3 && Y < 2) ? clRed : clBlue) << X << "," << Y;
  // Shrinking keeps the top-left overlap.
  B.SetSize(2, 1);
  EXPECT_EQ(B.PixelColor(1, 0), clRed);
  // One zero dimension empties the whole bitmap: both sizes read 0, yet the pixel format survives.
  B.SetSize(0, 7);
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.Width(), 0);
  EXPECT_EQ(B.Height(), 0);
  EXPECT_EQ(B.PixelFormat(), pf24bit);
}

TEST(Bitmap, RowPaddingIsZeroWhenShrunk) {
  // Six white pixels a row; five of them leave one padding byte where the
  // sixth began.
  TBitmap B(6, 3, pf24bit, clWhite);
  // Five 24-bit pixels take 15 bytes of a 16-byte row, so byte 15 is padding that once held the
  // sixth pixel's blue byte and must now read 0.
  B.SetSize(5, 3);
  ASSERT_EQ(B.RowStride(), 16);
  for (int Y = 0; Y < 3; ++Y) {
    EXPECT_EQ(B.PixelColor(4, Y), clWhite);
    EXPECT_EQ(B.ScanLine(Y)[15], 0) << Y;
  }
}

TEST(Bitmap, SystemBrushColourIsResolvedWhenFilling) {
  // clBtnFace is a system colour; the fill must resolve it to a concrete RGB value rather than
  // store it as given.
  TBitmap B(2, 2, pf24bit, clBtnFace);
  EXPECT_EQ(B.PixelColor(1, 1), RGB(240, 240, 240));
}

TEST(Bitmap, AssignIsADeepCopyWithTransparency) {
  TBitmap A(7, 3, pf24bit, clLime);
  A.Transparent = true;
  A.SetTransparentColor(clRed);
  TBitmap B;
  B.Assign(A);
  // Writing into A after the Assign must not reach B, so B's pixels are its own copy.
  A.ScanLine(0)[0] = 0x12;
  EXPECT_EQ(B.PixelColor(0, 0), clLime);
  EXPECT_TRUE(B.Transparent);
  EXPECT_EQ(B.TransparentColor(), clRed);
  // Setting an explicit transparent colour switches the mode to tmFixed, and Assign carries that
  // mode over.
  EXPECT_EQ(B.TransparentMode(), TTransparentMode::tmFixed);
}

TEST(Bitmap, AutomaticTransparentColourIsTheBottomLeftPixel) {
  TBitmap B(4, 4, pf24bit, clWhite);
  uint8_t* Row = B.ScanLine(3);
  // Row 3 is the bottom row of four and bytes run blue, green, red, so these three bytes make
  // RGB(0x10, 0x20, 0x30) at the bottom-left pixel.
  Row[0] = 0x30, Row[1] = 0x20, Row[2] = 0x10;
  EXPECT_EQ(B.TransparentColor(), RGB(0x10, 0x20, 0x30));
  B.SetTransparentColor(clAqua);
  EXPECT_EQ(B.TransparentColor(), clAqua);
  // clDefault returns the bitmap to automatic mode, where the bottom-left pixel is the colour
  // again.
  B.SetTransparentColor(clDefault);
  EXPECT_EQ(B.TransparentMode(), TTransparentMode::tmAuto);
}

// Drawing through the QImage view and reading back through ScanLine must
// agree, row padding included.
TEST(Bitmap, QImageViewSharesRowsForOddWidths) {
  for (TPixelFormat Format : {pf24bit, pf32bit}) {
    // Odd widths leave 24-bit rows padded (width 1 uses 3 of 4 bytes), so the view has to use the
    // bitmap's stride or later rows would shift.
    for (int Width : {1, 3, 5, 7}) {
      TBitmap B(Width, 4, Format, clBlack);
      {
        // The view points at the bitmap's own rows, so painting into it changes the bitmap; the
        // braces end the painter and view before the rows are read back.
        QImage View = B.QImageView();
        ASSERT_EQ(View.constBits(), B.ScanLine(0));
        QPainter Painter(&View);
        // Source composition writes the colour and its alpha of 255 as they are, instead of
        // blending with the black beneath.
        Painter.setCompositionMode(QPainter::CompositionMode_Source);
        Painter.fillRect(QRect(Width - 1, 1, 1, 2), QColor(10, 20, 30, 255));
      }
      const int Bpp = Format == pf32bit ? 4 : 3;
      for (int Y = 0; Y < 4; ++Y) {
        const uint8_t* P = B.ScanLine(Y) + Bpp * (Width - 1);
        const bool Painted = Y == 1 || Y == 2;
        EXPECT_EQ(P[0], Painted ? 30 : 0) << Width << " " << Y;
        EXPECT_EQ(P[1], Painted ? 20 : 0);
        EXPECT_EQ(P[2], Painted ? 10 : 0);
        if (Bpp == 4) {
          EXPECT_EQ(P[3], Painted ? 255 : 0);
        }
      }
    }
  }
}

TEST(Bitmap, ConstViewCopiesBeforeWriting) {
  TBitmap B(3, 3, pf24bit, clBlack);
  const TBitmap& Const = B;
  // A view taken through a const reference must detach before it is written, leaving the bitmap
  // black.
  QImage View = Const.QImageView();
  View.setPixel(0, 0, qRgb(255, 255, 255));
  EXPECT_EQ(B.PixelColor(0, 0), clBlack);
}

TEST(Bitmap, PixelFormatConversionsKeepColours) {
  TBitmap B(5, 2, pf24bit, clBlack);
  FillRandom(B, 3);
  // Bytes blue 0, green 0, red 255 make pixel 0 pure red, so the later indexed formats can be
  // checked to keep one exact colour.
  B.ScanLine(0)[0] = 0, B.ScanLine(0)[1] = 0, B.ScanLine(0)[2] = 255; // red
  TBitmap Reference;
  Reference.Assign(B);

  B.SetPixelFormat(pf32bit);
  EXPECT_EQ(B.PixelFormat(), pf32bit);
  // Byte 4 * 4 + 3 is the alpha of pixel 4 in row 1; a conversion from 24 bits sets it to 0.
  EXPECT_EQ(B.ScanLine(1)[4 * 4 + 3], 0) << "alpha of a bitmap that never had alpha";
  B.SetPixelFormat(pf24bit);
  EXPECT_IMAGES_MATCH(B, Reference);

  // Red survives the drop to 16 colours exactly, so it has a palette entry of its own.
  B.SetPixelFormat(pf4bit);
  EXPECT_EQ(B.Palette().size(), 16u);
  EXPECT_EQ(B.PixelColor(0, 0), clRed);
  B.SetPixelFormat(pf1bit);
  EXPECT_EQ(B.Palette().size(), 2u);
  // A request for pf15bit ends in pf24bit.
  B.SetPixelFormat(pf15bit);
  EXPECT_EQ(B.PixelFormat(), pf24bit);
}

TEST(Bitmap, IndexedPixelsReadMostSignificantFirst) {
  TBitmap B(9, 1, pf1bit, clBlack);
  // In a 1-bit row the most significant bit is the leftmost pixel, so 0x80 in byte 1 is pixel 8;
  // palette entry 1 reads white and entry 0 black.
  B.ScanLine(0)[0] = 0x80;
  B.ScanLine(0)[1] = 0x80;
  EXPECT_EQ(B.PixelColor(0, 0), clWhite);
  EXPECT_EQ(B.PixelColor(1, 0), clBlack);
  EXPECT_EQ(B.PixelColor(8, 0), clWhite);

  TBitmap F(3, 1, pf4bit, clBlack);
  // The high nibble is the left pixel: 9 is pixel 0 and F is pixel 1, and the high nibble of the
  // next byte, C, is pixel 2.
  F.ScanLine(0)[0] = 0x9F; // red, white
  F.ScanLine(0)[1] = 0xC0; // blue
  EXPECT_EQ(F.PixelColor(0, 0), clRed);
  EXPECT_EQ(F.PixelColor(1, 0), clWhite);
  EXPECT_EQ(F.PixelColor(2, 0), clBlue);
  QImage View = F.QImageView();
  EXPECT_EQ(View.pixel(2, 0), qRgb(0, 0, 255));
}

TEST(Bitmap, SwapExchangesEverythingButTheCanvas) {
  TBitmap A(2, 2, pf24bit, clRed), B(3, 1, pf32bit, clBlue);
  A.Swap(B);
  EXPECT_EQ(A.Width(), 3);
  EXPECT_EQ(A.PixelFormat(), pf32bit);
  EXPECT_EQ(B.PixelColor(1, 1), clRed);
  // The canvas stays bound to its own bitmap after the swap, so drawing on A's canvas still
  // reaches A.
  EXPECT_EQ(A.Canvas().Bitmap(), &A);
}

TEST(Bitmap, OnChangeFiresOnSizeAndFormat) {
  TBitmap B;
  int Calls = 0;
  B.OnChange = [&] { ++Calls; };
  B.SetSize(2, 2);
  B.SetPixelFormat(pf32bit);
  // Setting the size it already has fires nothing, so only the real size change and the format
  // change count.
  B.SetSize(2, 2); // no change
  EXPECT_EQ(Calls, 2);
}

// A run filled by the canvas's brush, of every length a block copy doubles
// through: each of its pixels gets the colour (a 32-bit one with alpha 0),
// and the bytes around it stay as they were; a bitmap made in a colour has
// it on every pixel.
TEST(Bitmap, AFilledRunOfAnyLengthSetsItsPixelsAndNothingBeside) {
  for (const TPixelFormat Format : {pf24bit, pf32bit})
    for (const int Left : {0, 1, 3})
      for (const int Length : {1, 2, 3, 5, 8, 17, 64}) {
        SCOPED_TRACE(testing::Message() << PixelFormatToBits(Format) << " bits, from " << Left << ", " << Length
                                        << " pixels");
        const int Bpp = Format == pf24bit ? 3 : 4;
        // Two extra pixels after the run, plus the row padding, give bytes that must stay
        // untouched on the right.
        TBitmap B(Left + Length + 2, 3, Format);
        // The 0xA5 pattern, padding included, shows any byte the fill wrote outside the run.
        for (int Y = 0; Y < 3; ++Y) std::memset(B.ScanLine(Y), 0xA5, size_t(B.RowStride()));
        B.Canvas().Brush.Color = RGB(10, 20, 30);
        B.Canvas().FillRect({Left, 1, Left + Length, 2});
        for (int Y = 0; Y < 3; ++Y)
          for (int I = 0; I < B.RowStride(); ++I) {
            // For padding bytes X lands at or past the width, so Inside is false and those bytes
            // must keep 0xA5 too.
            const int X = I / Bpp, C = I % Bpp;
            const bool Inside = Y == 1 && X >= Left && X < Left + Length;
            // Byte order is blue 30, green 20, red 10, then alpha 0 for a 32-bit pixel.
            const uint8_t Expected = !Inside ? 0xA5 : C == 0 ? 30 : C == 1 ? 20 : C == 2 ? 10 : 0;
            ASSERT_EQ(B.ScanLine(Y)[I], Expected) << "row " << Y << ", byte " << I;
          }
        const TBitmap Made(Length, 2, Format, RGB(10, 20, 30));
        for (int X = 0; X < Length; ++X) ASSERT_EQ(Made.PixelColor(X, 1), RGB(10, 20, 30)) << X;
      }
}
