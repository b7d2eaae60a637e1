// The pictures of the brush page drawn by code: the two textures of the
// "Pastel" and "Fusain" drawing modes, and the brush image list (the brush
// buttons' pictures and the built-in brushes of the brush list). Depends on raster and filters; used by the brush tool.
#pragma once

#include "platform/Bitmap.h"

// The texture of drawing mode 2 ("Pastel": a 96 x 96 tileable grain) or 3
// ("Fusain": a 32 x 32 grain moved 22 % towards black), both scattered by 1
// pixel and smoothed; any other mode leaves Texture empty.
void MakeBrushTexture(int Mode, TBitmap& Texture);
// The kind of MakeBrushStamp24 for the six computed brush buttons, in the
// palette's order: round, soft round, square, slash, backslash, triangle.
inline constexpr int ComputedBrushKinds[6] = {3, 4, 0, 1, 2, 5};

// The palette's brush image list, by image index: 0..5 the six computed
// brushes as their buttons show them (MakeBrushStamp24 at radius 24); 6..14
// the nine glyph brushes, which paint with their picture: squares of 1 and
// 3, discs of 7, 7 (soft), 11 and 15, a speckled square of 3 and squares of
// 5 and 9, each centred in a white margin; from ImgBrushDefaults the six
// brushes of the built-in brush list, 21 x 21: a disc, a soft disc, a
// square, a star, a slanted stroke and a scatter of dots. Picture Index as a
// 24-bit bitmap, black on white; empty for an index outside the list.
inline constexpr int ImgBrushDefaults = 15;
inline constexpr int BuiltInBrushCount = 6;
inline constexpr int ImgBrushCount = ImgBrushDefaults + BuiltInBrushCount;
void ImgBrush(int Index, TBitmap& Picture);
