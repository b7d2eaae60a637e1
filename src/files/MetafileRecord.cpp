/*
 * Helps the record players with bitmaps and text. The header of a packed bitmap gives the size of
 * its information block, which locates its rows. The block and the rows are then wrapped in an
 * in-memory BMP file for the BMP loader. Texts are read as little-endian UTF-16.
 */
#include "files/MetafileRecord.h"

#include "files/BmpFile.h"

#include <QBuffer>

#include <algorithm>

namespace MetafileDetail {

void DecodeDib(const uint8_t* Info, size_t InfoSize, const uint8_t* Bits, size_t BitsSize, TBitmap& Out,
               const QString& Name) {
  QByteArray File;
  const auto Put32 = [&File](uint32_t V) {
    for (int I = 0; I < 4; ++I) File.append(static_cast<char>((V >> (8 * I)) & 0xFF));
  };
  // A 14-byte BMP file header comes first: signature, total size, a reserved zero and the offset
  // of the rows. With a 1064-byte information block the rows start at 1078.
  File.append("BM");
  Put32(static_cast<uint32_t>(14 + InfoSize + BitsSize));
  Put32(0);
  Put32(static_cast<uint32_t>(14 + InfoSize));
  File.append(reinterpret_cast<const char*>(Info), static_cast<qsizetype>(InfoSize));
  File.append(reinterpret_cast<const char*>(Bits), static_cast<qsizetype>(BitsSize));
  QBuffer Buffer(&File);
  Buffer.open(QIODevice::ReadOnly);
  LoadBitmapFromBmpDevice(Buffer, Name, Out);
}

size_t PackedDibInfoSize(const TRecord& R, size_t Offset) {
  const uint32_t HeaderSize = R.U32(Offset);
  if (HeaderSize == 12) return 12 + 3 * (size_t(1) << std::min<int>(R.U16(Offset + 10), 8));
  if (HeaderSize < 40 || HeaderSize > R.Size()) throw TBadRecord{};
  const int Bits = R.U16(Offset + 14);
  const uint32_t Compression = R.U32(Offset + 16);
  const uint32_t Used = R.U32(Offset + 32);
  if (Used > 256) throw TBadRecord{};
  // A zero colour count means a full table at 8 bits or fewer and none above. An 8-bit image with
  // a 40-byte header gives 40 + 4 x 256 = 1064; bit-field compression with that header adds three
  // masks of 4 bytes.
  const size_t Entries = Used ? Used : Bits <= 8 ? size_t(1) << Bits : 0;
  return HeaderSize + (Compression == 3 && HeaderSize == 40 ? 12 : 0) + 4 * Entries;
}

QString Utf16At(const TRecord& R, size_t Offset, size_t Chars) {
  // The whole span is checked once, so a short record throws before any character is read.
  const uint8_t* P = R.At(Offset, 2 * Chars);
  QString S;
  S.reserve(static_cast<qsizetype>(Chars));
  for (size_t I = 0; I < Chars; ++I) S.append(QChar(static_cast<char16_t>(P[2 * I] | (P[2 * I + 1] << 8))));
  return S;
}

} // namespace MetafileDetail
