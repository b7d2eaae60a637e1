/*
 * Picture bytes arrive under a MIME type that names their format. The bytes must start with that
 * format's signature, are decoded by its reader from memory (PNG and JPEG from the raw bytes, BMP,
 * GIF and icons through a read-only QBuffer), then turned to 24 bits with no transparency. The
 * result is built in a local bitmap and swapped into the caller's only once every step has
 * succeeded.
 */
#include "files/PictureBytes.h"

#include "files/BmpFile.h"
#include "files/ColorDepth.h"
#include "files/GifImage.h"
#include "files/IconStream.h"
#include "files/MyJpegImage.h"
#include "files/MyPngImage.h"
#include "files/Picture.h"
#include "files/ReadLimits.h"

#include <QBuffer>

#include <initializer_list>

namespace {

// Exact, case-sensitive match: callers pass a base already lower-cased by MimeBase.
bool IsOneOf(const QString& Base, std::initializer_list<const char*> Types) {
  for (const char* T : Types)
    if (Base == QLatin1String(T)) return true;
  return false;
}

// The first bytes every picture of the format starts with: the reader would
// refuse the others too, but a type must never pass for another one that
// some reader happens to know.
bool StartsAsFormat(const QByteArray& Bytes, TPictureFormat Format) {
  switch (Format) {
  case TPictureFormat::Png:
    return Bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
  case TPictureFormat::Jpeg:
    return Bytes.startsWith(QByteArrayLiteral("\xff\xd8\xff"));
  case TPictureFormat::Bmp:
    return Bytes.startsWith("BM");
  case TPictureFormat::Gif:
    return Bytes.startsWith("GIF87a") || Bytes.startsWith("GIF89a");
  case TPictureFormat::Ico:
    // The signature holds zero bytes, so it is a QByteArrayLiteral with its full length rather
    // than a C string.
    return Bytes.startsWith(QByteArrayLiteral("\0\0\1\0"));
  }
  // Reached only for a value outside the enumeration.
  return false;
}

// The QBuffer is set up for every format though only BMP, GIF and icons read from it.
void ReadFormat(const QByteArray& Bytes, TPictureFormat Format, const QString& Name, TBitmap& Read) {
  const auto* Data = reinterpret_cast<const uint8_t*>(Bytes.constData());
  const auto Size = static_cast<size_t>(Bytes.size());
  QBuffer Device;
  Device.setData(Bytes);
  Device.open(QIODevice::ReadOnly);
  switch (Format) {
  case TPictureFormat::Png: {
    TPngImage Png;
    Png.LoadFromMemory(Data, Size, Name);
    Png.MoveTo(Read);
    return;
  }
  case TPictureFormat::Jpeg: {
    TJPEGImage Jpeg;
    Jpeg.LoadFromMemory(Data, Size, Name);
    Jpeg.MoveTo(Read);
    return;
  }
  case TPictureFormat::Bmp:
    LoadBitmapFromBmpDevice(Device, Name, Read);
    return;
  case TPictureFormat::Gif: {
    TGIFImage Gif;
    Gif.LoadFromDevice(Device, Name);
    // Only the first frame of a GIF is taken.
    GifFrameToBitmap(Gif, Read, 0, true);
    return;
  }
  case TPictureFormat::Ico: {
    TIconGraphic Icon;
    ReadIcon(Device, Icon.Icon, Name);
    DrawGraphicToBitmap(Icon, Read);
    return;
  }
  }
}

} // namespace

// "Image/PNG; charset=x" becomes "image/png": the text before the first ';', trimmed and
// lower-cased.
QString MimeBase(const QString& Mime) { return Mime.section(QLatin1Char(';'), 0, 0).trimmed().toLower(); }

std::optional<TPictureFormat> PictureFormatOfMime(const QString& Mime) {
  const QString Base = MimeBase(Mime);
  if (IsOneOf(Base, {"image/png", "image/x-png"})) return TPictureFormat::Png;
  if (IsOneOf(Base, {"image/jpeg", "image/jpg", "image/pjpeg"})) return TPictureFormat::Jpeg;
  if (IsOneOf(Base, {"image/bmp", "image/x-bmp", "image/x-ms-bmp"})) return TPictureFormat::Bmp;
  if (Base == QLatin1String("image/gif")) return TPictureFormat::Gif;
  if (IsOneOf(Base, {"image/x-icon", "image/vnd.microsoft.icon", "image/ico", "image/x-ico"})) return TPictureFormat::Ico;
  return std::nullopt;
}

// Wider than the icon types PictureFormatOfMime reads: cursor and icns types are recognised here
// but have no reader.
bool IsIconMime(const QString& Mime) {
  return IsOneOf(MimeBase(Mime), {"image/x-icon", "image/vnd.microsoft.icon", "image/ico", "image/x-ico", "image/cur",
                                  "image/x-cursor", "image/x-win-bitmap", "image/icns", "image/x-icns"});
}

void ReadPictureBytes(const QByteArray& Bytes, TPictureFormat Format, const QString& Name, TBitmap& Bitmap) {
  // Empty bytes start with no signature and so take this error too.
  if (!StartsAsFormat(Bytes, Format)) NotItsFormat(Name, "the bytes are not of the format they were offered as");
  TBitmap Read;
  ReadFormat(Bytes, Format, Name, Read);
  // Any alpha is dropped and transparency cleared before the swap.
  Read.SetPixelFormat(pf24bit);
  Read.Transparent = false;
  Bitmap.Swap(Read);
}
