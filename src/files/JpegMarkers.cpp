#include "files/JpegMarkers.h"

#include "files/FreeMetadata.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t MarkerPrefix = 0xFF, Soi = 0xD8, Eoi = 0xD9, Sos = 0xDA, Tem = 0x01;

bool IsStandalone(uint8_t Marker) { return Marker == Tem || (Marker >= 0xD0 && Marker <= 0xD7); }

} // namespace

bool JpegDataEndsEarly(std::span<const uint8_t> Data) {
  const size_t Size = Data.size();
  if (Size < 2 || Data[0] != MarkerPrefix || Data[1] != Soi) return false;
  size_t Pos = 2;
  for (;;) {
    // A marker: one or more 0xFF, then its code.
    if (Pos >= Size) return true;
    if (Data[Pos] != MarkerPrefix) return false; // damaged, not short
    while (Pos < Size && Data[Pos] == MarkerPrefix) ++Pos;
    if (Pos >= Size) return true;
    const uint8_t Marker = Data[Pos++];
    if (Marker == Eoi) return false;
    if (IsStandalone(Marker)) continue;
    if (Pos + 2 > Size) return true;
    const size_t Length = size_t(Data[Pos]) << 8 | Data[Pos + 1];
    if (Length < 2) return false;
    Pos += Length;
    if (Pos > Size) return true;
    if (Marker != Sos) continue;
    // Entropy-coded data up to the next marker other than a stuffed zero or
    // a restart.
    for (;;) {
      const void* Found = std::memchr(Data.data() + Pos, MarkerPrefix, Size - Pos);
      if (!Found) return true;
      Pos = size_t(static_cast<const uint8_t*>(Found) - Data.data());
      if (Pos + 1 >= Size) return true;
      const uint8_t Next = Data[Pos + 1];
      if (Next == 0x00 || (Next >= 0xD0 && Next <= 0xD7))
        Pos += 2;
      else if (Next == MarkerPrefix)
        ++Pos;
      else
        break;
    }
  }
}

bool JpegFileEndsEarly(const QString& FileName) {
  TRegularFile File(FileName);
  if (!File.TryOpenToRead() || File.size() <= 0) return false;
  const uchar* Mapped = File.map(0, File.size());
  if (Mapped) return JpegDataEndsEarly({Mapped, size_t(File.size())});
  const QByteArray Bytes = File.readAll();
  return JpegDataEndsEarly({reinterpret_cast<const uint8_t*>(Bytes.constData()), size_t(Bytes.size())});
}

bool DropUnreadableExif(QByteArray& Data) {
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Data.constData());
  const size_t Size = size_t(Data.size());
  if (Size < 2 || Bytes[0] != MarkerPrefix || Bytes[1] != Soi) return false;
  QByteArray Kept = Data.left(2);
  bool Dropped = false;
  size_t Pos = 2;
  while (Pos + 4 <= Size && Bytes[Pos] == MarkerPrefix) {
    const uint8_t Marker = Bytes[Pos + 1];
    if (Marker == Sos || Marker == Eoi || Marker == MarkerPrefix || IsStandalone(Marker)) break;
    const size_t Length = size_t(Bytes[Pos + 2]) << 8 | Bytes[Pos + 3];
    if (Length < 2) break;
    const size_t End = std::min(Pos + 2 + Length, Size);
    const std::span<const uint8_t> Payload(Bytes + Pos + 4, End - Pos - 4);
    const bool Exif = Marker == 0xE1 && Payload.size() >= 6 && std::memcmp(Payload.data(), "Exif\0\0", 6) == 0;
    if (Exif && (End < Pos + 2 + Length || !ExifBlockReadable(Payload)))
      Dropped = true;
    else
      Kept.append(Data.constData() + Pos, qsizetype(End - Pos));
    Pos = End;
  }
  if (!Dropped) return false;
  Kept.append(Data.constData() + Pos, qsizetype(Size - Pos));
  Data = Kept;
  return true;
}
