#include "files/PngDeflate.h"

#include "document/ChunkedDeflate.h"
#include "files/MyPngImage.h"
#include "files/PngRowFilters.h"
#include "platform/WorkerPool.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <libdeflate.h>

namespace {

// The image data's IDAT chunks hold this much at most.
constexpr size_t IdatChunkBytes = size_t{1} << 20;

size_t FileRowBytes(const TPngImage& Png, int Depth) {
  if (Png.ColorType() == PngPalette && Depth < 8) return (static_cast<size_t>(Png.Width()) * size_t(Depth) + 7) / 8;
  return static_cast<size_t>(Png.Width()) * static_cast<size_t>(Png.Channels());
}

// Row Y as the file holds it: colours R, G, B (then alpha); indices of fewer
// than 8 bits packed from the high bits down, each cut to the depth.
void FileRow(const TPngImage& Png, int Depth, int Y, uint8_t* Out) {
  const uint8_t* S = Png.Row(Y);
  const int W = Png.Width(), Channels = Png.Channels();
  if (Png.ColorType() == PngPalette && Depth < 8) {
    const int PerByte = 8 / Depth, Mask = (1 << Depth) - 1;
    std::memset(Out, 0, FileRowBytes(Png, Depth));
    for (int X = 0; X < W; ++X) Out[X / PerByte] |= uint8_t((S[X] & Mask) << (8 - Depth * (X % PerByte + 1)));
  } else if (Channels >= 3) {
    for (int X = 0; X < W; ++X, S += Channels, Out += Channels) {
      Out[0] = S[2];
      Out[1] = S[1];
      Out[2] = S[0];
      if (Channels == 4) Out[3] = S[3];
    }
  } else {
    std::memcpy(Out, S, FileRowBytes(Png, Depth));
  }
}

void WriteChunk(const TByteSink& Write, const char* Type, const uint8_t* Data, size_t Length) {
  const uint8_t Head[8] = {uint8_t(Length >> 24), uint8_t(Length >> 16), uint8_t(Length >> 8), uint8_t(Length),
                           uint8_t(Type[0]),      uint8_t(Type[1]),      uint8_t(Type[2]),     uint8_t(Type[3])};
  Write(Head, sizeof Head);
  if (Length > 0) Write(Data, Length);
  uint32_t Crc = libdeflate_crc32(0, Head + 4, 4);
  if (Length > 0) Crc = libdeflate_crc32(Crc, Data, Length); // a null buffer would restart the sum
  const uint8_t Tail[4] = {uint8_t(Crc >> 24), uint8_t(Crc >> 16), uint8_t(Crc >> 8), uint8_t(Crc)};
  Write(Tail, sizeof Tail);
}

} // namespace

TImageStream DeflateImageData(const TPngImage& Png, int Depth, unsigned Filters, int Level) {
  const size_t RowBytes = FileRowBytes(Png, Depth), Stride = RowBytes + 1;
  const size_t Count = Stride * static_cast<size_t>(Png.Height());
  const int Bpp = std::max(1, Png.Channels() * Depth / 8);
  const bool OneFilter = (Filters & (Filters - 1)) == 0;
  const auto Only = TPngRowFilter(__builtin_ctz(Filters));
  const TPixelBuffer Filtered = MakePixelBuffer(static_cast<int64_t>(Count));
  ParallelRows(0, Png.Height(), static_cast<int64_t>(Stride), [&](int Y0, int Y1, const TRowGate&) {
    std::vector<uint8_t> Above(RowBytes), Row(RowBytes), Scratch(Stride);
    if (Y0 > 0) FileRow(Png, Depth, Y0 - 1, Above.data());
    for (int Y = Y0; Y < Y1; ++Y) {
      FileRow(Png, Depth, Y, Row.data());
      const uint8_t* Prior = Y > 0 ? Above.data() : nullptr;
      uint8_t* Out = Filtered.get() + static_cast<size_t>(Y) * Stride;
      if (OneFilter)
        FilterPngRow(Only, Row.data(), Prior, RowBytes, Bpp, Out);
      else
        FilterPngRowAdaptive(Filters, Row.data(), Prior, RowBytes, Bpp, Out, Scratch.data());
      std::swap(Above, Row);
    }
  });
  TImageStream Stream{MakePixelBuffer(static_cast<int64_t>(ZlibChunkedBound(Count))), 0};
  Stream.Size = ZlibCompressChunked(Filtered.get(), Count, Stream.Bytes.get(), {}, Level);
  return Stream;
}

void WriteImageData(const TByteSink& Write, const TImageStream& Stream) {
  for (size_t At = 0; At < Stream.Size; At += IdatChunkBytes)
    WriteChunk(Write, "IDAT", Stream.Bytes.get() + At, std::min(IdatChunkBytes, Stream.Size - At));
  WriteChunk(Write, "IEND", nullptr, 0);
}
