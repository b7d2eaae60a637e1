// What the polygon tests share: pictures of grey bitmaps, point lists and
// checks of what a drawing left alone.
#pragma once

#include "raster/Bitmap24.h"
#include "raster/Polygon24.h"

#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace polygon_test {

inline constexpr double Pi = std::numbers::pi;

// A grey bitmap as rows of characters by a legend of grey levels; '?' marks
// a level the legend does not name.
inline std::vector<std::string> MapOf(const TBitmap& B, const std::map<char, int>& Legend) {
  std::vector<std::string> Rows;
  for (int Y = 0; Y < B.Height(); ++Y) {
    std::string Row;
    for (int X = 0; X < B.Width(); ++X) {
      const TRGB P = RowOf(B, Y)[X];
      char C = '?';
      for (const auto& [Key, Level] : Legend)
        if (P.Blue == Level && P.Green == Level && P.Red == Level) C = Key;
      Row += C;
    }
    Rows.push_back(Row);
  }
  return Rows;
}

inline const std::map<char, int> Plain{{'.', 255}, {'#', 0}};

inline TFloatPointArray Pts(std::initializer_list<TFloatPoint> L) { return TFloatPointArray(L); }

inline TFloatPointArray Reversed(const TFloatPointArray& P) { return TFloatPointArray(P.rbegin(), P.rend()); }

inline void ExpectUnchangedOutside(const TBitmap& Actual, const TBitmap& Before, const TRect& Inside) {
  for (int Y = 0; Y < Actual.Height(); ++Y)
    for (int X = 0; X < Actual.Width(); ++X)
      if (!PtInRect(Inside, {X, Y})) {
        ASSERT_TRUE(RowOf(Actual, Y)[X] == RowOf(Before, Y)[X]) << X << ", " << Y;
      }
}

inline int CountChanged(const TBitmap& B, int Level = 255) {
  int N = 0;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) N += RowOf(B, Y)[X].Blue != Level;
  return N;
}

inline const TRect Whole = WholeBitmapRect;

} // namespace polygon_test
