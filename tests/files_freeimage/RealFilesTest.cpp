// Real files from public test suites that readers got wrong, each through
// the load chain with FreeImage in its host: it opens with the right pixels
// (its reference image where one is given), or it is refused with a message
// that names the file and gives the reason; in either case within a time
// and a memory bound, in this process and in the host. The bounds are
// generous for a sanitized build on a loaded machine and far below what
// these files once cost (45 s, 1 GB).
#include "FileTestSupport.h"
#include "FreeImageTestSupport.h"
#include "files/BmpOE2.h"
#include "files/FreeImageHost.h"
#include "i18n/LibLang.h"
#include "raster/DataFileError.h"
#include "support/ChildCost.h"
#include "support/ImageCompare.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace {

QString RealFile(const QString& Name) { return QStringLiteral(LUMA_REAL_FILES "/") + Name; }

// What opening one file came to.
struct TOpened {
  bool Done = false;
  PBitmap Bitmap;
  QStringList Messages;
  double Seconds = 0;
  int64_t PeakKB = 0;     // growth of this process's resident peak
  int64_t HostPeakKB = 0; // the host's resident peak during the load
};

TOpened Open(const QString& FileName) {
  TOpened Result;
  const TFileErrorHandler Previous =
      SetFileErrorHandler([&Result](const QString& Message) { Result.Messages << Message; });
  // The peaks start from the resident sets before the load.
  ResetPeakMemory(getpid());
  const int64_t Before = ProcessStatusKB(getpid(), "VmRSS");
  if (const pid_t Host = ChildProcessNamed(FreeImageHostName); Host > 0) ResetPeakMemory(Host);
  const auto Start = std::chrono::steady_clock::now();
  QString Name = FileName;
  Result.Bitmap = std::make_unique<TBitmap>();
  Result.Done = LoadBitmapFromFile(Name, *Result.Bitmap, QString());
  Result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  Result.PeakKB = ProcessStatusKB(getpid(), "VmHWM") - Before;
  if (const pid_t Host = ChildProcessNamed(FreeImageHostName); Host > 0)
    Result.HostPeakKB = ProcessStatusKB(Host, "VmHWM");
  SetFileErrorHandler(Previous);
  return Result;
}

// Refused with one message naming the file and giving Reason.
void ExpectRefused(const TOpened& Opened, const QString& FileName, TrId Reason) {
  EXPECT_FALSE(Opened.Done);
  ASSERT_EQ(Opened.Messages.size(), 1);
  EXPECT_TRUE(Opened.Messages[0].contains(QFileInfo(FileName).fileName())) << Opened.Messages[0].toStdString();
  EXPECT_TRUE(Opened.Messages[0].endsWith(Tr(Reason))) << Opened.Messages[0].toStdString();
}

// Within the bounds every file here must keep: a few seconds, and little
// memory beyond its picture on either side.
void ExpectCheap(const TOpened& Opened, int64_t PictureKB) {
  EXPECT_LT(Opened.Seconds, 20.0);
  EXPECT_LT(Opened.PeakKB, 64 * 1024 + 4 * PictureKB);
  EXPECT_LT(Opened.HostPeakKB, 512 * 1024 + 4 * PictureKB);
}

PBitmap Reference(const QString& Name, bool Alpha) { return QtDecode(RealFile(Name), Alpha); }

class RealFiles : public ::testing::Test {
protected:
  void SetUp() override {
    if (!EnsureFreeImage()) GTEST_SKIP() << "no Plugins_64/FreeImage_64.lml beside the test program";
  }
};

struct TRefusal {
  QString Path;
  TrId Reason;
};

TEST_F(RealFiles, FilesThatCannotOpenAreRefusedWithTheirReasonAtOnce) {
  // An SGI header whose storage kind does not exist, which the check made
  // before the library reads the file finds.
  QTemporaryDir Folder;
  const QString BadSgi = Folder.filePath("bad-storage.sgi");
  QFile Sgi(BadSgi);
  ASSERT_TRUE(Sgi.open(QIODevice::WriteOnly));
  QByteArray Header(512, '\0');
  Header[0] = char(474 >> 8), Header[1] = char(474 & 0xFF), Header[2] = 7, Header[3] = 1, Header[5] = 2;
  Header[7] = 4, Header[9] = 4;
  Sgi.write(Header + QByteArray(16, '\x80'));
  Sgi.close();
  // A headerless bitmap of 40 bytes declaring 16000 x 16000 pixels, which
  // only Qt's plugin reads.
  const QString HugeDib = Folder.filePath("huge.dib");
  QFile Dib(HugeDib);
  ASSERT_TRUE(Dib.open(QIODevice::WriteOnly));
  const int32_t Info[] = {40, 16000, 16000, 1 | 24 << 16, 0, 0, 0, 0, 0, 0};
  Dib.write(reinterpret_cast<const char*>(Info), sizeof Info);
  Dib.close();
  const TRefusal Cases[] = {
      // Files far shorter than what they declare: one kept the library
      // busy for most of a minute, the PNGs made libpng allocate 1 GiB.
      {RealFile("timeout-c60a3d7314213624607bfb3e38d551a8b24a7435.dds"), TrId::GetOeMsgTruncated},
      {RealFile("timeout-041dd17dfde800360a47a172269df127af138c6b.dds"), TrId::GetOeMsgTruncated},
      {RealFile("huge_tEXt_chunk.png"), TrId::GetOeMsgTruncated},
      {RealFile("huge_zTXt_chunk.png"), TrId::GetOeMsgTruncated},
      {RealFile("huge_iTXt_chunk.png"), TrId::GetOeMsgTruncated},
      // A gain-map JPEG cut before the first byte of its scan.
      {RealFile("ultrahdr.jpg"), TrId::GetOeMsgTruncated},
      {RealFile("tiff_tiled_planar_16bit_RGB.tiff"), TrId::GetOeMsgTiledPlanar},
      {RealFile("tiff_tiled_planar_16bit_RGBa.tiff"), TrId::GetOeMsgTiledPlanar},
      {RealFile("12bit.cropped.tif"), TrId::GetOeMsgSampleLayout},
      {RealFile("16_bit_binary_pgm.tiff"), TrId::GetOeMsgSampleLayout},
      {RealFile("hopper_unknown_pixel_mode.tif"), TrId::GetOeMsgSampleLayout},
      // GIF frames of 16384 x 8192 that the GIF reader refuses, one of junk
      // codes, one whose codes break off after 44,500 pixels: the library
      // would pad them out to their size.
      {FuzzCorpusFile("gif_read", "bad-junk-lzw-after-header.gif"), TrId::GetOeMsgTruncated},
      {FuzzCorpusFile("gif_read", "bad-lzw-cut-short.gif"), TrId::GetOeMsgTruncated},
      // Grey of more than 8 bits, which the library gives as integers the
      // pipeline does not take; grey with alpha in Targa, 16-bit SGI,
      // luminance DDS, which the library does not read, nor Qt's plugins.
      {RealFile("hopper_16bit.pgm"), TrId::GetOeMsgSampleLayout},
      {RealFile("hopper_16bit_plain.pgm"), TrId::GetOeMsgSampleLayout},
      {RealFile("16_bit_binary.pgm"), TrId::GetOeMsgSampleLayout},
      {RealFile("9bit.j2k"), TrId::GetOeMsgSampleLayout},
      {RealFile("16bit.cropped.j2k"), TrId::GetOeMsgSampleLayout},
      {RealFile("16bit.cropped.jp2"), TrId::GetOeMsgSampleLayout},
      {RealFile("la.tga"), TrId::GetOeMsgSampleLayout},
      {RealFile("200x32_la_bl_raw.tga"), TrId::GetOeMsgSampleLayout},
      {RealFile("200x32_la_bl_rle.tga"), TrId::GetOeMsgSampleLayout},
      {RealFile("200x32_la_tl_raw.tga"), TrId::GetOeMsgSampleLayout},
      {RealFile("200x32_la_tl_rle.tga"), TrId::GetOeMsgSampleLayout},
      {RealFile("tv16.sgi"), TrId::GetOeMsgSampleLayout},
      {RealFile("hopper16.rgb"), TrId::GetOeMsgSampleLayout},
      {RealFile("uncompressed_l.dds"), TrId::GetOeMsgSampleLayout},
      // Bitmap headers of 16 and 66 bytes, a plain bitmap whose digits run
      // together, a PCX one pixel wide and high.
      {RealFile("pal8os2v2-16.bmp"), TrId::GetOeMsgFormatVariant},
      {RealFile("badheadersize.bmp"), TrId::GetOeMsgFormatVariant},
      {RealFile("hopper_1bit_plain.pbm"), TrId::GetOeMsgFormatVariant},
      {RealFile("p_4_planes.pcx"), TrId::GetOeMsgFormatVariant},
      // A Targa header of 18 bytes whose ID and palette are missing.
      {RealFile("p_8.tga"), TrId::GetOeMsgTruncated},
      // Files that break their format's rules, found by our readers and by
      // the check made before the library reads a file.
      {QStringLiteral(LUMA_FILES_CORPUS "/bad-planes-zero.bmp"), TrId::GetOeMsgDamaged},
      {QStringLiteral(LUMA_FILES_CORPUS "/bad-width-zero.bmp"), TrId::GetOeMsgDamaged},
      {QStringLiteral(LUMA_FILES_CORPUS "/bad-no-image.gif"), TrId::GetOeMsgDamaged},
      {BadSgi, TrId::GetOeMsgDamaged},
      {HugeDib, TrId::GetOeMsgTruncated},
      // JPEGs the library refuses without a word: our own decoder says why.
      {QStringLiteral(LUMA_FILES_CORPUS "/bad-truncated-scan.jpg"), TrId::GetOeMsgTruncated},
      {QStringLiteral(LUMA_FILES_CORPUS "/bad-sof-zero-width.jpg"), TrId::GetOeMsgDamaged},
  };
  for (const TRefusal& Case : Cases) {
    SCOPED_TRACE(Case.Path.toStdString());
    const TOpened Opened = Open(Case.Path);
    ExpectRefused(Opened, Case.Path, Case.Reason);
    EXPECT_LT(Opened.Seconds, 5.0);
    EXPECT_LT(Opened.PeakKB, 32 * 1024);
    EXPECT_LT(Opened.HostPeakKB, 256 * 1024);
  }
}

// The colours as they show, multiplied by their alpha: the reference was
// made from 8-bit samples, which at a low alpha give coarser straight
// colours than the 16-bit file holds.
PBitmap Premultiplied(const TBitmap& Bitmap) {
  auto Out = std::make_unique<TBitmap>();
  Out->Assign(Bitmap);
  for (int Y = 0; Y < Out->Height(); ++Y)
    for (uint8_t* P = Out->ScanLine(Y); P < Out->ScanLine(Y) + 4 * Out->Width(); P += 4)
      for (int C = 0; C < 3; ++C) P[C] = uint8_t((P[C] * P[3] + 127) / 255);
  return Out;
}

TEST_F(RealFiles, PremultipliedSixteenBitTiffsMatchTheirReference) {
  const PBitmap Want = Premultiplied(*Reference("tiff_16bit_RGBa_target.png", true));
  // The second one crashes the library: Qt's plugin reads it in a new host.
  for (const QString& File : {RealFile("tiff_strip_planar_16bit_RGBa.tiff"),
                              QStringLiteral(LUMA_FILES_CORPUS "/freeimage-crashers/tiff_16bit_RGBa.tiff")}) {
    SCOPED_TRACE(File.toStdString());
    const TOpened Opened = Open(File);
    ASSERT_TRUE(Opened.Done) << Opened.Messages.join('|').toStdString();
    ASSERT_EQ(Opened.Bitmap->PixelFormat(), pf32bit);
    EXPECT_IMAGES_MATCH(*Premultiplied(*Opened.Bitmap), *Want, 2);
    ExpectCheap(Opened, 16);
  }
}

// Signed bytes open as stored, as Qt's plugin gives them: the file is a
// smooth portrait (184 at (50, 50), as reference decoders give it), which an
// offset of half the range breaks into bands. The alpha the library invents
// for such files is dropped.
TEST_F(RealFiles, SignedGreyBytesOpenAsStoredWithoutAlpha) {
  const TOpened Opened = Open(RealFile("8bit.s.tif"));
  ASSERT_TRUE(Opened.Done) << Opened.Messages.join('|').toStdString();
  EXPECT_EQ(Opened.Bitmap->PixelFormat(), pf24bit);
  EXPECT_IMAGES_MATCH(*Opened.Bitmap, *Reference("8bit.s.tif", false));
  const uint8_t* At = Opened.Bitmap->ScanLine(50) + 3 * 50;
  EXPECT_TRUE(At[0] == 184 && At[1] == 184 && At[2] == 184) << int(At[0]) << " " << int(At[1]) << " " << int(At[2]);
  ExpectCheap(Opened, 64);
}

// A one-row TIFF of signed grey samples of Bits (8 or 16), little-endian,
// uncompressed; Row holds the samples' bytes.
QByteArray SignedGreyTiff(const QByteArray& Row, uint16_t Bits, uint16_t Photometric) {
  QByteArray T("II*\0", 4);
  const auto U16 = [&T](uint32_t V) { T.append(char(V & 0xFF)).append(char(V >> 8)); };
  const auto U32 = [&](uint32_t V) { U16(V & 0xFFFF), U16(V >> 16); };
  const uint16_t Count = 9;
  const uint32_t Pixels = 8 + 2 + 12 * Count + 4;
  U32(8);
  U16(Count);
  const auto Entry = [&](uint16_t Tag, uint16_t Type, uint32_t Value) { U16(Tag), U16(Type), U32(1), U32(Value); };
  Entry(256, 4, uint32_t(Row.size() * 8 / Bits)); // width
  Entry(257, 4, 1);                               // height
  Entry(258, 3, Bits);                            // bits per sample
  Entry(259, 3, 1);                               // no compression
  Entry(262, 3, Photometric);
  Entry(273, 4, Pixels);               // strip offset
  Entry(277, 3, 1);                    // samples per pixel
  Entry(279, 4, uint32_t(Row.size())); // strip bytes
  Entry(339, 3, 2);                    // signed samples
  U32(0);
  return T + Row;
}

// 0, the largest and the smallest value: bytes as stored (turned over where
// the file says 0 is white, as the library turns over every grey of such
// files); 16-bit samples offset by half the range, mid-grey, white and
// black.
TEST_F(RealFiles, SignedGreyBytesAsStoredSixteenBitSamplesOffset) {
  const struct {
    uint16_t Bits, Photometric;
    uint8_t Grey[3];
  } Cases[] = {{8, 1, {0, 127, 128}}, {8, 0, {255, 128, 127}}, {16, 1, {128, 255, 0}}, {16, 0, {127, 0, 255}}};
  QTemporaryDir Folder;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Bits << " bits, photometric " << Case.Photometric);
    const QString Name = Folder.filePath(QString("signed-%1-%2.tif").arg(Case.Bits).arg(Case.Photometric));
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // 0, the largest, the smallest; little-endian at 16 bits.
    const QByteArray Samples =
        Case.Bits == 8 ? QByteArray("\x00\x7f\x80", 3) : QByteArray("\x00\x00\xff\x7f\x00\x80", 6);
    File.write(SignedGreyTiff(Samples, Case.Bits, Case.Photometric));
    File.close();
    const TOpened Opened = Open(Name);
    ASSERT_TRUE(Opened.Done) << Opened.Messages.join('|').toStdString();
    ASSERT_EQ(Opened.Bitmap->PixelFormat(), pf24bit);
    for (int X = 0; X < 3; ++X) EXPECT_EQ(Opened.Bitmap->ScanLine(0)[3 * X], Case.Grey[X]) << "pixel " << X;
  }
}

TEST_F(RealFiles, AnIconsMaskIsItsTransparency) {
  const TOpened Opened = Open(RealFile("hopper_mask.ico"));
  ASSERT_TRUE(Opened.Done) << Opened.Messages.join('|').toStdString();
  ASSERT_EQ(Opened.Bitmap->PixelFormat(), pf32bit);
  const PBitmap Want = Reference("hopper_mask.png", true);
  ASSERT_EQ(Opened.Bitmap->Width(), Want->Width());
  ASSERT_EQ(Opened.Bitmap->Height(), Want->Height());
  // The alpha everywhere, the colours where they show.
  for (int Y = 0; Y < Want->Height(); ++Y)
    for (int X = 0; X < Want->Width(); ++X) {
      const uint8_t* G = Opened.Bitmap->ScanLine(Y) + 4 * X;
      const uint8_t* W = Want->ScanLine(Y) + 4 * X;
      ASSERT_EQ(G[3], W[3]) << X << "," << Y;
      if (W[3]) ASSERT_TRUE(G[0] == W[0] && G[1] == W[1] && G[2] == W[2]) << X << "," << Y;
    }
  ExpectCheap(Opened, 1);
}

TEST_F(RealFiles, AJpegWithACutExifBlockOpensTheSameEveryTime) {
  const TOpened First = Open(RealFile("truncated_exif_dpi.jpg"));
  ASSERT_TRUE(First.Done) << First.Messages.join('|').toStdString();
  EXPECT_EQ(First.Bitmap->Width(), 480);
  EXPECT_EQ(First.Bitmap->Height(), 640);
  EXPECT_IMAGES_MATCH(*First.Bitmap, *Reference("truncated_exif_dpi.jpg", false), 3);
  for (int Again = 0; Again < 3; ++Again) {
    const TOpened Next = Open(RealFile("truncated_exif_dpi.jpg"));
    ASSERT_TRUE(Next.Done);
    EXPECT_IMAGES_MATCH(*Next.Bitmap, *First.Bitmap);
  }
  ExpectCheap(First, 1200);
}

TEST_F(RealFiles, FilesAPeerOpensOpen) {
  for (const char* Name :
       {"test_extents_transparency.gif", "tiff_tiled_planar_raw.tif", "tiff_tiled_planar_lzw.tiff"}) {
    SCOPED_TRACE(Name);
    const TOpened Opened = Open(RealFile(Name));
    ASSERT_TRUE(Opened.Done) << Opened.Messages.join('|').toStdString();
    const PBitmap Want = Reference(Name, false);
    ASSERT_EQ(Opened.Bitmap->Width(), Want->Width());
    ASSERT_EQ(Opened.Bitmap->Height(), Want->Height());
    ExpectCheap(Opened, 400);
  }
  // The tiles of separate planes give the same picture as Qt's plugin.
  for (const char* Name : {"tiff_tiled_planar_raw.tif", "tiff_tiled_planar_lzw.tiff"}) {
    const TOpened Opened = Open(RealFile(Name));
    ASSERT_TRUE(Opened.Done);
    EXPECT_IMAGES_MATCH(*To24(*Opened.Bitmap), *Reference(Name, false)) << Name;
  }
}

// One pixel of an opened file, blue, green, red and alpha (255 where the
// bitmap has none).
struct TPixelIs {
  int X, Y;
  uint8_t B, G, R, A;
};

struct TOpens {
  const char* Name;
  int Width, Height;
  TPixelFormat Format;
  std::vector<TPixelIs> Pixels;
};

void ExpectPixels(const TBitmap& Bitmap, const std::vector<TPixelIs>& Pixels) {
  const int Step = Bitmap.PixelFormat() == pf32bit ? 4 : 3;
  for (const TPixelIs& P : Pixels) {
    const uint8_t* Got = Bitmap.ScanLine(P.Y) + Step * P.X;
    const int A = Step == 4 ? Got[3] : 255;
    EXPECT_TRUE(Got[0] == P.B && Got[1] == P.G && Got[2] == P.R && A == P.A)
        << "at " << P.X << "," << P.Y << ": " << int(Got[0]) << " " << int(Got[1]) << " " << int(Got[2]) << " " << A;
  }
}

// Files the library does not know (a cursor, a bitmap without its file
// header) open through Qt's plugins; signed 16-bit grey is offset so that 0
// is mid-grey, and a fourth sample without an ExtraSamples tag is alpha.
TEST_F(RealFiles, FilesTheLibraryAloneCannotShowOpen) {
  const TOpens Cases[] = {
      {"deerstalker.cur", 32, 32, pf32bit, {{0, 0, 25, 0, 0, 218}, {15, 0, 0, 0, 0, 0}, {15, 15, 93, 93, 90, 255}}},
      {"clipboard.dib", 296, 176, pf24bit, {{0, 0, 180, 180, 180, 255}, {150, 90, 128, 0, 0, 255}}},
      {"16bit.s.tif", 10, 10, pf24bit, {{0, 0, 255, 255, 255, 255}, {1, 0, 128, 128, 128, 255}}},
      {"tiff_wrong_bits_per_sample_3.tiff", 512, 256, pf32bit, {{0, 0, 0, 0, 0, 0}, {256, 128, 138, 134, 136, 255}}},
  };

  for (const TOpens& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TOpened Opened = Open(RealFile(Case.Name));
    ASSERT_TRUE(Opened.Done) << Opened.Messages.join('|').toStdString();
    EXPECT_TRUE(Opened.Messages.isEmpty());
    ASSERT_EQ(Opened.Bitmap->Width(), Case.Width);
    ASSERT_EQ(Opened.Bitmap->Height(), Case.Height);
    ASSERT_EQ(Opened.Bitmap->PixelFormat(), Case.Format);
    ExpectPixels(*Opened.Bitmap, Case.Pixels);
    ExpectCheap(Opened, int64_t(Case.Width) * Case.Height * 4 / 1024 + 1);
  }
}

} // namespace
