#include "files/PngDeflate.h"

#include "document/ChunkedDeflate.h"
#include "files/MyPngImage.h"
#include "files/PngRowFilters.h"
#include "platform/PixelMemory.h"
#include "platform/WorkerPool.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include <libdeflate.h>

namespace {

// The image data's IDAT chunks hold this much at most.
constexpr size_t IdatChunkBytes = size_t{1} << 20;

// The chunks of filtered rows deflated at a time: one for each core (two at
// least), 4 MB at most.
size_t WindowChunks() { return size_t(std::clamp(WorkerCount(), 2, 8)); }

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

void WriteImageData(const TByteSink& Write, const TPngImage& Png, int Depth, unsigned Filters, int Level) {
  const size_t RowBytes = FileRowBytes(Png, Depth), Stride = RowBytes + 1;
  const int Height = Png.Height();
  const size_t Count = Stride * static_cast<size_t>(Height);
  const int Bpp = std::max(1, Png.Channels() * Depth / 8);
  const bool OneFilter = (Filters & (Filters - 1)) == 0;
  const auto Only = TPngRowFilter(__builtin_ctz(Filters));

  // The stream gathered into IDAT chunks of the fixed size (a small image's
  // whole stream is less).
  const TPixelBuffer Idat = MakePixelBuffer(static_cast<int64_t>(std::min(IdatChunkBytes, ZlibChunkedBound(Count))));
  size_t Held = 0;
  const auto ToIdat = [&](const uint8_t* Data, size_t Size) {
    while (Size > 0) {
      const size_t Take = std::min(Size, IdatChunkBytes - Held);
      std::memcpy(Idat.get() + Held, Data, Take);
      Held += Take;
      Data += Take;
      Size -= Take;
      if (Held == IdatChunkBytes) {
        WriteChunk(Write, "IDAT", Idat.get(), Held);
        Held = 0;
      }
    }
  };
  // The filtered rows pass through a window of a few chunks for every core;
  // the part of a chunk they end with waits there for the next rows. Short
  // of memory, the window holds fewer chunks, down to one (the bytes are the
  // same): the encoding still fits where little room is left.
  size_t Window = 0;
  TPixelBuffer Filtered;
  std::optional<TChunkedDeflateStream> Stream;
  for (size_t Chunks = WindowChunks(); !Stream; Chunks /= 2) {
    try {
      Window = std::min(Count, Chunks * DeflateChunkBytes + Stride);
      Filtered = MakePixelBuffer(static_cast<int64_t>(Window));
      Stream.emplace(Count, Level, Window / DeflateChunkBytes, ToIdat);
    } catch (const EPixelAllocError&) {
      Filtered.reset();
      if (Chunks == 1) throw;
    }
  }
  size_t Have = 0;
  for (int Top = 0; Top < Height;) {
    const int Rows = static_cast<int>(std::min<size_t>(size_t(Height - Top), (Window - Have) / Stride));
    uint8_t* const First = Filtered.get() + Have;
    ParallelRows(Top, Top + Rows, static_cast<int64_t>(Stride), [&](int Y0, int Y1, const TRowGate&) {
      std::vector<uint8_t> Above(RowBytes), Row(RowBytes), Scratch(Stride);
      if (Y0 > 0) FileRow(Png, Depth, Y0 - 1, Above.data());
      for (int Y = Y0; Y < Y1; ++Y) {
        FileRow(Png, Depth, Y, Row.data());
        const uint8_t* Prior = Y > 0 ? Above.data() : nullptr;
        uint8_t* Out = First + static_cast<size_t>(Y - Top) * Stride;
        if (OneFilter)
          FilterPngRow(Only, Row.data(), Prior, RowBytes, Bpp, Out);
        else
          FilterPngRowAdaptive(Filters, Row.data(), Prior, RowBytes, Bpp, Out, Scratch.data());
        std::swap(Above, Row);
      }
    });
    Top += Rows;
    Have += static_cast<size_t>(Rows) * Stride;
    // Whole chunks, and the last part with the last rows.
    const size_t Whole = Have / DeflateChunkBytes * DeflateChunkBytes;
    Stream->Add(Filtered.get(), Whole);
    if (Top == Height) Stream->Add(Filtered.get() + Whole, Have - Whole);
    std::memmove(Filtered.get(), Filtered.get() + Whole, Have - Whole);
    Have -= Whole;
  }
  Stream->Finish();
  if (Held > 0) WriteChunk(Write, "IDAT", Idat.get(), Held);
  WriteChunk(Write, "IEND", nullptr, 0);
}
