// FreeImage runs in its host process: files that crash the library, and a
// host killed in the middle of a load, leave the editor up with its other
// document, through File > Open of the real main window.
#include "files/FreeImageHost.h"
#include "MainFormFixture.h"
#include "document/ui/ImgForm.h"
#include "files/FreeImage.h"
#include "files/FreeImageProvider.h"
#include "app/ui/MainStatusBar.h"
#include "i18n/LibLang.h"
#include "platform/RegularFile.h"
#include "support/ImageCompare.h"

#include <QDir>
#include <QKeyEvent>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

class FreeImageHostTest : public MainFormFixture {
protected:
  // The program folder with the FreeImage library and its host beside it.
  std::unique_ptr<TMainForm> StartWithFreeImage() {
    State.ProgramDir = QFileInfo(LUMA_EXECUTABLE).absolutePath() + "/";
    return Start();
  }
  // An unsaved document: a picture opened, then tinted.
  void OpenUnsavedDocument(TMainForm& Form) {
    OpenThroughMenu(Form, "other.png", *Bands(40, 30));
    ASSERT_EQ(ImageWindows().size(), 1u);
    Form.MenuItem("MenuFiltreTeinteJaune")->trigger();
    ASSERT_TRUE(ImageWindows()[0]->Modified());
    Other = Merged(ImageWindows()[0]);
  }
  void ExpectOtherDocumentIntact() {
    ASSERT_FALSE(ImageWindows().empty());
    TNewImgForm* First = ImageWindows()[0];
    EXPECT_TRUE(First->Modified());
    EXPECT_IMAGES_MATCH(*Merged(First), *Other);
  }
  void OpenFile(TMainForm& Form, const QString& File) {
    SetFileDialogProvider([File](TFileDialogState&) { return QStringList{File}; });
    TriggerItem(Form, Form.MenuItem("MenuFichierOuvrir"), "MenuFichierOuvrir");
  }
  // Large enough that its decoding lasts well beyond the moment it is opened.
  static void WriteBigJpeg(const QString& File) {
    QImage Big(6000, 4000, QImage::Format_RGB32);
    for (int Y = 0; Y < Big.height(); ++Y) {
      auto* Row = reinterpret_cast<QRgb*>(Big.scanLine(Y));
      for (int X = 0; X < Big.width(); ++X) Row[X] = qRgb(X * 7 ^ Y, Y * 3 ^ X, (X * Y) >> 5);
    }
    QImageWriter Writer(File, "jpeg");
    Writer.setQuality(100);
    ASSERT_TRUE(Writer.write(Big)) << Writer.errorString().toStdString();
  }
  struct TUnload {
    ~TUnload() { UnloadFreeImageLibrary(); }
  } Unload;
  PBitmap Other;
};

// The host of this process, found as a user would with ps: a child whose
// program is the host; -1 while there is none.
pid_t HostPid() {
  const QString Parent = QString::number(getpid());
  for (const QString& Entry : QDir("/proc").entryList(QDir::Dirs)) {
    QFile Stat("/proc/" + Entry + "/stat");
    if (!Stat.open(QIODevice::ReadOnly)) continue;
    const QString Text = QString::fromLatin1(Stat.readAll());
    const QStringList After = Text.mid(Text.lastIndexOf(')') + 2).split(' ');
    if (After.size() > 1 && After[1] == Parent &&
        QFileInfo("/proc/" + Entry + "/exe").symLinkTarget().endsWith(FreeImageHostName))
      return pid_t(Entry.toInt());
  }
  return -1;
}

bool HasOpen(pid_t Pid, const QString& File) {
  const QString Folder = "/proc/" + QString::number(Pid) + "/fd";
  for (const QString& Fd : QDir(Folder).entryList(QDir::Files | QDir::System))
    if (QFileInfo(Folder + "/" + Fd).symLinkTarget() == File) return true;
  return false;
}

} // namespace

TEST_F(FreeImageHostTest, TiffsThatCrashTheLibraryOpenAndLeaveTheEditorUp) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  auto Form = StartWithFreeImage();
  if (!IsFreeImageLoaded()) GTEST_SKIP() << "no FreeImage library beside the program";
  OpenUnsavedDocument(*Form);
  const QStringList Files = QDir(LUMA_FREEIMAGE_CRASHERS).entryList({"*.tif", "*.tiff"}, QDir::Files);
  ASSERT_EQ(Files.size(), 6);
  for (const QString& Name : Files) {
    const size_t Windows = ImageWindows().size();
    const qsizetype Shown = Messages.Shown.size();
    OpenFile(*Form, QString(LUMA_FREEIMAGE_CRASHERS) + "/" + Name);
    // Each is an ordinary TIFF: when the library ends on it, Qt's plugin reads it.
    ASSERT_EQ(ImageWindows().size(), Windows + 1)
        << Name.toStdString() << ": " << Messages.Shown.join('|').toStdString();
    EXPECT_EQ(Messages.Shown.size(), Shown) << Name.toStdString();
    EXPECT_GT(Form->LeFond().Width(), 0) << Name.toStdString();
  }
  ExpectOtherDocumentIntact();
}

TEST_F(FreeImageHostTest, AHostKilledDuringALoadGivesTheMessageAndTheNextLoadWorks) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  // A JPEG: a TIFF the library ends on is read again, by Qt's plugin.
  const QString BigFile = Path("big.jpg");
  WriteBigJpeg(BigFile);
  const QString Small = Path("small.tif");
  const QString Again = Path("again.tif");
  ASSERT_TRUE(Bands(24, 18)->QImageView().save(Small, "TIFF"));
  ASSERT_TRUE(QFile::copy(Small, Again));

  auto Form = StartWithFreeImage();
  if (!IsFreeImageLoaded()) GTEST_SKIP() << "no FreeImage library beside the program";
  OpenUnsavedDocument(*Form);
  // A first file through the host, so that the host is there to be watched.
  OpenFile(*Form, Small);
  ASSERT_EQ(ImageWindows().size(), 2u) << Messages.Shown.join('|').toStdString();
  const pid_t Host = HostPid();
  ASSERT_GT(Host, 0);
  std::atomic<bool> Killed = false, Stop = false;
  std::thread Killer([&] {
    while (!Stop)
      if (HasOpen(Host, BigFile)) {
        Killed = kill(Host, SIGKILL) == 0;
        return;
      }
  });
  OpenFile(*Form, BigFile);
  Stop = true;
  Killer.join();
  ASSERT_TRUE(Killed) << "the host was never seen reading the file";
  EXPECT_EQ(ImageWindows().size(), 2u);
  ASSERT_EQ(Messages.Shown.size(), 1) << Messages.Shown.join('|').toStdString();
  EXPECT_TRUE(Messages.Shown[0].contains("big.jpg")) << Messages.Shown[0].toStdString();
  ExpectOtherDocumentIntact();

  // A new host serves the next file.
  OpenFile(*Form, Again);
  ASSERT_EQ(ImageWindows().size(), 3u) << Messages.Shown.join('|').toStdString();
  EXPECT_IMAGES_MATCH(*Copy(Form->LeFond()), *Bands(24, 18));
  EXPECT_NE(HostPid(), Host);
}

// TIFF files common in scanning that the library refuses (16-bit grey) or
// may refuse (tiled, planar LZW) open with their pixels.
TEST_F(FreeImageHostTest, ScanningTiffsOpenWithTheirPixels) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const PBitmap Colour = Bands(40, 30);
  auto Grey = std::make_unique<TBitmap>(40, 30, pf24bit);
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 40; ++X) std::memset(Grey->ScanLine(Y) + 3 * X, (X * 6 + Y) & 0xFF, 3);
  ASSERT_TRUE(Colour->QImageView().save(Path("colour.png")));
  ASSERT_TRUE(Grey->QImageView().convertToFormat(QImage::Format_Grayscale8).save(Path("grey.png")));
  struct TCase {
    const char* Name;
    const char* Source;
    QStringList Options;
    const TBitmap* Expected;
  } Cases[] = {
      {"grey16.tif", "grey.png", {"-depth", "16", "-compress", "lzw"}, Grey.get()},
      {"tiled.tif", "colour.png", {"-compress", "lzw", "-define", "tiff:tile-geometry=16x16"}, Colour.get()},
      {"planar.tif", "colour.png", {"-compress", "lzw", "-interlace", "plane"}, Colour.get()},
  };
  auto Form = StartWithFreeImage();
  if (!IsFreeImageLoaded()) GTEST_SKIP() << "no FreeImage library beside the program";
  for (const TCase& Case : Cases) {
    const QString File = Path(Case.Name);
    if (QProcess::execute("convert", QStringList{Path(Case.Source)} + Case.Options + QStringList{File}) != 0)
      GTEST_SKIP() << "ImageMagick is not installed";
    const size_t Windows = ImageWindows().size();
    OpenFile(*Form, File);
    ASSERT_EQ(ImageWindows().size(), Windows + 1) << Case.Name << ": " << Messages.Shown.join('|').toStdString();
    EXPECT_IMAGES_MATCH(*Copy(Form->LeFond()), *Case.Expected) << Case.Name;
  }
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('|').toStdString();
}

// While the host decodes, the window keeps handling its events and the
// status bar shows the open's progress; Escape stops the open, which leaves
// no window and no message, and the next open works.
TEST_F(FreeImageHostTest, EscapeCancelsAnOpenWhileTheHostDecodes) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const QString BigFile = Path("big.jpg");
  WriteBigJpeg(BigFile);
  const QString Small = Path("small.tif");
  ASSERT_TRUE(Bands(24, 18)->QImageView().save(Small, "TIFF"));
  auto Form = StartWithFreeImage();
  if (!IsFreeImageLoaded()) GTEST_SKIP() << "no FreeImage library beside the program";
  OpenFile(*Form, Small);
  ASSERT_EQ(ImageWindows().size(), 1u) << Messages.Shown.join('|').toStdString();
  const pid_t Host = HostPid();
  ASSERT_GT(Host, 0);
  // Once the host reads the file, a call queued to the window notes what
  // the status bar shows and then presses Escape: both happen only if the
  // window handles its events during the decoding.
  QString Status;
  bool ProgressShown = false;
  std::atomic<bool> Posted = false, Stop = false;
  std::thread Presser([&] {
    while (!Stop)
      if (HasOpen(Host, BigFile)) {
        QMetaObject::invokeMethod(
            Form.get(),
            [&] {
              Status = Form->StatusBar()->PanelText(0);
              ProgressShown = Form->StatusBar()->ProgressDrawn();
              QCoreApplication::postEvent(Form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            },
            Qt::QueuedConnection);
        Posted = true;
        return;
      }
  });
  OpenFile(*Form, BigFile);
  Stop = true;
  Presser.join();
  ASSERT_TRUE(Posted) << "the host was never seen reading the file";
  EXPECT_EQ(ImageWindows().size(), 1u);
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('|').toStdString();
  EXPECT_TRUE(Status.contains('%')) << Status.toStdString();
  EXPECT_TRUE(ProgressShown);
  EXPECT_NE(HostPid(), Host);
  // The status bar is back to its ready text; the next file opens.
  EXPECT_FALSE(Form->StatusBar()->ProgressDrawn());
  const QString Again = Path("again.tif");
  ASSERT_TRUE(QFile::copy(Small, Again));
  OpenFile(*Form, Again);
  EXPECT_EQ(ImageWindows().size(), 2u) << Messages.Shown.join('|').toStdString();
}

// A decoding that goes on past what its file justifies is stopped, and the
// open reports the file with that reason.
TEST_F(FreeImageHostTest, ADecodingPastItsBudgetIsStoppedWithItsReason) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const QString BigFile = Path("big.jpg");
  WriteBigJpeg(BigFile);
  auto Form = StartWithFreeImage();
  if (!IsFreeImageLoaded()) GTEST_SKIP() << "no FreeImage library beside the program";
  struct TBudget {
    TDecodeBudget Saved = FreeImageDecodeBudget;
    ~TBudget() { FreeImageDecodeBudget = Saved; }
  } Restore;
  // A budget no real decoding of this picture keeps.
  FreeImageDecodeBudget.BaseMs = 0;
  FreeImageDecodeBudget.PixelNs = 0.0001;
  FreeImageDecodeBudget.ByteNs = 0;
  OpenFile(*Form, BigFile);
  EXPECT_TRUE(ImageWindows().empty());
  ASSERT_EQ(Messages.Shown.size(), 1) << Messages.Shown.join('|').toStdString();
  EXPECT_TRUE(Messages.Shown[0].contains("big.jpg")) << Messages.Shown[0].toStdString();
  EXPECT_TRUE(Messages.Shown[0].endsWith(Tr(TrId::GetOeMsgTooLong))) << Messages.Shown[0].toStdString();
  // With the budget back, the same file opens.
  FreeImageDecodeBudget = Restore.Saved;
  OpenFile(*Form, BigFile);
  EXPECT_EQ(ImageWindows().size(), 1u) << Messages.Shown.join('|').toStdString();
}

// A named pipe under a TIFF's name: File > Open refuses it with its reason
// before the host is asked; the host, asked all the same (a pipe put there
// after that check), refuses it too without waiting, and reads the next file.
TEST_F(FreeImageHostTest, TheHostNeverWaitsOnANamedPipe) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const QString Pipe = Path("pipe.tif");
  ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
  const QString Small = Path("small.tif");
  ASSERT_TRUE(Bands(24, 18)->QImageView().save(Small, "TIFF"));
  auto Form = StartWithFreeImage();
  if (!IsFreeImageLoaded()) GTEST_SKIP() << "no FreeImage library beside the program";
  OpenFile(*Form, Pipe);
  EXPECT_TRUE(ImageWindows().empty());
  ASSERT_EQ(Messages.Shown.size(), 1);
  EXPECT_TRUE(Messages.Shown[0].contains(Pipe)) << Messages.Shown[0].toStdString();
  EXPECT_TRUE(Messages.Shown[0].endsWith(Tr(TrId::GetOeMsgNotRegularFile))) << Messages.Shown[0].toStdString();

  TBitmap Bitmap;
  TFreeExtraData Extra;
  Extra.ImageFormat = fifTiff;
  EXPECT_THROW(LoadFreeImageFile(Pipe, Bitmap, Extra), ENotRegularFile);
  OpenFile(*Form, Small);
  EXPECT_EQ(ImageWindows().size(), 1u) << Messages.Shown.join('|').toStdString();
}
