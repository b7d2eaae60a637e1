// The .lmv path file and the path clipboard.
#include "tools/PathControl.h"

#include "platform/RegularFile.h"
#include "platform/SafeFile.h"
#include "raster/DataFileError.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

constexpr int MagicSize = 16;
constexpr int ReservedSize = 32;
// sizeof counts the terminator, so this checks that the magic is exactly 16 characters.
static_assert(sizeof(PathFileMagic) == MagicSize + 1);
// The magic, the reserved bytes and the three 32-bit fields (mode, closed, count) must add up to
// the 60-byte header.
static_assert(MagicSize + ReservedSize + 3 * 4 == PathFileHeaderSize);

// A line record holds the anchor's two coordinates, 8 bytes. A Bezier record adds two control
// points, each with its flag, for eight 32-bit fields.
int RecordSize(bool Bezier) { return Bezier ? 32 : 8; }

void AppendInt32(QByteArray& Bytes, int32_t V) {
  // Going through uint32_t writes negative values in two's complement, so -1 becomes four 0xFF
  // bytes, least significant first on any host.
  const uint32_t U = uint32_t(V);
  const char B[4] = {char(U & 0xFF), char((U >> 8) & 0xFF), char((U >> 16) & 0xFF), char(U >> 24)};
  Bytes.append(B, 4);
}

int32_t Int32At(const char* P) {
  // The bytes are read as unsigned so that a signed char cannot spread its sign over the higher
  // bytes.
  const auto* U = reinterpret_cast<const uint8_t*>(P);
  return int32_t(uint32_t(U[0]) | uint32_t(U[1]) << 8 | uint32_t(U[2]) << 16 | uint32_t(U[3]) << 24);
}

[[noreturn]] void Malformed(const char* Why) { throw std::runtime_error(std::string("invalid path file: ") + Why); }

// Exactly Count bytes or an error.
QByteArray ReadExactly(QIODevice& Stream, int64_t Count) {
  QByteArray Bytes = Stream.read(Count);
  // A read that stops short, at end of file or on a device error, is treated as a malformed file.
  if (Bytes.size() != Count) Malformed("the file ends early");
  return Bytes;
}

// A coordinate within the range a path of any image can use.
int Coordinate(const char* P) {
  const int32_t V = Int32At(P);
  // The range is inclusive at both ends.
  if (V < -MaxPathCoordinate || V > MaxPathCoordinate) Malformed("a coordinate lies out of range");
  return V;
}

QString StreamName(const QIODevice& Stream) {
  const auto* File = qobject_cast<const QFileDevice*>(&Stream);
  // Only file devices have a name; the error for any other stream carries an empty one.
  return File ? File->fileName() : QString();
}

// The whole file in memory: a path is small, and the safe writer takes it in
// one piece.
QByteArray PathFileBytes(const TPathControl& Path) {
  QByteArray Bytes(PathFileMagic, MagicSize);
  Bytes.append(ReservedSize, '\0');
  AppendInt32(Bytes, Path.BezierMode() ? 1 : 0);
  AppendInt32(Bytes, Path.Closed() ? 1 : 0);
  AppendInt32(Bytes, Path.PointsCount());
  // Every point is stored relative to the top-left of the bounds including control points. A path
  // whose bounds start at (100, 50) stores an anchor there as (0, 0).
  const TRect B = Path.BmpBounds(1);
  const auto AppendPoint = [&](TPoint P) {
    AppendInt32(Bytes, P.X - B.Left);
    AppendInt32(Bytes, P.Y - B.Top);
  };
  for (int I = 0; I < Path.PointsCount(); ++I) {
    AppendPoint(Path.AnchorPoint(I));
    if (!Path.BezierMode()) continue;
    // The flags come from the raw vertex while the points are the shown ones, so a derived control
    // point is written out with its flag still clear.
    const TPathVertexData& V = Path.Vertices()[size_t(I)];
    AppendPoint(Path.ControlPoint1(I));
    AppendInt32(Bytes, V.B1Initialized ? 1 : 0);
    AppendPoint(Path.ControlPoint2(I));
    AppendInt32(Bytes, V.B2Initialized ? 1 : 0);
  }
  return Bytes;
}

} // namespace

TPathFileData ReadPathFile(QIODevice& Stream) {
  const QByteArray Head = ReadExactly(Stream, PathFileHeaderSize);
  if (std::memcmp(Head.constData(), PathFileMagic, MagicSize) != 0) Malformed("another magic");
  TPathFileData Data;
  const char* P = Head.constData() + MagicSize + ReservedSize;
  Data.BezierMode = Int32At(P) > 0;
  Data.Closed = Int32At(P + 4) > 0;
  // A negative count gives an empty path. N is 64-bit so N * Record cannot overflow.
  const int64_t N = std::max(Int32At(P + 8), 0);
  const int Record = RecordSize(Data.BezierMode);
  // The count is checked against the bytes left before anything is allocated. With 100 bytes left
  // in Bezier mode, at most 3 records fit.
  if (N > Stream.bytesAvailable() / Record) Malformed("more vertices than the file holds");
  const QByteArray Body = ReadExactly(Stream, N * Record);
  Data.Vertices.resize(size_t(N));
  const char* R = Body.constData();
  for (TPathVertexData& V : Data.Vertices) {
    V.PP = {Coordinate(R), Coordinate(R + 4)};
    if (Data.BezierMode) {
      V.B1 = {Coordinate(R + 8), Coordinate(R + 12)};
      // Any positive flag value counts as set.
      V.B1Initialized = Int32At(R + 16) > 0;
      V.B2 = {Coordinate(R + 20), Coordinate(R + 24)};
      V.B2Initialized = Int32At(R + 28) > 0;
    }
    R += Record;
  }
  return Data;
}

void TPathControl::ReportError(const QString& Name) const {
  if (ShowPathErrors) ShowInvalidDataFileError(Name);
}

bool TPathControl::SaveToStream(QIODevice& Stream) {
  const QByteArray Bytes = PathFileBytes(*this);
  // A partial write fails too, and the path stays marked as changed.
  if (Stream.write(Bytes) != Bytes.size()) {
    ReportError(StreamName(Stream));
    return false;
  }
  FChanged = false;
  return true;
}

bool TPathControl::SaveToFile(const QString& FileName) {
  try {
    const QByteArray Bytes = PathFileBytes(*this);
    TSafeFile File(FileName);
    File.Write(Bytes.constData(), size_t(Bytes.size()));
    // Until Commit the old file is untouched. A failure throws, so FChanged is cleared only after
    // a complete write.
    File.Commit();
  } catch (const ESafeFileError& E) {
    // The path stays marked as changed: it is saved nowhere.
    if (ShowPathErrors) ReportFileError(QString::fromUtf8(E.what()));
    return false;
  }
  FChanged = false;
  return true;
}

bool TPathControl::LoadFromStream(QIODevice& Stream, const TRect& Bounds) {
  TPathFileData Data;
  try {
    Data = ReadPathFile(Stream);
  } catch (const std::bad_alloc&) {
    // Short of memory the file is not at fault: the failure goes on to the
    // command's net, the path as it was.
    throw;
  } catch (const std::exception&) {
    ReportError(StreamName(Stream));
    // Opening replaces the path whatever the file holds: a bad file leaves
    // none rather than one the user may take for the file's.
    ReplacePath({}, FBezierMode, FClosed, nullptr);
    return false;
  }
  // The vertices are moved, not copied, into the path and fitted into Bounds.
  ReplacePath(std::move(Data.Vertices), Data.BezierMode, Data.Closed, &Bounds);
  return true;
}

bool TPathControl::LoadFromFile(const QString& FileName, const TRect& Bounds) {
  TRegularFile File(FileName);
  try {
    if (!File.OpenToRead()) {
      // An unopenable file is reported here, so LoadFromStream is never reached.
      if (ShowPathErrors) ReportFileError(FileNotReadText(FileName, File.errorString()));
      return false;
    }
  } catch (const ENotRegularFile&) {
    if (ShowPathErrors) ReportFileError(FileNotReadText(FileName, NotRegularFileReason(TFileUse::ReadData)));
    return false;
  }
  return LoadFromStream(File, Bounds);
}

// ---- The path clipboard ---------------------------------------------------------

namespace {
std::unique_ptr<TMemPath> Clipboard;
} // namespace

void TMemPath::AssignPath(const TPathControl& Path) {
  FImageWidth = Path.ImageWidth();
  FimageHeight = Path.ImageHeight();
  FBezierMode = Path.BezierMode();
  FClosed = Path.Closed();
  Path.GetVerticesList(FVertices);
}

void TMemPath::AssignToPath(TPathControl& Path) const {
  const bool SameImage = FImageWidth == Path.ImageWidth() && FimageHeight == Path.ImageHeight();
  // A copy from an image of another size still gives its modes, but with an empty vertex list.
  Path.ReplacePath(SameImage ? FVertices : TPathVertexList(), FBezierMode, FClosed);
}

const TMemPath* PathClipboard() { return Clipboard.get(); }

std::unique_ptr<TMemPath> CopyOfPath(const TPathControl& Path) {
  auto Copy = std::make_unique<TMemPath>();
  Copy->AssignPath(Path);
  return Copy;
}

// Any copy kept before is destroyed here.
void KeepPathCopy(std::unique_ptr<TMemPath> Copy) noexcept { Clipboard = std::move(Copy); }

// Moving out leaves the clipboard null, so PathClipboard answers nullptr afterwards.
std::unique_ptr<TMemPath> TakePathCopy() noexcept { return std::move(Clipboard); }

// Made whole before it replaces the kept path: short of memory, the one kept
// before stays.
void CopyPath(const TPathControl& Path) { KeepPathCopy(CopyOfPath(Path)); }

void PastePath(TPathControl& Path) {
  // Nothing happens before the first copy.
  if (Clipboard) Clipboard->AssignToPath(Path);
}

bool CanPastePath(int ImageWidth, int ImageHeight) {
  // An empty copy cannot be pasted, so the paste command stays disabled for it.
  return Clipboard && Clipboard->Count() > 0 && Clipboard->ImageWidth() == ImageWidth &&
         Clipboard->ImageHeight() == ImageHeight;
}

void FreePathClipboard() { Clipboard.reset(); }
