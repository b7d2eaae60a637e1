#include "files/FreeUtils.h"

#include "files/BmpExtOE.h"
#include "files/FreeImageHost.h"
#include "files/FreeImageProbe.h"
#include "files/ReadLimits.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <typeinfo>
#include <string>

namespace {

[[noreturn]] void WriteError(const QString& FileName, const char* Reason) {
  throw ESafeFileError(QFile::encodeName(FileName).toStdString() + ": " + Reason);
}

// The library's portable anymap formats (plain and raw bitmap, grey map and
// pixmap) share one decoder, whose content check answers the first of them
// for any of their files: a ".ppm" file is found to hold a plain bitmap.
bool IsPortableAnymap(int Fif) {
  constexpr int Pbm = 7, PbmRaw = 8, Pgm = 11, PgmRaw = 12, Ppm = 14, PpmRaw = 15;
  return Fif == Pbm || Fif == PbmRaw || Fif == Pgm || Fif == PgmRaw || Fif == Ppm || Fif == PpmRaw;
}

// The file's name says the format its content has: the same number, a
// format that lists the name's extension, or two anymap formats.
bool NameFitsFormat(int Fif, const QString& FileName) {
  const int NameFif = FifOfSaveName(FileName);
  if (NameFif == Fif || (IsPortableAnymap(NameFif) && IsPortableAnymap(Fif))) return true;
  const QString Suffix = QFileInfo(FileName).suffix().toLower();
  return !Suffix.isEmpty() && FreeImageProvider() &&
         FreeImageProvider()->FormatExtensionList(Fif).toLower().split(QLatin1Char(',')).contains(Suffix);
}

} // namespace

int64_t CheckFreeImageFile(int Fif, const QString& FileName, int Flag) {
  TRegularFile File(FileName);
  if (!File.OpenToRead()) InvalidGraphic(FileName, "cannot open the file");
  if (File.size() <= 0) InvalidGraphic(FileName, "empty file");
  const TFreeHeaderProbe Probe = ProbeFreeImageHeader(Fif, File);
  File.close();
  int64_t Pixels = 0;
  if (Probe.HasSize) {
    CheckReadSize(Probe.Width, Probe.Height, FileName);
    Pixels = Probe.Width * Probe.Height;
  }
  if (Probe.Truncated) TruncatedGraphic(FileName, Probe.Problem);
  if (Probe.Unsupported) UnsupportedGraphic(FileName, Probe.Problem, Probe.Unsupported);
  if (!Probe.Problem.empty()) DamagedGraphic(FileName, Probe.Problem);
  const TFreeImageApi& Fi = FreeImageApi();
  if (!IsFreeImageLoaded() || !Fi.FIFSupportsNoPixels(Fif)) return Pixels;
  TFiBitmap* Header = Fi.Load(Fif, FreeImageFilePath(FileName).constData(), Flag | FifLoadNoPixels);
  if (!Header) InvalidGraphic(FileName, "unreadable header");
  const int64_t W = Fi.GetWidth(Header), H = Fi.GetHeight(Header);
  Fi.Unload(Header);
  CheckReadSize(W, H, FileName);
  return std::max(Pixels, W * H);
}

// ---- TFreeBitmap ------------------------------------------------------------------------

void TFreeBitmap::InitLoadFormat(const QString& FileName) {
  FIOFlag = 0;
  FFormat = FifOfLoadFile(FileName);
}

void TFreeBitmap::InitSaveFormat(const QString& FileName) {
  FIOFlag = IsRleFile(FileName) ? BmpSaveRle : 0;
  FFormat = FifOfSaveName(FileName);
}

void TFreeBitmap::LoadFromFileEx(const QString& FileName, PFreeExtraData Extra) {
  FBadFif = false;
  TFreeExtraData Local;
  TFreeExtraData& E = Extra ? *Extra : Local;
  if (!QFileInfo(FileName).isFile()) InvalidGraphic(FileName, "no such file");
  // A file the library knows by neither content nor name goes to the host
  // all the same when one of Qt's image plugins takes it (a cursor, a bitmap
  // without its file header): the host reads it with that plugin.
  if (FFormat == fifUnknown && QImageReader::imageFormat(FileName).isEmpty())
    NotItsFormat(FileName, "not a format FreeImage knows");
  if (FIOFlag == 0) FIOFlag = FreeImageLoadFlags(FFormat, FThumbMode);
  E.ImageFormat = FFormat;
  E.IOFlag = FIOFlag;
  if (!IsFreeImageLoaded()) InvalidGraphic(FileName, "FreeImage is not loaded");
  try {
    if (!LoadFreeImageFile(FileName, *this, E)) InvalidGraphic(FileName, "FreeImage cannot read the image");
  } catch (const EInvalidGraphic& Error) {
    // A plain failure of a format known by the file's name alone: no
    // picture in it. The failures of a kind keep their reason.
    if (typeid(Error) == typeid(EInvalidGraphic) && ContentFif(FileName) == fifUnknown)
      throw ENotItsFormat(Error.what());
    throw;
  }
  FBadFif = !NameFitsFormat(FFormat, FileName);
}

void TFreeBitmap::SaveToFileEx(const QString& FileName, PFreeExtraData Extra) {
  TFreeExtraData Local;
  TFreeExtraData& E = Extra ? *Extra : Local;
  if (FFormat == fifUnknown) WriteError(FileName, "not a format FreeImage knows");
  E.ImageFormat = FFormat;
  E.IOFlag = FIOFlag;
  if (IsRleFormat()) E.BitsPerPixel = 8;
  if (!IsFreeImageLoaded()) WriteError(FileName, "FreeImage is not loaded");
  if (!SaveFreeImageBitmap(FileName, *this, E)) WriteError(FileName, "FreeImage cannot write the image");
}

void TFreeBitmap::SetJpegQuality(int Quality) { FIOFlag = std::clamp(Quality, 10, 100) + JpegOptimize; }
void TFreeBitmap::SetJpegProgressive() { FIOFlag += JpegProgressive; }
void TFreeBitmap::SetTargaRle(bool Rle) { FIOFlag = Rle ? TargaSaveRle : 0; }
void TFreeBitmap::SetTiffCompression(int Flag) { FIOFlag = Flag; }

void TFreeBitmap::SetWebpQuality(int Quality) {
  if (Quality < 0)
    FIOFlag = WebpLossless;
  else if (Quality == 0)
    FIOFlag = 0;
  else
    FIOFlag = std::clamp(Quality, 10, 100);
}
