// The byte streams of the layered image file and its block routines: strings,
// the comment field, raw and zlib-compressed bitmap and mask blocks, the
// thumbnail block and the process-wide save settings. Depends on platform
// (TBitmap, Win1252, SafeFile), the raster core (progress, stretching),
// ChunkedDeflate (writing, on every core), libdeflate (reading, one call per
// block) and the worker pool (a layered load's blocks, inflated together);
// used by the layer records (MyGraphic), the layered image, its light reader
// (MyImageLayeredReg) and the text layer data (TxtData).
//
// Every size, count and length read here is checked against the bytes that
// remain in the stream and against the readers' limits (platform/FileLimits.h)
// before anything is allocated; a failed check throws EStreamError. A block
// inflates in one call into its unfilled bitmap (a mask's bytes into a
// buffer first), or in a layered load on several workers chunk by chunk
// when its stream is checked to split so, which stops at the first bad byte:
// the memory its header claims is touched only as far as valid data fills
// it. A failed read leaves
// the bitmap empty. Writers refuse a bitmap the readers would refuse.
#pragma once

#include "platform/Bitmap.h"
#include "platform/FileLimits.h"
#include "platform/RegularFile.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QFile;
class TSafeFile;

// A stream or format error; Text() is the message to show, in the
// interface's language.
class EStreamError : public std::runtime_error {
public:
  // Text says what failed, without the file: the caller that knows it adds it.
  explicit EStreamError(const QString& Text) : std::runtime_error(Text.toStdString()), FText(Text) {}
  // Text names the file FileName already.
  EStreamError(const QString& Text, const QString& FileName)
      : std::runtime_error(Text.toStdString()), FText(Text), FFileName(FileName) {}
  const QString& Text() const { return FText; }
  // The file the text names; empty when it names none.
  const QString& FileName() const { return FFileName; }
  // The message naming a file once: the text when it names one already,
  // else the text and FileName on a line of its own (FileName alone for an
  // empty text).
  QString TextNaming(const QString& FileName) const {
    if (!FFileName.isEmpty()) return FText;
    return FText.isEmpty() ? FileName : FText + QLatin1Char('\n') + FileName;
  }

private:
  QString FText;
  QString FFileName;
};

// The longest string the stream string and comment encodings hold.
inline constexpr int MaxStreamString = 255;

// A little-endian byte stream. Read answers the bytes it could read; the
// other reads throw EStreamError at the end of the data.
class TStream {
public:
  virtual ~TStream() = default;
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  // All bytes or an exception.
  virtual void Write(const void* Buffer, int64_t Count) = 0;
  virtual int64_t Position() const = 0;
  virtual int64_t Size() const = 0;
  // Throws EStreamError beyond the end or on a stream that cannot seek.
  virtual void Seek(int64_t Position) = 0;
  // The file behind the stream, for messages; empty for memory.
  virtual QString Name() const { return {}; }

  int64_t Remaining() const { return Size() - Position(); }
  // Throws EStreamError (GetStmMsgReadError) when fewer bytes remain.
  void ReadBuffer(void* Buffer, int64_t Count);
  void Skip(int64_t Count);

  uint8_t ReadByte();
  int16_t ReadInt16();
  int32_t ReadInt32();
  double ReadDouble();
  void WriteByte(uint8_t V) { Write(&V, 1); }
  void WriteInt16(int16_t V);
  void WriteInt32(int32_t V);
  void WriteDouble(double V);
};

// Bytes in memory, readable and writable.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> Data) : FData(std::move(Data)) {}
  TMemoryStream(const uint8_t* Data, size_t Size) : FData(Data, Data + Size) {}
  int64_t Read(void* Buffer, int64_t Count) override;
  void Write(const void* Buffer, int64_t Count) override;
  int64_t Position() const override { return FPosition; }
  int64_t Size() const override { return static_cast<int64_t>(FData.size()); }
  void Seek(int64_t Position) override;
  const std::vector<uint8_t>& Data() const { return FData; }

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// A file opened for reading; throws EStreamError when it cannot be opened:
// the system's reason naming the file, or for a name that is not a regular
// file (never waited on) why it cannot be read as what Use says, without the
// name.
class TFileReadStream : public TStream {
public:
  explicit TFileReadStream(const QString& FileName, TFileUse Use = TFileUse::ReadImage);
  ~TFileReadStream() override;
  int64_t Read(void* Buffer, int64_t Count) override;
  void Write(const void* Buffer, int64_t Count) override;
  int64_t Position() const override;
  int64_t Size() const override;
  void Seek(int64_t Position) override;
  QString Name() const override { return FFileName; }

private:
  QString FFileName;
  std::unique_ptr<QFile> FFile;
  int64_t FSize = 0;
};

// Writes into a safe file (nothing visible until it is committed); cannot
// seek.
class TSafeFileStream : public TStream {
public:
  explicit TSafeFileStream(TSafeFile& File) : FFile(File) {}
  int64_t Read(void* Buffer, int64_t Count) override;
  void Write(const void* Buffer, int64_t Count) override;
  int64_t Position() const override;
  int64_t Size() const override { return Position(); }
  void Seek(int64_t Position) override;
  QString Name() const override;

private:
  TSafeFile& FFile;
};

// ---- Process-wide save settings ----------------------------------------------
// Bitmaps, masks and the thumbnail are written zlib-compressed (else raw).
extern bool LayerCompression;
// Bitmap layers above the background are written cropped to their
// non-transparent part (the layers in memory are not changed).
extern bool AutoCropOnSave;
// The thumbnail fits in a square of this side.
extern int ThumbnailSize;
void SetLayerCompression(int Mode);

// ---- Strings ---------------------------------------------------------------------
// int32 n, then n Windows-1252 characters (cut to 255); with Wide the UTF-16
// units instead (no file uses that form).
void WriteStreamString(TStream& Stream, const QString& S, bool Wide);
// Refuses a length outside 0..255 or beyond the stream's end.
QString ReadStreamString(TStream& Stream, bool Wide);
// The 256-byte comment field: at most 255 characters, zero-padded; read back
// up to the first zero byte.
void WriteAnsi256(TStream& Stream, const QString& S);
QString ReadAnsi256(TStream& Stream);

// ---- zlib --------------------------------------------------------------------------
// Compresses Count bytes of Data into one zlib stream (default level, 15-bit
// window) written to Stream, with a progress begin and end around it and the
// compression rate reported to the zlib progress hook. Header, when given,
// writes what precedes the stream once its Size is known.
void ZCompressToStream(const uint8_t* Data, TStream& Stream, int64_t Count,
                       const std::function<void(size_t Size)>& Header = {});
// Inflates exactly Count bytes into Data from a zlib stream that lies within
// the next Available bytes of Stream, which is left just after the zlib
// stream; throws EStreamError on damaged data or a stream of another length.
// A progress begin and end run around it.
void ZDecompressFromStream(uint8_t* Data, TStream& Stream, int64_t Count, int64_t Available);
// The same into the memory Target hands out, asked for only once the first
// First bytes have inflated, so that junk is refused before the memory of
// the whole is taken. Answers the bytes the zlib stream took.
int64_t ZDecompressFromStream(const std::function<uint8_t*()>& Target, TStream& Stream, int64_t Count,
                              int64_t Available, int64_t First);

// ---- Work buffers ------------------------------------------------------------------
// While one lives (on this thread), the compressed blocks written or read
// share their work buffers instead of each touching fresh memory: a save or
// load of many layers holds one around all of them. Scopes nest; the buffers
// go when the outermost ends.
class TBlockBufferScope {
public:
  TBlockBufferScope();
  ~TBlockBufferScope();
  TBlockBufferScope(const TBlockBufferScope&) = delete;
  TBlockBufferScope& operator=(const TBlockBufferScope&) = delete;
};

// ---- Blocks inflated together -------------------------------------------------------
// A layered load reads every record first and inflates the zlib blocks of
// all of them afterwards, at once on the worker pool. Handed to the block
// reads below, it takes their zlib blocks: each is read and checked as a
// read would (its header, the limits, its first row inflated), its bitmap
// allocated and its compressed bytes kept, and counts as its own progress
// pass; Inflate fills the bitmaps.
class TPendingBlocks {
public:
  TPendingBlocks();
  ~TPendingBlocks();
  TPendingBlocks(const TPendingBlocks&) = delete;
  TPendingBlocks& operator=(const TPendingBlocks&) = delete;

  // The record the blocks read next belong to.
  int Record = 0;
  // Inflates the blocks of the records before Records (the others' bitmaps
  // may be gone), on the worker pool, as one progress pass. Answers the
  // first record with a block that failed, its bitmaps released, or -1.
  int Inflate(int Records);

  // For the block reads: Available bytes of zlib stream at the stream's
  // position, into Target of W x H (H > 0), a mask's bytes or a bitmap's
  // rows.
  void Take(TBitmap& Target, TStream& Stream, int64_t Available, int W, int H, bool IsMask);

private:
  struct TBlock;
  std::vector<std::unique_ptr<TBlock>> FBlocks;
};

// ---- Blocks ---------------------------------------------------------------------------
// Raw: int32 W, H, then the rows top down, 3 bytes per pixel. Zlib: W, H, the
// block length S (counting itself), then the rows bottom up, each padded to a
// multiple of 4 bytes. Bitmaps are read as 24 bits. Writing a bitmap above
// MaxReadPixels throws std::length_error before its first byte.
void WriteBitmapRaw(const TBitmap& Bitmap, TStream& Stream);
void ReadBitmapRaw(TBitmap& Bitmap, TStream& Stream);
void WriteBitmapZip(const TBitmap& Bitmap, TStream& Stream);
// With Pending, a zlib block's inflating waits for Pending->Inflate().
void ReadBitmapZip(TBitmap& Bitmap, TStream& Stream, TPendingBlocks* Pending = nullptr);
// Masks: one grey byte per pixel (the first byte of each 24-bit pixel), rows
// top down, no padding; read into all three bytes of 24-bit pixels. A mask
// must have the size ExpectedW x ExpectedH unless they are negative. A write
// stores the rectangle Area of Mask (all of it when null).
void WriteMaskRaw(const TBitmap& Mask, TStream& Stream, const TRect* Area = nullptr);
void ReadMaskRaw(TBitmap& Mask, TStream& Stream, int ExpectedW = -1, int ExpectedH = -1);
void WriteMaskZip(const TBitmap& Mask, TStream& Stream, const TRect* Area = nullptr);
void ReadMaskZip(TBitmap& Mask, TStream& Stream, int ExpectedW = -1, int ExpectedH = -1,
                 TPendingBlocks* Pending = nullptr);
void PackMaskRow(const uint8_t* Src, uint8_t* Dst, int Width);
void UnpackMaskRow(const uint8_t* Src, uint8_t* Dst, int Width);

// Byte mode (0 raw, 1 zlib, from LayerCompression), the block, then byte
// Transparent and int32 the transparent colour.
void WriteLayerBitmap(const TBitmap& Bitmap, TStream& Stream);
// The same of the rectangle Area of Bitmap (all of it when null), with the
// flag Transparent in place of the bitmap's.
void WriteLayerBitmap(const TBitmap& Bitmap, const TRect* Area, bool Transparent, TStream& Stream);
void ReadLayerBitmap(TBitmap& Bitmap, TStream& Stream, TPendingBlocks* Pending = nullptr);
// Byte mode, then the mask block of Area (all of Mask when null).
void WriteLayerMask(const TBitmap& Mask, TStream& Stream, const TRect* Area = nullptr);
void ReadLayerMask(TBitmap& Mask, TStream& Stream, int ExpectedW = -1, int ExpectedH = -1,
                   TPendingBlocks* Pending = nullptr);
// Pass over what WriteLayerBitmap / WriteLayerMask stored, its header checked
// as a read would, without inflating or allocating the pixels.
void SkipLayerBitmap(TStream& Stream);
void SkipLayerMask(TStream& Stream);

// Bitmap fitted into Size x Size keeping its proportions (small images grow),
// bicubic.
std::unique_ptr<TBitmap> MakeThumbnail(const TBitmap& Bitmap, int Size);
// int32 L (the block length, these 4 bytes included), "Thumbnail", int32 mode,
// the bitmap block.
void WriteThumbnailBlock(const TBitmap& Bitmap, TStream& Stream);
void ReadThumbnailBlock(TBitmap& Bitmap, TStream& Stream);
// Moves past a thumbnail block after checking its length.
void SkipThumbnailBlock(TStream& Stream);

// The message of a file that cannot be used.
[[noreturn]] void InvalidDataFile();
