#include "files/JpegMarkers.h"

#include "files/FreeMetadata.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint8_t MarkerPrefix = 0xFF, Soi = 0xD8, Eoi = 0xD9, Sos = 0xDA, Tem = 0x01;

bool IsStandalone(uint8_t Marker) { return Marker == Tem || (Marker >= 0xD0 && Marker <= 0xD7); }

// The walk of JpegDataEndsEarly over any bytes that tell, by position, their
// value (-1 past the end) and the next 0xFF from a position (NoByte when
// none is left).
constexpr uint64_t NoByte = ~uint64_t(0);

template <class TBytes> bool EndsEarly(TBytes& Bytes) {
  if (Bytes.At(0) != MarkerPrefix || Bytes.At(1) != Soi) return false;
  uint64_t Pos = 2;
  for (;;) {
    // A marker: one or more 0xFF, then its code.
    int Byte = Bytes.At(Pos);
    if (Byte < 0) return true;
    if (Byte != MarkerPrefix) return false; // damaged, not short
    while ((Byte = Bytes.At(Pos)) == MarkerPrefix) ++Pos;
    if (Byte < 0) return true;
    const uint8_t Marker = uint8_t(Byte);
    ++Pos;
    if (Marker == Eoi) return false;
    if (IsStandalone(Marker)) continue;
    const int High = Bytes.At(Pos), Low = Bytes.At(Pos + 1);
    if (High < 0 || Low < 0) return true;
    const uint64_t Length = uint64_t(High) << 8 | uint64_t(Low);
    if (Length < 2) return false;
    Pos += Length;
    if (Bytes.At(Pos - 1) < 0) return true;
    if (Marker != Sos) continue;
    // Entropy-coded data up to the next marker other than a stuffed zero or
    // a restart.
    for (;;) {
      Pos = Bytes.Find(Pos, MarkerPrefix);
      if (Pos == NoByte) return true;
      const int Next = Bytes.At(Pos + 1);
      if (Next < 0) return true;
      if (Next == 0x00 || (Next >= 0xD0 && Next <= 0xD7))
        Pos += 2;
      else if (Next == MarkerPrefix)
        ++Pos;
      else
        break;
    }
  }
}

class TSpanBytes {
public:
  explicit TSpanBytes(std::span<const uint8_t> Data) : FData(Data) {}
  int At(uint64_t Pos) const { return Pos < FData.size() ? FData[Pos] : -1; }
  uint64_t Find(uint64_t From, uint8_t Byte) const {
    if (From >= FData.size()) return NoByte;
    const void* Found = std::memchr(FData.data() + From, Byte, FData.size() - From);
    return Found ? uint64_t(static_cast<const uint8_t*>(Found) - FData.data()) : NoByte;
  }

private:
  std::span<const uint8_t> FData;
};

// The bytes of an open file, read a window at a time: never mapped, so a
// file cut while it is walked only ends sooner (a mapping would fault).
class TFileBytes {
public:
  explicit TFileBytes(int Fd) : FFd(Fd), FWindow(WindowSize) {}
  int At(uint64_t Pos) { return Holds(Pos) || Load(Pos) ? FWindow[Pos - FStart] : -1; }
  uint64_t Find(uint64_t From, uint8_t Byte) {
    for (;;) {
      if (!Holds(From) && !Load(From)) return NoByte;
      const size_t Offset = size_t(From - FStart);
      if (const void* Found = std::memchr(FWindow.data() + Offset, Byte, FCount - Offset))
        return FStart + uint64_t(static_cast<const uint8_t*>(Found) - FWindow.data());
      From = FStart + FCount;
    }
  }

private:
  static constexpr size_t WindowSize = size_t(1) << 18;

  bool Holds(uint64_t Pos) const { return Pos >= FStart && Pos - FStart < FCount; }
  // The window from Pos on; false when nothing is left there (the end, or a
  // read error, which ends the bytes as well).
  bool Load(uint64_t Pos) {
    FStart = Pos;
    FCount = 0;
    while (FCount < FWindow.size()) {
      const ssize_t Got = ::pread(FFd, FWindow.data() + FCount, FWindow.size() - FCount, off_t(Pos + FCount));
      if (Got < 0 && errno == EINTR) continue;
      if (Got <= 0) break;
      FCount += size_t(Got);
    }
    return FCount > 0;
  }

  int FFd;
  std::vector<uint8_t> FWindow;
  uint64_t FStart = 0;
  size_t FCount = 0;
};

} // namespace

bool JpegDataEndsEarly(std::span<const uint8_t> Data) {
  TSpanBytes Bytes(Data);
  return EndsEarly(Bytes);
}

bool JpegFileEndsEarly(const QString& FileName) {
  TRegularFile File(FileName);
  if (!File.TryOpenToRead() || File.size() <= 0) return false;
  TFileBytes Bytes(File.handle());
  return EndsEarly(Bytes);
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
