/*
 * Reads enhanced metafiles. IsEmf recognises one by its first record's type and its signature.
 * ReadEmfHeader takes the bounds, the frame, the handle count and the device's pixels per
 * millimetre. PlayEmf walks the records after the header, checks each record's size, and passes it
 * to PlayEmfRecord, which looks up a handler in a 96-entry table built at compile time from
 * Handlers. Every handler reads its fields through TRecord and acts on the shared TPlayer: its
 * state S, its object slots and its drawing calls, so a record sees whatever the earlier records
 * set.
 */
#include "files/MetafileEmf.h"

#include <array>
#include <climits>

namespace MetafileDetail {

namespace {

constexpr uint32_t EmfSignature = 0x464D4520; // " EMF"

// Points of a poly record: 32-bit pairs, or 16-bit ones.
std::vector<double> EmfPoints(const TRecord& R, size_t Offset, uint32_t Count, bool Short) {
  // A point is two 16-bit values (4 bytes) or two 32-bit ones (8 bytes), so x sits at O and y at O
  // + Bytes / 2, for example 0 and 4 for the first 32-bit point.
  const size_t Bytes = Short ? 4 : 8;
  R.At(Offset, Count * Bytes); // all present before anything is allocated
  std::vector<double> XY;
  // Two doubles per point, x then y, so the result holds 2 * Count values.
  XY.reserve(2 * size_t(Count));
  for (uint32_t I = 0; I < Count; ++I) {
    const size_t O = Offset + I * Bytes;
    XY.push_back(Short ? R.I16(O) : R.I32(O));
    XY.push_back(Short ? R.I16(O + Bytes / 2) : R.I32(O + Bytes / 2));
  }
  return XY;
}

void EmfBitmap(const TRecord& R, TPlayer& P, size_t InfoAt, size_t BitsAt, TBitmap& Out) {
  // Each pair is an offset from the start of the record and a size in bytes: InfoAt points at the
  // DIB header's pair and BitsAt at the pixels' pair.
  const uint32_t InfoOff = R.U32(InfoAt), InfoSize = R.U32(InfoAt + 4);
  const uint32_t BitsOff = R.U32(BitsAt), BitsSize = R.U32(BitsAt + 4);
  DecodeDib(R.At(InfoOff, InfoSize), InfoSize, R.At(BitsOff, BitsSize), BitsSize, Out, P.Name());
}

// A source rectangle read from the file, its corners computed in 64 bits:
// one that does not fit an int lies on no bitmap, so it becomes empty and
// the record draws nothing.
TRect SourceRect(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom) {
  // For example, SX = 2147483600 with SW = 100 gives a right edge past INT_MAX, so the empty
  // rectangle is returned.
  for (const int64_t V : {Left, Top, Right, Bottom})
    if (V < INT_MIN || V > INT_MAX) return {};
  return {int(Left), int(Top), int(Right), int(Bottom)};
}

// ---- Record handlers: each is given the record's type, for those serving
// a group of records ----

// Poly Bezier, polygon, polyline, Bezier to, polyline to; in 32 or 16 bits.
void Poly(uint32_t Type, const TRecord& R, TPlayer& P) {
  // Types 85 to 89 are the 16-bit forms of 2 to 6, and subtracting 83 maps each onto its 32-bit
  // type, so 87 becomes Kind 4 and one switch serves both.
  const bool Short = Type >= 85;
  const uint32_t Kind = Short ? Type - 83 : Type;
  // The point count is at offset 24 and the points start at 28.
  std::vector<double> XY = EmfPoints(R, 28, R.U32(24), Short);
  if (Kind == 5 || Kind == 6) { // from the current position, which moves to the last point
    XY.insert(XY.begin(), {P.S.CurX, P.S.CurY});
    if (XY.size() >= 2) P.MoveTo(XY[XY.size() - 2], XY.back());
  }
  // Kind 3 is drawn closed, kinds 2 and 5 as Bezier curves, and the others as open polylines.
  P.Poly(XY, Kind == 3, Kind == 2 || Kind == 5);
}

// Poly polyline, poly polygon; in 32 or 16 bits.
void PolyPoly(uint32_t Type, const TRecord& R, TPlayer& P) {
  // Types 90 and 91 are the 16-bit forms of 7 and 8.
  const bool Short = Type >= 90;
  // The number of polygons is at 24 and the total number of points at 28; a table of per-polygon
  // counts follows at 32, and the points come after it.
  const uint32_t Polys = R.U32(24), Count = R.U32(28);
  R.At(32, size_t(Polys) * 4);
  const std::vector<double> XY = EmfPoints(R, 32 + size_t(Polys) * 4, Count, Short);
  size_t Next = 0;
  for (uint32_t I = 0; I < Polys; ++I) {
    const size_t N = R.U32(32 + size_t(I) * 4);
    // Written as N > Count - Next so the sum cannot wrap; Next never exceeds Count. With Count 10,
    // Next 7 and N 4, 4 > 3 throws.
    if (N > Count - Next) throw TBadRecord{};
    // Each polygon takes values 2*Next up to 2*(Next+N) of XY; types 8 and 91 are closed, and none
    // is a Bezier.
    P.Poly({XY.begin() + ptrdiff_t(2 * Next), XY.begin() + ptrdiff_t(2 * (Next + N))}, Type == 8 || Type == 91, false);
    Next += N;
  }
}

void WindowExt(uint32_t, const TRecord& R, TPlayer& P) { P.S.WinExtX = R.I32(8), P.S.WinExtY = R.I32(12); }
void WindowOrg(uint32_t, const TRecord& R, TPlayer& P) { P.S.WinOrgX = R.I32(8), P.S.WinOrgY = R.I32(12); }
void ViewportExt(uint32_t, const TRecord& R, TPlayer& P) { P.S.VpExtX = R.I32(8), P.S.VpExtY = R.I32(12); }
void ViewportOrg(uint32_t, const TRecord& R, TPlayer& P) { P.S.VpOrgX = R.I32(8), P.S.VpOrgY = R.I32(12); }
// The mode is kept as an int for PageScale, which treats any value it does not know as one to one.
void MapMode(uint32_t, const TRecord& R, TPlayer& P) { P.S.MapMode = static_cast<int>(R.U32(8)); }
void BkMode(uint32_t, const TRecord& R, TPlayer& P) { P.S.BkMode = static_cast<int>(R.U32(8)); }
void TextAlign(uint32_t, const TRecord& R, TPlayer& P) { P.S.TextAlign = R.U32(8); }
void TextColor(uint32_t, const TRecord& R, TPlayer& P) { P.S.TextColor = R.Color(8); }
void MoveTo(uint32_t, const TRecord& R, TPlayer& P) { P.MoveTo(R.I32(8), R.I32(12)); }
void LineTo(uint32_t, const TRecord& R, TPlayer& P) { P.LineTo(R.I32(8), R.I32(12)); }
void SaveDc(uint32_t, const TRecord&, TPlayer& P) { P.SaveDc(); }
// The signed index goes to TPlayer::RestoreDc, which counts negative values back from the newest
// saved state.
void RestoreDc(uint32_t, const TRecord& R, TPlayer& P) { P.RestoreDc(R.I32(8)); }

// World transform set (35), or combined with the current one (36).
void WorldTransform(uint32_t Type, const TRecord& R, TPlayer& P) {
  double M[6];
  for (int I = 0; I < 6; ++I) M[I] = R.F32(8 + 4 * size_t(I));
  // Type 35 always replaces the transform (mode 4). Type 36 reads its mode at 32: 1 resets to
  // identity, 2 applies M before the current transform, 3 applies it after, 4 replaces it, and any
  // other value leaves the transform as it is.
  const uint32_t Mode = Type == 35 ? 4 : R.U32(32);
  TDcState& S = P.S;
  // The current matrix is copied first because Product writes into S; if it read S directly, later
  // terms would mix old and new entries.
  const double C[6] = {S.M11, S.M12, S.M21, S.M22, S.Dx, S.Dy};
  // The matrices are affine with row vectors, translation in entries 4 and 5: a point goes through
  // A, then through B.
  const auto Product = [&S](const double* A, const double* B) { // A then B
    S.M11 = A[0] * B[0] + A[1] * B[2];
    S.M12 = A[0] * B[1] + A[1] * B[3];
    S.M21 = A[2] * B[0] + A[3] * B[2];
    S.M22 = A[2] * B[1] + A[3] * B[3];
    S.Dx = A[4] * B[0] + A[5] * B[2] + B[4];
    S.Dy = A[4] * B[1] + A[5] * B[3] + B[5];
  };
  if (Mode == 1) S.M11 = 1, S.M12 = 0, S.M21 = 0, S.M22 = 1, S.Dx = 0, S.Dy = 0;
  if (Mode == 2) Product(M, C);
  if (Mode == 3) Product(C, M);
  if (Mode == 4) S.M11 = M[0], S.M12 = M[1], S.M21 = M[2], S.M22 = M[3], S.Dx = M[4], S.Dy = M[5];
}

void SelectObject(uint32_t, const TRecord& R, TPlayer& P) {
  const uint32_t Index = R.U32(8);
  // A set high bit marks a stock object, whose index is the remaining bits; an index beyond
  // Objects is ignored.
  if (Index & 0x80000000u)
    P.SelectStock(Index & 0x7FFFFFFFu);
  else if (Index < P.Objects.size())
    P.Select(P.Objects[Index]);
}

// Slot grows Objects to hold the index and throws at 65536 or more.
void CreatePen(uint32_t, const TRecord& R, TPlayer& P) {
  *P.Slot(R.U32(8)) = MakePen(R.U32(12), R.I32(16), R.Color(24));
}
void ExtCreatePen(uint32_t, const TRecord& R, TPlayer& P) {
  *P.Slot(R.U32(8)) = MakePen(R.U32(28), R.I32(32), R.Color(40));
}
void CreateBrush(uint32_t, const TRecord& R, TPlayer& P) { *P.Slot(R.U32(8)) = MakeBrush(R.U32(12), R.Color(16)); }
// An empty object (Kind None) frees the slot for FreeSlot to reuse.
void DeleteObject(uint32_t, const TRecord& R, TPlayer& P) { *P.Slot(R.U32(8)) = TGdiObject{}; }

void CreateFont(uint32_t, const TRecord& R, TPlayer& P) {
  // The face is up to 32 UTF-16 characters at 40, cut at its first NUL or kept at 32 when it has
  // none. Height is at 12, weight at 28, escapement at 20, and the italic, underline and
  // strike-out flags are bytes 32 to 34.
  const QString Face = Utf16At(R, 40, 32);
  *P.Slot(R.U32(8)) = MakeFont(R.I32(12), R.I32(28), *R.At(32, 1) != 0, *R.At(33, 1) != 0, *R.At(34, 1) != 0, R.I32(20),
                               Face.left(Face.indexOf(QChar(0)) < 0 ? 32 : Face.indexOf(QChar(0))));
}

void Ellipse(uint32_t, const TRecord& R, TPlayer& P) {
  P.Shape(TPlayer::TShape::Ellipse, R.I32(8), R.I32(12), R.I32(16), R.I32(20));
}
void Rectangle(uint32_t, const TRecord& R, TPlayer& P) {
  P.Shape(TPlayer::TShape::Rectangle, R.I32(8), R.I32(12), R.I32(16), R.I32(20));
}
void RoundRect(uint32_t, const TRecord& R, TPlayer& P) {
  P.Shape(TPlayer::TShape::RoundRect, R.I32(8), R.I32(12), R.I32(16), R.I32(20), R.I32(24), R.I32(28));
}

// Bit blit (76), stretch blit (77).
void Blit(uint32_t Type, const TRecord& R, TPlayer& P) {
  // The destination in logical units, at offsets 24 to 36.
  const double X = R.I32(24), Y = R.I32(28), W = R.I32(32), H = R.I32(36);
  if (R.U32(88) == 0) { // no source: a pattern operation
    P.PatBlt(X, Y, W, H, R.U32(40));
    return;
  }
  TBitmap Source;
  // The offset and size pairs of the DIB header are at 84 and of its pixels at 92.
  EmfBitmap(R, P, 84, 92, Source);
  const int64_t SX = R.I32(44), SY = R.I32(48);
  // A bit blit has no source size of its own, so the destination's is reused; a stretch blit reads
  // it at 100 and 104. The sums are taken in 64 bits so SourceRect can reject them.
  const int64_t SW = Type == 77 ? R.I32(100) : R.I32(32), SH = Type == 77 ? R.I32(104) : R.I32(36);
  P.DrawBitmap(Source, SourceRect(SX, SY, SX + SW, SY + SH), X, Y, W, H);
}

void StretchDibBits(uint32_t, const TRecord& R, TPlayer& P) {
  TBitmap Source;
  // A DIB header size of zero (the pair at 48 gives offset, then size) means there is no source,
  // and the record fills the destination with a pattern.
  if (R.U32(52) == 0) {
    P.PatBlt(R.I32(24), R.I32(28), R.I32(72), R.I32(76), R.U32(68));
    return;
  }
  EmfBitmap(R, P, 48, 56, Source);
  // The source rectangle counts rows from the bottom of the bitmap.
  const int64_t SX = R.I32(32), SY = R.I32(36), SW = R.I32(40), SH = R.I32(44);
  // For example, with a 100-row bitmap, SY 10 and SH 20, the rows drawn are 70 to 90 counted from
  // the top.
  const TRect Src = SourceRect(SX, Source.Height() - SY - SH, SX + SW, Source.Height() - SY);
  P.DrawBitmap(Source, Src, R.I32(24), R.I32(28), R.I32(72), R.I32(76));
}

// Text out, wide characters.
void TextOutW(uint32_t, const TRecord& R, TPlayer& P) {
  // The character count is at 44 and the string's offset from the record's start at 48; the
  // reference point is at 36 and 40.
  const uint32_t Chars = R.U32(44), Offset = R.U32(48);
  P.Text(R.I32(36), R.I32(40), Utf16At(R, Offset, Chars));
}

using THandler = void (*)(uint32_t Type, const TRecord& R, TPlayer& P);

// The records played, by type; the others are passed over.
constexpr struct {
  uint32_t Type;
  THandler Handler;
} Handlers[] = {
    {2, Poly},
    {3, Poly},
    {4, Poly},
    {5, Poly},
    {6, Poly},
    {7, PolyPoly},
    {8, PolyPoly},
    {9, WindowExt},
    {10, WindowOrg},
    {11, ViewportExt},
    {12, ViewportOrg},
    {17, MapMode},
    {18, BkMode},
    {22, TextAlign},
    {24, TextColor},
    {27, MoveTo},
    {33, SaveDc},
    {34, RestoreDc},
    {35, WorldTransform},
    {36, WorldTransform},
    {37, SelectObject},
    {38, CreatePen},
    {39, CreateBrush},
    {40, DeleteObject},
    {42, Ellipse},
    {43, Rectangle},
    {44, RoundRect},
    {54, LineTo},
    {76, Blit},
    {77, Blit},
    {81, StretchDibBits},
    {82, CreateFont},
    {84, TextOutW},
    {85, Poly},
    {86, Poly},
    {87, Poly},
    {88, Poly},
    {89, Poly},
    {90, PolyPoly},
    {91, PolyPoly},
    {95, ExtCreatePen},
};

// Holds types 0 to 95; a handler for type 96 or more needs TableSize raised.
constexpr size_t TableSize = 96;
// Built at compile time; each type not listed in Handlers keeps a null entry.
constexpr std::array<THandler, TableSize> HandlerTable = [] {
  std::array<THandler, TableSize> Table{};
  for (const auto& H : Handlers) Table[H.Type] = H.Handler;
  return Table;
}();

void PlayEmfRecord(uint32_t Type, const TRecord& R, TPlayer& P) {
  // Types past the table and types with a null entry are skipped.
  if (Type < TableSize && HandlerTable[Type]) HandlerTable[Type](Type, R, P);
}

} // namespace

bool IsEmf(const std::vector<uint8_t>& Data) {
  const TRecord All(Data.data(), Data.size());
  // The size test comes first, so the reads at 0 and 40 only run on data of at least 44 bytes.
  return Data.size() >= 44 && All.U32(0) == 1 && All.U32(40) == EmfSignature;
}

TEmfHeader ReadEmfHeader(const std::vector<uint8_t>& Data) {
  const TRecord R(Data.data(), Data.size());
  // The header must be a type 1 record of at least 88 bytes, so every field read below lies inside
  // it.
  if (R.U32(0) != 1 || R.U32(4) < 88 || R.U32(40) != EmfSignature) throw TBadRecord{};
  // The two pixels-per-millimetre fields are filled in next; the handle count is the 16-bit value
  // at 56.
  TEmfHeader H{R.I32(8), R.I32(12), R.I32(16), R.I32(20), R.I32(24), R.I32(28), R.I32(32), R.I32(36), 0, 0, R.U16(56)};
  const int32_t DevX = R.I32(72), DevY = R.I32(76), MmX = R.I32(80), MmY = R.I32(84);
  // The device's size in pixels is at 72 and 76 and in millimetres at 80 and 84; when either is
  // missing, 96 dots per inch are assumed, about 3.78 pixels per millimetre.
  H.PxPerMmX = DevX > 0 && MmX > 0 ? double(DevX) / MmX : 96 / 25.4;
  H.PxPerMmY = DevY > 0 && MmY > 0 ? double(DevY) / MmY : 96 / 25.4;
  return H;
}

void PlayEmf(const std::vector<uint8_t>& Data, TPlayer& P) {
  size_t Pos = 0;
  while (Pos < Data.size()) {
    const TRecord Head(Data.data() + Pos, Data.size() - Pos);
    const uint32_t Type = Head.U32(0), Size = Head.U32(4);
    // Each size must be at least 8, a multiple of 4 and inside the rest of the data; otherwise the
    // whole play throws. The minimum of 8 makes every step move forward.
    if (Size < 8 || Size % 4 != 0 || Size > Data.size() - Pos) throw TBadRecord{};
    if (Type == 14) return; // end of file
    // The record at position 0 is the header and is not played.
    if (Pos > 0) PlayEmfRecord(Type, TRecord(Data.data() + Pos, Size), P);
    Pos += Size;
  }
}

} // namespace MetafileDetail
