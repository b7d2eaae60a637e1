#include "files/GifLzw.h"

TGifLzwCount::TGifLzwCount(int MinCodeSize) {
  if (MinCodeSize < 1 || MinCodeSize > 11) {
    FEnded = true;
    return;
  }
  FRootBits = static_cast<uint32_t>(MinCodeSize);
  for (uint32_t Root = 0; Root < (1u << FRootBits); ++Root) FLength[Root] = 1;
  Clear();
}

void TGifLzwCount::Clear() {
  FWidth = FRootBits + 1;
  FNext = (1u << FRootBits) + 2;
  FPrevious = -1;
}

void TGifLzwCount::Feed(const uint8_t* Bytes, size_t Size) {
  for (size_t I = 0; I < Size && !FEnded; ++I) {
    FBits |= uint32_t(Bytes[I]) << FBitCount;
    FBitCount += 8;
    while (FBitCount >= FWidth && !FEnded) {
      const uint32_t Value = FBits & ((1u << FWidth) - 1);
      FBits >>= FWidth;
      FBitCount -= FWidth;
      Code(Value);
    }
  }
}

void TGifLzwCount::Code(uint32_t Value) {
  const uint32_t ClearCode = 1u << FRootBits;
  if (Value == ClearCode) {
    Clear();
    return;
  }
  uint32_t Length = 0;
  if (Value < ClearCode)
    Length = 1;
  else if (Value > ClearCode + 1 && Value < FNext)
    Length = FLength[Value];
  else if (Value == FNext && FPrevious >= 0)
    // The string this very code defines: the previous one and its own
    // first pixel.
    Length = FLength[static_cast<uint32_t>(FPrevious)] + 1u;
  else {
    // The end code, or a code beyond what the table holds.
    FEnded = true;
    return;
  }
  FPixels += Length;
  // Each code after the first defines the next entry, one pixel longer
  // than the previous string; the codes widen as the table fills, up to 12
  // bits, after which it stays full until a clear code.
  if (FPrevious >= 0 && FNext < TableSize) {
    FLength[FNext] = static_cast<uint16_t>(FLength[static_cast<uint32_t>(FPrevious)] + 1u);
    if (++FNext == (1u << FWidth) && FWidth < 12) ++FWidth;
  }
  FPrevious = static_cast<int32_t>(Value);
}
