#include "document/LayerStream.h"

#include "document/ChunkedDeflate.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/PixelMemory.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"
#include "platform/VectorDispatch.h"
#include "platform/Win1252.h"
#include "platform/WorkerPool.h"
#include "raster/Bitmap24.h"
#include "raster/FilterEvent.h"
#include "raster/FoncUtils.h"
#include "raster/ImgUtils24.h"
#include "raster/Pixels.h"
#include "raster/ProgressScope.h"
#include "raster/RectUtils.h"

#include <QFile>

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>

static_assert(std::endian::native == std::endian::little, "the file format is little-endian");

bool LayerCompression = true;
bool AutoCropOnSave = true;
int ThumbnailSize = 150;

void SetLayerCompression(int Mode) { LayerCompression = Mode != 0; }

void InvalidDataFile() { throw EStreamError(Tr(TrId::GetShpMsgStreamError)); }

namespace {

[[noreturn]] void ReadError() { throw EStreamError(Tr(TrId::GetStmMsgReadError)); }
[[noreturn]] void InvalidMode() { throw EStreamError(QStringLiteral("Invalid compression mode !")); }

constexpr char ThumbTag[9] = {'T', 'h', 'u', 'm', 'b', 'n', 'a', 'i', 'l'};

int64_t RowBytes24(int W) { return (int64_t(W) * 3 + 3) / 4 * 4; }

// A size read from a file: not negative, at most MaxReadPixels pixels, and
// empty only as 0 x 0 (a zero width with a huge height would loop over rows
// of nothing).
void CheckSize(int32_t W, int32_t H) {
  if (!PixelCountFits(W, H) || (W == 0) != (H == 0)) InvalidDataFile();
}

void CheckExpected(int32_t W, int32_t H, int ExpectedW, int ExpectedH) {
  if (ExpectedW >= 0 && (W != ExpectedW || H != ExpectedH)) InvalidDataFile();
}

// The thumbnail block's length after its own 4 bytes, checked against the
// stream.
int64_t ReadThumbnailLength(TStream& Stream) {
  const int64_t L = int64_t(Stream.ReadInt32()) - 4;
  if (L < 0 || L > Stream.Remaining()) InvalidDataFile();
  return L;
}

// The shared adapter reads the compression rate of the stream it is told about.
class TZProgress : public TZStreamProgressSender {
public:
  explicit TZProgress(bool Compress) : FCompress(Compress) { HookZStreamProgress(*this); }
  TZStreamNotifyEvent OnProgress;
  bool IsCompressionStream() const override { return FCompress; }
  double CompressionRate() const override { return FRate; }
  void Report(int64_t In, int64_t Out) {
    FRate = In > 0 ? (1.0 - double(Out) / double(In)) * 100.0 : 0.0;
    if (OnProgress) OnProgress(*this);
  }

private:
  bool FCompress;
  double FRate = 0;
};

// A work buffer of the compressed blocks. A fresh buffer costs a page fault
// per page on its first touch, a good part of a save's or load's time: the
// blocks within one TBlockBufferScope reuse it.
struct TWorkBuffer {
  TPixelBuffer Data;
  int64_t Size = 0;
  uint8_t* Reserve(int64_t Bytes) {
    if (Bytes > Size) {
      Data.reset(); // never two of them at once
      Size = 0;
      Data = MakePixelBuffer(Bytes);
      Size = Bytes;
    }
    return Data.get();
  }
  void Release() {
    Data.reset();
    Size = 0;
  }
};

// The block's rows in the file's order (a mask's bytes), and its compressed
// bytes.
thread_local TWorkBuffer BlockRows, BlockZip;
thread_local int BlockBufferScopes = 0;

void ReleaseBlockBuffers() {
  BlockRows.Release();
  BlockZip.Release();
}

// One zlib stream of Count bytes into BlockZip, compressed on every core;
// the compression rate is reported once it is known. Answers the stream's
// size.
size_t ZCompress(const uint8_t* Data, size_t Count) {
  TProgressScope Scope(100);
  TZProgress Progress(true);
  uint8_t* Out = BlockZip.Reserve(int64_t(ZlibChunkedBound(Count)));
  // A save is not cancelled halfway through a block: the steps only show.
  const size_t Size =
      ZlibCompressChunked(Data, Count, Out, [&](int64_t Done, int64_t Total) { Scope.Step(Done * 100 / Total); });
  Progress.Report(int64_t(Count), int64_t(Size));
  return Size;
}

// Refuses the zlib stream In unless its first First of Count bytes of
// output inflate: only running out of room tells that the start is sound and
// more follows. Checked before the memory of the whole is asked for, so
// that junk is refused before it.
void CheckStart(libdeflate_decompressor* D, const uint8_t* In, size_t Size, size_t Count, size_t First) {
  if (First == 0 || First >= Count) return;
  const TPixelBuffer Start = MakePixelBuffer(int64_t(First));
  size_t Used = 0, Made = 0;
  if (libdeflate_zlib_decompress_ex(D, In, Size, Start.get(), First, &Used, &Made) != LIBDEFLATE_INSUFFICIENT_SPACE)
    InvalidDataFile();
}

// A bitmap block's rows come bottom up: one block of rows, since a 24-bit
// bitmap's stride is the padded row.
void TurnRowsOver(TBitmap& Bitmap) {
  const int H = Bitmap.Height();
  const size_t Row = size_t(RowBytes24(Bitmap.Width()));
  for (int Y = 0; Y < H / 2; ++Y)
    std::swap_ranges(Bitmap.ScanLine(Y), Bitmap.ScanLine(Y) + Row, Bitmap.ScanLine(H - 1 - Y));
}

// The bitmap as 24 bits, converted into Scratch when it is not; one the
// readers would refuse is neither converted nor written.
const TBitmap& Storable24(const TBitmap& Bitmap, TBitmap& Scratch) {
  if (!PixelCountFits(Bitmap.Width(), Bitmap.Height())) throw std::length_error("image too large for the file format");
  if (Bitmap.PixelFormat() == pf24bit) return Bitmap;
  Assign24(Bitmap, Scratch);
  return Scratch;
}

// W x H 24-bit and unfilled: the caller writes every row.
void Prepare24(TBitmap& Bitmap, int W, int H) {
  Bitmap.ReleaseImage();
  Bitmap.Transparent = false;
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSizeUnfilled(W, H);
}

// Runs the read of a block into Bitmap; when it fails the bitmap is left
// empty, never with rows that were not read nor with its former pixels.
template <class F> void ReadInto(TBitmap& Bitmap, F Read) {
  try {
    Read();
  } catch (...) {
    Bitmap.ReleaseImage();
    throw;
  }
}

// W, H and the zlib block length, checked against the stream and the limits:
// a bitmap's rows are padded 24-bit rows, a mask's one byte per pixel.
int64_t ReadZipHeader(TStream& Stream, int32_t& W, int32_t& H, bool IsBitmap, int ExpectedW, int ExpectedH) {
  W = Stream.ReadInt32();
  H = Stream.ReadInt32();
  CheckSize(W, H);
  CheckExpected(W, H, ExpectedW, ExpectedH);
  const int32_t S = Stream.ReadInt32();
  const int64_t Compressed = int64_t(S) - 4;
  if (Compressed < 0 || Compressed > Stream.Remaining()) InvalidDataFile();
  const int64_t Produced = (IsBitmap ? RowBytes24(W) : int64_t(W)) * H;
  if (!ExpansionFits(Produced, Compressed, MaxZlibRatio)) InvalidDataFile();
  return Compressed;
}

// The block header and Count bytes of Data compressed.
void WriteZipBlock(TStream& Stream, int W, int H, const uint8_t* Data, size_t Count) {
  ZCompressToStream(Data, Stream, int64_t(Count), [&](size_t Size) {
    if (Size > size_t(INT32_MAX - 4)) throw std::length_error("compressed block too large for the file format");
    Stream.WriteInt32(W);
    Stream.WriteInt32(H);
    Stream.WriteInt32(static_cast<int32_t>(Size + 4));
  });
}

// The rectangle of B a block stores: Area clipped to it, or all of B.
TRect BlockArea(const TBitmap& B, const TRect* Area) {
  if (!Area) return BitmapRect(B);
  TRect R = *Area;
  return ClipToBitmap(R, B) ? R : BitmapRect(B);
}

// A bitmap block of Area (all of Bitmap when null). The rows are taken from
// the bitmap where they lie, so that a layer cropped for the file is never
// copied whole first.
void WriteBitmapBlock(const TBitmap& Bitmap, const TRect* Area, TStream& Stream, bool Zip) {
  TBitmap Scratch;
  const TBitmap& B = Storable24(Bitmap, Scratch);
  const TRect R = BlockArea(B, Area);
  const int W = R.Width(), H = R.Height();
  const size_t Used = size_t(W) * 3;
  auto Source = [&](int Y) { return B.ScanLine(R.Top + Y) + size_t(R.Left) * 3; };
  if (!Zip) {
    Stream.WriteInt32(W);
    Stream.WriteInt32(H);
    TProgressScope Progress(H);
    for (int Y = 0; Y < H; ++Y) {
      Stream.Write(Source(Y), int64_t(Used));
      Progress.Step(Y);
    }
    return;
  }
  // The file's rows run bottom up, their padding zero.
  const size_t Row = size_t(RowBytes24(W));
  const TBlockBufferScope Use;
  uint8_t* Rows = BlockRows.Reserve(int64_t(Row) * H);
  ParallelRows(0, H, int64_t(Row), [&](int Y0, int Y1, const TRowGate&) {
    for (int Y = Y0; Y < Y1; ++Y) {
      uint8_t* D = Rows + Row * size_t(H - 1 - Y);
      std::memcpy(D, Source(Y), Used);
      std::memset(D + Used, 0, Row - Used);
    }
  });
  WriteZipBlock(Stream, W, H, Rows, Row * size_t(H));
}

// A mask block of Area (all of Mask when null), one byte per pixel.
void WriteMaskBlock(const TBitmap& Mask, const TRect* Area, TStream& Stream, bool Zip) {
  TBitmap Scratch;
  const TBitmap& M = Storable24(Mask, Scratch);
  const TRect R = BlockArea(M, Area);
  const int W = R.Width(), H = R.Height();
  auto Pack = [&](int Y, uint8_t* Dst) { PackMaskRow(M.ScanLine(R.Top + Y) + size_t(R.Left) * 3, Dst, W); };
  if (!Zip) {
    Stream.WriteInt32(W);
    Stream.WriteInt32(H);
    std::vector<uint8_t> Line(static_cast<size_t>(W));
    TProgressScope Progress(H);
    for (int Y = 0; Y < H; ++Y) {
      Pack(Y, Line.data());
      Stream.Write(Line.data(), W);
      Progress.Step(Y);
    }
    return;
  }
  const TBlockBufferScope Use;
  uint8_t* Bytes = BlockRows.Reserve(int64_t(W) * H);
  ParallelRows(0, H, int64_t(W) * 4, [&](int Y0, int Y1, const TRowGate&) {
    for (int Y = Y0; Y < Y1; ++Y) Pack(Y, Bytes + size_t(W) * size_t(Y));
  });
  WriteZipBlock(Stream, W, H, Bytes, size_t(W) * size_t(H));
}

} // namespace

// ---- TStream ---------------------------------------------------------------------------

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count < 0 || Read(Buffer, Count) != Count) ReadError();
}

void TStream::Skip(int64_t Count) {
  if (Count < 0 || Count > Remaining()) ReadError();
  Seek(Position() + Count);
}

namespace {
// One value in the file's little-endian layout, which is the machine's.
template <class T> T ReadValue(TStream& Stream) {
  T V;
  Stream.ReadBuffer(&V, sizeof V);
  return V;
}
} // namespace

uint8_t TStream::ReadByte() { return ReadValue<uint8_t>(*this); }
int16_t TStream::ReadInt16() { return ReadValue<int16_t>(*this); }
int32_t TStream::ReadInt32() { return ReadValue<int32_t>(*this); }
double TStream::ReadDouble() { return ReadValue<double>(*this); }

void TStream::WriteInt16(int16_t V) { Write(&V, 2); }
void TStream::WriteInt32(int32_t V) { Write(&V, 4); }
void TStream::WriteDouble(double V) { Write(&V, 8); }

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  const int64_t N = std::clamp<int64_t>(Size() - FPosition, 0, std::max<int64_t>(Count, 0));
  if (N > 0) std::memcpy(Buffer, FData.data() + FPosition, size_t(N));
  FPosition += N;
  return N;
}

void TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  const auto* Bytes = static_cast<const uint8_t*>(Buffer);
  // The position never lies past the end: what overlaps the data is
  // overwritten, the rest appended without being zero-filled first.
  const size_t Over = std::min(size_t(Count), FData.size() - size_t(FPosition));
  if (Over > 0) std::memcpy(FData.data() + FPosition, Bytes, Over);
  FData.insert(FData.end(), Bytes + Over, Bytes + Count);
  FPosition += Count;
}

void TMemoryStream::Seek(int64_t Position) {
  if (Position < 0 || Position > Size()) ReadError();
  FPosition = Position;
}

TFileReadStream::TFileReadStream(const QString& FileName, TFileUse Use) : FFileName(FileName) {
  auto File = std::make_unique<TRegularFile>(FileName);
  bool Opened = false;
  try {
    Opened = File->OpenToRead();
  } catch (const ENotRegularFile&) {
    throw EStreamError(NotRegularFileReason(Use));
  }
  // The system's reason with the file named once: the callers add no name
  // to a text that has one.
  if (!Opened) throw EStreamError(FileNotReadText(FileName, File->errorString()), FileName);
  FFile = std::move(File);
  FSize = FFile->size();
}

TFileReadStream::~TFileReadStream() = default;

int64_t TFileReadStream::Read(void* Buffer, int64_t Count) {
  int64_t Done = 0;
  while (Done < Count) {
    const qint64 N = FFile->read(static_cast<char*>(Buffer) + Done, Count - Done);
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

void TFileReadStream::Write(const void*, int64_t) {
  throw EStreamError(Format(Tr(TrId::GetStmMsgWriteError), {FFileName}), FFileName);
}

int64_t TFileReadStream::Position() const { return FFile->pos(); }
int64_t TFileReadStream::Size() const { return FSize; }

void TFileReadStream::Seek(int64_t Position) {
  if (Position < 0 || Position > FSize || !FFile->seek(Position)) ReadError();
}

int64_t TSafeFileStream::Read(void*, int64_t) { ReadError(); }
void TSafeFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count > 0) FFile.Write(Buffer, size_t(Count));
}
int64_t TSafeFileStream::Position() const { return FFile.Written(); }
void TSafeFileStream::Seek(int64_t) {
  throw EStreamError(Format(Tr(TrId::GetStmMsgSeekError), {FFile.FileName()}), FFile.FileName());
}
QString TSafeFileStream::Name() const { return FFile.FileName(); }

// ---- Strings ------------------------------------------------------------------------------

void WriteStreamString(TStream& Stream, const QString& S, bool Wide) {
  if (Wide) {
    const QString T = S.left(MaxStreamString);
    Stream.WriteInt32(int32_t(T.size()));
    Stream.Write(T.utf16(), int64_t(T.size()) * 2);
    return;
  }
  std::string A = ToWin1252(S);
  if (A.size() > size_t(MaxStreamString)) A.resize(MaxStreamString);
  Stream.WriteInt32(int32_t(A.size()));
  Stream.Write(A.data(), int64_t(A.size()));
}

QString ReadStreamString(TStream& Stream, bool Wide) {
  const int32_t N = Stream.ReadInt32();
  const int64_t Bytes = int64_t(N) * (Wide ? 2 : 1);
  if (N < 0 || N > MaxStreamString || Bytes > Stream.Remaining()) InvalidDataFile();
  if (Wide) {
    std::u16string U(size_t(N), u'\0');
    Stream.ReadBuffer(U.data(), Bytes);
    return QString::fromUtf16(U.data(), N);
  }
  std::string A(size_t(N), '\0');
  Stream.ReadBuffer(A.data(), N);
  return FromWin1252(A);
}

void WriteAnsi256(TStream& Stream, const QString& S) {
  char Field[256] = {};
  const std::string A = ToWin1252(S);
  std::memcpy(Field, A.data(), std::min<size_t>(A.size(), MaxStreamString));
  Stream.Write(Field, 256);
}

QString ReadAnsi256(TStream& Stream) {
  char Field[256];
  Stream.ReadBuffer(Field, 256);
  return FromWin1252(std::string_view(Field, strnlen(Field, 256)));
}

// ---- zlib ------------------------------------------------------------------------------------

void ZCompressToStream(const uint8_t* Data, TStream& Stream, int64_t Count,
                       const std::function<void(size_t Size)>& Header) {
  const TBlockBufferScope Use;
  const size_t Size = ZCompress(Data, size_t(std::max<int64_t>(Count, 0)));
  if (Header) Header(Size);
  Stream.Write(BlockZip.Data.get(), int64_t(Size));
}

int64_t ZDecompressFromStream(const std::function<uint8_t*()>& Target, TStream& Stream, int64_t Count,
                              int64_t Available, int64_t First) {
  if (Available < 0 || Count < 0) InvalidDataFile();
  TProgressScope Scope(100);
  TZProgress Progress(false);
  const int64_t Start = Stream.Position();
  const int64_t Size = std::min(Available, Stream.Remaining());
  const TBlockBufferScope Use;
  uint8_t* const In = BlockZip.Reserve(Size);
  Stream.ReadBuffer(In, Size);
  CheckStart(NewDecompressor().get(), In, size_t(Size), size_t(Count), size_t(std::max<int64_t>(First, 0)));
  size_t Used = 0;
  if (!ZlibInflateExactly(In, size_t(Size), Target(), size_t(Count), &Used)) InvalidDataFile();
  Progress.Report(int64_t(Used), Count);
  Stream.Seek(Start + int64_t(Used));
  return int64_t(Used);
}

void ZDecompressFromStream(uint8_t* Data, TStream& Stream, int64_t Count, int64_t Available) {
  ZDecompressFromStream([Data] { return Data; }, Stream, Count, Available, 0);
}

// ---- Work buffers ----------------------------------------------------------------------------

TBlockBufferScope::TBlockBufferScope() { ++BlockBufferScopes; }

TBlockBufferScope::~TBlockBufferScope() {
  if (--BlockBufferScopes == 0) ReleaseBlockBuffers();
}

// ---- Bitmap and mask blocks ------------------------------------------------------------------

void WriteBitmapRaw(const TBitmap& Bitmap, TStream& Stream) { WriteBitmapBlock(Bitmap, nullptr, Stream, false); }

void ReadBitmapRaw(TBitmap& Bitmap, TStream& Stream) {
  ReadInto(Bitmap, [&] {
    const int32_t W = Stream.ReadInt32(), H = Stream.ReadInt32();
    CheckSize(W, H);
    if (int64_t(W) * 3 * H > Stream.Remaining()) InvalidDataFile();
    Prepare24(Bitmap, W, H);
    TProgressScope Progress(H);
    for (int Y = 0; Y < H; ++Y) {
      uint8_t* Row = Bitmap.ScanLine(Y);
      Stream.ReadBuffer(Row, int64_t(W) * 3);
      // The padding is not in the file; it is part of the row all the same.
      std::memset(Row + int64_t(W) * 3, 0, size_t(RowBytes24(W) - int64_t(W) * 3));
      Progress.Step(Y);
    }
  });
}

void WriteBitmapZip(const TBitmap& Bitmap, TStream& Stream) { WriteBitmapBlock(Bitmap, nullptr, Stream, true); }

void ReadBitmapZip(TBitmap& Bitmap, TStream& Stream, TPendingBlocks* Pending) {
  ReadInto(Bitmap, [&] {
    int32_t W, H;
    const int64_t Compressed = ReadZipHeader(Stream, W, H, true, -1, -1);
    // The file's padded rows are the bitmap's rows, bottom up: they inflate
    // into the unfilled bitmap, allocated once the first row has inflated,
    // which then turns them over.
    const size_t Row = size_t(RowBytes24(W));
    const int64_t End = Stream.Position() + Compressed;
    if (H == 0)
      Prepare24(Bitmap, W, H);
    else if (Pending)
      Pending->Take(Bitmap, Stream, Compressed, W, H, false);
    else {
      ZDecompressFromStream(
          [&] {
            Prepare24(Bitmap, W, H);
            return Bitmap.ScanLine(0);
          },
          Stream, int64_t(Row) * H, Compressed, int64_t(Row));
      TurnRowsOver(Bitmap);
    }
    Stream.Seek(End);
  });
}

void PackMaskRow(const uint8_t* Src, uint8_t* Dst, int Width) {
  for (int X = 0; X < Width; ++X) Dst[X] = Src[X * 3];
}

LUMA_VECTOR_CLONES void UnpackMaskRow(const uint8_t* Src, uint8_t* Dst, int Width) {
  for (int X = 0; X < Width; ++X) Dst[3 * X] = Dst[3 * X + 1] = Dst[3 * X + 2] = Src[X];
}

namespace {
// A mask's bytes, rows top down without padding, into its allocated bitmap.
void UnpackMask(const uint8_t* Bytes, TBitmap& Mask) {
  const int W = Mask.Width();
  for (int Y = 0; Y < Mask.Height(); ++Y) UnpackMaskRow(Bytes + size_t(W) * size_t(Y), Mask.ScanLine(Y), W);
}
} // namespace

void WriteMaskRaw(const TBitmap& Mask, TStream& Stream, const TRect* Area) {
  WriteMaskBlock(Mask, Area, Stream, false);
}

void ReadMaskRaw(TBitmap& Mask, TStream& Stream, int ExpectedW, int ExpectedH) {
  ReadInto(Mask, [&] {
    const int32_t W = Stream.ReadInt32(), H = Stream.ReadInt32();
    CheckSize(W, H);
    CheckExpected(W, H, ExpectedW, ExpectedH);
    if (int64_t(W) * H > Stream.Remaining()) InvalidDataFile();
    Prepare24(Mask, W, H);
    std::vector<uint8_t> Line(static_cast<size_t>(W));
    TProgressScope Progress(H);
    for (int Y = 0; Y < H; ++Y) {
      Stream.ReadBuffer(Line.data(), W);
      UnpackMaskRow(Line.data(), Mask.ScanLine(Y), W);
      Progress.Step(Y);
    }
  });
}

void WriteMaskZip(const TBitmap& Mask, TStream& Stream, const TRect* Area) { WriteMaskBlock(Mask, Area, Stream, true); }

void ReadMaskZip(TBitmap& Mask, TStream& Stream, int ExpectedW, int ExpectedH, TPendingBlocks* Pending) {
  ReadInto(Mask, [&] {
    int32_t W, H;
    const int64_t Compressed = ReadZipHeader(Stream, W, H, false, ExpectedW, ExpectedH);
    const int64_t End = Stream.Position() + Compressed;
    if (H > 0 && Pending) {
      Pending->Take(Mask, Stream, Compressed, W, H, true);
    } else {
      // The mask is allocated once its bytes have inflated, they once its
      // first row has.
      const TBlockBufferScope Use;
      uint8_t* Bytes = nullptr;
      if (H > 0)
        ZDecompressFromStream([&] { return Bytes = BlockRows.Reserve(int64_t(W) * H); }, Stream, int64_t(W) * H,
                              Compressed, W);
      Prepare24(Mask, W, H);
      UnpackMask(Bytes, Mask);
    }
    Stream.Seek(End);
  });
}

void WriteLayerBitmap(const TBitmap& Bitmap, TStream& Stream) {
  WriteLayerBitmap(Bitmap, nullptr, Bitmap.Transparent, Stream);
}

void WriteLayerBitmap(const TBitmap& Bitmap, const TRect* Area, bool Transparent, TStream& Stream) {
  Stream.WriteByte(LayerCompression ? 1 : 0);
  WriteBitmapBlock(Bitmap, Area, Stream, LayerCompression);
  Stream.WriteByte(Transparent ? 1 : 0);
  Stream.WriteInt32(Bitmap.TransparentColor());
}

void ReadLayerBitmap(TBitmap& Bitmap, TStream& Stream, TPendingBlocks* Pending) {
  const uint8_t Mode = Stream.ReadByte();
  if (Mode > 1) InvalidMode();
  if (Mode == 1)
    ReadBitmapZip(Bitmap, Stream, Pending);
  else
    ReadBitmapRaw(Bitmap, Stream);
  Bitmap.Transparent = Stream.ReadByte() != 0;
  Bitmap.SetTransparentColor(Stream.ReadInt32());
}

// A block passed over: its header checked as a read would, its pixels not
// inflated nor allocated.
void SkipBlock(TStream& Stream, bool IsBitmap) {
  const uint8_t Mode = Stream.ReadByte();
  if (Mode > 1) InvalidMode();
  int32_t W, H;
  if (Mode == 1) {
    Stream.Skip(ReadZipHeader(Stream, W, H, IsBitmap, -1, -1));
    return;
  }
  W = Stream.ReadInt32();
  H = Stream.ReadInt32();
  CheckSize(W, H);
  Stream.Skip(int64_t(W) * (IsBitmap ? 3 : 1) * H);
}

void SkipLayerBitmap(TStream& Stream) {
  SkipBlock(Stream, true);
  Stream.Skip(1 + 4); // the transparency flag and colour
}

void SkipLayerMask(TStream& Stream) { SkipBlock(Stream, false); }

void WriteLayerMask(const TBitmap& Mask, TStream& Stream, const TRect* Area) {
  Stream.WriteByte(LayerCompression ? 1 : 0);
  if (LayerCompression)
    WriteMaskZip(Mask, Stream, Area);
  else
    WriteMaskRaw(Mask, Stream, Area);
}

void ReadLayerMask(TBitmap& Mask, TStream& Stream, int ExpectedW, int ExpectedH, TPendingBlocks* Pending) {
  const uint8_t Mode = Stream.ReadByte();
  if (Mode > 1) InvalidMode();
  if (Mode == 1)
    ReadMaskZip(Mask, Stream, ExpectedW, ExpectedH, Pending);
  else
    ReadMaskRaw(Mask, Stream, ExpectedW, ExpectedH);
}

// ---- Blocks inflated together -----------------------------------------------------------------

struct TPendingBlocks::TBlock {
  TBitmap* Target;
  bool IsMask;
  int Record;
  TPixelBuffer Compressed;
  size_t Size;
  // Where the stream inflates: the bitmap's rows, or a mask's bytes.
  TPixelBuffer MaskBytes;
  std::unique_ptr<TChunkedInflate> Split;
  bool Failed = false;

  size_t Count() const {
    const int W = Target->Width();
    return (IsMask ? size_t(W) : size_t(RowBytes24(W))) * size_t(Target->Height());
  }
  uint8_t* Out() const { return IsMask ? MaskBytes.get() : Target->ScanLine(0); }

  // On any thread: touches only its own bitmap. The stream inflates whole
  // unless its chunks did, then the rows take their place.
  void Finish(libdeflate_decompressor* D) {
    size_t Used = 0;
    Failed = !Split->Finish(Out(), D, Used);
    if (!Failed && IsMask) UnpackMask(MaskBytes.get(), *Target);
    if (!Failed && !IsMask) TurnRowsOver(*Target);
    Compressed.reset();
    MaskBytes.reset();
  }
};

TPendingBlocks::TPendingBlocks() = default;
TPendingBlocks::~TPendingBlocks() = default;

void TPendingBlocks::Take(TBitmap& Target, TStream& Stream, int64_t Available, int W, int H, bool IsMask) {
  // The block's own progress pass; its inflating belongs to Inflate's.
  ProgressEmptyPass();
  const int64_t Size = std::min(Available, Stream.Remaining());
  TPixelBuffer In = MakePixelBuffer(Size);
  Stream.ReadBuffer(In.get(), Size);
  const size_t Row = IsMask ? size_t(W) : size_t(RowBytes24(W));
  CheckStart(NewDecompressor().get(), In.get(), size_t(Size), Row * size_t(H), Row);
  Prepare24(Target, W, H);
  FBlocks.push_back(std::make_unique<TBlock>(TBlock{&Target, IsMask, Record, std::move(In), size_t(Size), {}, {}}));
}

int TPendingBlocks::Inflate(int Records) {
  std::erase_if(FBlocks, [&](const std::unique_ptr<TBlock>& B) { return B->Record >= Records; });
  // First the chunks of every stream that looks split into them, then each
  // block: inflated whole if it was not, and its rows put in place.
  struct TChunk {
    TBlock* Block;
    int K;
  };
  std::vector<TChunk> Chunks;
  for (const std::unique_ptr<TBlock>& B : FBlocks) {
    if (B->IsMask) B->MaskBytes = MakePixelBuffer(int64_t(B->Count()));
    B->Split = std::make_unique<TChunkedInflate>(B->Compressed.get(), B->Size, B->Count());
    for (int K = 0; K < B->Split->Chunks(); ++K) Chunks.push_back({B.get(), K});
  }
  const int64_t Steps = int64_t(Chunks.size() + FBlocks.size());
  TProgressScope Scope(Steps);
  TZProgress Progress(false);
  // Each chunk, then each block, a band of its own, taken by whichever
  // worker is free.
  constexpr int64_t BandCost = int64_t{1} << 24;
  ParallelRows(
      0, int(Chunks.size()), BandCost,
      [&](int C0, int C1, const TRowGate& Go) {
        const TDecompressor D = NewDecompressor();
        std::vector<uint8_t> Scratch;
        for (int C = C0; C < C1 && Go(C); ++C) {
          const TChunk& Chunk = Chunks[size_t(C)];
          Chunk.Block->Split->Inflate(Chunk.K, Chunk.Block->Out(), D.get(), Scratch);
        }
      },
      [&](int64_t Done) {
        Scope.Step(Done);
        return true;
      });
  ParallelRows(
      0, int(FBlocks.size()), BandCost,
      [&](int B0, int B1, const TRowGate& Go) {
        const TDecompressor D = NewDecompressor();
        for (int B = B0; B < B1 && Go(B); ++B) FBlocks[size_t(B)]->Finish(D.get());
      },
      [&](int64_t Done) {
        Scope.Step(int64_t(Chunks.size()) + Done);
        return true;
      });
  int FirstFailed = -1;
  int64_t In = 0, Out = 0;
  for (const std::unique_ptr<TBlock>& B : FBlocks) {
    if (B->Failed) {
      B->Target->ReleaseImage();
      if (FirstFailed < 0) FirstFailed = B->Record;
      continue;
    }
    In += int64_t(B->Size);
    Out += int64_t(B->Count());
  }
  Progress.Report(In, Out);
  FBlocks.clear();
  return FirstFailed;
}

// ---- Thumbnail -----------------------------------------------------------------------------------

std::unique_ptr<TBitmap> MakeThumbnail(const TBitmap& Bitmap, int Size) {
  auto Thumb = std::make_unique<TBitmap>();
  int W = Bitmap.Width(), H = Bitmap.Height();
  FitSize(W, H, Size, Size);
  StretchBitmap(W, H, TStretchMode::smBicubic, Bitmap, *Thumb);
  return Thumb;
}

void WriteThumbnailBlock(const TBitmap& Bitmap, TStream& Stream) {
  // The length comes first: the block is built in memory.
  TMemoryStream Block;
  Block.Write(ThumbTag, sizeof ThumbTag);
  Block.WriteInt32(LayerCompression ? 1 : 0);
  if (LayerCompression)
    WriteBitmapZip(Bitmap, Block);
  else
    WriteBitmapRaw(Bitmap, Block);
  Stream.WriteInt32(static_cast<int32_t>(Block.Size() + 4));
  Stream.Write(Block.Data().data(), Block.Size());
}

void ReadThumbnailBlock(TBitmap& Bitmap, TStream& Stream) {
  const int64_t Length = ReadThumbnailLength(Stream);
  const int64_t End = Stream.Position() + Length;
  char Tag[sizeof ThumbTag];
  Stream.ReadBuffer(Tag, sizeof Tag);
  if (std::memcmp(Tag, ThumbTag, sizeof Tag) != 0) throw EStreamError(QString());
  const uint8_t Mode = static_cast<uint8_t>(Stream.ReadInt32() & 0xFF);
  if (Mode > 1) InvalidMode();
  if (Mode == 1)
    ReadBitmapZip(Bitmap, Stream);
  else
    ReadBitmapRaw(Bitmap, Stream);
  // The bitmap lies inside the block it belongs to.
  if (Stream.Position() > End) {
    Bitmap.ReleaseImage();
    InvalidDataFile();
  }
}

void SkipThumbnailBlock(TStream& Stream) { Stream.Skip(ReadThumbnailLength(Stream)); }
