/*
 * Plays the records of a placeable Windows metafile onto a TPlayer. PlayWmf skips both headers and
 * cuts the rest into records by the size each one states. It hands each record, bounded to its own
 * bytes, to the handler the table lists for its function, and stops at function zero. Handlers
 * read parameters through Param and TRecord, whose checked reads throw TBadRecord on a short
 * record, and change the player's state, object table or drawing.
 */
#include "files/MetafileWmf.h"

#include <algorithm>
#include <cstring>

namespace MetafileDetail {

namespace {

// Parameters start at byte 6, most of them in reverse order.
int16_t Param(const TRecord& R, size_t I) { return R.I16(6 + 2 * I); }

// ---- Record handlers: each is given the record's function, for those
// serving a group of records ----

void WindowOrg(uint16_t, const TRecord& R, TPlayer& P) { P.S.WinOrgY = Param(R, 0), P.S.WinOrgX = Param(R, 1); }
void WindowExt(uint16_t, const TRecord& R, TPlayer& P) { P.S.WinExtY = Param(R, 0), P.S.WinExtX = Param(R, 1); }
void BkMode(uint16_t, const TRecord& R, TPlayer& P) { P.S.BkMode = Param(R, 0); }
void TextAlign(uint16_t, const TRecord& R, TPlayer& P) { P.S.TextAlign = static_cast<uint16_t>(Param(R, 0)); }
void TextColor(uint16_t, const TRecord& R, TPlayer& P) { P.S.TextColor = R.Color(6); }
void SaveDc(uint16_t, const TRecord&, TPlayer& P) { P.SaveDc(); }
void RestoreDc(uint16_t, const TRecord& R, TPlayer& P) { P.RestoreDc(Param(R, 0)); }
void MoveTo(uint16_t, const TRecord& R, TPlayer& P) { P.MoveTo(Param(R, 1), Param(R, 0)); }
void LineTo(uint16_t, const TRecord& R, TPlayer& P) { P.LineTo(Param(R, 1), Param(R, 0)); }

// The index is read unsigned, so a raw -1 becomes 65535, and an index past the table is ignored.
void SelectObject(uint16_t, const TRecord& R, TPlayer& P) {
  const size_t Index = static_cast<uint16_t>(Param(R, 0));
  if (Index < P.Objects.size()) P.Select(P.Objects[Index]);
}

// The slot is emptied, not erased, so the objects after it keep their numbers.
void DeleteObject(uint16_t, const TRecord& R, TPlayer& P) {
  const size_t Index = static_cast<uint16_t>(Param(R, 0));
  if (Index < P.Objects.size()) P.Objects[Index] = TGdiObject{};
}

void CreatePen(uint16_t, const TRecord& R, TPlayer& P) {
  *P.FreeSlot() = MakePen(static_cast<uint16_t>(Param(R, 0)), Param(R, 1), R.Color(12));
}

void CreateBrush(uint16_t, const TRecord& R, TPlayer& P) {
  *P.FreeSlot() = MakeBrush(static_cast<uint16_t>(Param(R, 0)), R.Color(8));
}

// Height, width, escapement, orientation, weight, italic ...
void CreateFont(uint16_t, const TRecord& R, TPlayer& P) {
  const uint8_t* B = R.At(6 + 10, 8);
  // The face is at most 32 bytes, cut to what the record holds: a 40-byte record gives 16, and
  // strnlen stops it at its first zero byte.
  const size_t FaceAt = 6 + 18, FaceBytes = std::min<size_t>(32, R.Size() - std::min(R.Size(), FaceAt));
  const uint8_t* F = R.At(FaceAt, FaceBytes);
  const QString Face = QString::fromLatin1(reinterpret_cast<const char*>(F),
                                           qsizetype(strnlen(reinterpret_cast<const char*>(F), FaceBytes)));
  *P.FreeSlot() = MakeFont(Param(R, 0), Param(R, 4), B[0] != 0, B[1] != 0, B[2] != 0, Param(R, 2), Face);
}

// Palettes, pattern brushes and regions take an object slot too.
void OtherObject(uint16_t, const TRecord&, TPlayer& P) { P.FreeSlot()->Kind = TGdiObject::TKind::Other; }

void Rectangle(uint16_t, const TRecord& R, TPlayer& P) {
  P.Shape(TPlayer::TShape::Rectangle, Param(R, 3), Param(R, 2), Param(R, 1), Param(R, 0));
}
void Ellipse(uint16_t, const TRecord& R, TPlayer& P) {
  P.Shape(TPlayer::TShape::Ellipse, Param(R, 3), Param(R, 2), Param(R, 1), Param(R, 0));
}
void RoundRect(uint16_t, const TRecord& R, TPlayer& P) {
  P.Shape(TPlayer::TShape::RoundRect, Param(R, 5), Param(R, 4), Param(R, 3), Param(R, 2), Param(R, 1), Param(R, 0));
}

// Polygon (0x0324), polyline (0x0325).
void Poly(uint16_t Function, const TRecord& R, TPlayer& P) {
  const size_t N = static_cast<uint16_t>(Param(R, 0));
  // The whole point array is checked before any point is read: N points take 4N bytes after the
  // count.
  R.At(8, 4 * N);
  std::vector<double> XY;
  for (size_t I = 0; I < 2 * N; ++I) XY.push_back(R.I16(8 + 2 * I));
  P.Poly(XY, Function == 0x0324, false);
}

void PolyPolygon(uint16_t, const TRecord& R, TPlayer& P) {
  const size_t Polys = static_cast<uint16_t>(Param(R, 0));
  // Points follow the table of counts. For two polygons of 3 and 4 points, the counts are at bytes
  // 8 and 10 and the points at 12 to 23 and 24 to 39.
  size_t At = 8 + 2 * Polys;
  R.At(8, 2 * Polys);
  for (size_t I = 0; I < Polys; ++I) {
    const size_t N = R.U16(8 + 2 * I);
    R.At(At, 4 * N);
    std::vector<double> XY;
    for (size_t K = 0; K < 2 * N; ++K) XY.push_back(R.I16(At + 2 * K));
    P.Poly(XY, true, false);
    At += 4 * N;
  }
}

// Count, string (even length), y, x.
void TextOut(uint16_t, const TRecord& R, TPlayer& P) {
  const size_t N = static_cast<uint16_t>(Param(R, 0));
  // The string is padded to an even length, so 5 characters take 6 bytes and y follows at byte 14.
  const size_t Padded = (N + 1) / 2 * 2;
  const char* S = reinterpret_cast<const char*>(R.At(8, Padded));
  P.Text(R.I16(8 + Padded + 2), R.I16(8 + Padded), QString::fromLatin1(S, qsizetype(N)));
}

// Y, x, count, options, [rectangle], string.
void ExtTextOut(uint16_t, const TRecord& R, TPlayer& P) {
  const size_t N = static_cast<uint16_t>(Param(R, 2));
  // Either of option bits 2 and 4 puts a rectangle of four words before the string, moving it from
  // byte 14 to 22.
  const size_t At = (Param(R, 3) & 6) ? 6 + 8 + 8 : 6 + 8;
  const char* S = reinterpret_cast<const char*>(R.At(At, N));
  P.Text(Param(R, 1), Param(R, 0), QString::fromLatin1(S, qsizetype(N)));
}

// The packed bitmap from DibAt to the end of the record.
void PackedDib(const TRecord& R, const TPlayer& P, size_t DibAt, TBitmap& Out) {
  const size_t Info = PackedDibInfoSize(R, DibAt);
  // The rows are every byte after the information block; the zero-byte At only checks that their
  // offset lies within the record.
  DecodeDib(R.At(DibAt, Info), Info, R.At(DibAt + Info, 0), R.Size() - std::min(R.Size(), DibAt + Info), Out, P.Name());
}

// Rop, usage, source h, w, y, x, destination h, w, y, x, DIB.
void StretchDib(uint16_t, const TRecord& R, TPlayer& P) {
  TBitmap Source;
  PackedDib(R, P, 6 + 4 + 2 + 16, Source);
  const int SH = Param(R, 3), SW = Param(R, 4), SY = Param(R, 5), SX = Param(R, 6);
  // Source y counts from the bottom of the DIB, while rows here run top down: in a 100-row bitmap,
  // y 10 and height 30 give rows 60 to 90.
  const TRect Src{SX, Source.Height() - SY - SH, SX + SW, Source.Height() - SY};
  P.DrawBitmap(Source, Src, Param(R, 10), Param(R, 9), Param(R, 8), Param(R, 7));
}

// DIB stretch blit (0x0B41): rop, source h, w, y, x, destination h, w, y, x, DIB;
// DIB bit blit (0x0940): rop, source y, x, height, width, destination y, x, DIB.
void DibBlit(uint16_t Function, const TRecord& R, TPlayer& P) {
  const bool Stretch = Function == 0x0B41;
  const size_t Params = Stretch ? 8 : 6;
  // Without a bitmap the record is a pattern operation and holds a reserved
  // word after the raster operation.
  const bool NoBitmap = R.Size() == 2 * size_t((Function >> 8) + 3);
  // The test matches a record holding exactly as many parameter words as the function's high byte,
  // plus three header words. A stretch blit without a bitmap is 2 x (11 + 3) = 28 bytes: two words
  // of raster operation, the reserved word and eight parameters.
  const size_t First = NoBitmap ? 3 : 2;
  const auto Q = [&](size_t I) { return Param(R, First + I); };
  const uint32_t Rop = R.U32(6);
  const int XDest = Q(Params - 1), YDest = Q(Params - 2);
  const int DestW = Stretch ? Q(5) : Q(3), DestH = Stretch ? Q(4) : Q(2);
  if (NoBitmap) {
    P.PatBlt(XDest, YDest, DestW, DestH, Rop);
    return;
  }
  TBitmap Source;
  // The DIB follows the raster operation and the parameters: byte 26 for a stretch blit, 22 for a
  // bit blit.
  PackedDib(R, P, 6 + 4 + 2 * Params, Source);
  const int XSrc = Stretch ? Q(3) : Q(1), YSrc = Stretch ? Q(2) : Q(0);
  const int SrcW = Stretch ? Q(1) : DestW, SrcH = Stretch ? Q(0) : DestH;
  P.DrawBitmap(Source, Bounds(XSrc, YSrc, SrcW, SrcH), XDest, YDest, DestW, DestH);
}

using THandler = void (*)(uint16_t Function, const TRecord& R, TPlayer& P);

// The records played, by function; the others are passed over.
constexpr struct {
  uint16_t Function;
  THandler Handler;
} Handlers[] = {
    {0x001E, SaveDc},     {0x00F7, OtherObject}, {0x0102, BkMode},       {0x0127, RestoreDc},   {0x012D, SelectObject},
    {0x012E, TextAlign},  {0x0142, OtherObject}, {0x01F0, DeleteObject}, {0x01F9, OtherObject}, {0x0209, TextColor},
    {0x020B, WindowOrg},  {0x020C, WindowExt},   {0x0213, LineTo},       {0x0214, MoveTo},      {0x02FA, CreatePen},
    {0x02FB, CreateFont}, {0x02FC, CreateBrush}, {0x0324, Poly},         {0x0325, Poly},        {0x0418, Ellipse},
    {0x041B, Rectangle},  {0x0521, TextOut},     {0x0538, PolyPolygon},  {0x061C, RoundRect},   {0x06FF, OtherObject},
    {0x0940, DibBlit},    {0x0A32, ExtTextOut},  {0x0B41, DibBlit},      {0x0F43, StretchDib},
};

void PlayWmfRecord(uint16_t Function, const TRecord& R, TPlayer& P) {
  // The table is searched in order, so a function listed twice reaches only its first handler;
  // unlisted records are passed over unread.
  const auto Found = std::find_if(std::begin(Handlers), std::end(Handlers),
                                  [Function](const auto& H) { return H.Function == Function; });
  if (Found != std::end(Handlers)) Found->Handler(Function, R, P);
}

} // namespace

bool IsPlaceableWmf(const std::vector<uint8_t>& Data) {
  // The size test comes first, so a short file gives false instead of a TBadRecord from the read.
  return Data.size() >= PlaceableSize && TRecord(Data.data(), Data.size()).U32(0) == PlaceableKey;
}

void PlayWmf(const std::vector<uint8_t>& Data, TPlayer& P) {
  size_t Pos = PlaceableSize + WmfHeaderSize;
  while (Pos < Data.size()) {
    const TRecord Head(Data.data() + Pos, Data.size() - Pos);
    // Sizes are in 16-bit words; doubling in 64 bits keeps a huge count from overflowing before
    // the test.
    const uint64_t Size = uint64_t{Head.U32(0)} * 2;
    const uint16_t Function = Head.U16(4);
    // Below six bytes a record cannot hold its size and function, and a size of zero would never
    // advance Pos.
    if (Size < 6 || Size > Data.size() - Pos) throw TBadRecord{};
    if (Function == 0) return; // end of file
    // Each record is cut to its own size, so a handler's reads cannot run into the next record.
    PlayWmfRecord(Function, TRecord(Data.data() + Pos, static_cast<size_t>(Size)), P);
    Pos += static_cast<size_t>(Size);
  }
}

} // namespace MetafileDetail
