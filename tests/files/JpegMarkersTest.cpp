#include "files/JpegMarkers.h"
#include "support/FileBytes.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Jpeg(bool Progressive) {
  QImage Image(64, 48, QImage::Format_RGB32);
  for (int Y = 0; Y < 48; ++Y)
    for (int X = 0; X < 64; ++X) Image.setPixel(X, Y, qRgb(X * 4, Y * 5, (X * Y) % 256));
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, "JPEG");
  Writer.setQuality(85);
  Writer.setProgressiveScanWrite(Progressive);
  EXPECT_TRUE(Writer.write(Image));
  return Bytes;
}

bool EndsEarly(const QByteArray& Bytes) {
  return JpegDataEndsEarly({reinterpret_cast<const uint8_t*>(Bytes.constData()), size_t(Bytes.size())});
}

} // namespace

TEST(JpegMarkers, AWholeFileIsCompleteAndACutOneIsNot) {
  for (const bool Progressive : {false, true}) {
    const QByteArray Whole = Jpeg(Progressive);
    ASSERT_GT(Whole.size(), 400);
    EXPECT_FALSE(EndsEarly(Whole)) << Progressive;
    EXPECT_FALSE(EndsEarly(Whole + "trailing bytes after the end")) << Progressive;
    // Cut in the headers, in a scan, or just before the end marker.
    for (qsizetype Cut : {qsizetype(3), qsizetype(30), Whole.size() / 2, Whole.size() - 2, Whole.size() - 1})
      EXPECT_TRUE(EndsEarly(Whole.left(Cut))) << Progressive << " cut at " << Cut;
  }
}

// The file is read a window at a time: segments that run past a window and
// scan data across its edges give the answer the bytes in memory give, for
// the whole file and for every cut.
TEST(JpegMarkers, AFileReadInWindowsAnswersAsItsBytes) {
  QTemporaryDir Dir;
  // Comments of 64 KB each before the picture: its scan starts past the
  // first window.
  QByteArray Big = Jpeg(true);
  for (int I = 0; I < 6; ++I) {
    const QByteArray Comment(65533, char('a' + I));
    Big.insert(2, QByteArray("\xFF\xFE\xFF\xFF", 4) + Comment);
  }
  ASSERT_GT(Big.size(), 6 * 65537);
  const QString Name = Dir.filePath("big.jpg");
  const auto FileAnswer = [&](const QByteArray& Bytes) {
    PutFile(Name, Bytes);
    return JpegFileEndsEarly(Name);
  };
  EXPECT_FALSE(FileAnswer(Big));
  EXPECT_FALSE(FileAnswer(Big + "trailing bytes after the end"));
  const qsizetype Window = 1 << 18;
  for (const qsizetype Cut : {qsizetype(3), qsizetype(70000), Window - 1, Window, Window + 1, Big.size() - 300,
                              Big.size() - 2, Big.size() - 1}) {
    EXPECT_TRUE(EndsEarly(Big.left(Cut))) << Cut;
    EXPECT_TRUE(FileAnswer(Big.left(Cut))) << Cut;
  }
  EXPECT_FALSE(FileAnswer(QByteArray("\xFF\xD8garbage", 9)));
  EXPECT_FALSE(JpegFileEndsEarly(Dir.filePath("missing.jpg")));
}

TEST(JpegMarkers, OtherDataIsNotTakenForACutJpeg) {
  EXPECT_FALSE(EndsEarly(QByteArray()));
  EXPECT_FALSE(EndsEarly(QByteArray("\x89PNG\r\n\x1a\n", 8)));
  EXPECT_FALSE(EndsEarly(QByteArray("\xFF\xD8\xFF\xD9", 4)));
  // Damaged rather than short: bytes where a marker should be.
  EXPECT_FALSE(EndsEarly(QByteArray("\xFF\xD8garbage", 9)));
}

// An EXIF segment holding Block, put right after the start of image.
QByteArray WithExif(const QByteArray& Jpg, const QByteArray& Block) {
  const QByteArray Payload = QByteArray("Exif\0\0", 6) + Block;
  const int Length = int(Payload.size()) + 2;
  return Jpg.left(2) + QByteArray("\xFF\xE1", 2) + char(Length >> 8) + char(Length & 0xFF) + Payload + Jpg.mid(2);
}

// The image library walks EXIF blocks without bounds: a block it would
// leave (cut in its header, an IFD or a value past its end) is dropped with
// its segment, a whole one stays, and the rest of the file is kept as it is.
TEST(JpegMarkers, UnreadableExifBlocksAreDroppedAndReadableOnesKept) {
  const QByteArray Plain = Jpeg(false);
  // Big-endian header, IFD0 at 8 with one entry: XResolution, a RATIONAL at 26.
  const QByteArray Whole("MM\0\x2A\0\0\0\x08\0\x01\x01\x1A\0\x05\0\0\0\x01\0\0\0\x1A\0\0\0\0\0\0\0\x48\0\0\0\x01", 34);
  QByteArray Data = WithExif(Plain, Whole);
  EXPECT_FALSE(DropUnreadableExif(Data));
  EXPECT_EQ(Data, WithExif(Plain, Whole));
  const QByteArray Bad[] = {
      Whole.left(7),                                              // cut in its header
      Whole.left(20),                                             // cut in its IFD
      Whole.left(30),                                             // its value cut
      QByteArray(Whole).replace(4, 4, QByteArray("\0\0\x10\0", 4)), // IFD0 past the end
  };
  for (const QByteArray& Block : Bad) {
    Data = WithExif(Plain, Block);
    EXPECT_TRUE(DropUnreadableExif(Data)) << Block.size();
    EXPECT_EQ(Data, Plain);
  }
}
