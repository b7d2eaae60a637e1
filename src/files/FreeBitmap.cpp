/*
 * Loads and saves images through the dynamically loaded image library. TBmpFree owns one library
 * bitmap handle: replacing it or clearing it unloads the old one, and each conversion swaps in the
 * library's result only when it is not null. DecodeFreeImageFile loads a file and picks a path by
 * image type. Plain bitmaps are converted to 24 or 32 bits and kept in the handle. Signed 16-bit
 * grey becomes a 24-bit TBitmap. High-range samples pass through THdrImage and tone mapping into a
 * TBitmap. EncodeFreeImageBitmap copies a TBitmap into a fresh handle, reduces its colours, adds
 * resolution and metadata, and saves it to a scratch file.
 */
#include "files/FreeBitmap.h"

#include "files/ColorDepth.h"
#include "files/FreeImageProbe.h"
#include "files/HdrTonMap.h"
#include "files/JpegMarkers.h"
#include "files/ReadLimits.h"
#include "files/ScratchFile.h"
#include "platform/RegularFile.h"
#include "platform/Rounding.h"
#include "platform/SafeFile.h"

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Every library call goes through this accessor, so each one uses the same loaded function table.
const TFreeImageApi& Fi() { return FreeImageApi(); }

// The metadata models the program keeps, in the order they are read and written.
constexpr int SupportedModels[] = {fmdComments,      fmdExifMain,    fmdExifExif, fmdExifGps,
                                   fmdExifMakerNote, fmdExifInterop, fmdIptc,     fmdExifRaw};

// Scan line of bitmap row Row (rows run top-down, scan lines bottom-up).
uint8_t* ScanLineOfRow(const TBmpFree& Dib, int Row) { return Dib.GetScanLine(Dib.GetHeight() - 1 - Row); }

// The dots per inch of a dots-per-centimetre value, in steps of 0.05.
float DpcmToDpi(double Dpcm) { return float(Round(Dpcm * 50.8) / 20.0); }

// Converts the library's pixels of one row into float pixels.
bool FillHdrRow(const uint8_t* Src, TPixelHdr* Dst, int W, int ImageType, int Bpp) {
  // Divisors that map 8-bit and 16-bit samples to the range 0 to 1; float samples are kept as
  // stored.
  constexpr float Byte = 255.0f, Word = 65535.0f;
  for (int X = 0; X < W; ++X) {
    TPixelHdr& P = Dst[X];
    switch (ImageType) {
    case fitBitmap: {
      // Bpp is 24 or 32 here, so each pixel is 3 or 4 bytes. The bytes are taken in blue, green,
      // red order, the order the other cases fill too.
      const uint8_t* S = Src + size_t(X) * size_t(Bpp / 8);
      P = {S[0] / Byte, S[1] / Byte, S[2] / Byte, Bpp == 32 ? S[3] / Byte : 1.0f};
      break;
    }
    case fitFloat: {
      float V;
      std::memcpy(&V, Src + size_t(X) * sizeof(float), sizeof V);
      // A single float channel is grey, so it is copied into all three colours.
      P = {V, V, V, 1.0f};
      break;
    }
    case fitRgb16: {
      TFiRgb16 S;
      std::memcpy(&S, Src + size_t(X) * sizeof S, sizeof S);
      P = {S.Blue / Word, S.Green / Word, S.Red / Word, 1.0f};
      break;
    }
    case fitRgba16: {
      TFiRgba16 S;
      std::memcpy(&S, Src + size_t(X) * sizeof S, sizeof S);
      P = {S.Blue / Word, S.Green / Word, S.Red / Word, S.Alpha / Word};
      break;
    }
    case fitRgbF: {
      TFiRgbF S;
      std::memcpy(&S, Src + size_t(X) * sizeof S, sizeof S);
      P = {S.Blue, S.Green, S.Red, 1.0f};
      break;
    }
    case fitRgbaF: {
      TFiRgbaF S;
      std::memcpy(&S, Src + size_t(X) * sizeof S, sizeof S);
      P = {S.Blue, S.Green, S.Red, S.Alpha};
      break;
    }
    default:
      // An image type without a case makes LoadIntoHdr clear the image and fail.
      return false;
    }
  }
  return true;
}

// 2 for 16-bit samples, 1 for float samples, and 0 for every type the high-range path does not
// read. A zero sends DecodeFreeImageFile to its refusal.
uint8_t ToneMapFlagOf(int ImageType) {
  switch (ImageType) {
  case fitRgb16:
  case fitRgba16:
    return 2;
  case fitFloat:
  case fitRgbF:
  case fitRgbaF:
    return 1;
  default:
    return 0;
  }
}

} // namespace

// ---- TBmpFree ------------------------------------------------------------------------

TBmpFree::TBmpFree(int ImageType, int Width, int Height, int Bpp) {
  // A size or depth that is not positive leaves the object empty, with no handle.
  if (Width > 0 && Height > 0 && Bpp > 0) SetSize(ImageType, Width, Height, Bpp);
}

TBmpFree::~TBmpFree() { Clear(); }

void TBmpFree::SetDib(TFiBitmap* Value) {
  // Setting the handle already held must not unload it.
  if (Value == FDib) return;
  Clear();
  FDib = Value;
}

bool TBmpFree::SetSize(int ImageType, int Width, int Height, int Bpp) {
  // The old handle is released first, so a failed allocation leaves the object empty and returns
  // false.
  Clear();
  FDib = Fi().AllocateT(ImageType, Width, Height, Bpp, 0, 0, 0);
  return FDib != nullptr;
}

void TBmpFree::Clear() {
  if (!FDib) return;
  Fi().Unload(FDib);
  FDib = nullptr;
}

bool TBmpFree::Replace(TFiBitmap* NewDib) {
  // A library call that failed returns null; the current handle is then kept and false is
  // returned.
  if (!NewDib) return false;
  SetDib(NewDib);
  return true;
}

bool TBmpFree::IsTransparent() const { return FDib && Fi().IsTransparent(FDib); }
int TBmpFree::GetImageType() const { return FDib ? Fi().GetImageType(FDib) : int(fitUnknown); }
// The library's unsigned width is capped at the int maximum, so callers never see a negative size.
int TBmpFree::GetWidth() const { return FDib ? int(std::min(Fi().GetWidth(FDib), 0x7FFFFFFFu)) : 0; }
int TBmpFree::GetHeight() const { return FDib ? int(std::min(Fi().GetHeight(FDib), 0x7FFFFFFFu)) : 0; }
int TBmpFree::GetBitsPerPixel() const { return FDib ? int(Fi().GetBPP(FDib)) : 0; }

uint8_t* TBmpFree::GetScanLine(int ScanLine) const {
  // Out-of-range scan lines and an empty object give null; callers such as LoadIntoHdr treat that
  // as failure.
  if (!FDib || ScanLine < 0 || ScanLine >= GetHeight()) return nullptr;
  return Fi().GetScanLine(FDib, ScanLine);
}

// The library stores dots per metre; dividing by 100 gives dots per centimetre.
double TBmpFree::GetHorizontalResolution() const { return FDib ? Fi().GetDotsPerMeterX(FDib) / 100.0 : 0; }
double TBmpFree::GetVerticalResolution() const { return FDib ? Fi().GetDotsPerMeterY(FDib) / 100.0 : 0; }

namespace {
// A value that is not positive is stored as 0; 28.35 dpcm gives 2835 dots per metre.
unsigned DotsPerMetre(double Dpcm) { return Dpcm > 0 ? unsigned(Round(Dpcm * 100)) : 0u; }
} // namespace

void TBmpFree::SetHorizontalResolution(double Value) {
  if (FDib) Fi().SetDotsPerMeterX(FDib, DotsPerMetre(Value));
}
void TBmpFree::SetVerticalResolution(double Value) {
  if (FDib) Fi().SetDotsPerMeterY(FDib, DotsPerMetre(Value));
}

bool TBmpFree::ConvertTo24Bits() { return FDib && Replace(Fi().ConvertTo24Bits(FDib)); }
bool TBmpFree::ConvertTo32Bits() { return FDib && Replace(Fi().ConvertTo32Bits(FDib)); }
bool TBmpFree::Threshold(uint8_t T) { return FDib && Replace(Fi().Threshold(FDib, T)); }
bool TBmpFree::Dither(int Algorithm) { return FDib && Replace(Fi().Dither(FDib, Algorithm)); }
bool TBmpFree::ColorQuantize(int Quantize) { return FDib && Replace(Fi().ColorQuantize(FDib, Quantize)); }
bool TBmpFree::ColorQuantizeEx(int Quantize, int PaletteSize, int ReserveSize, TFiRgbQuad* ReservePalette) {
  return FDib && Replace(Fi().ColorQuantizeEx(FDib, Quantize, PaletteSize, ReserveSize, ReservePalette));
}

bool TBmpFree::ConvertToRGB_A(int& Bpp) {
  // Depths of 24 and up are left as they are and reported unchanged. Lower depths become 32 bits
  // when the library reports transparency and 24 bits otherwise.
  const int Depth = GetBitsPerPixel();
  if (Depth >= 24) {
    Bpp = Depth;
    return true;
  }
  const bool Alpha = IsTransparent();
  if (!(Alpha ? ConvertTo32Bits() : ConvertTo24Bits())) return false;
  Bpp = Alpha ? 32 : 24;
  return true;
}

bool TBmpFree::ReduceColors(int Bpp, bool Dithering, bool ReserveTransparency) {
  // A target of 0 or one not below the current depth needs no reduction and succeeds.
  if (Bpp == 0 || Bpp >= GetBitsPerPixel()) return true;
  if (Bpp == 1) return Dithering ? Dither(FidFloydSteinberg) : Threshold(128);
  // A 4-bit target gets 16 entries, an 8-bit one 256, and one fewer of either when an entry is
  // kept for transparency. For example, 4 bits with reserve gives 15.
  const int PaletteSize = (Bpp <= 4 ? 16 : 256) - (ReserveTransparency ? 1 : 0);
  return ColorQuantizeEx(Dithering ? FiqWuQuant : FiqLfpQuant, PaletteSize, 0, nullptr);
}

bool TBmpFree::Load(const QString& FileName, int Flag) { return Load(GetFileFif(FileName), FileName, Flag); }

bool TBmpFree::Load(int Fif, const QString& FileName, int Flag) {
  // Cleared first, so every failing return leaves the object empty.
  Clear();
  if (!IsFreeImageLoaded() || Fif == fifUnknown) return false;
  CheckFreeImageFile(Fif, FileName, Flag);
  FDib = Fi().Load(Fif, FreeImageFilePath(FileName).constData(), Flag);
  if (!FDib) return false;
  // A plugin that ignored the header it was checked by, or gave no pixels.
  const int W = GetWidth(), H = GetHeight();
  // A handle without pixels or with zero size is dropped.
  if (!Fi().HasPixels(FDib) || W <= 0 || H <= 0) {
    Clear();
    return false;
  }
  // The product is taken in 64 bits so large dimensions cannot overflow. The handle is released
  // before CheckReadSize sees the size.
  if (int64_t(W) * H > MaxReadPixels) {
    Clear();
    CheckReadSize(W, H, FileName);
  }
  return true;
}

bool TBmpFree::Save(const QString& FileName, int Flag) { return Save(GetFifFromName(FileName), FileName, Flag); }

bool TBmpFree::Save(int Fif, const QString& FileName, int Flag) {
  // The library writes the whole image to a scratch file first. The target is replaced through the
  // safe writer only after that save succeeded.
  TScratchFile Scratch;
  if (!SaveToScratch(Fif, Flag, Scratch)) return false;
  TSafeFile Target(FileName);
  CopyFileInto(Scratch.Fd(), Target);
  Target.Commit();
  return true;
}

bool TBmpFree::SaveToScratch(int Fif, int Flag, const TScratchFile& Scratch) {
  if (!FDib || !IsFreeImageLoaded() || Fif == fifUnknown) return false;
  if (!Scratch.Valid() || !Fi().Save(Fif, FDib, Scratch.Path(), Flag)) return false;
  // Only an RLE-compressed BMP gets its header adjusted after the library wrote it.
  if (Fif == fifBmp && (Flag & BmpSaveRle)) Scratch.FixRleBmpHeader();
  return true;
}

int TBmpFree::MetadataCount(int Model) const { return FDib ? int(Fi().GetMetadataCount(Model, FDib)) : 0; }

void TBmpFree::ReadMetadata(int Model, TMetadata& Metadata) const {
  if (!FDib) return;
  TFiTag* FiTag = nullptr;
  TFiMetadata* Search = Fi().FindFirstMetadata(Model, FDib, &FiTag);
  if (!Search) return;
  do {
    // A null tag is skipped; continue still reaches the FindNextMetadata condition.
    if (!FiTag) continue;
    TFreeTag Tag;
    Tag.Model = Model;
    const char* Key = Fi().GetTagKey(FiTag);
    // A tag without a key is kept under an empty key.
    Tag.Key = Key ? Key : "";
    Tag.Id = Fi().GetTagID(FiTag);
    Tag.Format = Fi().GetTagType(FiTag);
    Tag.Count = Fi().GetTagCount(FiTag);
    const auto* Value = static_cast<const uint8_t*>(Fi().GetTagValue(FiTag));
    if (Value) Tag.Data.assign(Value, Value + Fi().GetTagLength(FiTag));
    // Tags are appended, so the caller decides whether Metadata starts empty.
    Metadata.Append(std::move(Tag));
  } while (Fi().FindNextMetadata(Search, &FiTag));
  Fi().FindCloseMetadata(Search);
}

void TBmpFree::WriteMetadata(int Model, const TMetadata& Metadata) {
  int First = 0, Last = 0;
  if (!FDib || !ModelRange(Metadata, Model, First, Last)) return;
  // One library tag is refilled for each entry in the inclusive range First to Last and freed once
  // at the end.
  TFiTag* FiTag = Fi().CreateTag();
  if (!FiTag) return;
  for (int I = First; I <= Last; ++I) {
    const TFreeTag& Tag = Metadata[I];
    // The library files tags by key: a tag without one has nowhere to go.
    if (!Tag.Key.empty() && FillFiTag(FiTag, Tag)) Fi().SetMetadata(Model, FDib, Tag.Key.c_str(), FiTag);
  }
  Fi().DeleteTag(FiTag);
}

// ---- Pipelines ------------------------------------------------------------------------

void FillLoadExtra(TBmpFree& Dib, int ImageType, TFreeExtraData& Extra) {
  // The handle's resolution comes first. The EXIF main model's resolution then raises either axis
  // when it is larger.
  Extra.ResolutionX = DpcmToDpi(Dib.GetHorizontalResolution());
  Extra.ResolutionY = DpcmToDpi(Dib.GetVerticalResolution());
  Extra.HasAlpha = Dib.IsTransparent();
  Extra.ToneMapFlag = ToneMapFlagOf(ImageType);
  for (int Model : SupportedModels) {
    // Only models the format can carry are read, in SupportedModels order.
    if (!CanReadModel(Extra.ImageFormat, Model)) continue;
    Dib.ReadMetadata(Model, Extra.Metadata);
    if (Model == fmdExifMain) {
      double X = 0, Y = 0;
      GetExifResolution(Extra.Metadata, X, Y);
      Extra.ResolutionX = std::max(Extra.ResolutionX, float(X));
      Extra.ResolutionY = std::max(Extra.ResolutionY, float(Y));
    }
  }
}

bool LoadIntoHdr(TBmpFree& Dib, THdrImage& Hdr, TFreeExtraData& Extra) {
  Hdr.Clear();
  // The depth is recorded before any conversion and capped to fit a byte.
  Extra.BitsPerPixel = uint8_t(std::min(Dib.GetBitsPerPixel(), 255));
  const int ImageType = Dib.GetImageType();
  int Bpp = 0;
  if (ImageType == fitBitmap && !Dib.ConvertToRGB_A(Bpp)) return false;
  // A non-bitmap type with flag 0 has no case in FillHdrRow, so it is refused here.
  if (ImageType != fitBitmap && ToneMapFlagOf(ImageType) == 0) return false;
  const int W = Dib.GetWidth(), H = Dib.GetHeight();
  if (W <= 0 || H <= 0) return false;
  Hdr.SetSize(W, H);
  for (int Y = 0; Y < H; ++Y) {
    const uint8_t* Src = ScanLineOfRow(Dib, Y);
    // A missing row or an unreadable type empties Hdr, so a failure never leaves a partial image.
    if (!Src || !FillHdrRow(Src, Hdr.Pixels(Y), W, ImageType, Bpp)) {
      Hdr.Clear();
      return false;
    }
  }
  FillLoadExtra(Dib, ImageType, Extra);
  return true;
}

void ToneMapLoaded(THdrImage& Hdr, TFreeExtraData& Extra) {
  // TIFF values are left as read, and so is everything with flag 0.
  if (Extra.ToneMapFlag == 0 || Extra.ImageFormat == fifTiff) return;
  if (AutoToneMap) {
    ApplyToneMap(&Hdr, toFilmic, false, 0, WholeBitmapRect);
    // After filmic mapping the values are stretched to fill the range.
    Hdr.AutoRange(WholeBitmapRect);
  } else {
    ApplyToneMap(&Hdr, toClip, false, 0, WholeBitmapRect);
  }
  // Reset so a second call maps nothing again.
  Extra.ToneMapFlag = 0;
}

void CheckHdrAlpha(const THdrImage& Hdr, TFreeExtraData& Extra) {
  // Alpha is claimed only while Hdr reports it in use, so an opaque float image saves as 24 bits.
  if (Extra.HasAlpha && !Hdr.AlphaUsed()) Extra.HasAlpha = false;
}

void HdrToBitmap(const THdrImage& Hdr, TBitmap& Bitmap, bool HasAlpha) {
  Bitmap.ReleaseImage();
  Bitmap.SetPixelFormat(HasAlpha ? pf32bit : pf24bit);
  Bitmap.SetSize(Hdr.Width(), Hdr.Height());
  // The output is 4 bytes per pixel with alpha and 3 without, in blue, green, red order.
  const int Step = HasAlpha ? 4 : 3;
  for (int Y = 0; Y < Hdr.Height(); ++Y) {
    const TPixelHdr* Src = Hdr.Pixels(Y);
    uint8_t* Dst = Bitmap.ScanLine(Y);
    for (int X = 0; X < Hdr.Width(); ++X, Dst += Step) {
      Dst[0] = FloatToByte(Src[X].Blue);
      Dst[1] = FloatToByte(Src[X].Green);
      Dst[2] = FloatToByte(Src[X].Red);
      if (HasAlpha) Dst[3] = FloatToByte(Src[X].Alpha);
    }
  }
}

TPixelRows TDecodedImage::Rows() const {
  // An empty handle means the pixels were moved into Bitmap, as the signed-grey and high-range
  // paths do.
  if (!Dib.IsValid()) return RowsOf(Bitmap);
  TPixelRows Rows;
  Rows.Width = Dib.GetWidth();
  Rows.Height = Dib.GetHeight();
  Rows.Bits = Dib.GetBitsPerPixel();
  Rows.Top = ScanLineOfRow(Dib, 0);
  // Step is the pointer distance between rows 0 and 1, whatever direction the library lays them
  // out in. A single-row image leaves the default.
  if (Rows.Height > 1) Rows.Step = ScanLineOfRow(Dib, 1) - Rows.Top;
  return Rows;
}

namespace {

// The layout of a TIFF's first image; not Valid for any other format.
TTiffLayout TiffLayoutOf(const QString& FileName, int Fif) {
  TRegularFile File(FileName);
  // A non-TIFF file or one that cannot be opened gives the default layout.
  if (Fif != fifTiff || !File.TryOpenToRead()) return {};
  return ReadTiffLayout(File);
}

// A TIFF holds alpha only as a sample beyond its colours: the library gives
// some files without one (signed grey among them) a transparency table of
// its own. A sample past the colours counts as alpha even where no
// ExtraSamples tag says so, as the TIFF library itself reads it.
bool AlphaTheFileHasNot(const TBmpFree& Dib, const TTiffLayout& Tiff) {
  // Photometric 2 is RGB in TIFF and has three colour samples. For example, a one-sample grey file
  // with no extra samples that the library marks transparent gives true.
  const int Colours = Tiff.Photometric == 2 ? 3 : 1; // RGB, else grey or palette
  return Tiff.Valid && Tiff.ExtraSamples == 0 && Tiff.SamplesPerPixel <= Colours && Dib.IsTransparent();
}

// Signed 16-bit grey, which the library gives as signed integers, offset by
// half the range as reference decoders show it: 0 mid-grey, 32767 white,
// -32768 black. Signed bytes stay as stored, as the library gives them and
// reference decoders show them: such files hold pictures as stored, which
// an offset would break into bands wherever a byte crosses from 127 to 128.
// White-is-zero turns the ramp over, as the library does for bytes.
void SignedGreyToBitmap(const TBmpFree& Dib, bool WhiteIsZero, TBitmap& Bitmap) {
  const uint8_t Flip = WhiteIsZero ? 0xFF : 0;
  Bitmap.ReleaseImage();
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Dib.GetWidth(), Dib.GetHeight());
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    const uint8_t* Src = ScanLineOfRow(Dib, Y);
    uint8_t* Dst = Bitmap.ScanLine(Y);
    for (int X = 0; X < Bitmap.Width(); ++X, Dst += 3) {
      int16_t V;
      std::memcpy(&V, Src + size_t(X) * sizeof V, sizeof V);
      // Adding 32768 and keeping the high byte gives -32768 → 0, 0 → 128 and 32767 → 255. The XOR
      // with 0xFF then inverts this for white-is-zero.
      Dst[0] = Dst[1] = Dst[2] = uint8_t(((int32_t(V) + 32768) >> 8) ^ Flip);
    }
  }
}

// Colours stored multiplied by their alpha (a TIFF's associated alpha),
// which the library leaves so in its 16-bit images, made straight.
void Unpremultiply(THdrImage& Hdr) {
  for (int Y = 0; Y < Hdr.Height(); ++Y) {
    TPixelHdr* P = Hdr.Pixels(Y);
    for (int X = 0; X < Hdr.Width(); ++X) {
      const float A = P[X].Alpha;
      // Alpha 0 is skipped to avoid dividing by zero. The clamp keeps rounding above alpha from
      // passing 1; for example, blue 0.25 at alpha 0.5 becomes 0.5.
      if (A <= 0) continue;
      P[X].Blue = std::min(P[X].Blue / A, 1.0f);
      P[X].Green = std::min(P[X].Green / A, 1.0f);
      P[X].Red = std::min(P[X].Red / A, 1.0f);
    }
  }
}

} // namespace

QString ReadableFreeImageSource(const QString& FileName, int Fif, std::unique_ptr<TScratchFile>& Copy) {
  TRegularFile File(FileName);
  // Only JPEGs are checked. Any other file, or one that cannot be opened, is read from its own
  // path.
  if (Fif != fifJpeg || !File.TryOpenToRead()) return FileName;
  QByteArray Data = File.readAll();
  // An unchanged file needs no copy.
  if (!DropUnreadableExif(Data)) return FileName;
  // Copy owns the scratch file, so it must outlive the use of the returned path. On a failed write
  // the original name is returned instead.
  Copy = std::make_unique<TScratchFile>();
  if (!Copy->Valid() || ::pwrite(Copy->Fd(), Data.constData(), size_t(Data.size()), 0) != Data.size())
    return FileName;
  return QString::fromLocal8Bit(Copy->Path());
}

int UnsupportedTiffKind(const QString& FileName) {
  const TTiffLayout Tiff = TiffLayoutOf(FileName, fifTiff);
  if (!Tiff.Valid) return 0;
  // In TIFF, PlanarConfig 2 stores each sample in its own plane; tiled images stored that way with
  // several samples are refused.
  if (Tiff.Tiled && Tiff.PlanarConfig == 2 && Tiff.SamplesPerPixel > 1) return ukTiffTiledPlanar;
  const bool PlainBits = Tiff.BitsPerSample == 1 || Tiff.BitsPerSample == 2 || Tiff.BitsPerSample == 4 ||
                         Tiff.BitsPerSample == 8 || Tiff.BitsPerSample == 16;
  // In TIFF, SampleFormat 1 is unsigned and 2 is signed; higher values such as float are refused,
  // as are depths other than 1, 2, 4, 8 or 16.
  if (!PlainBits || Tiff.SampleFormat > 2) return ukSampleLayout;
  return 0;
}

bool DecodeFreeImageFile(const QString& FileName, TDecodedImage& Decoded, TFreeExtraData& Extra) {
  // All outputs are reset so nothing from an earlier decode survives a failure.
  Decoded.Dib.Clear();
  Decoded.Bitmap.ReleaseImage();
  Extra.ToneMapFlag = 0;
  Extra.Metadata.Clear();
  TBmpFree& Dib = Decoded.Dib;
  // An icon's mask is its transparency: the library applies it only when asked.
  const int Flag = Extra.ImageFormat == fifIco ? Extra.IOFlag | IcoMakeAlpha : Extra.IOFlag;
  // The layout is read after a successful load and is not Valid for formats other than TIFF.
  if (!Dib.Load(Extra.ImageFormat, FileName, Flag)) return false;
  const TTiffLayout Tiff = TiffLayoutOf(FileName, Extra.ImageFormat);
  const int ImageType = Dib.GetImageType();
  if (ImageType == fitBitmap) {
    const bool NoAlpha = AlphaTheFileHasNot(Dib, Tiff);
    // 32 is recorded only for alpha the file really holds; otherwise the library's depth is
    // recorded.
    Extra.BitsPerPixel = uint8_t(Dib.IsTransparent() && !NoAlpha ? 32 : std::min(Dib.GetBitsPerPixel(), 255));
    int Bpp = 24;
    // Alpha the library invented is dropped by forcing 24 bits. Otherwise 32 bits are kept with
    // alpha and 24 without, and any other result is refused.
    const bool Converted = NoAlpha ? Dib.GetBitsPerPixel() == 24 || Dib.ConvertTo24Bits() : Dib.ConvertToRGB_A(Bpp);
    if (!Converted || (Bpp != 24 && Bpp != 32)) {
      Dib.Clear();
      return false;
    }
    FillLoadExtra(Dib, ImageType, Extra);
    // The handle is kept in Decoded.Dib, and Rows reads from it.
    return true;
  }
  if (ImageType == fitInt16) {
    Extra.BitsPerPixel = 16;
    FillLoadExtra(Dib, ImageType, Extra);
    // In TIFF, Photometric 0 means white is zero.
    SignedGreyToBitmap(Dib, Tiff.Valid && Tiff.Photometric == 0, Decoded.Bitmap);
    Dib.Clear();
    return true;
  }
  // Other samples than those the high-range path takes (unsigned 16-bit
  // grey, 32-bit integers, doubles, complex numbers): the file is read but
  // cannot be shown, and the refusal says so.
  if (ToneMapFlagOf(ImageType) == 0) {
    Dib.Clear();
    UnsupportedGraphic(FileName, "samples of a kind not read here", ukSampleLayout);
  }
  THdrImage Hdr;
  const bool Loaded = LoadIntoHdr(Dib, Hdr, Extra);
  Dib.Clear();
  if (!Loaded) return false;
  // In TIFF, ExtraSamples value 1 marks associated alpha; it is undone only for 16-bit RGBA.
  if (Tiff.FirstExtraSample == 1 && ImageType == fitRgba16) Unpremultiply(Hdr);
  ToneMapLoaded(Hdr, Extra);
  CheckHdrAlpha(Hdr, Extra);
  // Mapping happens before the alpha check so the bitmap is built from final values.
  HdrToBitmap(Hdr, Decoded.Bitmap, Extra.HasAlpha);
  return true;
}

bool EncodeFreeImageBitmap(const TBitmap& Pixels, int OwnDepth, TFreeExtraData& Extra, const TScratchFile& Scratch) {
  if (Pixels.Empty() || Extra.ImageFormat == fifUnknown) return false;
  const bool Alpha = Pixels.PixelFormat() == pf32bit;
  // A 32-bit source keeps alpha; anything else is copied as 24 bits.
  TBmpFree Dib(fitBitmap, Pixels.Width(), Pixels.Height(), Alpha ? 32 : 24);
  if (!Dib.IsValid()) return false;
  // Rows are copied in full, so Pixels must use the same byte layout as the library bitmap.
  const size_t RowBytes = size_t(Pixels.Width()) * (Alpha ? 4 : 3);
  for (int Y = 0; Y < Pixels.Height(); ++Y) {
    uint8_t* Dst = ScanLineOfRow(Dib, Y);
    if (!Dst) return false;
    std::memcpy(Dst, Pixels.ScanLine(Y), RowBytes);
  }

  // The file's own depth wins over OwnDepth. For example, a file read at 8 bits and edited at 24
  // reduces to 256 colours with dithering, since 24 > 8.
  const int Target = Extra.BitsPerPixel ? Extra.BitsPerPixel : OwnDepth;
  // A failed reduction still saves the image at its depth.
  if (Target <= 8) Dib.ReduceColors(Target, OwnDepth > Target, false);

  // Dots per inch become dots per centimetre here; for example, 72 dpi gives 28.35 dpcm, stored as
  // 2835 dots per metre.
  Dib.SetHorizontalResolution(Extra.ResolutionX / 2.54);
  Dib.SetVerticalResolution(Extra.ResolutionY / 2.54);
  for (int Model : SupportedModels) {
    if (!CanWriteModel(Extra.ImageFormat, Model)) continue;
    // Each model's metadata is adjusted to the saved size and resolution just before it is
    // written.
    AdjustMetadata(Extra.Metadata, Model, Dib.GetWidth(), Dib.GetHeight(), Extra.ResolutionX, Extra.ResolutionY);
    Dib.WriteMetadata(Model, Extra.Metadata);
  }
  return Dib.SaveToScratch(Extra.ImageFormat, Extra.IOFlag, Scratch);
}
