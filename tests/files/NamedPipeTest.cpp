// Names that stand for no regular file (a named pipe with no writer, whose
// open would wait for ever; a folder) are refused by every way an image is
// read, with the load message and its reason, never waited on.
#include "document/LayerStream.h"
#include "document/MyImageLayered.h"
#include "document/MyImageLayeredReg.h"
#include "files/BmpFile.h"
#include "files/BmpOE2.h"
#include "files/GifImage.h"
#include "files/IconImage.h"
#include "files/Metafile.h"
#include "files/MyJpegImage.h"
#include "files/MyPngImage.h"
#include "files/OwnThumbnails.h"
#include "filters/StreamUtils.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/RegularFile.h"
#include "raster/DataFileError.h"
#include "tools/PathControl.h"

#include "FileTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

class NamedPipeTest : public ::testing::Test {
protected:
  void SetUp() override {
    OptionsOE = TOptionsOE();
    OldHandler = SetFileErrorHandler([this](const QString& M) { Messages << M; });
  }
  void TearDown() override {
    SetFileErrorHandler(OldHandler);
    SetImageIOModules(nullptr);
    OptionsOE = TOptionsOE();
  }
  QString Pipe(const QString& Name) const {
    const QString File = Folder.Path(Name);
    EXPECT_EQ(::mkfifo(QFile::encodeName(File).constData(), 0600), 0);
    return File;
  }
  static QString Refusal(const QString& File) {
    return Format(Tr(TrId::GetOeMsgErrorOpening), {File}) + '\r' + Tr(TrId::GetOeMsgNotRegularFile);
  }

  TTestFolder Folder;
  QStringList Messages;
  TFileErrorHandler OldHandler;
};

// Whatever reader the name calls for, and a name no reader takes: the one
// message, naming the file, with the reason on its second line. The
// browser's thumbnails and the information reads say nothing.
TEST_F(NamedPipeTest, EveryLoadRefusesItWithItsReason) {
  const QString Folder = this->Folder.Path("folder.png");
  ASSERT_TRUE(QDir().mkdir(Folder));
  QStringList Names{Folder};
  for (const char* Ext : {"png", "jpg", "gif", "bmp", "ico", "wmf", "lmi", "lms", "lmv", "tif", "xyz"})
    Names << Pipe(QStringLiteral("pipe.") + Ext);
  // A link to a pipe is the pipe.
  const QString Link = this->Folder.Path("link.png");
  ASSERT_TRUE(QFile::link(Names.back(), Link));
  Names << Link;
  for (const QString& Name : Names) {
    SCOPED_TRACE(Name.toStdString());
    Messages.clear();
    TBitmap Bitmap;
    QString File = Name;
    EXPECT_EQ(LoadImageFile(File, Bitmap, QString()), iorFailed);
    EXPECT_EQ(Messages, QStringList{Refusal(Name)});
    EXPECT_FALSE(LoadBitmapFromFile(File, Bitmap, QString()));
    TMyImageLayered Document;
    EXPECT_FALSE(LoadDocumentImage(Name, Document));
    EXPECT_EQ(Messages.size(), 3);
    EXPECT_FALSE(LoadThumbnail(Name, Bitmap));
    EXPECT_FALSE(ReadImageInfo(Name));
    EXPECT_EQ(Messages.size(), 3);
  }
}

// Each reader opens its file without waiting and checks what it opened, so a
// pipe put under the name after any check is refused there too.
TEST_F(NamedPipeTest, EveryReaderRefusesItWhereItOpensTheFile) {
  const QString File = Pipe("pipe");
  const std::pair<const char*, std::function<void()>> Readers[] = {
      {"png", [&] { TPngImage().LoadFromFile(File); }},
      {"jpeg", [&] { TJPEGImage().LoadFromFile(File); }},
      {"gif", [&] { TGIFImage().LoadFromFile(File); }},
      {"bmp", [&] { TBitmap B; LoadBitmapFromBmpFile(File, B); }},
      {"bmp dpi", [&] { GetBmpDpi(File); }},
      {"icon", [&] { TIconImage().LoadFromFile(File); }},
      {"metafile", [&] { TMetafile().LoadFromFile(File); }},
      {"path", [&] { TLmvImage().LoadFromFile(File); }},
  };
  for (const auto& [Name, Read] : Readers) EXPECT_THROW(Read(), ENotRegularFile) << Name;
  // The own formats' stream says why in the interface's language.
  const auto StreamText = [&](const std::function<void()>& Read) {
    try {
      Read();
    } catch (const EStreamError& E) {
      return E.Text();
    }
    return QString();
  };
  EXPECT_EQ(StreamText([&] { TMyImageLayeredReg().LoadFromFile(File); }),
            Tr(TrId::GetOeMsgNotRegularFile) + '\n' + File);
  EXPECT_EQ(StreamText([&] { TLmsImage().LoadFromFile(File); }), Tr(TrId::GetOeMsgNotRegularFile));
  TMyImageLayered Document;
  EXPECT_FALSE(Document.LoadFromFile(File));
  EXPECT_EQ(Messages, QStringList{Tr(TrId::GetOeMsgNotRegularFile) + '\n' + File});
  // The curve files and the path editor's files say why too.
  Messages.clear();
  EXPECT_FALSE(LoadStreamFile(File, [](QIODevice&) { ADD_FAILURE() << "a pipe was read"; }));
  TPathControl Path;
  EXPECT_FALSE(Path.LoadFromFile(File, TRect{}));
  // ... as a data file, not as a picture.
  EXPECT_EQ(Messages, QStringList(2, FileNotReadText(File, NotRegularFileReason(TFileUse::ReadData))));
  EXPECT_FALSE(Messages[0].contains(QString::fromUtf8("comme une image"))) << Messages[0].toStdString();
  // Probes that answer "unknown" answer it.
  int W = -1, H = -1;
  GetJpegSize(File, W, H);
  EXPECT_EQ(W, 0);
}

// An import program that leaves a pipe where its result should be.
class TPipeModules : public TImageIOModules {
public:
  explicit TPipeModules(QString Swap) : FSwap(std::move(Swap)) {}
  bool FindImportPlugin(const QString&) override { return true; }
  QString ImportWithCurrentPlugin(const QString&) override { return FSwap; }
  bool FindExportPlugin(const QString&) override { return false; }
  QString CurrentExportSwapPath() override { return {}; }
  bool ExportWithCurrentPlugin(const QString&, const QString&) override { return false; }

private:
  QString FSwap;
};

TEST_F(NamedPipeTest, AnImportProgramsPipeIsNotRead) {
  TPipeModules Modules(Pipe("swap.png"));
  SetImageIOModules(&Modules);
  const QString Source = Folder.Path("picture.xyz");
  WriteBytes(Source, {1, 2, 3});
  QString Name = Source;
  TBitmap Bitmap;
  EXPECT_EQ(LoadImageFile(Name, Bitmap, QString()), iorFailed);
  EXPECT_EQ(Messages.size(), 1);
}

} // namespace
