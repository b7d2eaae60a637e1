// Every file of tests/files/corpus/ through the reader of its extension:
// "ok-" files load, "bad-" files fail with EInvalidGraphic; nothing crashes,
// hangs or allocates beyond the limits (run under the sanitizers). The valid
// files are then cut at every length and have their header fields set to
// extreme values: each variant loads or fails cleanly.
#include "files/BmpFile.h"
#include "files/ColorDepth.h"
#include "files/GifImage.h"
#include "files/IconImage.h"
#include "files/MyJpegImage.h"
#include "files/MyPngImage.h"
#include "files/ReadLimits.h"

#include "FileTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Reads the bytes as the extension says; throws what the reader throws.
void ReadAs(const QString& Ext, const std::vector<uint8_t>& Bytes, TBitmap& Out) {
  // fromRawData does not copy, so Data points into Bytes and is only valid while Bytes lives,
  // which holds for this whole call.
  const QByteArray Data = QByteArray::fromRawData(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
  if (Ext == "bmp") {
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    LoadBitmapFromBmpDevice(Buffer, "corpus.bmp", Out);
  } else if (Ext == "png") {
    TPngImage Png;
    Png.LoadFromMemory(Bytes.data(), Bytes.size(), "corpus.png");
    PngToBitmap(Png, Out);
  } else if (Ext == "jpg") {
    TJPEGImage Jpeg;
    // The scale is taken from the input length so that successive cuts of one file cycle through
    // four scale values, e.g. a 1001-byte input gives 1001 % 4 = 1.
    Jpeg.Scale = TJPEGScale(Bytes.size() % 4);
    Jpeg.LoadFromMemory(Bytes.data(), Bytes.size(), "corpus.jpg");
    Jpeg.AssignTo(Out);
  } else if (Ext == "gif") {
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    TGIFImage Gif;
    Gif.LoadFromDevice(Buffer, "corpus.gif");
    // The result is discarded; the call only makes the comment reader walk every file's extensions
    // too.
    GetGifComment(Gif);
    // The last frame is asked for because drawing it plays every earlier frame's disposal first.
    GifFrameToBitmap(Gif, Out, int(Gif.Frames.size()) - 1, true);
  } else if (Ext == "ico") {
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    TIconImage Icon;
    Icon.LoadFromStream(Buffer, "corpus.ico");
    Out.Assign(Icon);
  } else {
    // FAIL() returns from this void function, so Out is left untouched.
    FAIL() << "no reader for " << Ext.toStdString();
  }
}

// Loads or fails with EInvalidGraphic; answers whether it loaded.
bool LoadsCleanly(const QString& Ext, const std::vector<uint8_t>& Bytes, const std::string& What) {
  TBitmap Out;
  try {
    ReadAs(Ext, Bytes, Out);
  } catch (const EInvalidGraphic&) {
    // A clean refusal counts as "did not load"; exceptions not derived from std::exception are not
    // caught and end the test.
    return false;
  } catch (const std::exception& E) {
    ADD_FAILURE() << What << ": unexpected exception " << E.what();
    return false;
  }
  // The product is taken in 64 bits because Width times Height can exceed int, e.g. 65535 x 65535
  // is about 4.29 billion.
  EXPECT_LE(int64_t(Out.Width()) * Out.Height(), MaxReadPixels) << What;
  return true;
}

// QDir::Files leaves out subfolders such as real-files/, and name order keeps failures in a stable
// order.
QFileInfoList CorpusFiles() { return QDir(LUMA_FILES_CORPUS).entryInfoList(QDir::Files, QDir::Name); }

TEST(Corpus, EachFileLoadsOrFailsAsItsNameSays) {
  const QFileInfoList Files = CorpusFiles();
  // The floor keeps a wrong or empty corpus path from letting the loop pass by doing nothing.
  ASSERT_GE(Files.size(), 40);
  for (const QFileInfo& File : Files) {
    const std::string Name = File.fileName().toStdString();
    const bool Expected = File.fileName().startsWith("ok-");
    ASSERT_TRUE(Expected || File.fileName().startsWith("bad-")) << Name;
    EXPECT_EQ(LoadsCleanly(File.suffix(), ReadBytes(File.filePath()), Name), Expected) << Name;
  }
}

// Files with an image of the expected pixels beside them (corpus-expected/,
// same base name, PNG) decode to exactly those colours, and to its alpha
// where the PNG has one.
TEST(Corpus, FilesWithExpectedPixelsDecodeToThem) {
  // LUMA_FILES_CORPUS is a string literal here, so the folder name is the corpus path with
  // "-expected" appended.
  const QFileInfoList Expected = QDir(LUMA_FILES_CORPUS "-expected").entryInfoList({"*.png"}, QDir::Files);
  ASSERT_FALSE(Expected.isEmpty());
  for (const QFileInfo& Image : Expected) {
    // The expected image is matched by base name with any extension, and exactly one match is
    // required so that an ambiguous pair fails.
    const QFileInfoList Sources = QDir(LUMA_FILES_CORPUS).entryInfoList({Image.completeBaseName() + ".*"}, QDir::Files);
    ASSERT_EQ(Sources.size(), 1) << Image.fileName().toStdString();
    const std::string Name = Sources[0].fileName().toStdString();
    TBitmap Out;
    ASSERT_NO_THROW(ReadAs(Sources[0].suffix(), ReadBytes(Sources[0].filePath()), Out)) << Name;
    const QImage Stored(Image.filePath());
    // Alpha presence is read before the conversion, because the ARGB32 copy always reports an
    // alpha channel.
    const bool WithAlpha = Stored.hasAlphaChannel();
    const QImage Want = Stored.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(Out.Width(), Want.width()) << Name;
    ASSERT_EQ(Out.Height(), Want.height()) << Name;
    int Wrong = 0;
    for (int Y = 0; Y < Want.height(); ++Y)
      for (int X = 0; X < Want.width(); ++X) {
        const QRgb W = Want.pixel(X, Y);
        const TColor Got = Out.PixelColor(X, Y);
        // TColor keeps red in the low byte, e.g. qRgb(1, 2, 3) must equal 0x030201.
        bool Same = Got == TColor(qRed(W) | (qGreen(W) << 8) | (qBlue(W) << 16));
        if (WithAlpha) Same = Same && Out.PixelFormat() == pf32bit && Out.ScanLine(Y)[4 * X + 3] == qAlpha(W);
        // Only the first three differing pixels are reported, but Wrong goes on counting all of
        // them.
        if (!Same && Wrong++ < 3) ADD_FAILURE() << Name << ": pixel " << X << "," << Y << " differs";
      }
    EXPECT_EQ(Wrong, 0) << Name;
  }
}

TEST(Corpus, FileProbesNeverFailUncleanly) {
  for (const QFileInfo& File : CorpusFiles()) {
    int W = 0, H = 0;
    // Every file goes through the JPEG size probe whatever its type; it must not throw and must
    // leave no negative size.
    GetJpegSize(File.filePath(), W, H);
    EXPECT_GE(W, 0);
    EXPECT_GE(H, 0);
    for (auto Probe : {GetJpegDpi, GetBmpDpi}) {
      try {
        EXPECT_GE(Probe(File.filePath()), 0) << File.fileName().toStdString();
      } catch (const EInvalidGraphic&) {
      }
    }
  }
}

TEST(Corpus, CutsAndExtremeHeaderFieldsOfValidFiles) {
  for (const QFileInfo& File : CorpusFiles()) {
    if (!File.fileName().startsWith("ok-")) continue;
    const std::vector<uint8_t> Bytes = ReadBytes(File.filePath());
    const std::string Name = File.fileName().toStdString();
    // Files over 400 bytes are cut every third byte to bound run time, e.g. 1000 bytes gives
    // lengths 0, 3, … 999, 334 cuts; the whole length is never included.
    for (size_t Length = 0; Length<Bytes.size(); Length += Bytes.size()> 400 ? 3 : 1)
      LoadsCleanly(File.suffix(), std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + ptrdiff_t(Length)),
                   Name + " cut at " + std::to_string(Length));
    // Every 4-byte window within the first 64 bytes is overwritten, e.g. a 10-byte file gives
    // offsets 0 to 6.
    for (size_t At = 0; At + 4 <= std::min<size_t>(Bytes.size(), 64); ++At)
      for (uint32_t Value : {0u, 1u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x00FFFF00u}) {
        std::vector<uint8_t> Changed = Bytes;
        // The value is written lowest byte first, e.g. 0x00FFFF00 becomes 00 FF FF 00.
        for (int I = 0; I < 4; ++I) Changed[At + size_t(I)] = uint8_t(Value >> (8 * I));
        LoadsCleanly(File.suffix(), Changed, Name + " field at " + std::to_string(At));
      }
  }
}

} // namespace
