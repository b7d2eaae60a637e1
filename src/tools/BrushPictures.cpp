/*
 * Builds brush pictures and textures as 24-bit grey bitmaps, black on white, by code.
 * MakeBrushTexture makes a hashed grain, darkens it for mode 3, then diffuses and smooths it.
 * ImgBrush picks the picture by index: the computed stamps, the glyph pictures or the list
 * pictures. Both entry points empty their target first, so an unknown mode or index leaves it
 * empty.
 */
#include "tools/BrushPictures.h"

#include "filters/Filtres24.h"
#include "platform/Rounding.h"
#include "raster/ColorFill.h"
#include "raster/Pixels.h"
#include "tools/FiltresOutils24.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A deterministic grain: about one pixel in three black, tileable because
// it depends on the position modulo the side only.
void Grain(TBitmap& B, int Side, uint32_t Seed) {
  B.SetPixelFormat(pf24bit);
  B.SetSize(Side, Side);
  for (int Y = 0; Y < Side; ++Y) {
    TRGB* Row = RowOf(B, Y);
    for (int X = 0; X < Side; ++X) {
      // The hash uses only the seed and the coordinates, so the same seed always gives the same
      // grain.
      uint32_t H = Seed ^ (uint32_t(X) * 73856093u) ^ (uint32_t(Y) * 19349663u);
      H ^= H >> 13;
      H *= 0x5bd1e995u;
      H ^= H >> 15;
      const uint8_t V = H % 3 == 0 ? 0 : 255;
      Row[X] = {V, V, V};
    }
  }
}

// Glyph brush Index (0..8).
void GlyphBrushPicture(int Index, TBitmap& Picture) {
  // Shape 0 square, 1 disc, 2 soft disc, 3 speckled square; and its side.
  static constexpr int Shapes[9][2] = {{0, 1}, {0, 3}, {1, 7}, {2, 7}, {1, 11}, {1, 15}, {3, 3}, {0, 5}, {0, 9}};
  // Index is 0..8 here only because ImgBrush passes 6..14 less 6; the table itself is not
  // bounds-checked.
  const int Shape = Shapes[Index][0], Side = Shapes[Index][1];
  // Two pixels of white margin on each side: Side 7 gives Size 11 and C 5, and the square covers
  // 2..8 since Side / 2 is 3.
  const int Size = Side + 4, C = Size / 2;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(Size, Size);
  const double R = Side / 2.0;
  for (int Y = 0; Y < Size; ++Y) {
    TRGB* Row = RowOf(Picture, Y);
    for (int X = 0; X < Size; ++X) {
      const int DX = X - C, DY = Y - C;
      // Side / 2 is integer division, so Side 1 marks only the centre pixel.
      const bool InSquare = std::abs(DX) <= Side / 2 && std::abs(DY) <= Side / 2;
      const double D = std::sqrt(double(DX * DX + DY * DY));
      double Dark = 0;
      switch (Shape) {
      case 0: Dark = InSquare; break;
      case 1: Dark = D <= R; break;
      // Darkness falls from 1 at the centre to 1 - R / (R + 1) at the rim: R 3.5 gives 0.22 at the
      // edge, grey 198.
      case 2: Dark = D <= R ? 1.0 - D / (R + 1) : 0.0; break;
      // A negative odd sum gives -1, so it stays white as a positive odd sum does: a checkerboard.
      default: Dark = InSquare && (DX + DY) % 2 == 0; break;
      }
      const uint8_t V = uint8_t(Round(255 * (1 - Dark)));
      Row[X] = {V, V, V};
    }
  }
}

// Built-in list brush Index (0..5).
void ListBrushPicture(int Index, TBitmap& Picture) {
  constexpr int Side = 21, C = Side / 2;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(Side, Side);
  // The darkness (0..1) of the pixel at (X, Y) from the centre.
  auto Darkness = [Index](int X, int Y) -> double {
    const double D = std::sqrt(double(X * X + Y * Y));
    switch (Index) {
    case 0:
      return D <= 9.5 ? 1.0 : 0.0; // disc
    case 1:
      return std::clamp(1.0 - D / 10.0, 0.0, 1.0); // soft disc
    case 2:
      return std::abs(X) <= 7 && std::abs(Y) <= 7 ? 1 : 0; // square
    case 3:
      return (std::abs(X) <= 1 || std::abs(Y) <= 1 || std::abs(X) == std::abs(Y)) && D <= 10 ? 1 : 0; // star
    case 4:
      return std::abs(X + Y) <= 1 && D <= 10 ? 1.0 : 0.0; // slanted stroke
    default:
      // X + 10 runs over 0..20, so dots sit at offsets -10, -5, 0, 5 and 10 on each axis: 25 dots.
      return ((X + 10) % 5 == 0 && (Y + 10) % 5 == 0) ? 1.0 : 0.0; // dots
    }
  };
  for (int Y = 0; Y < Side; ++Y) {
    uint8_t* Row = Picture.ScanLine(Y);
    for (int X = 0; X < Side; ++X) {
      const uint8_t Grey = uint8_t(Round(255 * (1 - Darkness(X - C, Y - C))));
      Row[3 * X] = Row[3 * X + 1] = Row[3 * X + 2] = Grey;
    }
  }
}

} // namespace

void MakeBrushTexture(int Mode, TBitmap& Texture) {
  Texture.Assign(TBitmap());
  if (Mode != 2 && Mode != 3) return;
  Grain(Texture, Mode == 2 ? 96 : 32, Mode == 2 ? 0x2D1Bu : 0x71Cu);
  const TRect All{0, 0, Texture.Width(), Texture.Height()};
  if (Mode == 3) FillColor24(Texture, clBlack, 22, All);
  Diffuse24(Texture, 1, 0, All);
  Smooth24(Texture, 100, All);
}

void ImgBrush(int Index, TBitmap& Picture) {
  Picture.Assign(TBitmap());
  if (Index < 0 || Index >= ImgBrushCount) return;
  if (Index < 6)
    MakeBrushStamp24(Picture, ComputedBrushKinds[Index], 24);
  else if (Index < ImgBrushDefaults)
    GlyphBrushPicture(Index - 6, Picture);
  else
    ListBrushPicture(Index - ImgBrushDefaults, Picture);
}
