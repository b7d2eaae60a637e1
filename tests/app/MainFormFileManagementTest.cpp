// Tools > image management and folder navigation on a folder of real files:
// copy, move, rename, the trash and the neighbouring images, each with the
// window's title and the recent files checked.
#include "MainFormFixture.h"

#include "app/ui/DirForm.h"
#include "document/ui/ImgForm.h"
#include "extensions/ui/Pe.h"
#include "files/ui/Explor.h"
#include "platform/FileTransfer.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "support/PipeWatchdog.h"
#include "support/SpecialFiles.h"
#include "support/WaitFor.h"
#include "ui/SpecialEdit.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <sys/stat.h>

#include <functional>

namespace {

// For one test: every move's rename answers Rename (EXDEV: as across file
// systems) and the removal of its source Remove; the safe files fail with a
// full disk past Limit bytes, and use named temporary files unless Unnamed.
struct TFileSeams {
  TFileSeams(int Rename, int Remove, int64_t Limit = -1, bool Unnamed = true) {
    SetFileMoveErrors(Rename, Remove);
    SetSafeFileWriteLimit(Limit);
    SetSafeFileUnnamedAllowed(Unnamed);
  }
  ~TFileSeams() {
    SetFileMoveErrors(0, 0);
    SetSafeFileWriteLimit(-1);
    SetSafeFileUnnamedAllowed(true);
  }
};

class MainFormFileManagementTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    // In the home folder, so that the trash is the test's own.
    Folder = std::make_unique<QTemporaryDir>(QDir::homePath() + "/images-XXXXXX");
    ASSERT_TRUE(Folder->isValid());
    QDir(Folder->path()).mkdir("dest");
    for (const char* Name : {"a", "b", "c"}) WriteImage(File(Name), Bands(20 + int(Name[0] - 'a'), 10));
    Form = Start();
  }
  void TearDown() override {
    Form.reset();
    MainFormFixture::TearDown();
  }
  QString File(const QString& Name) const { return Folder->path() + "/" + Name + ".png"; }
  static void WriteImage(const QString& Path, const PBitmap& B) { ASSERT_TRUE(B->QImageView().save(Path, "PNG")); }
  static QByteArray Bytes(const QString& Path) {
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  }
  TNewImgForm* Open(const QString& Path) {
    Form->Ouvrir(Path, true, true);
    return Form->EnfantActif();
  }
  void Trigger(const char* Name) { TriggerItem(*Form, Form->MenuItem(Name), Name); }
  // The folder dialog answered with Folder (Ok), once it is up; StartedIn
  // takes the folder it showed.
  void AnswerFolder(const QString& Chosen, QString* StartedIn = nullptr) {
    auto* Timer = new QTimer;
    Timer->setInterval(5);
    QObject::connect(Timer, &QTimer::timeout, [Timer, Chosen, StartedIn] {
      auto* Dialog = qobject_cast<TDirForm*>(QApplication::activeModalWidget());
      if (!Dialog) return;
      Timer->stop();
      Timer->deleteLater();
      if (StartedIn) *StartedIn = Dialog->EdiDir->Text();
      if (Chosen.isEmpty()) {
        Dialog->BAnnuler->click();
        return;
      }
      Dialog->EdiDir->SetText(Chosen);
      Dialog->BOk->click();
    });
    Timer->start();
  }
  QString Dest() const { return Folder->path() + "/dest"; }
  QStringList DestEntries() const {
    return QDir(Dest()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
  // The browser open on the folder, its listing done.
  TExplorForm* BrowseFolder() {
    Form->MenuItem("MenuExplore")->trigger();
    TExplorForm* Browser = Form->Explorer();
    if (!Browser) return nullptr;
    Browser->Explore(Folder->path(), QString(), false);
    return WaitUntil([&] { return !Browser->Processing() && Browser->FindImage(File("c")); }) ? Browser : nullptr;
  }
  std::unique_ptr<QTemporaryDir> Folder;
  std::unique_ptr<TMainForm> Form;
};

} // namespace

TEST_F(MainFormFileManagementTest, NavigationStepsThroughTheFolderAndLoopsOnlyWhenAsked) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TNewImgForm* W = Open(File("b"));
  ASSERT_NE(W, nullptr);
  const struct {
    const char* Item;
    bool Loop;
    const char* Expected;
  } Steps[] = {
      {"MenuNaviguerSuivant", false, "c"},   {"MenuNaviguerSuivant", false, "c"}, // at the end, no loop
      {"MenuNaviguerSuivant", true, "a"},    {"MenuNaviguerPrecedent", true, "c"},
      {"MenuNaviguerPrecedent", false, "b"}, {"MenuNaviguerPremier", false, "a"},
      {"MenuNaviguerPremier", false, "a"},   {"MenuNaviguerDernier", false, "c"},
  };
  for (const auto& S : Steps) {
    SCOPED_TRACE(std::string(S.Item) + " to " + S.Expected);
    Form->LoopNavig = S.Loop;
    Trigger(S.Item);
    EXPECT_EQ(Form->EnfantActif(), W);
    EXPECT_EQ(Form->NomFichier(), File(S.Expected));
    EXPECT_EQ(W->windowTitle(), QString(S.Expected) + ".png");
  }
  EXPECT_EQ(ImageWindows().size(), 1u);
  // The files shown along the way do not join the recent files.
  EXPECT_EQ(Form->ListeFichiers(), QStringList{File("b")});

  // A modified image asks first; Cancel stays.
  W->FlagUndoModified = true;
  Messages.Answers = {mrCancel};
  Trigger("MenuNaviguerPremier");
  EXPECT_EQ(Form->NomFichier(), File("c"));
  EXPECT_EQ(Messages.Shown.size(), 1);
  W->FlagUndoModified = false;
}

TEST_F(MainFormFileManagementTest, FullScreenStepsThroughTheFolderAndComesBackOnEscape) {
  TNewImgForm* W = Open(File("b"));
  ASSERT_NE(W, nullptr);
  bool Shown = false, FullScreen = false;
  QString SeenWhileShown;
  EXPECT_FALSE(IsFullScreen());
  auto* Timer = new QTimer;
  Timer->setInterval(5);
  QObject::connect(Timer, &QTimer::timeout, [&, Timer] {
    auto* View = qobject_cast<TPeForm*>(QApplication::activeModalWidget());
    if (!View || !View->View()) return;
    Timer->stop();
    Timer->deleteLater();
    Shown = true;
    FullScreen = IsFullScreen();
    QTest::keyClick(View->View(), Qt::Key_PageDown);
    SeenWhileShown = Form->NomFichier();
    // Boucler is ticked: past the last image comes the first.
    QTest::keyClick(View->View(), Qt::Key_PageDown);
    QTest::keyClick(View->View(), Qt::Key_Escape);
  });
  Timer->start();
  Trigger("MenuZoomPe");
  EXPECT_TRUE(Shown);
  EXPECT_TRUE(FullScreen);
  EXPECT_FALSE(IsFullScreen()) << "gone with Escape";
  EXPECT_EQ(SeenWhileShown, File("c"));
  EXPECT_EQ(Form->NomFichier(), File("a"));
  EXPECT_EQ(Form->EnfantActif(), W);
  EXPECT_FALSE(Form->LoopNavig) << "looping ends with the view";
  EXPECT_EQ(Form->Image().BackColor, clWhite);
}

TEST_F(MainFormFileManagementTest, CopyGoesToTheChosenFolderAndNeverOverwrites) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TNewImgForm* W = Open(File("b"));
  const QByteArray Original = Bytes(File("b"));
  AnswerFolder(Dest());
  Messages.Answers = {mrYes};
  Trigger("MenuCopierImage");
  EXPECT_EQ(Bytes(Dest() + "/b.png"), Original);
  EXPECT_EQ(Bytes(File("b")), Original);
  EXPECT_EQ(TIniFile(State.MainIniFile).ReadString("Params", "CopyTo", ""), Dest());
  EXPECT_EQ(Form->NomFichier(), File("b"));
  EXPECT_EQ(W->windowTitle(), "b.png");
  EXPECT_EQ(Form->ListeFichiers(), QStringList{File("b")});

  // Again: the dialog starts in the folder chosen last, and the copy there
  // is refused with the reason.
  QFile::remove(Dest() + "/b.png");
  ASSERT_TRUE(QFile::copy(File("a"), Dest() + "/b.png"));
  QString StartedIn;
  AnswerFolder(Dest(), &StartedIn);
  Messages.Answers = {mrYes};
  Messages.Shown.clear();
  Trigger("MenuCopierImage");
  EXPECT_EQ(StartedIn, Dest());
  ASSERT_EQ(Messages.Shown.size(), 2);
  EXPECT_EQ(Messages.Shown[1], "Impossible de copier l'image !\rImpossible d'enregistrer le fichier \"" + Dest() +
                                   "/b.png\" !\rLe fichier existe déjà.");
  EXPECT_EQ(Bytes(Dest() + "/b.png"), Bytes(File("a")));

  // Only Yes copies: the question closed by its frame answers Cancel.
  QDir(Folder->path()).mkdir("other");
  AnswerFolder(Folder->path() + "/other");
  Messages.Answers = {mrCancel};
  Trigger("MenuCopierImage");
  EXPECT_FALSE(QFile::exists(Folder->path() + "/other/b.png"));

  // Cancelling the folder dialog does nothing and keeps the folder stored.
  AnswerFolder(QString());
  Messages.Shown.clear();
  Trigger("MenuCopierImage");
  EXPECT_TRUE(Messages.Shown.isEmpty());
  EXPECT_EQ(TIniFile(State.MainIniFile).ReadString("Params", "CopyTo", ""), Folder->path() + "/other");
}

// A file that became a named pipe after it was listed or opened is neither
// copied nor moved, from the browser or the Tools menu: refused at once as
// no regular file, the pipe left where it is.
TEST_F(MainFormFileManagementTest, ASourceThatBecameAPipeIsRefusedAtOnce) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TNewImgForm* W = Open(File("b"));
  TExplorForm* Browser = BrowseFolder();
  ASSERT_NE(Browser, nullptr);
  for (const char* Name : {"b", "c"}) {
    ASSERT_TRUE(QFile::remove(File(Name)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(File(Name)).constData(), 0600), 0);
  }
  const QString Reason = "\rCe n'est pas un fichier ordinaire : un tube nommé, un périphérique ou un dossier ne se "
                         "lit pas comme une image.";
  const struct {
    const char* Route;
    std::function<void()> Run;
    QString Source, Failure;
  } Rows[] = {
      {"browser copy", [&] { Browser->MenuCopy->trigger(); }, File("c"), "Impossible de copier l'image !"},
      {"browser move", [&] { Browser->MenuMove->trigger(); }, File("c"), "Impossible de déplacer l'image !"},
      {"Tools copy", [&] { Trigger("MenuCopierImage"); }, File("b"), "Impossible de copier l'image !"},
      {"Tools move", [&] { Trigger("MenuDeplacerImage"); }, File("b"), "Impossible de déplacer l'image !"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Route);
    Browser->ListView->setCurrentItem(Browser->FindImage(File("c")));
    AnswerFolder(Dest());
    Messages.Answers = {mrYes};
    Messages.Shown.clear();
    TPipeWatchdog Watch(R.Source);
    R.Run();
    EXPECT_FALSE(Watch.Stop()) << "waited on the pipe";
    ASSERT_EQ(Messages.Shown.size(), 2);
    EXPECT_EQ(Messages.Shown[1], R.Failure + "\rImpossible de lire le fichier \"" + R.Source + "\" !" + Reason);
    EXPECT_EQ(QDir(Dest()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(QFileInfo(R.Source).exists() && !QFileInfo(R.Source).isFile());
  }
  EXPECT_EQ(W->NomFichier, File("b"));
  EXPECT_NE(Browser->FindImage(File("c")), nullptr);
}

// A copy or a move onto a named pipe of the same name: refused with the
// reason, nothing written into the pipe, the image where it was.
TEST_F(MainFormFileManagementTest, NothingIsWrittenIntoAPipeAtTheDestination) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TNewImgForm* W = Open(File("b"));
  const QString Pipe = Dest() + "/b.png";
  ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
  for (const char* Item : {"MenuCopierImage", "MenuDeplacerImage"}) {
    SCOPED_TRACE(Item);
    AnswerFolder(Dest());
    Messages.Answers = {mrYes};
    Messages.Shown.clear();
    TPipeWatchdog Watch(Pipe);
    Trigger(Item);
    EXPECT_FALSE(Watch.Stop()) << "waited on the pipe";
    ASSERT_EQ(Messages.Shown.size(), 2);
    EXPECT_TRUE(Messages.Shown[1].startsWith("Impossible de")) << Messages.Shown[1].toStdString();
    EXPECT_TRUE(QFileInfo(Pipe).exists() && !QFileInfo(Pipe).isFile());
    EXPECT_TRUE(QFileInfo(File("b")).isFile());
    EXPECT_EQ(W->NomFichier, File("b"));
  }
}

TEST_F(MainFormFileManagementTest, MoveTakesTheWindowAndTheRecentFileAlong) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TNewImgForm* Other = Open(File("a"));
  TNewImgForm* W = Open(File("b"));
  ASSERT_NE(Other, W);
  const QByteArray Original = Bytes(File("b"));
  AnswerFolder(Dest());
  Messages.Answers = {mrYes};
  Trigger("MenuDeplacerImage");
  EXPECT_FALSE(QFile::exists(File("b")));
  EXPECT_EQ(Bytes(Dest() + "/b.png"), Original);
  EXPECT_EQ(W->NomFichier, Dest() + "/b.png");
  EXPECT_EQ(W->windowTitle(), "b.png");
  EXPECT_EQ(Other->NomFichier, File("a"));
  EXPECT_EQ(Form->ListeFichiers(), (QStringList{Dest() + "/b.png", File("a")}));

  // Back where it was, onto a file of that name: refused, both files kept.
  ASSERT_TRUE(QFile::copy(File("c"), File("b")));
  AnswerFolder(Folder->path());
  Messages.Answers = {mrYes};
  Messages.Shown.clear();
  Trigger("MenuDeplacerImage");
  ASSERT_EQ(Messages.Shown.size(), 2);
  EXPECT_EQ(Messages.Shown[1], "Impossible de déplacer l'image !\rImpossible d'enregistrer le fichier \"" + File("b") +
                                   "\" !\rLe fichier existe déjà.");
  EXPECT_EQ(Bytes(Dest() + "/b.png"), Original);
  EXPECT_EQ(Bytes(File("b")), Bytes(File("c")));
  EXPECT_EQ(W->NomFichier, Dest() + "/b.png");
}

// Onto another file system that is full, from the Tools menu and from the
// browser: the source stays whole with its window and recent file, nothing
// is left in the target, and one message names the file with the reason.
TEST_F(MainFormFileManagementTest, AMoveOrCopyOntoAFullDiskElsewhereLosesNothing) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TNewImgForm* W = Open(File("b"));
  TExplorForm* Browser = BrowseFolder();
  ASSERT_NE(Browser, nullptr);
  const QByteArray B = Bytes(File("b")), C = Bytes(File("c"));
  const struct {
    const char* Route;
    std::function<void()> Run;
    const char* Source;
    QString Failure;
    bool Unnamed;
  } Rows[] = {
      {"Tools move", [&] { Trigger("MenuDeplacerImage"); }, "b", "Impossible de déplacer l'image !", true},
      {"Tools copy", [&] { Trigger("MenuCopierImage"); }, "b", "Impossible de copier l'image !", true},
      {"browser move", [&] { Browser->MenuMove->trigger(); }, "c", "Impossible de déplacer l'image !", false},
      {"browser copy", [&] { Browser->MenuCopy->trigger(); }, "c", "Impossible de copier l'image !", false},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Route);
    TFileSeams Seams(EXDEV, 0, 16, R.Unnamed);
    Browser->ListView->setCurrentItem(Browser->FindImage(File("c")));
    AnswerFolder(Dest());
    Messages.Answers = {mrYes};
    Messages.Shown.clear();
    R.Run();
    ASSERT_EQ(Messages.Shown.size(), 2);
    EXPECT_EQ(Messages.Shown[1], R.Failure + "\rImpossible d'enregistrer le fichier \"" + Dest() + "/" + R.Source +
                                     ".png\" !\rLe disque est plein.");
    EXPECT_EQ(Bytes(File("b")), B);
    EXPECT_EQ(Bytes(File("c")), C);
    EXPECT_EQ(DestEntries(), QStringList());
    EXPECT_EQ(W->NomFichier, File("b"));
    EXPECT_EQ(W->windowTitle(), "b.png");
    EXPECT_EQ(Form->ListeFichiers(), QStringList{File("b")});
    EXPECT_NE(Browser->FindImage(File("c")), nullptr);
  }
}

// Across file systems a move is a whole copy, then the source removed: the
// bytes, permissions and date go along, and the window follows. A source
// that cannot be removed after its copy is said, and both files stay, the
// window on the source.
TEST_F(MainFormFileManagementTest, AMoveToAnotherFileSystemRemovesTheSourceOnlyAfterAWholeCopy) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TNewImgForm* W = Open(File("b"));
  const QByteArray Original = Bytes(File("b"));
  ASSERT_EQ(::chmod(QFile::encodeName(File("b")).constData(), 0640), 0);
  const QDateTime Date(QDate(2001, 2, 3), QTime(4, 5, 6));
  {
    QFile F(File("b"));
    ASSERT_TRUE(F.open(QIODevice::ReadWrite) && F.setFileTime(Date, QFileDevice::FileModificationTime));
  }
  const QString Moved = Dest() + "/b.png";
  {
    TFileSeams Seams(EXDEV, 0);
    AnswerFolder(Dest());
    Messages.Answers = {mrYes};
    Messages.Shown.clear();
    Trigger("MenuDeplacerImage");
    EXPECT_EQ(Messages.Shown.size(), 1);
  }
  EXPECT_FALSE(QFile::exists(File("b")));
  EXPECT_EQ(Bytes(Moved), Original);
  EXPECT_EQ(QFileInfo(Moved).lastModified(), Date);
  struct stat St {};
  ASSERT_EQ(::stat(QFile::encodeName(Moved).constData(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);
  EXPECT_EQ(DestEntries(), QStringList{"b.png"});
  EXPECT_EQ(W->NomFichier, Moved);
  EXPECT_EQ(W->windowTitle(), "b.png");
  EXPECT_EQ(Form->ListeFichiers(), QStringList{Moved});

  TFileSeams Seams(EXDEV, EACCES);
  AnswerFolder(Folder->path());
  Messages.Answers = {mrYes};
  Messages.Shown.clear();
  Trigger("MenuDeplacerImage");
  ASSERT_EQ(Messages.Shown.size(), 2);
  EXPECT_EQ(Messages.Shown[1], "Impossible de déplacer l'image !\rL'image a été copiée dans \"" + File("b") +
                                   "\", mais le fichier \"" + Moved + "\" n'a pu être supprimé.\rL'accès est refusé.");
  EXPECT_EQ(Bytes(Moved), Original);
  EXPECT_EQ(Bytes(File("b")), Original);
  EXPECT_EQ(W->NomFichier, Moved);
  EXPECT_EQ(Form->ListeFichiers(), QStringList{Moved});
}

TEST_F(MainFormFileManagementTest, RenameKeepsTheFolderAndAsksBeforeReplacing) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TNewImgForm* W = Open(File("b"));
  const QByteArray Original = Bytes(File("b"));
  const QByteArray C = Bytes(File("c"));

  // The same name changes nothing.
  Messages.Typed = {"b"};
  Trigger("MenuRenommerImage");
  EXPECT_EQ(Messages.Shown.last(), "Nom ou chemin identique !");

  // Delimiters cannot take the file out of its folder; the extension stays.
  Messages.Typed = {" ../x/evil.jpg "};
  Messages.Answers = {mrOk, mrYes};
  Trigger("MenuRenommerImage");
  const QString Safe = Folder->path() + "/.._x_evil.jpg.png";
  EXPECT_EQ(Bytes(Safe), Original);
  EXPECT_FALSE(QFile::exists(File("b")));
  EXPECT_EQ(W->NomFichier, Safe);
  EXPECT_EQ(W->windowTitle(), ".._x_evil.jpg.png");
  EXPECT_EQ(Form->ListeFichiers(), QStringList{Safe});

  // Onto an existing file: No keeps both.
  Messages.Typed = {"c"};
  Messages.Answers = {mrOk, mrYes, mrNo};
  Messages.Shown.clear();
  Trigger("MenuRenommerImage");
  ASSERT_EQ(Messages.Shown.size(), 3);
  EXPECT_EQ(Messages.Shown[2], QString("Le fichier \"%1\" existe déjà.\rVoulez-vous le remplacer ?").arg(File("c")));
  EXPECT_EQ(Bytes(File("c")), C);
  EXPECT_EQ(Bytes(Safe), Original);
  EXPECT_EQ(W->NomFichier, Safe);

  // Yes replaces it.
  Messages.Typed = {"c"};
  Messages.Answers = {mrOk, mrYes, mrYes};
  Trigger("MenuRenommerImage");
  EXPECT_EQ(Bytes(File("c")), Original);
  EXPECT_FALSE(QFile::exists(Safe));
  EXPECT_EQ(W->NomFichier, File("c"));
  EXPECT_EQ(W->windowTitle(), "c.png");
  EXPECT_EQ(Form->ListeFichiers(), QStringList{File("c")});
}

// The browser's "Renommer l'image..." onto a name held by a pipe, a socket,
// a link to a device or a folder: refused with the reason before the
// question to replace, the image and what held the name untouched.
TEST_F(MainFormFileManagementTest, RenameOntoSomethingOtherThanAFileIsRefused) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  MakePipe(File("p"));
  MakeSocketFile(File("s"));
  ASSERT_TRUE(QFile::link("/dev/null", File("n")));
  ASSERT_TRUE(QDir(Folder->path()).mkdir("d.png"));
  TExplorForm* Browser = BrowseFolder();
  ASSERT_NE(Browser, nullptr);
  const QByteArray C = Bytes(File("c"));
  for (const char* Name : {"p", "s", "n", "d"}) {
    SCOPED_TRACE(Name);
    const TNodeIdentity Held = NodeIdentity(File(Name));
    Browser->ListView->setCurrentItem(Browser->FindImage(File("c")));
    Messages.Typed = {QString::fromLatin1(Name)};
    Messages.Answers = {mrOk, mrYes, mrYes};
    Messages.Shown.clear();
    Browser->MenuRename->trigger();
    ASSERT_EQ(Messages.Shown.size(), 3);
    EXPECT_EQ(Messages.Shown[2], QString::fromUtf8("Impossible de renommer l'image !\rCe n'est pas un fichier ordinaire : "
                                                   "un tube nommé, un périphérique ou un dossier n'est jamais remplacé "
                                                   "par un enregistrement."));
    EXPECT_EQ(NodeIdentity(File(Name)), Held);
    EXPECT_EQ(Bytes(File("c")), C);
    EXPECT_NE(Browser->FindImage(File("c")), nullptr);
  }
}

TEST_F(MainFormFileManagementTest, DeleteShowsTheNextImageOrClosesTheLast) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TNewImgForm* W = Open(File("b"));
  // No keeps the file.
  Messages.Answers = {mrNo};
  Trigger("MenuSupprimerImage");
  EXPECT_TRUE(QFile::exists(File("b")));

  const QByteArray Original = Bytes(File("b"));
  Messages.Answers = {mrYes};
  Trigger("MenuSupprimerImage");
  EXPECT_FALSE(QFile::exists(File("b")));
  const QString Trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files/";
  EXPECT_TRUE(QDir(Trash).entryList({"b*.png"}, QDir::Files).size() >= 1) << Trash.toStdString();
  EXPECT_EQ(Form->EnfantActif(), W);
  EXPECT_EQ(W->NomFichier, File("c"));
  EXPECT_EQ(W->windowTitle(), "c.png");
  EXPECT_FALSE(Form->ListeFichiers().contains(File("b")));

  // The last image of its folder goes with its window, even modified.
  WriteImage(Dest() + "/solo.png", Bands(8, 8));
  TNewImgForm* Solo = Open(Dest() + "/solo.png");
  Solo->FlagUndoModified = true;
  Messages.Answers = {mrYes};
  Trigger("MenuSupprimerImage");
  EXPECT_FALSE(QFile::exists(Dest() + "/solo.png"));
  EXPECT_TRUE(WaitUntil([] { return ImageWindows().size() == 1; }));
  EXPECT_FALSE(Form->ListeFichiers().contains(Dest() + "/solo.png"));
  EXPECT_EQ(Messages.Shown.last(), "Voulez-vous envoyer l'image actuelle à la corbeille ?");
}

TEST_F(MainFormFileManagementTest, FolderDialogStartsInTheSaveFolderWhenTheStoredOneIsGone) {
  TDirForm Dialog;
  Dialog.MainIniFile = State.MainIniFile;
  Dialog.EnregistrerDir = Dest();
  Dialog.OuvrirDir = Folder->path();
  TIniFile Ini(State.MainIniFile);
  Ini.WriteString("Params", "CopyTo", Folder->path() + "/gone");
  Ini.UpdateFile();
  EXPECT_EQ(Dialog.InitialFolder(), Dest());
  Dialog.EnregistrerDir.clear();
  EXPECT_EQ(Dialog.InitialFolder(), Folder->path());

  // A folder typed in is stored as it stands, existing or not.
  AnswerFolder(Folder->path() + "/not yet");
  EXPECT_EQ(Dialog.SelectDirectory("Confirmation", "Copier vers :"), Folder->path() + "/not yet");
  EXPECT_EQ(Dialog.LblCaption->text(), "Confirmation");
  EXPECT_TRUE(Dialog.LblCaption->font().bold());
  EXPECT_EQ(TIniFile(State.MainIniFile).ReadString("Params", "CopyTo", ""), Folder->path() + "/not yet");
}
