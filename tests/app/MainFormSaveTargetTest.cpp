// Saving a picture where no save may write: File > "Enregistrer sous..."
// onto a link to a named pipe, to a socket (a device's stand-in) and to the
// system's null device, and Ctrl+S with too little memory. The message
// names the file and says why, nothing is replaced, and the picture stays
// unsaved under its old name.
#include "MainFormFixture.h"

#include "document/ui/ImgForm.h"
#include "platform/PixelMemory.h"
#include "platform/SafeFile.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace {

class MainFormSaveTargetTest : public MainFormFixture {};

TEST_F(MainFormSaveTargetTest, SaveAsOntoALinkToASpecialFileIsRefusedWithItsReason) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  MakePipe(Path("pipe"));
  MakeSocketFile(Path("socket"));
  auto Form = Start();
  const TBitmap Bitmap(40, 30, pf24bit, clWhite);
  Form->NouvelleImage(nullptr, &Bitmap, "", srcNew, 16777216);
  TNewImgForm* W = Form->EnfantActif();
  const QString Untitled = W->NomFichier;
  const QStringList Before = QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  QStringList Links;
  for (const QString& End : {Path("pipe"), Path("socket"), QStringLiteral("/dev/null")}) {
    SCOPED_TRACE(End.toStdString());
    const QString Link = Path("ln-" + QFileInfo(End).fileName() + ".png");
    ASSERT_TRUE(QFile::link(End, Link));
    Links << QFileInfo(Link).fileName();
    const TNodeIdentity Node = NodeIdentity(End);
    Messages.Shown.clear();
    SetFileDialogProvider([Link](TFileDialogState&) { return QStringList{Link}; });
    TriggerItem(*Form, Form->MenuItem("MenuFichierEnregistrerSous"), "MenuFichierEnregistrerSous");
    ASSERT_EQ(Messages.Shown.size(), 1);
    EXPECT_EQ(Messages.Shown[0],
              QString::fromUtf8("Impossible d'enregistrer l'image dans le fichier \"%1\" !\rCe n'est pas un fichier "
                                "ordinaire : un tube nommé, un périphérique ou un dossier n'est jamais remplacé par un "
                                "enregistrement.")
                  .arg(Link));
    EXPECT_EQ(NodeIdentity(End), Node);
    EXPECT_EQ(QFileInfo(Link).symLinkTarget(), End);
    EXPECT_TRUE(W->Modified());
    EXPECT_EQ(W->NomFichier, Untitled);
    EXPECT_TRUE(Form->MenuItem("MenuFichierEnregistrer")->isEnabled());
  }
  // Nothing written beside them, no temporary file left.
  QStringList Expected = Before + Links;
  Expected.sort();
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name), Expected);
}

// Ctrl+S with too little memory for the picture written: the message names
// the file and says why on its second line, the file stays as it was and the
// picture unsaved.
TEST_F(MainFormSaveTargetTest, ASaveThatRunsOutOfMemorySaysSo) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  auto Form = Start();
  OpenThroughMenu(*Form, "pic.png", *Bands(200, 100));
  TNewImgForm* W = Form->EnfantActif();
  ASSERT_NE(W, nullptr);
  const QString File = Path("pic.png");
  QFile Before(File);
  ASSERT_TRUE(Before.open(QIODevice::ReadOnly));
  const QByteArray Bytes = Before.readAll();
  Before.close();
  Form->LeBitmap().Assign(TBitmap(200, 100, pf24bit, clBlack));
  W->FlagUndoModified = true;
  Form->RefreshMenuStates();
  ASSERT_TRUE(Form->MenuItem("MenuFichierEnregistrer")->isEnabled());
  Form->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Form.get(); }));
  Messages.Shown.clear();
  {
    // Less than one copy of the picture.
    const TPixelAllocLimit Limit(200 * 100);
    QTest::keyClick(Form.get(), Qt::Key_S, Qt::ControlModifier);
  }
  EXPECT_EQ(Messages.Shown, QStringList{QString::fromUtf8("Impossible d'enregistrer l'image dans le fichier \"%1\" "
                                                          "!\rMémoire insuffisante pour terminer l'opération.")
                                            .arg(File)});
  QFile After(File);
  ASSERT_TRUE(After.open(QIODevice::ReadOnly));
  EXPECT_EQ(After.readAll(), Bytes);
  EXPECT_TRUE(W->Modified());
  EXPECT_TRUE(Form->MenuItem("MenuFichierEnregistrer")->isEnabled());
}

// File > "Enregistrer" onto a file that is read-only, and onto one on a
// read-only file system: the message names the file and says which on its
// second line; the file stays as it was and the picture unsaved.
TEST_F(MainFormSaveTargetTest, ASaveOntoAReadOnlyFileOrFileSystemSaysWhich) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  auto Form = Start();
  OpenThroughMenu(*Form, "pic.png", *Bands(200, 100));
  TNewImgForm* W = Form->EnfantActif();
  ASSERT_NE(W, nullptr);
  const QString File = Path("pic.png");
  const std::string LocalFile = QFile::encodeName(File).toStdString();
  const auto Bytes = [&] {
    QFile F(File);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  };
  const QByteArray Before = Bytes();
  const struct {
    const char* Reason;
    std::function<void()> Condition, Restore;
  } Cases[] = {
      {"Le fichier est en lecture seule.", [&] { ::chmod(LocalFile.c_str(), 0444); },
       [&] { ::chmod(LocalFile.c_str(), 0644); }},
      // A file system mounted read-only, which a test cannot mount.
      {"Le système de fichiers est en lecture seule.", [] { SetSafeFileAccessError(EROFS); },
       [] { SetSafeFileAccessError(0); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Reason);
    Form->LeBitmap().Assign(TBitmap(200, 100, pf24bit, clBlack));
    W->FlagUndoModified = true;
    Messages.Shown.clear();
    Case.Condition();
    ClickMenuPath(*Form, {"MenuFichier", "MenuFichierEnregistrer"});
    Case.Restore();
    EXPECT_EQ(Messages.Shown,
              QStringList{QString::fromUtf8("Impossible d'enregistrer l'image dans le fichier \"%1\" !\r%2")
                              .arg(File, QString::fromUtf8(Case.Reason))});
    EXPECT_EQ(Bytes(), Before);
    EXPECT_TRUE(W->Modified());
  }
}

} // namespace
