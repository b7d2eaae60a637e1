// The clipboard between the editor and another program on one X server: a
// copy made by the editor pastes with the same pixels into a Qt program, a
// large one too, as PNG and as BMP, within the time that program waits; an
// image copied by that program pastes into the editor with the same pixels
// and the default side data, even when its pixels are those of the editor's
// last copy. Requesters one after another (killed midway, slow, asking at
// once) each get the editor's encoding whole, and an answer is weighed
// against the room the interface keeps.
#include "document/ui/Past.h"

#include "files/BmpFile.h"
#include "files/MyPngImage.h"
#include "platform/MemoryRoom.h"
#include "platform/PixelMemory.h"

#include "raster/Bitmap24.h"
#include "support/ImageCompare.h"
#include "support/Pixels.h"
#include "support/WaitFor.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

class X11ApplicationEnv : public ::testing::Environment {
public:
  void SetUp() override { App = std::make_unique<QGuiApplication>(Argc, Argv); }
  void TearDown() override { App.reset(); }

private:
  int Argc = 1;
  char Name[24] = "lumaretique-tests";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QGuiApplication> App;
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new X11ApplicationEnv);

// A 24-bit copy of an image read back from a file.
std::unique_ptr<TBitmap> Read24(const QString& FileName) {
  const QImage I = QImage(FileName).convertToFormat(QImage::Format_RGB32);
  auto B = std::make_unique<TBitmap>();
  if (I.isNull()) return B;
  NewBitmap24(*B, I.width(), I.height(), clBlack);
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X) {
      const QRgb P = I.pixel(X, Y);
      SetPx(*B, X, Y, Rgb(qRed(P), qGreen(P), qBlue(P)));
    }
  return B;
}

class ClipboardX11 : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    NewBitmap24(Picture, 37, 23, clBlack);
    FillRandom(Picture, 31);
    ClipboardData().ResetData();
  }
  QString Path(const QString& Name) const { return Folder.filePath(Name); }
  // Runs the peer to its end, serving the clipboard meanwhile.
  int RunPeer(QProcess& Peer) {
    EXPECT_TRUE(WaitUntil([&] { return Peer.state() == QProcess::NotRunning; }));
    return Peer.exitCode();
  }

  QTemporaryDir Folder;
  TBitmap Picture;
};

} // namespace

TEST_F(ClipboardX11, ACopyFromTheEditorPastesIntoAnotherProgram) {
  ClipboardData().Assign(&Picture, nullptr, 96);
  QProcess Peer;
  Peer.start(QStringLiteral(LUMA_CLIPBOARD_PEER), {QStringLiteral("get"), Path(QStringLiteral("got.png"))});
  ASSERT_TRUE(Peer.waitForStarted());
  ASSERT_EQ(RunPeer(Peer), 0) << Peer.readAllStandardError().toStdString();
  const auto Got = Read24(Path(QStringLiteral("got.png")));
  EXPECT_IMAGES_MATCH(*Got, Picture);
}

TEST_F(ClipboardX11, AnotherProgramsCopyPastesWithItsPixelsAndTheDefaults) {
  // The editor's own copy first, with a mask and a resolution...
  TBitmap Mask;
  NewBitmap24(Mask, 37, 23, clWhite);
  ClipboardData().Assign(&Picture, &Mask, 300);
  // ... then the very same pixels copied by another program.
  const QString File = Path(QStringLiteral("put.png"));
  ASSERT_TRUE(const_cast<TBitmap&>(Picture).QImageView().save(File, "PNG"));
  QProcess Peer;
  Peer.start(QStringLiteral(LUMA_CLIPBOARD_PEER), {QStringLiteral("put"), File});
  ASSERT_TRUE(Peer.waitForStarted());
  ASSERT_TRUE(WaitUntil([&] { return Peer.canReadLine() || Peer.state() == QProcess::NotRunning; }));
  ASSERT_EQ(Peer.readLine().trimmed(), QByteArray("ready"));
  ASSERT_TRUE(WaitUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));

  TBitmap Bmp, Masque;
  const bool Read = ClipboardData().GetImage(Bmp, Masque);
  Peer.write("quit\n");
  Peer.closeWriteChannel();
  RunPeer(Peer);
  ASSERT_TRUE(Read);
  EXPECT_IMAGES_MATCH(Bmp, Picture);
  EXPECT_TRUE(Masque.Empty());
  EXPECT_TRUE(ClipboardData().MaskAlpha.Empty());
  EXPECT_EQ(ClipboardData().GetDPI(), 96);
  EXPECT_EQ(ClipboardData().Opacity(), 100);
  EXPECT_EQ(ClipboardData().BlendMode(), 0);
}

// Pixels drawn at random from four colours: deflate finds a match at every
// byte, and zlib at Qt's level walks its long match chains for each, taking
// seconds over a large picture (as over a detailed photograph).
void FillWithFourColours(TBitmap& B) {
  static constexpr uint8_t Colours[4][3] = {{20, 40, 60}, {200, 180, 160}, {90, 150, 30}, {240, 240, 250}};
  uint32_t Seed = 7;
  for (int Y = 0; Y < B.Height(); ++Y) {
    uint8_t* Row = B.ScanLine(Y);
    for (int X = 0; X < B.Width(); ++X, Row += 3) {
      Seed = Seed * 1664525u + 1013904223u;
      std::memcpy(Row, Colours[Seed >> 30], 3);
    }
  }
}

// A copy of 4000 x 3000 pixels reaches another program as a PNG and as a
// BMP before Qt, in that program, stops waiting for it (about 5 s; it then
// gets nothing), each read back at its full size with its pixels. The PNG
// is encoded when asked for, by the program's own writer: Qt's encoder took
// longer than that wait for this picture.
TEST_F(ClipboardX11, ALargeCopyReachesAnotherProgramInTimeAsPngAndAsBmp) {
  TBitmap Large;
  NewBitmap24(Large, 4000, 3000, clBlack);
  FillWithFourColours(Large);
  ClipboardData().Assign(&Large, nullptr, 96);
  const QImage Expected = Large.QImageView().convertToFormat(QImage::Format_RGB888);
  for (const char* Type : {"image/png", "image/bmp"}) {
    SCOPED_TRACE(Type);
    const QString File = Path(QStringLiteral("fetched"));
    QProcess Peer;
    Peer.start(QStringLiteral(LUMA_CLIPBOARD_PEER), {QStringLiteral("fetch"), QLatin1String(Type), File});
    ASSERT_TRUE(Peer.waitForStarted());
    ASSERT_EQ(RunPeer(Peer), 0) << "nothing came in time; " << Peer.readAllStandardError().toStdString();
    const int Ms = Peer.readLine().trimmed().toInt();
    std::printf("%s came in %d ms\n", Type, Ms);
    QImageReader Reader(File);
    Reader.setAllocationLimit(0);
    const QImage Got = Reader.read().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(Got.size(), QSize(4000, 3000)) << Reader.errorString().toStdString();
    for (int Y = 0; Y < Got.height(); ++Y)
      ASSERT_EQ(std::memcmp(Got.constScanLine(Y), Expected.constScanLine(Y), size_t(Got.width()) * 3), 0) << "row " << Y;
  }
}

// ---- The program's own copy at the memory limit ---------------------------------------------------------------

namespace {

// What the program's PNG writer makes of Picture at the clipboard's level,
// from a copy of its rows.
QByteArray WritersPng(const TBitmap& Picture) {
  TPngImage Png;
  Png.AssignBitmap(Picture);
  Png.CompressionLevel = 1;
  QByteArray Bytes;
  Png.SaveTo(AppendTo(Bytes), QStringLiteral("expected"));
  return Bytes;
}

} // namespace

// What the program's BMP writer makes of Picture.
QByteArray WritersBmp(const TBitmap& Picture) {
  QByteArray Bytes;
  WriteBmp(Picture, 0, AppendTo(Bytes), QStringLiteral("expected"));
  return Bytes;
}

// Another program asks for the copy while no block of the picture's size can
// be had: it gets the program's own encoding whole, byte for byte what its
// writer makes at that level (the answer is encoded as it is read, and holds
// nothing of the picture's size), and never Qt's own encoding, which Qt
// makes (copying the picture outside the program's accounting) when the
// program answers nothing for a type while it offers Qt's image type.
TEST_F(ClipboardX11, AtTheLimitAnotherProgramGetsTheOwnEncodingWhole) {
  TBitmap FourColours, Noise;
  NewBitmap24(FourColours, 2000, 1500, clBlack);
  FillWithFourColours(FourColours);
  NewBitmap24(Noise, 2000, 1500, clBlack);
  FillRandom(Noise, 5);
  const struct {
    const char* Name;
    TBitmap& Picture;
    const char* Type;
  } Cases[] = {{"four colours", FourColours, "image/png"},
               {"noise", Noise, "image/png"},
               {"four colours", FourColours, "image/bmp"}};
  for (const auto& [Name, Picture, Type] : Cases) {
    SCOPED_TRACE(std::string(Name) + " as " + Type);
    const QByteArray Expected = Type == std::string("image/png") ? WritersPng(Picture) : WritersBmp(Picture);
    ClipboardData().Assign(&Picture, nullptr, 96);
    const TPixelAllocLimit Limit(int64_t(Picture.RowStride()) * Picture.Height());
    const QString File = Path(QStringLiteral("fetched"));
    QFile::remove(File);
    QProcess Peer;
    Peer.start(QStringLiteral(LUMA_CLIPBOARD_PEER), {QStringLiteral("fetch"), QLatin1String(Type), File});
    ASSERT_TRUE(Peer.waitForStarted());
    ASSERT_EQ(RunPeer(Peer), 0) << "nothing came; " << Peer.readAllStandardError().toStdString();
    QFile Got(File);
    ASSERT_TRUE(Got.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Got.readAll() == Expected) << "not the program's own encoding";
  }
}

// ---- Successive requesters and the room of an answer ---------------------------------------------------------

namespace {

// A reader of the peer's own (slowread): Type into File, pausing PauseMs
// after each of the first PausedPieces pieces of an incremental answer.
void StartReader(QProcess& Peer, const char* Type, const QString& File, int PauseMs, int PausedPieces) {
  Peer.start(QStringLiteral(LUMA_CLIPBOARD_PEER), {QStringLiteral("slowread"), QLatin1String(Type), File,
                                                    QString::number(PauseMs), QString::number(PausedPieces)});
}

// The next line the peer prints, waited for while the clipboard is served.
QByteArray NextLine(QProcess& Peer) {
  WaitUntil([&] { return Peer.canReadLine() || Peer.state() == QProcess::NotRunning; });
  return Peer.readLine().trimmed();
}

QByteArray FileBytes(const QString& Name) {
  QFile F(Name);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

} // namespace

// Requesters one after another, each a new client: one killed midway through
// an incremental answer, the next one (given the dead one's window id, as the
// X server hands ids out again) reading slowly, one asking meanwhile, and one
// more after them. Each gets the program's own encoding whole: what an
// earlier requester did stalls none of them.
TEST_F(ClipboardX11, SuccessiveRequestersAreEachServedWhole) {
  TBitmap Large;
  NewBitmap24(Large, 4000, 3000, clBlack);
  FillWithFourColours(Large);
  const QByteArray Bmp = WritersBmp(Large), Png = WritersPng(Large);
  ClipboardData().Assign(&Large, nullptr, 96);

  QProcess Killed;
  StartReader(Killed, "image/bmp", Path(QStringLiteral("killed")), 60000, 1);
  ASSERT_TRUE(Killed.waitForStarted());
  const QByteArray KilledWindow = NextLine(Killed);
  ASSERT_EQ(NextLine(Killed), QByteArray("piece")) << "the answer did not start";
  Killed.kill();
  ASSERT_TRUE(WaitUntil([&] { return Killed.state() == QProcess::NotRunning; }));

  // Slow, yet within the few seconds a reader may pause: the pauses outlast
  // the dead transfer's wait.
  QProcess Slow;
  StartReader(Slow, "image/bmp", Path(QStringLiteral("slow")), 3000, 2);
  ASSERT_TRUE(Slow.waitForStarted());
  const QByteArray SlowWindow = NextLine(Slow);
  std::printf("killed reader's %s, slow reader's %s\n", KilledWindow.constData(), SlowWindow.constData());
  ASSERT_EQ(NextLine(Slow), QByteArray("piece"));
  QProcess Meanwhile;
  Meanwhile.start(QStringLiteral(LUMA_CLIPBOARD_PEER),
                  {QStringLiteral("fetch"), QStringLiteral("image/png"), Path(QStringLiteral("meanwhile"))});
  ASSERT_TRUE(Meanwhile.waitForStarted());
  EXPECT_EQ(RunPeer(Meanwhile), 0) << "nothing came to the requester asking meanwhile";
  EXPECT_TRUE(FileBytes(Path(QStringLiteral("meanwhile"))) == Png);
  EXPECT_EQ(RunPeer(Slow), 0) << "the slow reader stalled";
  EXPECT_TRUE(FileBytes(Path(QStringLiteral("slow"))) == Bmp);

  QProcess After;
  StartReader(After, "image/png", Path(QStringLiteral("after")), 0, 0);
  ASSERT_TRUE(After.waitForStarted());
  EXPECT_EQ(RunPeer(After), 0);
  EXPECT_TRUE(FileBytes(Path(QStringLiteral("after"))) == Png);
}

// An answer is weighed against the room the interface keeps: with too
// little room left it is refused at once and takes none; with
// less room than the whole answer would take, but enough for its encoder,
// it comes whole (it is never held whole).
TEST_F(ClipboardX11, AnAnswerIsWeighedAgainstTheInterfacesMargin) {
  TBitmap Large;
  NewBitmap24(Large, 4000, 3000, clBlack);
  FillWithFourColours(Large);
  const QByteArray Bmp = WritersBmp(Large);
  ClipboardData().Assign(&Large, nullptr, 96);
  const struct {
    int64_t Above; // the room above the margin
    bool Comes;
  } Cases[] = {{int64_t(2) << 20, false}, {int64_t(24) << 20, true}};
  for (const auto& [Above, Comes] : Cases) {
    SCOPED_TRACE(Above >> 20);
    ASSERT_GT(Bmp.size(), Above);
    const QString File = Path(QStringLiteral("weighed"));
    QFile::remove(File);
    const TAddressSpaceLimit Limit(InterfaceMargin + Above);
    QProcess Reader;
    StartReader(Reader, "image/bmp", File, 0, 0);
    ASSERT_TRUE(Reader.waitForStarted());
    // No event has run since: the request is not answered yet.
    const int64_t Before = AddressSpaceRoom();
    const int Exit = RunPeer(Reader);
    Reader.readLine(); // its window
    const int Ms = Reader.readLine().trimmed().toInt();
    const int64_t After = AddressSpaceRoom();
    if (!Comes) {
      EXPECT_EQ(Exit, 2) << "bytes came";
      EXPECT_LT(Ms, 1000) << "not refused at once";
      // Heap freed before and given back at the refusal may widen it.
      EXPECT_GT(After, Before - (int64_t(1) << 20)) << "the refusal took room";
      continue;
    }
    ASSERT_EQ(Exit, 0) << "nothing came";
    EXPECT_TRUE(FileBytes(File) == Bmp) << "not the program's own encoding";
  }
}
