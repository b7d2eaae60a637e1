/*
 * Holds the in-memory side of PNG pictures: resetting and allocating rows, transparency queries,
 * building an image from a bitmap by copying or borrowing its rows, adding an alpha channel, and
 * turning the image back into a 1-, 4-, 8-, 24- or 32-bit bitmap. Loading goes from a local
 * TPngImage through its conversion into the editor's bitmap; saving goes from a bitmap through
 * BorrowBitmap or Bitmap32ToPng, then the chunks and options, then the encoder. Row data lives
 * either in FRows or behind FBorrowed, and the palette, palette alpha and key colour must match
 * the colour type, so Reset comes before any rows are filled.
 */
#include "files/MyPngImage.h"

#include "files/BitmapRows.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <cstring>

#include <png.h>

namespace {

TColor EntryColor(TPaletteEntry E) { return PaletteEntryColor(E); }

// Palette transparency that one transparent colour carries exactly: every
// clear entry has the same colour and no opaque entry shares it.
bool SingleKeyIsExact(const TPngImage& Png) {
  const auto& P = Png.Palette();
  const auto& A = Png.PaletteAlpha();
  std::optional<TColor> Key;
  // The first pass finds the colour of the fully clear entries and fails when two of them differ;
  // for example, clear red and clear blue cannot share one key.
  for (size_t I = 0; I < P.size(); ++I) {
    if (A[I] != 0) continue;
    if (Key && *Key != EntryColor(P[I])) return false;
    Key = EntryColor(P[I]);
  }
  // The second pass fails when an opaque entry has the key's colour, since a colour key would turn
  // it clear too; for example, clear red plus opaque red gives false.
  for (size_t I = 0; I < P.size(); ++I)
    if (A[I] == 255 && Key && EntryColor(P[I]) == *Key) return false;
  return true;
}

} // namespace

// ---- TPngImage ----------------------------------------------------------------

int TPngImage::Channels() const {
  // Palette and grey images hold one byte per pixel because samples are widened to bytes on
  // reading.
  switch (FColorType) {
  case PngGrayAlpha:
    return 2;
  case PngRgb:
    return 3;
  case PngRgbAlpha:
    return 4;
  default:
    return 1;
  }
}

// Drops the rows, the borrowed bitmap, the palette, the key and the chunks, but keeps the encoder
// options and OnProgress; callers then allocate or borrow rows.
void TPngImage::Reset(int Width, int Height, uint8_t ColorType, uint8_t BitDepth) {
  FWidth = Width;
  FHeight = Height;
  FColorType = ColorType;
  FBitDepth = BitDepth;
  FRows.ReleaseImage();
  FBorrowed = nullptr;
  FPalette.clear();
  FPaletteAlpha.clear();
  FKeyColor.reset();
  Phys.reset();
  Texts.clear();
}

void TPngImage::AllocateRows(int64_t SpareBytes) {
  // Indexed by Channels(): 1 and 2 give 8-bit rows (2 doubling the width), 3 gives 24 bits and 4
  // gives 32 bits; entry 0 is not reached.
  static constexpr TPixelFormat Formats[5] = {pf8bit, pf8bit, pf8bit, pf24bit, pf32bit};
  FRows.ReleaseImage();
  FRows.SetPixelFormat(Formats[Channels()]);
  // Grey and alpha has no bitmap format: its rows are two bytes a pixel.
  FRows.SetSizeUnfilled(Channels() == 2 ? 2 * FWidth : FWidth, FHeight, SpareBytes);
}

// AssignTo uses this highest index to pad the palette so that every index in the rows has an
// entry.
int TPngImage::MaxRowByte() const {
  int Max = 0;
  for (int Y = 0; Y < FHeight; ++Y) {
    const uint8_t* R = Row(Y);
    Max = std::max<int>(Max, *std::max_element(R, R + RowBytes()));
  }
  return Max;
}

// Exchanges the borrowed pointer as well, so the borrowing goes with the image.
void TPngImage::Swap(TPngImage& Other) noexcept {
  std::swap(InterlaceMethod, Other.InterlaceMethod);
  std::swap(CompressionLevel, Other.CompressionLevel);
  std::swap(Filters, Other.Filters);
  std::swap(Phys, Other.Phys);
  std::swap(Texts, Other.Texts);
  std::swap(OnProgress, Other.OnProgress);
  std::swap(FWidth, Other.FWidth);
  std::swap(FHeight, Other.FHeight);
  std::swap(FColorType, Other.FColorType);
  std::swap(FBitDepth, Other.FBitDepth);
  FRows.Swap(Other.FRows);
  std::swap(FBorrowed, Other.FBorrowed);
  std::swap(FPalette, Other.FPalette);
  std::swap(FPaletteAlpha, Other.FPaletteAlpha);
  std::swap(FKeyColor, Other.FKeyColor);
}

// One alpha strictly between 0 and 255 makes the whole palette partial; for example, {255, 0, 128}
// gives ptmPartial at 128.
TPngTransparency TPngImage::TransparencyMode() const {
  if (HasAlphaChannel()) return ptmPartial;
  if (FColorType == PngPalette) {
    bool Clear = false;
    for (uint8_t A : FPaletteAlpha) {
      if (A != 0 && A != 255) return ptmPartial;
      Clear = Clear || A == 0;
    }
    return Clear ? ptmBit : ptmNone;
  }
  return FKeyColor ? ptmBit : ptmNone;
}

// Palette indices past the tRNS entries count as opaque. Rows are stored B, G, R, so the key is
// compared as RGB(P[2], P[1], P[0]).
uint8_t TPngImage::AlphaAt(int X, int Y) const {
  const uint8_t* P = Row(Y) + static_cast<size_t>(X) * static_cast<size_t>(Channels());
  switch (FColorType) {
  case PngGrayAlpha:
    return P[1];
  case PngRgbAlpha:
    return P[3];
  case PngPalette:
    return P[0] < FPaletteAlpha.size() ? FPaletteAlpha[P[0]] : 255;
  case PngGray:
    return FKeyColor && RGB(P[0], P[0], P[0]) == *FKeyColor ? 0 : 255;
  default:
    return FKeyColor && RGB(P[2], P[1], P[0]) == *FKeyColor ? 0 : 255;
  }
}

// Indexed bitmaps keep their depth (1, 4 or 8) but store one index per byte. Every palette entry
// matching the transparent colour becomes clear, so more than one entry can be.
void TPngImage::AssignBitmap(const TBitmap& Bitmap) {
  const TPixelFormat F = Bitmap.PixelFormat();
  const bool Indexed = F == pf1bit || F == pf4bit || F == pf8bit;
  const int W = Bitmap.Width(), H = Bitmap.Height();
  Reset(W, H, Indexed ? PngPalette : PngRgb, static_cast<uint8_t>(Indexed ? Bitmap.BitsPerPixel() : 8));
  AllocateRows();
  if (Indexed) {
    FPalette = Bitmap.Palette();
    for (int Y = 0; Y < H; ++Y) {
      const uint8_t* S = Bitmap.ScanLine(Y);
      uint8_t* D = Row(Y);
      for (int X = 0; X < W; ++X) D[X] = TBgrRowReader::IndexAt(S, X, F);
    }
    FPaletteAlpha.assign(FPalette.size(), 255);
    if (Bitmap.Transparent) {
      const TColor Key = ColorToRGB(Bitmap.TransparentColor());
      for (size_t I = 0; I < FPalette.size(); ++I)
        if (SameColor24(PaletteEntryColor(FPalette[I]), Key)) FPaletteAlpha[I] = 0;
    }
  } else {
    TBgrRowReader Rows(Bitmap);
    for (int Y = 0; Y < H; ++Y) std::memcpy(Row(Y), Rows.Row(Y), RowBytes());
    // The key is masked to 24 bits so it equals the RGB(...) values that AlphaAt builds.
    if (Bitmap.Transparent) FKeyColor = ColorToRGB(Bitmap.TransparentColor()) & 0xFFFFFF;
  }
}

// Only 24-bit bitmaps are borrowed, because their rows already have the RGB layout; no rows are
// allocated, and Reset has cleared any earlier borrow.
void TPngImage::BorrowBitmap(const TBitmap& Bitmap) {
  if (Bitmap.PixelFormat() != pf24bit) {
    AssignBitmap(Bitmap);
    return;
  }
  Reset(Bitmap.Width(), Bitmap.Height(), PngRgb, 8);
  FBorrowed = &Bitmap;
  if (Bitmap.Transparent) FKeyColor = ColorToRGB(Bitmap.TransparentColor()) & 0xFFFFFF;
}

// The new rows are built first and swapped in afterwards, because AlphaAt still reads the old
// rows, palette and key; these are cleared only after the swap.
void TPngImage::CreateAlpha() {
  if (HasAlphaChannel() || Empty()) return;
  const bool Gray = FColorType == PngGray;
  const int NewChannels = Gray ? 2 : 4;
  TBitmap NewRows;
  NewRows.SetPixelFormat(Gray ? pf8bit : pf32bit);
  // The padding of each row is cleared in the loop, since the rows are left unfilled.
  NewRows.SetSizeUnfilled(Gray ? 2 * FWidth : FWidth, FHeight); // every pixel is written below
  for (int Y = 0; Y < FHeight; ++Y) {
    const uint8_t* S = Row(Y);
    uint8_t* D = NewRows.ScanLine(Y);
    NewRows.ClearRowPadding(Y);
    for (int X = 0; X < FWidth; ++X, D += NewChannels) {
      if (Gray) {
        D[0] = S[X];
      } else if (FColorType == PngPalette) {
        // An index outside the palette becomes black.
        const TPaletteEntry E = S[X] < FPalette.size() ? FPalette[S[X]] : 0;
        D[0] = E & 0xFF;
        D[1] = (E >> 8) & 0xFF;
        D[2] = (E >> 16) & 0xFF;
      } else {
        std::memcpy(D, S + 3 * static_cast<size_t>(X), 3);
      }
      D[NewChannels - 1] = AlphaAt(X, Y);
    }
  }
  FRows.Swap(NewRows);
  FBorrowed = nullptr;
  FColorType = Gray ? PngGrayAlpha : PngRgbAlpha;
  FBitDepth = 8;
  FPalette.clear();
  FPaletteAlpha.clear();
  FKeyColor.reset();
}

// Partial transparency goes to the 32-bit form. Otherwise bit depth 1 gives pf1bit, a palette of
// up to 4 bits gives pf4bit, and any other palette or grey gives pf8bit.
void TPngImage::AssignTo(TBitmap& Bitmap) const {
  if (Empty()) {
    Bitmap.ReleaseImage();
    return;
  }
  if (TransparencyMode() == ptmPartial) {
    PngToBitmap32(*this, Bitmap);
    return;
  }
  TBitmap Out;
  std::optional<TColor> Key = FKeyColor;
  if (FColorType == PngPalette || FColorType == PngGray) {
    const bool Gray = FColorType == PngGray;
    const TPixelFormat Format = FBitDepth == 1 ? pf1bit : (!Gray && FBitDepth <= 4) ? pf4bit : pf8bit;
    const size_t Capacity = size_t{1} << (Format == pf1bit ? 1 : Format == pf4bit ? 4 : 8);
    TPalette P;
    if (Gray) {
      P = Format == pf1bit ? MonochromePalette() : GrayScalePalette(8);
    } else {
      P = FPalette;
      const int MaxIndex = MaxRowByte();
      // For example, a 3-entry palette whose rows use index 5 grows to 6 entries with black ones;
      // a 2-bit palette is then cut to 16, which keeps all 6.
      if (P.size() <= static_cast<size_t>(MaxIndex)) P.resize(static_cast<size_t>(MaxIndex) + 1, PaletteEntry(0, 0, 0));
      P.resize(std::min(P.size(), Capacity));
      // Without a key colour, the first fully clear entry's colour becomes the bitmap's
      // transparent colour.
      for (size_t I = 0; I < FPaletteAlpha.size() && !Key; ++I)
        if (FPaletteAlpha[I] == 0) Key = PaletteEntryColor(FPalette[I]);
    }
    Out.SetPixelFormat(Format);
    Out.SetPalette(P);
    Out.Canvas().Brush.Color = PaletteEntryColor(P.front());
    Out.SetSize(FWidth, FHeight);
    std::vector<uint8_t> Indices(static_cast<size_t>(FWidth));
    for (int Y = 0; Y < FHeight; ++Y) {
      const uint8_t* S = Row(Y);
      // Greys are already expanded to 0..255, so for 1-bit greys a byte of 128 or more means index
      // 1.
      if (Gray && Format == pf1bit)
        for (int X = 0; X < FWidth; ++X) Indices[static_cast<size_t>(X)] = S[X] >= 128;
      else
        std::memcpy(Indices.data(), S, Indices.size());
      PackIndexRow(Indices.data(), FWidth, Format, Out.ScanLine(Y));
    }
  } else {
    Out.SetPixelFormat(pf24bit);
    Out.Canvas().Brush.Color = clBlack;
    Out.SetSize(FWidth, FHeight);
    for (int Y = 0; Y < FHeight; ++Y) std::memcpy(Out.ScanLine(Y), Row(Y), RowBytes());
  }
  if (Key) Out.SetTransparentColor(*Key);
  Out.Transparent = Key.has_value();
  Bitmap.Swap(Out);
  Bitmap.Changed();
}

// Only owned RGB or RGBA rows move, as they are already pf24bit or pf32bit pixels; borrowed rows
// and the other forms go through PngToBitmap's copy. Reset leaves a 0 x 0 image.
void TPngImage::MoveTo(TBitmap& Bitmap) {
  if (Empty() || FBorrowed || (FColorType != PngRgb && FColorType != PngRgbAlpha)) {
    PngToBitmap(*this, Bitmap);
    return;
  }
  TBitmap Out;
  Out.Swap(FRows);
  // RGB and alpha is partial transparency (PngToBitmap32); RGB keeps its key.
  const std::optional<TColor> Key = FColorType == PngRgb ? FKeyColor : std::nullopt;
  Out.SetTransparentColor(Key ? *Key : clDefault);
  Out.Transparent = Key.has_value();
  Reset(0, 0, PngRgb, 8);
  Bitmap.Swap(Out);
  Bitmap.Changed();
}

// ---- TMyPngImage --------------------------------------------------------------

void TMyPngImage::LoadFromFile(const QString& FileName) {
  // Dpi and Comment are read before MoveTo, because moving resets the image and drops its pHYs and
  // text chunks.
  TPngImage Png;
  Png.OnProgress = OnProgress;
  Png.LoadFromFile(FileName);
  Dpi = GetPngDpi(Png);
  Comment = GetPngComment(Png);
  Png.MoveTo(*this);
}

void TMyPngImage::SaveToFile(const QString& FileName) const { SaveBitmap(FileName, *this); }

// A 32-bit bitmap is copied so that its alpha is kept; other bitmaps are borrowed or copied. The
// chunks are added after the conversion, since AssignBitmap's Reset clears them.
void TMyPngImage::SaveBitmap(const QString& FileName, const TBitmap& Pixels) const {
  TPngImage Png;
  if (Pixels.PixelFormat() == pf32bit)
    Bitmap32ToPng(Pixels, Png);
  else
    Png.BorrowBitmap(Pixels);
  if (!Comment.empty()) SetPngComment(Png, Comment);
  if (Dpi > 0) SetPngDpi(Png, Dpi);
  Png.InterlaceMethod = InterlaceMethod;
  Png.CompressionLevel = CompressionLevel;
  Png.Filters = Filters;
  Png.SaveToFile(FileName);
}

// ---- Conversions --------------------------------------------------------------

void PngToBitmap(const TPngImage& Png, TBitmap& Bitmap) {
  // A palette whose clear entries no single key can carry exactly is decoded with alpha; other bit
  // transparency stays indexed.
  const TPngTransparency Mode = Png.TransparencyMode();
  const bool Partial =
      Mode == ptmPartial || (Mode == ptmBit && Png.ColorType() == PngPalette && !SingleKeyIsExact(Png));
  if (Partial)
    PngToBitmap32(Png, Bitmap);
  else
    Png.AssignTo(Bitmap);
}

void PngToBitmap32(const TPngImage& Png, TBitmap& Bitmap) {
  const int W = Png.Width(), H = Png.Height();
  // The transparent flag is cleared, since each pixel's alpha byte now carries the transparency.
  TBitmap Out(W, H, pf32bit, clBlack);
  const auto& P = Png.Palette();
  for (int Y = 0; Y < H; ++Y) {
    const uint8_t* S = Png.Row(Y);
    uint8_t* D = Out.ScanLine(Y);
    for (int X = 0; X < W; ++X, D += 4) {
      switch (Png.ColorType()) {
      case PngGray:
      case PngGrayAlpha: {
        // Reading at X times Channels picks the grey byte for both grey and grey-and-alpha rows.
        const uint8_t G = S[static_cast<size_t>(X) * static_cast<size_t>(Png.Channels())];
        D[0] = D[1] = D[2] = G;
        break;
      }
      case PngPalette: {
        const TPaletteEntry E = S[X] < P.size() ? P[S[X]] : 0;
        D[0] = E & 0xFF;
        D[1] = (E >> 8) & 0xFF;
        D[2] = (E >> 16) & 0xFF;
        break;
      }
      default:
        std::memcpy(D, S + static_cast<size_t>(X) * static_cast<size_t>(Png.Channels()), 3);
      }
      D[3] = Png.AlphaAt(X, Y);
    }
  }
  Bitmap.Swap(Out);
  Bitmap.Transparent = false;
  Bitmap.SetTransparentColor(clDefault);
  Bitmap.Changed();
}

void LoadPngToBitmap(const QString& FileName, TBitmap& Bitmap) {
  TPngImage Png;
  Png.LoadFromFile(FileName);
  Png.MoveTo(Bitmap);
}

void Bitmap32ToPng(const TBitmap& Bitmap, TPngImage& Png) {
  // AssignBitmap takes the 32-bit colours as RGB and CreateAlpha widens the rows to 4 bytes. The
  // fourth byte of each source pixel then replaces the alpha, including any set from the key.
  if (Bitmap.PixelFormat() != pf32bit) return;
  Png.AssignBitmap(Bitmap);
  Png.CreateAlpha();
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    const uint8_t* S = Bitmap.ScanLine(Y);
    uint8_t* D = Png.Row(Y);
    for (int X = 0; X < Bitmap.Width(); ++X) D[4 * X + 3] = S[4 * X + 3];
  }
}

// The mask's first byte is how clear a pixel is: 255 gives alpha 0 and 64 gives 191. After
// CreateAlpha the rows have 4 bytes per pixel.
void BitmapMaskToPng(const TBitmap& Bitmap, const TBitmap& Mask, TPngImage& Png, bool WhiteUnder) {
  if (Bitmap.PixelFormat() != pf24bit || Mask.PixelFormat() != pf24bit) return;
  if (Bitmap.Width() != Mask.Width() || Bitmap.Height() != Mask.Height()) return;
  Png.AssignBitmap(Bitmap);
  Png.CreateAlpha();
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    const uint8_t* M = Mask.ScanLine(Y);
    uint8_t* D = Png.Row(Y);
    for (int X = 0; X < Bitmap.Width(); ++X, D += 4) {
      const uint8_t Clear = M[3 * X];
      D[3] = static_cast<uint8_t>(255 - Clear);
      if (WhiteUnder && Clear == 255) D[0] = D[1] = D[2] = 255;
    }
  }
}

// Only the X density is used: pixels per metre divided by 100 give pixels per centimetre, and
// times 2.54 give pixels per inch; for example, 3780 gives 96.012.
double GetPngDpi(const TPngImage& Png) {
  if (!Png.Phys || Png.Phys->Unit != PNG_RESOLUTION_METER) return 0;
  return Png.Phys->X / 100.0 * 2.54;
}

// For example, 96 dpi gives 9600 / 2.54 = 3779.53, truncated to 3779; a negative Dpi gives 0.
void SetPngDpi(TPngImage& Png, double Dpi) {
  const uint32_t PerMetre = static_cast<uint32_t>(std::max(Trunc(Dpi * 100 / 2.54), 0));
  Png.Phys = TPngPhys{PerMetre, PerMetre, PNG_RESOLUTION_METER};
}

// Only the first tEXt chunk is looked at: if its keyword is anything else, later Comment chunks
// are ignored. zTXt and iTXt chunks are skipped.
std::string GetPngComment(const TPngImage& Png) {
  for (const TPngText& T : Png.Texts)
    if (T.Kind == TPngText::tEXt) return T.Keyword == "Comment" ? T.Text : std::string();
  return {};
}

// Appends a chunk, so an existing first tEXt chunk still decides what GetPngComment returns.
void SetPngComment(TPngImage& Png, const std::string& Text) { Png.Texts.push_back({TPngText::tEXt, "Comment", Text}); }
