#include "files/FreeImageHostServer.h"

#include "files/FreeBitmap.h"
#include "files/HostChannel.h"
#include "files/MyJpegImage.h"
#include "files/ReadLimits.h"
#include "files/ScratchFile.h"
#include "platform/RegularFile.h"
#include "platform/Rounding.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <typeinfo>

namespace {

// The pixels of load answers, and of save requests.
TPixelMemory& Outgoing() {
  static TPixelMemory Memory;
  return Memory;
}
TPixelMemory& Incoming() {
  static TPixelMemory Memory;
  return Memory;
}

// The library's messages during the current request.
QStringList LibraryMessages;

void CollectMessage(int, const char* Text) {
  if (Text) LibraryMessages << QString::fromLocal8Bit(Text).trimmed();
}

// A memory blow-up inside the library ends in a failed allocation here, not
// in the editor swapping. The sanitizers reserve terabytes of address space
// for their shadow memory, so a sanitized host goes without the limit.
void LimitAddressSpace() {
#if defined(__SANITIZE_ADDRESS__)
  return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return;
#endif
#endif
  const long Pages = sysconf(_SC_PHYS_PAGES), PageSize = sysconf(_SC_PAGESIZE);
  if (Pages <= 0 || PageSize <= 0) return;
  rlimit Limit;
  Limit.rlim_cur = Limit.rlim_max = rlim_t(Pages) * rlim_t(PageSize);
  setrlimit(RLIMIT_AS, &Limit);
}

// The library allocates every decoded image afresh, and the C allocator
// maps a block that large from the kernel and hands it back when it is
// freed: each load of a 24-megapixel image paid again for eighteen thousand
// page faults, about a third of its decoding time. The host serves file
// after file, so its heap keeps those pages for the next image instead (up
// to KeptBytes of free memory): the saving outweighs the copy across the
// process boundary. The editor's own heap is left as it is.
void KeepPixelMemoryWarm() {
  constexpr int KeptBytes = 256 << 20;
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, KeptBytes);
}

// Files the library cannot read, read by Qt's plugins: TIFFs common in
// scanning that the library refuses (Format "tiff"), and files it knows by
// neither content nor name (Format empty: Qt's plugins choose, by the name
// and then the content; cursors, bitmaps without their file header). 24
// bits, or 32 with alpha; no metadata. A file whose size Qt cannot tell
// before decoding is not read that way, except a TIFF.
bool ReadThroughQt(const QString& FileName, const QByteArray& Format, TBitmap& Bitmap, TFreeExtraData& Extra) {
  QImageReader Reader(FileName, Format);
  const QSize Size = Reader.size();
  if (Size.isValid())
    CheckReadSize(Size.width(), Size.height(), FileName);
  else if (Format.isEmpty())
    return false;
  // No plugin of these formats makes more pixels of a byte than zlib can:
  // a small file that declares a huge image is refused before Qt
  // allocates it.
  if (Format.isEmpty() &&
      !ExpansionFits(int64_t(Size.width()) * Size.height(), QFileInfo(FileName).size(), MaxZlibRatio))
    TruncatedGraphic(FileName, "the file is too small for the image it declares");
  QImage Image;
  if (!Reader.read(&Image)) {
    LibraryMessages << Reader.errorString();
    return false;
  }
  Extra.HasAlpha = Image.hasAlphaChannel();
  Extra.BitsPerPixel = uint8_t(std::min(Image.depth(), 255));
  Extra.ToneMapFlag = 0;
  // Dots per inch in steps of 0.05, as the library's resolutions.
  Extra.ResolutionX = float(Round(Image.dotsPerMeterX() * 0.0254 * 20) / 20.0);
  Extra.ResolutionY = float(Round(Image.dotsPerMeterY() * 0.0254 * 20) / 20.0);
  // ARGB32 is B, G, R, A in memory with straight alpha, as the bitmap's.
  Image = Image.convertToFormat(Extra.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
  Bitmap.ReleaseImage();
  Bitmap.SetPixelFormat(Extra.HasAlpha ? pf32bit : pf24bit);
  Bitmap.SetSize(Image.width(), Image.height());
  const size_t RowBytes = size_t(Image.width()) * (Extra.HasAlpha ? 4 : 3);
  for (int Y = 0; Y < Image.height(); ++Y) std::memcpy(Bitmap.ScanLine(Y), Image.constScanLine(Y), RowBytes);
  return true;
}

// A JPEG the library refuses without a word, read by the program's own
// decoder: the pixels when it reads them, else its reason (a file cut
// short, a rule of the format broken, a form it was built without) as the
// exception it throws. 24 bits.
bool ReadJpegOurselves(const QString& FileName, TBitmap& Bitmap, TFreeExtraData& Extra) {
  TJPEGImage Jpeg;
  Jpeg.LoadFromFile(FileName);
  Bitmap.ReleaseImage();
  Jpeg.MoveTo(Bitmap);
  if (Bitmap.PixelFormat() != pf24bit) Bitmap.SetPixelFormat(pf24bit);
  Extra.HasAlpha = false;
  Extra.BitsPerPixel = 24;
  Extra.ToneMapFlag = 0;
  Extra.ResolutionX = Extra.ResolutionY = 0;
  return !Bitmap.Empty();
}

QString LibraryExplanation() { return LibraryMessages.join(QStringLiteral("; ")); }

// Tells the editor the pixel count the file declares, before the decoding
// that the count lets it wait for.
void SendDeclared(int Socket, int64_t Pixels) {
  QByteArray Frame;
  QDataStream Out(&Frame, QIODevice::WriteOnly);
  Out << quint8(THostFrame::Declared) << qint64(Pixels);
  SendFrame(Socket, Frame);
}

void ServeLoad(QDataStream& In, QDataStream& Out, int& ReplyFd, bool QtOnly, int Socket) {
  QString FileName;
  TFreeExtraData Extra;
  bool ToneMap = true;
  In >> FileName >> Extra >> ToneMap;
  AutoToneMap = ToneMap;
  TDecodedImage Decoded;
  THostOutcome Outcome = THostOutcome::Done;
  QString Text;
  qint32 Kind = 0;
  try {
    // Nothing here may wait on a named pipe: the editor waits on this host.
    CheckRegularFile(FileName);
    const bool Tiff = ContentFif(FileName) == fifTiff;
    // A format the library knows by neither content nor name: Qt's alone.
    const bool QtFormat = Extra.ImageFormat == fifUnknown;
    bool Ok = false;
    std::optional<EUnsupportedGraphic> Unsupported;
    if (!QtOnly && !QtFormat) {
      std::unique_ptr<TScratchFile> Copy;
      const QString Source = ReadableFreeImageSource(FileName, Extra.ImageFormat, Copy);
      try {
        SendDeclared(Socket, CheckFreeImageFile(Extra.ImageFormat, Source, Extra.IOFlag));
        Ok = DecodeFreeImageFile(Source, Decoded, Extra);
      } catch (const EUnsupportedGraphic& Error) {
        // Samples the library gives in a form the pipeline does not take
        // (16-bit grey): a TIFF's may still be read by Qt's plugin, below;
        // else the reason stands.
        if (!Tiff) throw;
        Unsupported = Error;
      } catch (const EInvalidGraphic& Error) {
        // A TIFF whose header the library cannot read (tiles of separate
        // planes) may still be read by Qt's plugin, below, and a JPEG by
        // our own decoder; the refusals of a kind (too large, cut short)
        // stand.
        if ((!Tiff && Extra.ImageFormat != fifJpeg) || typeid(Error) != typeid(EInvalidGraphic)) throw;
      }
    }
    if (!Ok && (Tiff || QtFormat))
      Ok = ReadThroughQt(FileName, Tiff ? QByteArray("tiff") : QByteArray(), Decoded.Bitmap, Extra);
    if (!Ok && Unsupported) throw *Unsupported;
    if (!Ok && !QtOnly && Extra.ImageFormat == fifJpeg) Ok = ReadJpegOurselves(FileName, Decoded.Bitmap, Extra);
    if (!Ok && Tiff && (Kind = UnsupportedTiffKind(FileName)) != 0) {
      Outcome = THostOutcome::Unsupported;
      Text = FileName + QStringLiteral(": ") + LibraryExplanation();
    } else if (!Ok) {
      Outcome = THostOutcome::Refused;
      Text = LibraryExplanation();
    }
  } catch (const EImageTooLarge& Error) {
    Outcome = THostOutcome::TooLarge;
    Text = QString::fromStdString(Error.what());
  } catch (const ETruncatedGraphic& Error) {
    Outcome = THostOutcome::Truncated;
    Text = QString::fromStdString(Error.what());
  } catch (const EUnsupportedGraphic& Error) {
    Outcome = THostOutcome::Unsupported;
    Text = QString::fromStdString(Error.what());
    Kind = Error.Reason();
  } catch (const EDamagedGraphic& Error) {
    Outcome = THostOutcome::Damaged;
    Text = QString::fromStdString(Error.what());
  } catch (const ENotItsFormat& Error) {
    Outcome = THostOutcome::NotItsFormat;
    Text = QString::fromStdString(Error.what());
  } catch (const EInvalidGraphic& Error) {
    Outcome = THostOutcome::Invalid;
    Text = QString::fromStdString(Error.what());
  } catch (const ENotRegularFile& Error) {
    Outcome = THostOutcome::NotRegular;
    Text = QString::fromStdString(Error.what());
  } catch (const std::bad_alloc&) {
    Outcome = THostOutcome::Refused;
    Text = QStringLiteral("out of memory");
  }
  const TPixelRows Rows = Decoded.Rows();
  Out << quint8(Outcome) << Text << Extra << qint32(Rows.Width) << qint32(Rows.Height) << qint32(Rows.Bits) << Kind;
  if (Outcome == THostOutcome::Done) ReplyFd = Outgoing().Write(Rows);
}

void ServeSave(QDataStream& In, QDataStream& Out, int PixelFd, const TScratchFile& Scratch) {
  TFreeExtraData Extra;
  QByteArray Software;
  qint32 OwnDepth = 0, Width = 0, Height = 0, Bits = 0;
  In >> Extra >> Software >> OwnDepth >> Width >> Height >> Bits;
  ExifSoftware = Software.toStdString();
  TBitmap Pixels;
  THostOutcome Outcome = THostOutcome::Refused;
  try {
    if (PixelFd >= 0 && Incoming().Read(PixelFd, Width, Height, Bits, Pixels) &&
        EncodeFreeImageBitmap(Pixels, OwnDepth, Extra, Scratch))
      Outcome = THostOutcome::Done;
  } catch (const ESafeFileError&) {
    Outcome = THostOutcome::WriteError;
  } catch (const std::bad_alloc&) {
  }
  Out << quint8(Outcome) << LibraryExplanation() << Extra;
}

void ServeProbeWriting(QDataStream& In, QDataStream& Out) {
  qint32 Fif = fifUnknown;
  In >> Fif;
  // Large enough for the wavelet codecs' smallest picture.
  constexpr int Side = 64;
  TBmpFree Dib(fitBitmap, Side, Side, 24);
  TScratchFile Scratch;
  Out << (Dib.IsValid() && Dib.SaveToScratch(Fif, 0, Scratch));
}

} // namespace

int RunFreeImageHost(int argc, char** argv) {
  if (argc < 3) return 2;
  QCoreApplication App(argc, argv);
  LimitAddressSpace();
  KeepPixelMemoryWarm();
  // Qt's TIFF plugin has its own cap on one image; ours is the read limit.
  QImageReader::setAllocationLimit(0);
  if (!LoadFreeImageLibrary(QString::fromLocal8Bit(argv[1]))) return 3;
  SetFreeImageMessageHandler(CollectMessage);
  const int Socket = std::atoi(argv[2]);
  for (;;) {
    QByteArray Request;
    int RequestFd = -1;
    if (ReceiveFrame(Socket, Request, RequestFd, -1) != TReceiveResult::Ok) return 0;
    LibraryMessages.clear();
    QDataStream In(Request);
    quint8 Kind = 0;
    In >> Kind;
    QByteArray Reply;
    QDataStream Out(&Reply, QIODevice::WriteOnly);
    Out << quint8(THostFrame::Answer);
    int ReplyFd = -1;
    std::unique_ptr<TScratchFile> Scratch;
    switch (THostRequest(Kind)) {
    case THostRequest::Load:
    case THostRequest::TiffThroughQt:
      ServeLoad(In, Out, ReplyFd, THostRequest(Kind) == THostRequest::TiffThroughQt, Socket);
      break;
    case THostRequest::Save:
      Scratch = std::make_unique<TScratchFile>();
      ServeSave(In, Out, RequestFd, *Scratch);
      break;
    case THostRequest::ProbeWriting:
      ServeProbeWriting(In, Out);
      break;
    }
    // A save answers with its scratch file, a load with its pixels.
    const bool Sent = SendFrame(Socket, Reply, Scratch ? Scratch->Fd() : ReplyFd);
    if (RequestFd >= 0) close(RequestFd);
    if (!Sent) return 0;
  }
}
