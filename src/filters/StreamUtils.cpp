/*
 * Reads and writes fixed-size little-endian integers, points and raw byte strings on a QIODevice.
 * It throws EStreamReadError whenever a read or write moves fewer bytes than asked. The whole-file
 * wrappers turn that error, and the file errors, into a reported message and a false return.
 * Saving serializes into memory before the file is opened, while loading reads straight from the
 * opened file.
 */
#include "filters/StreamUtils.h"

#include "i18n/LibLang.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"
#include "raster/DataFileError.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <algorithm>

EStreamReadError::EStreamReadError() : std::runtime_error(StreamReadErrorText) {}
EStreamReadError::EStreamReadError(const QString& Text) : std::runtime_error(Text.toStdString()) {}

void InvalidStreamData() { throw EStreamReadError(Tr(TrId::GetShpMsgStreamError)); }

void WriteBuf(QIODevice& S, const void* Data, int64_t Size) {
  if (Size <= 0) return;
  // A short write raises the same error type that SaveStreamFile catches.
  if (S.write(static_cast<const char*>(Data), Size) != Size) throw EStreamReadError();
}

void ReadBuf(QIODevice& S, void* Data, int64_t Size) {
  if (Size <= 0) return;
  if (S.read(static_cast<char*>(Data), Size) != Size) throw EStreamReadError();
}

namespace {

template <int N> void WriteLE(QIODevice& S, uint32_t V) {
  uint8_t B[N];
  // The least significant byte goes first, so WriteWord of 0x1234 writes 0x34 then 0x12. Bits
  // above 8 x N are dropped.
  for (int I = 0; I < N; ++I) B[I] = uint8_t(V >> (8 * I));
  WriteBuf(S, B, N);
}

template <int N> uint32_t ReadLE(QIODevice& S) {
  uint8_t B[N];
  ReadBuf(S, B, N);
  uint32_t V = 0;
  for (int I = 0; I < N; ++I) V |= uint32_t(B[I]) << (8 * I);
  return V;
}

} // namespace

void WriteByte(QIODevice& S, uint8_t V) { WriteLE<1>(S, V); }
uint8_t ReadByte(QIODevice& S) { return uint8_t(ReadLE<1>(S)); }
void WriteWord(QIODevice& S, int V) { WriteLE<2>(S, uint32_t(V)); }
uint16_t ReadWord(QIODevice& S) { return uint16_t(ReadLE<2>(S)); }
void WriteLong(QIODevice& S, int32_t V) { WriteLE<4>(S, uint32_t(V)); }
int32_t ReadLong(QIODevice& S) { return int32_t(ReadLE<4>(S)); }
void WriteBool(QIODevice& S, bool V) { WriteByte(S, V ? 1 : 0); }
bool ReadBool(QIODevice& S) { return ReadByte(S) != 0; }

void WritePoint(QIODevice& S, TPoint P) {
  WriteWord(S, P.X);
  WriteWord(S, P.Y);
}

TPoint ReadPoint(QIODevice& S) {
  // The stream holds X before Y. The int16_t cast sign-extends, so 0xFFFF reads back as -1, and
  // values outside -32768..32767 do not round-trip.
  const int X = int16_t(ReadWord(S));
  return {X, int16_t(ReadWord(S))};
}

void WriteAnsiStr(QIODevice& S, const QByteArray& Str, int N) {
  if (N == 0) return;
  // No length or padding is written, and an N below 0 or above the size writes the whole string,
  // so the reader must know the count.
  const qsizetype Count = (N < 0 || N > Str.size()) ? Str.size() : N;
  WriteBuf(S, Str.constData(), Count);
}

QByteArray ReadAnsiStr(QIODevice& S, int N) {
  QByteArray Str;
  if (N <= 0) return Str;
  // In steps, so that what is allocated never runs ahead of the bytes the
  // stream really holds: a huge N fails at the end of the data.
  constexpr int Step = 64 * 1024;
  while (Str.size() < N) {
    const qsizetype Done = Str.size();
    // An N of 150000 reads 65536, 65536, then 18928 bytes.
    const qsizetype Count = std::min<qsizetype>(N - Done, Step);
    Str.resize(Done + Count);
    ReadBuf(S, Str.data() + Done, Count);
  }
  return Str;
}

// ---- Whole files ----------------------------------------------------------------

namespace {
void ReportNamed(const char* What, const QString& FileName) {
  ReportFileError(QString::fromUtf8(What) + QLatin1Char('\n') + FileName);
}
} // namespace

bool SaveStreamFile(const QString& FileName, const std::function<void(QIODevice&)>& Write) {
  try {
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    // Write runs before TSafeFile is created, so a Write that throws leaves the file untouched.
    // Exceptions other than the two caught below reach the caller.
    Write(Buffer);
    TSafeFile File(FileName);
    File.Write(Buffer.data().constData(), size_t(Buffer.data().size()));
    File.Commit();
  } catch (const ESafeFileError& E) {
    ReportFileError(QString::fromUtf8(E.what())); // names the file already
    return false;
  } catch (const EStreamReadError& E) {
    ReportNamed(E.what(), FileName);
    return false;
  }
  return true;
}

bool LoadStreamFile(const QString& FileName, const std::function<void(QIODevice&)>& Read) {
  TRegularFile File(FileName);
  try {
    if (!File.OpenToRead()) {
      ReportFileError(FileNotReadText(FileName, File.errorString()));
      return false;
    }
    Read(File);
  } catch (const ENotRegularFile&) {
    ReportFileError(FileNotReadText(FileName, NotRegularFileReason(TFileUse::ReadData)));
    return false;
  } catch (const EStreamReadError& E) {
    ReportNamed(E.what(), FileName);
    return false;
  }
  return true;
}
