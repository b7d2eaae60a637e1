#include "document/ui/Past.h"

#include "document/MyImageLayered.h"
#include "document/ui/ClipboardOffer.h"
#include "document/ui/ClipboardServer.h"
#include "files/BmpFile.h"
#include "files/BmpOE2.h"
#include "files/MyPngImage.h"
#include "files/PictureBytes.h"
#include "files/ReadLimits.h"
#include "filters/Filtres24.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/PixelMemory.h"
#include "raster/Bitmap24.h"
#include "raster/ColorUtils.h"
#include "raster/FoncUtils.h"
#include "raster/GreyMasks.h"
#include "raster/ImgUtils.h"
#include "raster/ImgUtils24.h"
#include "raster/LayerPaint.h"
#include "raster/RectUtils.h"
#include "raster/Transparency.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <new>
#include <optional>

namespace {

constexpr char PngType[] = "image/png";
constexpr char BmpType[] = "image/bmp";

// What names a picture of the clipboard in the readers' errors.
const QString ClipboardName = QStringLiteral("clipboard");

// The bytes Encode writes, in one block of their size asked for within the
// program's accounting of large blocks: a first run counts them, a second
// writes them. Grown as the bytes came, the answer would hold its old block
// and a larger one at once; the writers ask for nothing of the picture's
// size besides. Throws EPixelAllocError when the block cannot be had. Only
// where the program does not answer other programs itself (off X11).
QByteArray Encoded(const TAnswerWriter& Encode) {
  int64_t Size = 0;
  Encode([&Size](const void*, size_t Bytes) { Size += int64_t(Bytes); });
  // The count's work buffers, freed at the top of the heap, go back to the
  // system: kept there, they would be weighed as taken (the room is the
  // address space left) and could refuse an answer that fits.
  malloc_trim(0);
  if (!RoomForOtherBlock(Size)) throw EPixelAllocError(Size);
  QByteArray Bytes;
  Bytes.reserve(qsizetype(Size));
  Encode(AppendTo(Bytes));
  return Bytes;
}

// The program's own writer of Picture in Type, or none for a type it does
// not offer: the PNG on every core at a fast level, well within the few
// seconds another program waits. The writer holds the picture, which an
// answer under way keeps after the clipboard has changed.
TAnswerWriter OwnAnswer(const std::shared_ptr<const TBitmap>& Picture, const QString& Type) {
  if (Type == QLatin1String(PngType))
    return [Picture](const TByteSink& Write) {
      TPngImage Png;
      Png.BorrowBitmap(*Picture);
      Png.CompressionLevel = 1;
      Png.SaveTo(Write, ClipboardName);
    };
  if (Type == QLatin1String(BmpType))
    return [Picture](const TByteSink& Write) { WriteBmp(*Picture, 0, Write, ClipboardName); };
  return {};
}

// The clipboard content this process puts there: the copy's picture. Finding
// it again in the clipboard means no other program has replaced it; the
// program's own pastes take the picture as it is. Other programs are offered
// PNG and BMP only, encoded when they ask by the program's own writers from
// the picture's rows (on X11 through ClipboardServer.h, as they read). Qt's
// image type is not offered: Qt would then copy the picture and encode it
// with its own slower writer, out of the program's accounting, whenever the
// program's writer gives nothing.
class TOwnClipboardMime : public QMimeData {
public:
  explicit TOwnClipboardMime(TBitmap& Picture) : FPicture(std::make_shared<TBitmap>()) { FPicture->Swap(Picture); }
  const TBitmap& Picture() const { return *FPicture; }
  TAnswerWriter Answer(const QString& Type) const { return OwnAnswer(FPicture, Type); }
  QStringList formats() const override { return {QLatin1String(PngType), QLatin1String(BmpType)}; }
  bool hasFormat(const QString& Type) const override { return formats().contains(Type); }

protected:
  QVariant retrieveData(const QString& Type, QMetaType Wanted) const override {
    // An encoding short of memory gives the asking program nothing at once:
    // it is the other program's paste that fails, and nothing changes here.
    if (const TAnswerWriter Write = Answer(Type)) {
      try {
        return Encoded(Write);
      } catch (const std::exception&) {
        return QByteArray();
      }
    }
    return QMimeData::retrieveData(Type, Wanted);
  }

private:
  std::shared_ptr<TBitmap> FPicture;
};

// The answer to another program's request while the clipboard holds the
// program's own copy; none when it holds anything else.
TAnswerWriter AnswerOfOwnCopy(const QString& Type) {
  QClipboard* Clip = SystemClipboard();
  if (!Clip || !Clip->ownsClipboard()) return {};
  const auto* Own = dynamic_cast<const TOwnClipboardMime*>(Clip->mimeData());
  return Own ? Own->Answer(Type) : TAnswerWriter{};
}

const QMimeData* ClipboardContent() {
  QClipboard* Clip = SystemClipboard();
  return Clip ? Clip->mimeData() : nullptr;
}

const char* const MetafileTypes[] = {"image/x-emf", "image/emf", "image/x-wmf", "image/wmf"};

bool IsMetafileType(const QString& Format) {
  const QString Base = MimeBase(Format);
  for (const char* T : MetafileTypes)
    if (Base == QLatin1String(T)) return true;
  return false;
}

bool IsImageType(const QString& Format) {
  return MimeBase(Format).startsWith(QLatin1String("image/")) && !IsMetafileType(Format);
}

// Bmp becomes a 24-bit copy of Image's colours (any alpha left out).
void BitmapFromImage(const QImage& Image, TBitmap& Bmp) {
  const QImage I = Image.convertToFormat(QImage::Format_BGR888);
  TBitmap Temp;
  Temp.SetPixelFormat(pf24bit);
  Temp.SetSizeUnfilled(I.width(), I.height());
  for (int Y = 0; Y < I.height(); ++Y) std::memcpy(Temp.ScanLine(Y), I.constScanLine(Y), size_t(I.width()) * 3);
  Bmp.Swap(Temp);
}

// The sizes of an image and its clipboard copy agree and every sample is
// near: the fingerprint's rule, 12 per channel.
constexpr int FingerprintTolerance = 12;

TColor SampleAt(const TBitmap& Bmp, int I) {
  const int W = Bmp.Width(), H = Bmp.Height();
  switch (I) {
  case 0:
    return Bmp.PixelColor(0, 0);
  case 1:
    return Bmp.PixelColor(W - 1, H - 1);
  default:
    return Bmp.PixelColor(W / 2, H / 2);
  }
}

// The type of the picture among the encoded images offered: the first a
// reader knows, PNG first; an icon type only when nothing but icons is
// offered, since an icon is a small copy of the picture offered beside it.
// A type no reader knows when the offered ones are all such (its read then
// fails); none when no encoded image is offered.
std::optional<QString> PictureType(QStringList Formats) {
  Formats.removeIf([](const QString& F) { return !IsImageType(F); });
  if (Formats.isEmpty()) return std::nullopt;
  QStringList Full = Formats;
  Full.removeIf(IsIconMime);
  QStringList& Offered = Full.isEmpty() ? Formats : Full;
  std::stable_partition(Offered.begin(), Offered.end(),
                        [](const QString& F) { return PictureFormatOfMime(F) == TPictureFormat::Png; });
  for (const QString& F : Offered)
    if (PictureFormatOfMime(F)) return F;
  return Offered.first();
}

// Why a picture of the clipboard was refused, as a file's refusal says it:
// its size when too large, else the reader's reason under the clipboard's
// own message.
QString RefusalText(const EInvalidGraphic& Error) {
  if (const auto* Large = dynamic_cast<const EImageTooLarge*>(&Error); Large && Large->Width() > 0)
    return Format(Tr(TrId::GetClpMsgTooLarge), {Large->Width(), Large->Height()});
  const std::optional<TrId> Reason = LoadFailureReasonOf(Error);
  if (!Reason || *Reason == TrId::GetOeMsgNotAnImage) return Tr(TrId::GetClpMsgNoImage);
  return WithReason(Tr(TrId::GetClpMsgNoImage), Tr(*Reason));
}

std::unique_ptr<TBitmap> NewFilled(int W, int H, TColor Color) {
  auto B = std::make_unique<TBitmap>();
  NewBitmap24(*B, W, H, Color);
  return B;
}

} // namespace

// ---- Masks and metafiles ---------------------------------------------------------------------------

void MakeTransparencyMask(const TBitmap& Bmp, TBitmap& Mask) {
  // A mask of another size cannot be Bmp's: it starts afresh.
  if (Mask.Width() != Bmp.Width() || Mask.Height() != Bmp.Height() || Mask.PixelFormat() != pf24bit)
    Mask.ReleaseImage();
  if (Mask.Empty()) {
    try {
      NewBitmap24(Mask, Bmp.Width(), Bmp.Height(), clBlack);
    } catch (const std::bad_alloc&) {
      Mask.ReleaseImage();
      return;
    }
  }
  MaskOutColor(Bmp, Mask, Bmp.TransparentColor(), 0, WholeBitmapRect);
}

void TMyMetaFile::DrawInBitmap(TBitmap& Bmp, bool AutoCrop) const {
  Bmp.ReleaseImage();
  Bmp.SetPixelFormat(pf24bit);
  // The metafile's size is at 96 dots per inch, the screen resolution the
  // program draws at; the player has bounded it by the data's bytes.
  if (Width() <= 0 || Height() <= 0) return;
  NewBitmap24(Bmp, Width(), Height(), TransparentKeyColor);
  StretchDraw(Bmp, BitmapRect(Bmp));
  Bmp.Transparent = true;
  Bmp.SetTransparentColor(TransparentKeyColor);
  if (!AutoCrop) return;
  for (TColor Border : {TColor(TransparentKeyColor), TColor(clNone)}) {
    const TRect R = AutoCropRect(Bmp, 0, Border);
    if (!R.IsEmpty() && !(R == BitmapRect(Bmp))) CropBitmap(Bmp, R);
  }
}

// ---- Side data ---------------------------------------------------------------------------------------------

TClipboardData& ClipboardData() {
  static TClipboardData Data;
  return Data;
}

void TClipboardData::Report(const QString& Text) const {
  if (OnMessage) OnMessage(Text);
}

void TClipboardData::ResetData() {
  MaskAlpha.ReleaseImage();
  TransparentColor = clNone;
  FWidth = FHeight = 0;
  FDPI = 0;
  FOpacity = 100;
  FBlendMode = 0;
  FImage = nullptr;
  FCopyPos = {0, 0};
  FImageSize = {0, 0};
}

void TClipboardData::Clear() {
  if (QClipboard* Clip = SystemClipboard()) Clip->clear();
  ResetData();
}

bool TClipboardData::MatchesFingerprint(const TBitmap& Bmp) const {
  if (FWidth <= 0 || Bmp.Width() != FWidth || Bmp.Height() != FHeight) return false;
  for (int I = 0; I < 3; ++I)
    if (!ColorsNear(SampleAt(Bmp, I), PixelsTest[I], FingerprintTolerance)) return false;
  return true;
}

bool TClipboardData::OwnsClipboard() const {
  return dynamic_cast<const TOwnClipboardMime*>(ClipboardContent()) != nullptr;
}

// ---- Copies ---------------------------------------------------------------------------------------------------

TClipboardCopy TClipboardData::CopyOf(const TBitmap* Bmp, const TBitmap* Mask, double DPI) {
  TClipboardCopy Copy;
  if (!Bmp || Bmp->Empty() || !SystemClipboard()) return Copy;
  TBitmap Colours;
  Colours.Assign(*Bmp);
  Colours.SetPixelFormat(pf24bit);
  Colours.Transparent = false;
  Copy.FData = std::make_unique<TOwnClipboardMime>(Colours);
  Copy.FMask = std::make_unique<TBitmap>();
  if (Mask && !Mask->Empty()) Copy.FMask->Assign(*Mask);
  if (Bmp->Transparent) MakeTransparencyMask(*Bmp, *Copy.FMask);
  SampleCopy(*Bmp, Copy);
  Copy.FDPI = DPI;
  return Copy;
}

void TClipboardData::SampleCopy(const TBitmap& Bmp, TClipboardCopy& Into) {
  Into.FTransparentColor = Bmp.Transparent ? Bmp.TransparentColor() : clNone;
  Into.FWidth = Bmp.Width();
  Into.FHeight = Bmp.Height();
  for (int I = 0; I < 3; ++I) Into.FSamples[I] = SampleAt(Bmp, I);
}

void TClipboardData::KeepFingerprint(TClipboardCopy& Copy) {
  MaskAlpha.Swap(*Copy.FMask);
  TransparentColor = Copy.FTransparentColor;
  FWidth = Copy.FWidth;
  FHeight = Copy.FHeight;
  std::copy(std::begin(Copy.FSamples), std::end(Copy.FSamples), PixelsTest);
}

void TClipboardData::TakeFingerprint(const TBitmap& Bmp) {
  TClipboardCopy Side;
  Side.FMask = std::make_unique<TBitmap>();
  MakeTransparencyMask(Bmp, *Side.FMask);
  SampleCopy(Bmp, Side);
  ResetData();
  KeepFingerprint(Side);
}

void TClipboardData::Put(TClipboardCopy Copy) {
  QClipboard* Clip = SystemClipboard();
  if (!Copy.FData || !Clip) {
    Clear();
    return;
  }
  ServeClipboardOnX11({QLatin1String(PngType), QLatin1String(BmpType)}, AnswerOfOwnCopy);
  Clip->setMimeData(Copy.FData.release());
  KeepFingerprint(Copy);
  FDPI = Copy.FDPI;
  FOpacity = 100;
  FBlendMode = 0;
}

TClipboardCopy TClipboardData::CopyOfLayer(TSelMaskHost& Host) {
  TBitmap* Layer = LeBitmap(Host);
  TRect R = LaSelection(Host);
  if (!Layer || !ClipToBitmap(R, *Layer)) return {};
  TBitmap* LayerMask = LeMasque(Host);
  const bool HasMask = HasAlpha(Host);
  const bool NeedsMask = SelectionNeedsMask(Host, false);
  const bool Inverted = Host.Sel() && Host.Sel()->Invert();
  TClipboardCopy Copy;
  if (R == BitmapRect(*Layer)) {
    if (!NeedsMask) {
      Copy = CopyOf(Layer, HasMask ? LayerMask : nullptr, 96);
    } else {
      auto Mask = SelectionMaskOfLayer(Host, Inverted, true);
      if (Mask && HasMask) CombineMaskMax(*LayerMask, *Mask, 0, 0, WholeBitmapRect);
      Copy = CopyOf(Layer, Mask.get(), 96);
    }
  } else {
    TBitmap Image;
    CropBitmapTo(*Layer, Image, R);
    std::unique_ptr<TBitmap> Mask;
    if (NeedsMask) {
      Mask = SelectionMaskOfRect(Host, R, Inverted, true);
      if (Mask && HasMask) CombineMaskMax(*LayerMask, *Mask, -R.Left, -R.Top, WholeBitmapRect);
    } else if (HasMask) {
      Mask = std::make_unique<TBitmap>();
      CropBitmapTo(*LayerMask, *Mask, R);
    }
    Copy = CopyOf(&Image, Mask.get(), 96);
  }
  return Copy;
}

void TClipboardData::AssignLayer(TSelMaskHost& Host) {
  Put(CopyOfLayer(Host));
  SetLayerOptions(Host);
}

void TClipboardData::SetLayerOptions(TSelMaskHost& Host) {
  TMyImageLayered* Img = Host.Image();
  const TLayerItem* Layer = Img ? Img->CurrentLayer() : nullptr;
  if (!Layer) return;
  FOpacity = Layer->Opacity;
  FBlendMode = Layer->BlendMode;
  FDPI = Img->ResolutionX;
}

TClipboardCopy TClipboardData::CopyOfMerge(TClipboardHost& Host) {
  TMyImageLayered* Img = Host.Image();
  const TBitmap* Fond = LeFond(Host);
  const TSelectionState* Sel = Host.Sel();
  const bool Visible = Sel && Sel->Visible();
  const bool Inverted = Visible && Sel->Invert();
  TRect R = Visible && !Inverted ? Sel->BmpSelRect() : WholeBitmapRect;
  if (!Img || !Fond || !ClipToBitmap(R, *Fond)) return {};
  const bool NeedsMask = SelectionNeedsMask(Host, false);
  const bool Whole = R == BitmapRect(*Fond);
  const double DPI = Img->ResolutionX;
  if (Host.ModeRGBA(true)) {
    auto Image = NewFilled(R.Width(), R.Height(), clWhite);
    auto Mask = NewFilled(R.Width(), R.Height(), clWhite);
    Img->MergeImageLayers(R.Left, R.Top, *Image, *Mask);
    if (NeedsMask) {
      if (auto SelMask = SelectionMaskOfImageRect(Host, R, Inverted, true))
        CombineMaskMax(*SelMask, *Mask, 0, 0, WholeBitmapRect);
    }
    return CopyOf(Image.get(), Mask.get(), DPI);
  }
  if (Whole) {
    Img->MergeLayersForPreview(false);
    const auto Mask = NeedsMask ? SelectionMaskOfImage(Host, Inverted, true) : nullptr;
    return CopyOf(&Img->Bitmap(), Mask.get(), DPI);
  }
  auto Image = NewFilled(R.Width(), R.Height(), clWhite);
  Img->DrawImageLayers(R.Left, R.Top, *Image);
  const auto Mask = NeedsMask ? SelectionMaskOfImageRect(Host, R, Inverted, true) : nullptr;
  return CopyOf(Image.get(), Mask.get(), DPI);
}

void TClipboardData::AssignMerge(TClipboardHost& Host) { Put(CopyOfMerge(Host)); }

void TClipboardData::GetLayerOptions(TSelMaskHost& Host) {
  TMyImageLayered* Img = Host.Image();
  TLayerItem* Layer = Img ? Img->CurrentLayer() : nullptr;
  if (!Layer) return;
  Layer->Opacity = FOpacity;
  Layer->BlendMode = FBlendMode;
}

void TClipboardData::SetCopyPosition(TSelMaskHost& Host, TPoint P) {
  const TBitmap* Fond = LeFond(Host);
  FImage = Host.Image();
  FCopyPos = P;
  FImageSize = Fond ? TPoint{Fond->Width(), Fond->Height()} : TPoint{0, 0};
}

bool TClipboardData::IsCopyImage(TSelMaskHost& Host) const {
  const TBitmap* Fond = LeFond(Host);
  return FImage && Host.Image() == FImage && Fond && Fond->Width() == FImageSize.X &&
         Fond->Height() == FImageSize.Y;
}

// ---- Pastes ---------------------------------------------------------------------------------------------------

bool TClipboardData::CanPaste() const {
  const TClipboardOffer& Offer = ClipboardOffer();
  if (Offer.Image) return true;
  for (const QString& F : Offer.Formats)
    if (IsImageType(F) || IsMetafileType(F)) return true;
  return false;
}

bool TClipboardData::ReadClipboardPicture(TBitmap& Bmp, bool Sample, bool& Sampled) {
  Sampled = false;
  const QMimeData* Data = ClipboardContent();
  if (!Data) {
    Report(Tr(TrId::GetClpMsgNoImage));
    return false;
  }
  // The program's own copy needs no decoding, nor does an image another part
  // of this process put there; encoded images come from other programs.
  if (const auto* Own = dynamic_cast<const TOwnClipboardMime*>(Data)) {
    Bmp.Assign(Own->Picture());
    return true;
  }
  // A copy: a transfer that brings nothing empties the known offer.
  const TClipboardOffer Offer = ClipboardOffer();
  const QStringList& Formats = Offer.Formats;
  if (Offer.Image && std::none_of(Formats.begin(), Formats.end(), IsImageType)) {
    const QImage I = qvariant_cast<QImage>(Data->imageData());
    if (!I.isNull()) {
      BitmapFromImage(I, Bmp);
      return true;
    }
  }
  if (const std::optional<QString> Type = PictureType(Formats)) return ReadEncoded(*Type, Bmp);
  if (ReadMetafile(Formats, Bmp, Sample, Sampled)) return true;
  Report(Tr(TrId::GetClpMsgNoImage));
  return false;
}

bool TClipboardData::ReadEncoded(const QString& Type, TBitmap& Bmp) {
  try {
    const std::optional<TPictureFormat> Format = PictureFormatOfMime(Type);
    if (!Format) NotItsFormat(ClipboardName, "no reader for " + Type.toStdString());
    // One transfer: what comes back empty, cut or late is the picture's.
    ReadPictureBytes(ClipboardBytes(Type), *Format, ClipboardName, Bmp);
    return true;
  } catch (const EInvalidGraphic& Error) {
    Report(RefusalText(Error));
    return false;
  }
}

bool TClipboardData::ReadMetafile(const QStringList& Formats, TBitmap& Bmp, bool Sample,
                                  bool& Sampled) {
  for (const QString& F : Formats) {
    if (!IsMetafileType(F)) continue;
    QByteArray Bytes = ClipboardBytes(F);
    // Nothing came (the owner was late, or refused): another type of the
    // same owner is not waited for again.
    if (Bytes.isEmpty()) return false;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    TMyMetaFile Meta;
    try {
      Meta.LoadFromDevice(Buffer, QStringLiteral("clipboard"));
    } catch (const EInvalidGraphic&) {
      continue;
    }
    TBitmap Drawn;
    Meta.DrawInBitmap(Drawn, true);
    if (Drawn.Empty()) continue;
    if (Sample && Drawn.Transparent) {
      // The metafile's own transparency becomes the side data, in place
      // of whatever an older copy left.
      TakeFingerprint(Drawn);
      Sampled = true;
    }
    Bmp.Swap(Drawn);
    return true;
  }
  return false;
}

bool TClipboardData::GetImage(TBitmap& Bmp, TBitmap& Masque) {
  TBitmap Picture;
  bool Sampled = false;
  if (!ReadClipboardPicture(Picture, true, Sampled)) return false;
  if ((Sampled || OwnsClipboard()) && MatchesFingerprint(Picture)) {
    if (!MaskAlpha.Empty()) {
      Masque.Assign(MaskAlpha);
      Masque.SetPixelFormat(pf24bit);
    }
    Picture.Transparent = TransparentColor != clNone;
    if (Picture.Transparent) Picture.SetTransparentColor(TransparentColor);
  } else {
    ResetData();
  }
  Bmp.Swap(Picture);
  return true;
}

namespace {

// A picture read as a mask takes its grey levels: a mask's three bytes are
// equal, and its undo record keeps one of them (a coloured mask came back
// other than it went).
void MakeGreyMask(TBitmap& Masque) { Grayscale24(Masque, BitmapRect(Masque)); }

} // namespace

bool TClipboardData::GetWithMask(TBitmap& Bmp, TBitmap& Masque) {
  TBitmap Picture;
  bool Sampled = false;
  if (!ReadClipboardPicture(Picture, false, Sampled)) return false;
  const int W = Picture.Width() / 2;
  if (W < 1) {
    Report(Tr(TrId::GetClpMsgNoImage));
    return false;
  }
  CropBitmapTo(Picture, Bmp, {0, 0, W, Picture.Height()});
  CropBitmapTo(Picture, Masque, {W, 0, 2 * W, Picture.Height()});
  MakeGreyMask(Masque);
  return true;
}

bool TClipboardData::GetMask(TBitmap& Bmp, TBitmap& Masque, TColor Color) {
  TBitmap Picture;
  bool Sampled = false;
  if (!ReadClipboardPicture(Picture, false, Sampled)) return false;
  Picture.Transparent = false;
  NewBitmap24(Bmp, Picture.Width(), Picture.Height(), Color);
  Masque.Swap(Picture);
  MakeGreyMask(Masque);
  return true;
}

// ---- Paste into the selection -------------------------------------------------------------------------------

bool PasteIntoSelection(TClipboardHost& Host, bool Fit) {
  TBitmap* Layer = LeBitmap(Host);
  if (!Layer || !Host.PixelsToProcess()) return false;
  TBitmap Image, Mask;
  if (!ClipboardData().GetImage(Image, Mask)) return false;
  TRect L = LaSelection(Host);
  if (Fit) {
    int W = Image.Width(), H = Image.Height();
    FitSize(W, H, L.Width(), L.Height());
    StretchBitmapInPlace(W, H, TStretchMode::smBest, Image);
    if (!Mask.Empty()) StretchBitmapInPlace(W, H, TStretchMode::smBilinear, Mask);
  }
  TRect P{0, 0, Image.Width(), Image.Height()};
  PositionRect(P, L, poCenter);
  L = P;
  if (!ClipToBitmap(L, *Layer)) return false;
  const int DX = L.Left - P.Left, DY = L.Top - P.Top;
  const TSelectionState* Sel = Host.Sel();
  auto SelMask = SelectionMaskOfRect(Host, L, Sel && Sel->Invert(), true);
  if (Mask.Empty() || Mask.Width() != Image.Width() || Mask.Height() != Image.Height())
    NewBitmap24(Mask, Image.Width(), Image.Height(), clBlack);
  if (SelMask) CombineMaskMax(*SelMask, Mask, DX, DY, WholeBitmapRect);
  PaintBitmapOnLayer(Image, &Mask, BitmapRect(Image), *Layer, LeMasque(Host), P.Left, P.Top, LaSelection(Host), 100);
  Host.RefreshBitmap();
  Host.LayerChanged();
  return true;
}

// ---- The program's own copy -------------------------------------------------------------------------------

const TBitmap* OwnClipboardPicture() {
  const auto* Own = dynamic_cast<const TOwnClipboardMime*>(ClipboardContent());
  return Own ? &Own->Picture() : nullptr;
}
