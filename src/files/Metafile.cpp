#include "files/Metafile.h"

#include "files/MetafileEmf.h"
#include "files/MetafileWmf.h"
#include "files/ReadLimits.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <cmath>

using namespace MetafileDetail;

namespace {

// The bitmap a metafile is drawn on. A vector drawing of a few hundred bytes
// may fill a page, so any picture up to MinPictureCells (2048 x 2048, more
// than an A2 page at 96 dots per inch) is fine; beyond it, at most
// PicturePixelsPerByte pixels per byte of the file's records, so that a
// small file cannot make us allocate and fill a huge bitmap.
constexpr int64_t MinPictureCells = int64_t(1) << 22;
constexpr int64_t PicturePixelsPerByte = 4096;

// The picture of an enhanced or placeable Windows metafile, read from its
// header (throws TBadRecord on a malformed one). The size is the frame in hundredths of a millimetre at 96
// dots per inch, and the frame is what is drawn onto the target: the
// records are mapped from it. A frame of less than a pixel gives the
// bounds, in pixels of the reference device, for both. A placeable Windows
// metafile's picture is its bounding box at its units per inch.
TMetafileFrame ReadFrame(const std::vector<uint8_t>& Data) {
  TMetafileFrame F;
  if (IsEmf(Data)) {
    const TEmfHeader H = ReadEmfHeader(Data);
    const int64_t FrameW = int64_t{H.FrameR} - H.FrameL, FrameH = int64_t{H.FrameB} - H.FrameT;
    F.PixelWidth = std::llround(FrameW * 96.0 / 2540);
    F.PixelHeight = std::llround(FrameH * 96.0 / 2540);
    if (F.PixelWidth >= 1 && F.PixelHeight >= 1) {
      F.Left = H.FrameL / 100.0 * H.PxPerMmX;
      F.Top = H.FrameT / 100.0 * H.PxPerMmY;
      F.Width = FrameW / 100.0 * H.PxPerMmX;
      F.Height = FrameH / 100.0 * H.PxPerMmY;
    } else {
      F.PixelWidth = int64_t{H.BoundsR} - H.BoundsL + 1;
      F.PixelHeight = int64_t{H.BoundsB} - H.BoundsT + 1;
      F.Left = H.BoundsL;
      F.Top = H.BoundsT;
      F.Width = double(F.PixelWidth);
      F.Height = double(F.PixelHeight);
    }
    return F;
  }
  const TRecord All(Data.data(), Data.size());
  const int Inch = All.U16(14);
  const int Kind = All.U16(PlaceableSize);
  if (Inch == 0 || (Kind != 1 && Kind != 2) || All.U16(PlaceableSize + 2) != 9) throw TBadRecord{};
  All.At(PlaceableSize, WmfHeaderSize);
  F.Left = All.I16(6);
  F.Top = All.I16(8);
  F.Width = double(All.I16(10)) - All.I16(6); // negative: mirrored
  F.Height = double(All.I16(12)) - All.I16(8);
  F.PixelWidth = std::llround(std::abs(F.Width) * 96.0 / Inch);
  F.PixelHeight = std::llround(std::abs(F.Height) * 96.0 / Inch);
  return F;
}

} // namespace

void TMetafile::Clear() {
  FData.clear();
  FFrame = {};
}

void TMetafile::LoadFromFile(const QString& FileName) {
  TRegularFile File(FileName);
  if (!File.OpenToRead()) InvalidGraphic(FileName, "cannot open the file");
  LoadFromDevice(File, FileName);
}

void TMetafile::LoadFromDevice(QIODevice& Device, const QString& Name) {
  Clear();
  const QByteArray Bytes = Device.readAll();
  std::vector<uint8_t> Data(Bytes.begin(), Bytes.end());
  if (!IsEmf(Data) && !IsPlaceableWmf(Data))
    InvalidGraphic(Name, "not a metafile (or a Windows metafile without its placeable header)");
  TMetafileFrame Frame;
  try {
    Frame = ReadFrame(Data);
  } catch (const TBadRecord&) {
    DamagedGraphic(Name, "malformed metafile header");
  }
  CheckReadSize(Frame.PixelWidth, Frame.PixelHeight, Name);
  // A picture's records draw it, however large: a frame far larger than
  // they can fill breaks the format's sense rather than ending early.
  if (Frame.PixelWidth * Frame.PixelHeight > MinPictureCells &&
      !ExpansionFits(Frame.PixelWidth * Frame.PixelHeight, int64_t(Data.size()), PicturePixelsPerByte))
    DamagedGraphic(Name, "the frame is far larger than its records can fill");

  // Every record is read once now, so that drawing meets no surprise.
  try {
    TPlayer Checker(nullptr, Name);
    if (IsEmf(Data))
      PlayEmf(Data, Checker);
    else
      PlayWmf(Data, Checker);
  } catch (const TBadRecord&) {
    DamagedGraphic(Name, "malformed metafile record");
  }
  FData = std::move(Data);
  FFrame = Frame;
}

void TMetafile::Draw(TBitmap& Target, int X, int Y) const { StretchDraw(Target, Bounds(X, Y, Width(), Height())); }

void TMetafile::StretchDraw(TBitmap& Target, const TRect& R) const {
  if (FData.empty() || Target.Empty() || R.IsEmpty()) return;
  TCanvas& Canvas = Target.Canvas();
  const TPen Pen = Canvas.Pen;
  const TBrush Brush = Canvas.Brush;
  const TFont Font = Canvas.Font;
  TPlayer Player(&Canvas, QString());
  try {
    if (Enhanced()) {
      const TEmfHeader H = ReadEmfHeader(FData);
      Player.PxPerMmX = H.PxPerMmX;
      Player.PxPerMmY = H.PxPerMmY;
      Player.Sx = R.Width() / FFrame.Width;
      Player.Sy = R.Height() / FFrame.Height;
      Player.Ox = R.Left - FFrame.Left * Player.Sx;
      Player.Oy = R.Top - FFrame.Top * Player.Sy;
      Player.Objects.resize(H.Handles);
      PlayEmf(FData, Player);
    } else {
      TDcState& S = Player.S;
      S.MapMode = 8;
      S.WinOrgX = FFrame.Left, S.WinOrgY = FFrame.Top, S.WinExtX = FFrame.Width, S.WinExtY = FFrame.Height;
      S.VpOrgX = R.Left, S.VpOrgY = R.Top, S.VpExtX = R.Width(), S.VpExtY = R.Height();
      Player.Objects.resize(TRecord(FData.data(), FData.size()).U16(PlaceableSize + 10));
      PlayWmf(FData, Player);
    }
  } catch (const TBadRecord&) {
    // Checked when loaded: nothing left to report.
  } catch (const TBudgetSpent&) {
    // What was painted so far stays.
  }
  Canvas.Pen = Pen;
  Canvas.Brush = Brush;
  Canvas.Font = Font;
  Target.Changed();
}

bool TMetafile::Enhanced() const { return IsEmf(FData); }
