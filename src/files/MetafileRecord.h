// Reading metafile records: the checked little-endian reads inside one
// record, and the bitmaps and texts records carry. Internal to the metafile
// reader (Metafile.cpp and its players).
#pragma once

#include "platform/Bitmap.h"
#include "platform/Colors.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace MetafileDetail {

// Thrown by the record reader on a field beyond its record; the loader turns
// it into the file's error.
struct TBadRecord {};

// Little-endian reads inside one record, each checked against its size.
class TRecord {
public:
  TRecord(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
  size_t Size() const { return FSize; }
  const uint8_t* At(size_t Offset, size_t Bytes) const {
    if (Offset > FSize || Bytes > FSize - Offset) throw TBadRecord{};
    return FData + Offset;
  }
  uint16_t U16(size_t O) const {
    const uint8_t* P = At(O, 2);
    return static_cast<uint16_t>(P[0] | (P[1] << 8));
  }
  int16_t I16(size_t O) const { return static_cast<int16_t>(U16(O)); }
  uint32_t U32(size_t O) const {
    const uint8_t* P = At(O, 4);
    return static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8) | (static_cast<uint32_t>(P[2]) << 16) |
           (static_cast<uint32_t>(P[3]) << 24);
  }
  int32_t I32(size_t O) const { return static_cast<int32_t>(U32(O)); }
  float F32(size_t O) const {
    const uint32_t V = U32(O);
    float F;
    std::memcpy(&F, &V, 4);
    return F;
  }
  TColor Color(size_t O) const { return static_cast<TColor>(U32(O) & 0xFFFFFF); }

private:
  const uint8_t* FData;
  size_t FSize;
};

// A device-independent bitmap given as its information block and its rows.
// Throws EInvalidGraphic naming Name when the bitmap is malformed.
void DecodeDib(const uint8_t* Info, size_t InfoSize, const uint8_t* Bits, size_t BitsSize, TBitmap& Out,
               const QString& Name);

// The size of the information block (header and colour table) of a packed
// DIB that starts at Offset of the record.
size_t PackedDibInfoSize(const TRecord& R, size_t Offset);

// Chars UTF-16 little-endian characters at Offset of the record.
QString Utf16At(const TRecord& R, size_t Offset, size_t Chars);

} // namespace MetafileDetail
