#include "files/MyPngImage.h"

#include "document/ChunkedDeflate.h"
#include "files/PngLibpng.h"
#include "files/PngRowFilters.h"
#include "files/ReadLimits.h"
#include "platform/PixelMemory.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cstring>

#include <libdeflate.h>
#include <png.h>

// The bytes of the file, all in memory: LoadFromFile reads the file in one
// call first, since a read per chunk costs a system call and a copy each.
struct TPngInput {
  const uint8_t* Data;
  size_t Size;
  // Data itself where the reader may move its bytes (a buffer of its own),
  // provided it puts them back; else null.
  uint8_t* Movable;
  // libpng's position.
  size_t Position = 0;
  // A read asked for bytes beyond the end: the file is cut short.
  bool Exhausted = false;
  // Length bytes at At, or null where the file has fewer.
  const uint8_t* At(int64_t Offset, size_t Length) const {
    if (Offset < 0 || uint64_t(Offset) > Size || Size - size_t(Offset) < Length) return nullptr;
    return Data + Offset;
  }
};

// libpng reports errors by longjmp. Each phase below that calls it is a
// function with only trivial locals, so the jump skips no destructor; the
// C++ objects live in the callers.

namespace {

// Ancillary chunks may not make libpng allocate more than this.
constexpr png_alloc_size_t MaxChunkBytes = 16 << 20;

// Ancillary chunks the editor does not use: libpng skips them instead of
// checking them, so that a flaw in one of them cannot refuse the image.
constexpr png_byte IgnoredChunks[] = {'b',  'K',  'G',  'D',  '\0', 'c',  'H',  'R',  'M',  '\0', 'e',  'X',  'I',
                                      'f',  '\0', 'g',  'A',  'M',  'A',  '\0', 'h',  'I',  'S',  'T',  '\0', 'i',
                                      'C',  'C',  'P',  '\0', 'o',  'F',  'F',  's',  '\0', 'p',  'C',  'A',  'L',
                                      '\0', 's',  'C',  'A',  'L',  '\0', 's',  'B',  'I',  'T',  '\0', 's',  'P',
                                      'L',  'T',  '\0', 's',  'R',  'G',  'B',  '\0', 't',  'I',  'M',  'E',  '\0'};

void ReadFromSource(png_structp Png, png_bytep Out, size_t Length) {
  auto* Input = static_cast<TPngInput*>(png_get_io_ptr(Png));
  const uint8_t* Bytes = Input->At(int64_t(Input->Position), Length);
  if (!Bytes) {
    Input->Exhausted = true;
    png_error(Png, "unexpected end of file");
  }
  std::memcpy(Out, Bytes, Length);
  Input->Position += Length;
  // libpng reads a whole chunk other than the image data into memory it
  // allocates at the length the header declares, and its chunk limit is only
  // a warning among the benign errors: a chunk longer than what is left of
  // the file is refused here, before that allocation. The image data is read
  // piecewise, so a cut last one keeps its rows.
  if ((png_get_io_state(Png) & PNG_IO_MASK_LOC) != PNG_IO_CHUNK_HDR || Length != 8) return;
  const int64_t ChunkLength = (int64_t{Out[0]} << 24) | (Out[1] << 16) | (Out[2] << 8) | Out[3];
  const int64_t Left = int64_t(Input->Size - Input->Position);
  if (std::memcmp(Out + 4, "IDAT", 4) != 0 && ChunkLength + 4 > Left) {
    Input->Exhausted = true;
    png_error(Png, "a chunk runs past the end of the file");
  }
}

struct TPngReader {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  TPngError Error{};
  TPngInput* Source = nullptr;
  int Passes = 1; // 7 for an interlaced image
  ~TPngReader() { png_destroy_read_struct(&Png, &Info, nullptr); }
};

bool ReadInfo(TPngReader& R) {
  if (setjmp(png_jmpbuf(R.Png))) return false;
  png_set_read_fn(R.Png, R.Source, ReadFromSource);
  // Empty ancillary chunks and data after the image's stream are only
  // warnings, as other readers treat them: the limits below stop the bombs.
  png_set_benign_errors(R.Png, 1);
  png_set_user_limits(R.Png, static_cast<png_uint_32>(MaxReadPixels), static_cast<png_uint_32>(MaxReadPixels));
  png_set_chunk_malloc_max(R.Png, MaxChunkBytes);
  png_set_chunk_cache_max(R.Png, 500);
  png_set_keep_unknown_chunks(R.Png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(R.Png, PNG_HANDLE_CHUNK_NEVER, IgnoredChunks, sizeof IgnoredChunks / 5);
  png_read_info(R.Png, R.Info);
  return true;
}

// 8 bits per sample, one index per byte, greys 0..255, colours B, G, R; a
// transparent colour of 16-bit samples becomes an alpha channel, since it
// cannot be told apart after the scaling.
bool SetTransforms(TPngReader& R, int Depth, int ColorType, bool KeyToAlpha) {
  if (setjmp(png_jmpbuf(R.Png))) return false;
  if (Depth == 16) png_set_scale_16(R.Png);
  if (ColorType == PNG_COLOR_TYPE_PALETTE && Depth < 8) png_set_packing(R.Png);
  if (ColorType == PNG_COLOR_TYPE_GRAY && Depth < 8) png_set_expand_gray_1_2_4_to_8(R.Png);
  if (KeyToAlpha) png_set_tRNS_to_alpha(R.Png);
  if (ColorType & PNG_COLOR_MASK_COLOR) png_set_bgr(R.Png);
  R.Passes = png_set_interlace_handling(R.Png);
  png_read_update_info(R.Png, R.Info);
  return true;
}

// The decoding's progress event told of the rows read, from starting to
// ending, with each new per cent in between.
class TRowProgress {
public:
  TRowProgress(const TProgressEvent& Event, void* Sender, int64_t Total)
      : FEvent(Event), FSender(Sender), FTotal(std::max<int64_t>(Total, 1)) {
    Report(TProgressStage::psStarting, 0);
  }
  ~TRowProgress() { Report(TProgressStage::psEnding, 100); }
  TRowProgress(const TRowProgress&) = delete;
  TRowProgress& operator=(const TRowProgress&) = delete;
  void Rows(int64_t Done) {
    const int Percent = static_cast<int>(Done * 100 / FTotal);
    if (Percent == FLast) return;
    FLast = Percent;
    Report(TProgressStage::psRunning, Percent);
  }

private:
  void Report(TProgressStage Stage, int Percent) const {
    if (FEvent) FEvent(FSender, Stage, static_cast<uint8_t>(Percent), false, TRect{}, std::string());
  }
  const TProgressEvent& FEvent;
  void* FSender;
  int64_t FTotal;
  int FLast = 0;
};

// The rows are decoded into Rows as they come, so that data that fails early
// has touched only the rows before it (Rows is unfilled; an interlaced
// image's passes each visit every row).
bool ReadImage(TPngReader& R, TBitmap& Rows, TRowProgress& Progress) {
  if (setjmp(png_jmpbuf(R.Png))) return false;
  const int Height = Rows.Height();
  for (int Pass = 0; Pass < R.Passes; ++Pass)
    for (int Y = 0; Y < Height; ++Y) {
      png_read_row(R.Png, Rows.ScanLine(Y), nullptr);
      if (Pass == 0) Rows.ClearRowPadding(Y);
      Progress.Rows(int64_t(Pass) * Height + Y + 1);
    }
  png_read_end(R.Png, R.Info);
  return true;
}

// ---- Image data inflated whole ------------------------------------------------
// An 8-bit image without interlacing skips libpng's inflate: its image data
// is made one stream, inflated by libdeflate in one call (chunk by chunk on every
// core when the stream was written in chunks) and unfiltered straight into
// the rows, colours turned to B, G, R on the way: the rows libpng gives, in
// about half the time.

uint32_t BigEndian32(const uint8_t* P) {
  return uint32_t(P[0]) << 24 | uint32_t(P[1]) << 16 | uint32_t(P[2]) << 8 | P[3];
}

bool IsChunk(const uint8_t* Header, const char* Type) { return std::memcmp(Header + 4, Type, 4) == 0; }

struct TImageData {
  std::vector<std::pair<int64_t, uint32_t>> Chunks; // offset of each IDAT chunk, its length
  int64_t Bytes = 0;
};

// The IDAT chunks when they follow one another and the file ends properly
// after them with no text chunk, which libpng reads only after the image.
bool FindImageData(const TPngInput& Input, TImageData& Data) {
  bool After = false;
  for (int64_t At = 8; const uint8_t* H = Input.At(At, 8); At += 12 + int64_t(BigEndian32(H))) {
    const uint32_t Length = BigEndian32(H);
    if (Length > 0x7FFFFFFFu || !Input.At(At + 8, size_t(Length) + 4)) return false;
    if (IsChunk(H, "IDAT")) {
      if (After) return false;
      Data.Chunks.emplace_back(At, Length);
      Data.Bytes += Length;
      continue;
    }
    After = !Data.Chunks.empty();
    if (IsChunk(H, "IEND")) return After && Data.Bytes > 0;
    if (After && (IsChunk(H, "tEXt") || IsChunk(H, "zTXt") || IsChunk(H, "iTXt"))) return false;
  }
  return false;
}

// Whether the chunk at At, of Length bytes of data, has its CRC.
bool CrcHolds(const TPngInput& Input, int64_t At, uint32_t Length) {
  const uint8_t* Chunk = Input.At(At + 4, size_t(Length) + 8); // type, data, CRC
  return libdeflate_crc32(0, Chunk, size_t(Length) + 4) == BigEndian32(Chunk + 4 + Length);
}

// The data of several IDAT chunks made one stream where it lies, each
// chunk's moved down over the CRC and header before it (memory already
// touched, where a buffer to gather them in would be fresh pages, zeroed by
// the system first); Restore puts every byte back, for libpng to read the
// chunks as the file has them.
class TJoinedImageData {
public:
  TJoinedImageData(uint8_t* File, const TImageData& Found) : FFile(File), FFound(Found) {
    const auto& Chunks = Found.Chunks;
    FGaps.resize(12 * (Chunks.size() - 1));
    size_t Put = Start() + Chunks.front().second;
    for (size_t I = 1; I < Chunks.size(); ++I) {
      const size_t At = size_t(Chunks[I].first);
      std::memcpy(FGaps.data() + 12 * (I - 1), FFile + At - 4, 12); // the CRC before, the header
      std::memmove(FFile + Put, FFile + At + 8, Chunks[I].second);
      Put += Chunks[I].second;
    }
  }
  const uint8_t* Stream() const { return FFile + Start(); }
  // Each chunk's data back from the last (each lies above its joined place,
  // clear of those below it), then the CRCs and headers between them.
  void Restore() {
    const auto& Chunks = FFound.Chunks;
    size_t Joined = Start() + size_t(FFound.Bytes);
    for (size_t I = Chunks.size() - 1; I >= 1; --I) {
      Joined -= Chunks[I].second;
      std::memmove(FFile + Chunks[I].first + 8, FFile + Joined, Chunks[I].second);
    }
    for (size_t I = 1; I < Chunks.size(); ++I)
      std::memcpy(FFile + Chunks[I].first - 4, FGaps.data() + 12 * (I - 1), 12);
  }

private:
  size_t Start() const { return size_t(FFound.Chunks.front().first) + 8; }
  uint8_t* FFile;
  const TImageData& FFound;
  std::vector<uint8_t> FGaps;
};

// The filtered rows, a type byte and RowBytes each, are inflated from
// Stream into the end of the rows' memory (Height spare bytes after it): row
// Y's place never lies past its own filtered bytes, nor reaches the next
// row's, so the rows unfilter into place from the top down.
bool InflateRows(const uint8_t* Stream, size_t Size, TBitmap& Rows, size_t RowBytes, int Channels, bool Bgr,
                 TRowProgress& Progress) {
  const int Height = Rows.Height();
  const size_t Filtered = RowBytes + 1, Stride = static_cast<size_t>(Rows.RowStride());
  const size_t Count = Filtered * static_cast<size_t>(Height);
  uint8_t* const Base = Rows.ScanLine(0) + (Stride - RowBytes) * static_cast<size_t>(Height);
  if (!ZlibInflateExactly(Stream, Size, Base, Count)) return false;
  for (int Y = 0; Y < Height; ++Y) {
    const uint8_t* Above = Y > 0 ? Rows.ScanLine(Y - 1) : nullptr;
    if (!UnfilterPngRow(Base + static_cast<size_t>(Y) * Filtered, Rows.ScanLine(Y), Above, RowBytes, Channels, Bgr))
      return false;
    Rows.ClearRowPadding(Y);
    Progress.Rows(Y + 1);
  }
  return true;
}

// False, having decided nothing and with the input as it was, wherever
// libpng should: a CRC error, a damaged stream or one of another length, an
// unknown filter. libpng then reads the image from where it stands and
// reports as it always has.
bool ReadImageWhole(const TPngInput& Input, TBitmap& Rows, size_t RowBytes, int Channels, bool Bgr,
                    TRowProgress& Progress) {
  TImageData Found;
  if (!FindImageData(Input, Found)) return false;
  for (const auto& [At, Length] : Found.Chunks)
    if (!CrcHolds(Input, At, Length)) return false;
  const size_t Size = size_t(Found.Bytes);
  // One chunk is the stream where it lies.
  if (Found.Chunks.size() == 1)
    return InflateRows(Input.At(Found.Chunks.front().first + 8, Size), Size, Rows, RowBytes, Channels, Bgr, Progress);
  if (Input.Movable) {
    TJoinedImageData Joined(Input.Movable, Found);
    const bool Done = InflateRows(Joined.Stream(), Size, Rows, RowBytes, Channels, Bgr, Progress);
    if (!Done) Joined.Restore();
    return Done;
  }
  TPixelBuffer Gathered = MakePixelBuffer(Found.Bytes);
  size_t Put = 0;
  for (const auto& [At, Length] : Found.Chunks) {
    std::memcpy(Gathered.get() + Put, Input.At(At + 8, Length), Length);
    Put += Length;
  }
  return InflateRows(Gathered.get(), Size, Rows, RowBytes, Channels, Bgr, Progress);
}

} // namespace

// ---- Image data ---------------------------------------------------------------

int64_t PngImageDataBytes(int64_t FileSize, const std::function<bool(int64_t, uint8_t*)>& Header) {
  int64_t Sum = 0;
  uint8_t H[8];
  for (int64_t At = 8; Header(At, H);) {
    const int64_t Length = (int64_t{H[0]} << 24) | (H[1] << 16) | (H[2] << 8) | H[3];
    const int64_t Present = std::min(Length, FileSize - At - 8);
    if (std::memcmp(H + 4, "IDAT", 4) == 0) Sum += Present;
    if (std::memcmp(H + 4, "IEND", 4) == 0 || Present < Length) break;
    At += 12 + Length;
  }
  return Sum;
}

void TPngImage::LoadFromFile(const QString& FileName) {
  TRegularFile File(FileName);
  if (!File.OpenToRead(QIODevice::Unbuffered)) InvalidGraphic(FileName, "cannot open the file");
  // The whole file in one read, so its size is bounded first: twice the
  // image data of the largest picture the reader opens (16-bit RGB and alpha
  // at the pixel limit). A file cut meanwhile reads as the bytes it gave.
  constexpr int64_t MaxFileBytes = 2 * 8 * MaxReadPixels;
  const int64_t Size = std::max<int64_t>(File.size(), 0);
  if (Size > MaxFileBytes) InvalidGraphic(FileName, "PNG: the file is larger than any picture the reader opens");
  const TPixelBuffer Bytes = MakePixelBuffer(std::max<int64_t>(Size, 1));
  const qint64 Got = File.read(reinterpret_cast<char*>(Bytes.get()), Size);
  if (Got < 0) InvalidGraphic(FileName, "cannot read the file");
  Load(Bytes.get(), static_cast<size_t>(Got), Bytes.get(), FileName);
}

void TPngImage::LoadFromMemory(const uint8_t* Data, size_t Size, const QString& Name) {
  Load(Data, Size, nullptr, Name);
}

void TPngImage::Load(const uint8_t* Data, size_t Size, uint8_t* Movable, const QString& Name) {
  // Shorter than the signature: the start of one is a PNG cut short.
  if (Size < 8) {
    if (Size > 0 && png_sig_cmp(Data, 0, Size) == 0) TruncatedGraphic(Name, "PNG: the file ends within its signature");
    NotItsFormat(Name, "PNG: not a PNG file");
  }
  if (png_sig_cmp(Data, 0, 8) != 0) NotItsFormat(Name, "PNG: not a PNG file");
  TPngInput Input{Data, Size, Movable};
  TPngReader R;
  R.Source = &Input;
  R.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &R.Error, OnPngError, OnPngWarning);
  if (R.Png) R.Info = png_create_info_struct(R.Png);
  if (!R.Png || !R.Info) InvalidGraphic(Name, "PNG: out of memory");
  const auto Fail = [&] {
    const std::string Reason = std::string("PNG: ") + R.Error.Message;
    if (Input.Exhausted) TruncatedGraphic(Name, Reason);
    InvalidGraphic(Name, Reason);
  };
  if (!ReadInfo(R)) Fail();

  const png_uint_32 W = png_get_image_width(R.Png, R.Info);
  const png_uint_32 H = png_get_image_height(R.Png, R.Info);
  const int Depth = png_get_bit_depth(R.Png, R.Info);
  const int ColorType = png_get_color_type(R.Png, R.Info);
  CheckReadSize(W, H, Name);
  // The rows (a filter byte and the samples; interlacing only adds) come out
  // of the image data chunks at zlib's ratio at most.
  const int64_t RawBytes = static_cast<int64_t>(H) * (static_cast<int64_t>(png_get_rowbytes(R.Png, R.Info)) + 1);
  const int64_t Compressed = PngImageDataBytes(int64_t(Size), [&](int64_t At, uint8_t* Header) {
    const uint8_t* H = Input.At(At, 8);
    if (H) std::memcpy(Header, H, 8);
    return H != nullptr;
  });
  CheckExpansion(RawBytes, Compressed, MaxZlibRatio, Name);

  // Transparency as read, before the transforms change the samples.
  png_bytep TransAlpha = nullptr;
  int TransCount = 0;
  png_color_16p TransColor = nullptr;
  const bool HasTrns = png_get_tRNS(R.Png, R.Info, &TransAlpha, &TransCount, &TransColor) != 0;
  const bool KeyToAlpha = HasTrns && Depth == 16 && ColorType != PNG_COLOR_TYPE_PALETTE;
  if (!SetTransforms(R, Depth, ColorType, KeyToAlpha)) Fail();

  TPngImage Image;
  Image.InterlaceMethod = InterlaceMethod;
  Image.CompressionLevel = CompressionLevel;
  Image.Filters = Filters;
  Image.Reset(static_cast<int>(W), static_cast<int>(H), png_get_color_type(R.Png, R.Info), static_cast<uint8_t>(Depth));
  if (png_get_rowbytes(R.Png, R.Info) != Image.RowBytes()) InvalidGraphic(Name, "PNG: unexpected row layout");
  // The rows' memory is asked for at once, so that running out of it is told
  // with the size the picture needs; it is touched only as rows arrive. An
  // image inflated whole lands in it with a filter byte a row: a byte more
  // per row at most.
  const bool InflateWhole = R.Passes == 1 && Depth == 8;
  Image.AllocateRows(InflateWhole ? int64_t{H} : 0);
  {
    TRowProgress Progress(OnProgress, this, int64_t{H} * R.Passes);
    const bool Whole = InflateWhole && ReadImageWhole(Input, Image.FRows, Image.RowBytes(), Image.Channels(),
                                                      Image.Channels() >= 3, Progress);
    if (!Whole && !ReadImage(R, Image.FRows, Progress)) Fail();
  }

  if (ColorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp Colors = nullptr;
    int Count = 0;
    if (png_get_PLTE(R.Png, R.Info, &Colors, &Count))
      for (int I = 0; I < Count; ++I)
        Image.FPalette.push_back(PaletteEntry(Colors[I].red, Colors[I].green, Colors[I].blue));
    Image.FPaletteAlpha.assign(Image.FPalette.size(), 255);
    for (int I = 0; HasTrns && I < TransCount && I < static_cast<int>(Image.FPaletteAlpha.size()); ++I)
      Image.FPaletteAlpha[static_cast<size_t>(I)] = TransAlpha[I];
  } else if (HasTrns && !KeyToAlpha && TransColor) {
    if (ColorType == PNG_COLOR_TYPE_GRAY) {
      const int Max = (1 << Depth) - 1;
      const int V = std::min(TransColor->gray, static_cast<png_uint_16>(Max)) * 255 / Max;
      Image.FKeyColor = RGB(V, V, V);
    } else if (ColorType == PNG_COLOR_TYPE_RGB) {
      Image.FKeyColor = RGB(TransColor->red & 0xFF, TransColor->green & 0xFF, TransColor->blue & 0xFF);
    }
  }
  png_uint_32 PX = 0, PY = 0;
  int Unit = 0;
  if (png_get_pHYs(R.Png, R.Info, &PX, &PY, &Unit)) Image.Phys = TPngPhys{PX, PY, static_cast<uint8_t>(Unit)};
  png_textp Text = nullptr;
  int TextCount = 0;
  png_get_text(R.Png, R.Info, &Text, &TextCount);
  for (int I = 0; I < TextCount; ++I) {
    TPngText T;
    T.Kind = Text[I].compression == PNG_TEXT_COMPRESSION_NONE   ? TPngText::tEXt
             : Text[I].compression == PNG_TEXT_COMPRESSION_zTXt ? TPngText::zTXt
                                                                : TPngText::iTXt;
    T.Keyword = Text[I].key ? Text[I].key : "";
    const size_t Length = T.Kind == TPngText::iTXt ? Text[I].itxt_length : Text[I].text_length;
    if (Text[I].text) T.Text.assign(Text[I].text, Length);
    Image.Texts.push_back(std::move(T));
  }
  Image.OnProgress = OnProgress; // the swap below would drop it
  Swap(Image);
}
