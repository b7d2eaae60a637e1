// The image browser in the main window: Tools > "Explorateur d'images"
// docks it at the foot of the frame; its thumbnails open as images or
// layers, follow the active image's folder, and stay in step with the file
// operations, whether they start in the browser or in the Tools menu.
#include "MainFormFixture.h"

#include "dialogs/ui/LQ.h"
#include "document/ShapeManager.h"
#include "document/ui/SelectionControl.h"
#include "files/ui/Explor.h"
#include "platform/PixelMemory.h"
#include "ui/SpecialEdit.h"
#include "support/CutCaptions.h"
#include "support/NoFileOverride.h"
#include "support/PipeWatchdog.h"
#include "support/RightClick.h"
#include "support/WaitFor.h"
#include "ui/UtilsDPI.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class MainFormExplorerTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    // In the home folder, so that the trash is the test's own.
    Folder = std::make_unique<QTemporaryDir>(QDir::homePath() + "/browse-XXXXXX");
    ASSERT_TRUE(Folder->isValid());
    QDir(Folder->path()).mkdir("other");
    for (const char* Name : {"a", "b", "c"}) ASSERT_TRUE(Photo(40, 30).save(File(Name), "PNG"));
    ASSERT_TRUE(Photo(20, 10).save(Folder->path() + "/other/d.png", "PNG"));
    Form = Start();
  }
  void TearDown() override {
    Form.reset();
    MainFormFixture::TearDown();
  }
  QString File(const QString& Name) const { return Folder->path() + "/" + Name + ".png"; }
  TExplorForm* ShowBrowser() {
    Form->MenuItem("MenuExplore")->trigger();
    return Form->Explorer();
  }
  void Select(TExplorForm* B, const QString& FileName) {
    QListWidgetItem* Item = B->FindImage(FileName);
    ASSERT_NE(Item, nullptr);
    B->ListView->setCurrentItem(Item);
  }
  // FileName's thumbnail right-clicked, and the popup's Action submenu
  // opened by the keys; that submenu.
  QMenu* ActionMenuOf(TExplorForm* B, const QString& FileName) {
    const QListWidgetItem* Thumb = B->FindImage(FileName);
    if (!Thumb) return nullptr;
    B->ListView->scrollToItem(Thumb);
    QMenu* Popup = RightClick(B->ListView->viewport(), B->ListView->visualItemRect(Thumb).center());
    if (Popup != B->PopLst) return nullptr;
    Popup->setActiveAction(B->MenuAction->menuAction());
    QTest::keyClick(Popup, Qt::Key_Right);
    return QApplication::activePopupWidget() == B->MenuAction ? B->MenuAction : nullptr;
  }
  std::unique_ptr<QTemporaryDir> Folder;
  std::unique_ptr<TMainForm> Form;
};

} // namespace

TEST_F(MainFormExplorerTest, ToolsItemDocksTheBrowserAtTheFootAndRemembersIt) {
  const int AreaHeight = Form->MdiArea()->height();
  TExplorForm* B = ShowBrowser();
  ASSERT_NE(B, nullptr);
  EXPECT_TRUE(B->isVisible());
  EXPECT_TRUE(Form->MenuItem("MenuExplore")->isChecked());
  EXPECT_EQ(B->height(), B->WantedHeight());
  EXPECT_EQ(Form->MdiArea()->height(), AreaHeight - B->height());
  EXPECT_EQ(B->geometry().top(), Form->MdiArea()->geometry().bottom() + 1);
  // More rows make it taller, and the image area gives way.
  B->MenuMultiline->trigger();
  EXPECT_EQ(B->height(), B->WantedHeight());
  EXPECT_EQ(Form->MdiArea()->height(), AreaHeight - B->height());
  B->MenuMultiline->trigger();

  Form->MenuItem("MenuExplore")->trigger();
  EXPECT_FALSE(B->isVisible());
  EXPECT_EQ(Form->MdiArea()->height(), AreaHeight);
  Form->MenuItem("MenuExplore")->trigger();
  B->Explore(Folder->path(), QString(), false);
  Form.reset();
  const TIniFile Ini(State.MainIniFile);
  EXPECT_EQ(Ini.ReadString("Tools", "Explorer", ""), "1");
  EXPECT_EQ(Ini.ReadString("Explorer", "Dir", ""), Folder->path() + "/");
  // The next start shows it again, on the folder it showed.
  Form = Start();
  ASSERT_TRUE(WaitUntil([&] { return Form->ExplorerVisible(); }));
  EXPECT_EQ(Form->Explorer()->CurrentDir, Folder->path() + "/");
}

TEST_F(MainFormExplorerTest, ThumbnailsOpenAsImagesAndLayersAndFollowTheActiveImage) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TExplorForm* B = ShowBrowser();
  B->Explore(Folder->path(), QString(), false);
  ASSERT_EQ(B->ListView->count(), 3);
  Select(B, File("b"));
  QTest::keyClick(B->ListView, Qt::Key_Return);
  ASSERT_TRUE(Form->UneImage());
  EXPECT_EQ(Form->NomFichier(), File("b"));
  EXPECT_EQ(Form->LeFond().Width(), 40);

  Select(B, File("a"));
  B->MenuActionClick();
  ASSERT_TRUE(B->MenuActionCalque->isVisible());
  B->MenuActionCalque->trigger();
  EXPECT_EQ(Form->Image().Layers().Count(), 2);
  EXPECT_EQ(Form->NomFichier(), File("b"));

  // A file open in a window is not renamed from the browser.
  Select(B, File("b"));
  B->MenuRename->trigger();
  EXPECT_EQ(Messages.Shown.value(0), "Action refusée car l'image est en cours d'édition !");
  EXPECT_TRUE(QFileInfo::exists(File("b")));

  // Following the active image: another folder's image brings its folder.
  B->MenuAuto->trigger();
  Form->Ouvrir(Folder->path() + "/other/d.png", true, true);
  ASSERT_TRUE(WaitUntil([&] { return B->CurrentDir == Folder->path() + "/other/" && !B->Processing(); }));
  EXPECT_EQ(B->ListView->count(), 1);
}

// File > "Fichiers récents": the chosen file opens and the browser, when it
// follows the active image, shows its folder, as after the open dialog.
TEST_F(MainFormExplorerTest, ARecentFileBringsItsFolderIntoTheBrowser) {
  TExplorForm* B = ShowBrowser();
  B->MenuAuto->trigger();
  Form->Ouvrir(Folder->path() + "/other/d.png", true, true);
  ASSERT_TRUE(WaitUntil([&] { return B->CurrentDir == Folder->path() + "/other/" && !B->Processing(); }));
  ASSERT_TRUE(Form->FermerImage(Form->EnfantActif(), true));
  B->Explore(Folder->path(), QString(), false);
  ASSERT_TRUE(WaitUntil([&] { return !B->Processing(); }));

  Form->RefreshMenuStates();
  emit Form->MenuNamed("MenuFichierRecents")->aboutToShow();
  QAction* First = Form->MenuItem("MenuFichierRecent1");
  ASSERT_TRUE(First && First->isVisible());
  EXPECT_EQ(First->text(), "1  d.png");
  First->trigger();
  ASSERT_TRUE(Form->UneImage());
  EXPECT_EQ(Form->NomFichier(), Folder->path() + "/other/d.png");
  EXPECT_TRUE(WaitUntil([&] { return B->CurrentDir == Folder->path() + "/other/" && !B->Processing(); }));
  EXPECT_EQ(B->ListView->count(), 1);
}

TEST_F(MainFormExplorerTest, FileOperationsKeepTheThumbnailsInStep) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TExplorForm* B = ShowBrowser();
  B->Explore(Folder->path(), QString(), false);
  // Renamed from the browser: the file and its thumbnail take the name.
  Select(B, File("c"));
  Messages.Typed = {"z"};
  Messages.Answers = {mrOk, mrYes};
  B->MenuRename->trigger();
  EXPECT_TRUE(QFileInfo::exists(File("z")));
  ASSERT_NE(B->FindImage(File("z")), nullptr);
  EXPECT_EQ(B->FindImage(File("c")), nullptr);
  EXPECT_EQ(B->ListView->item(2)->text(), "z.png");

  // Sent to the trash from the browser.
  Select(B, File("a"));
  Messages.Answers = {mrYes};
  B->MenuDelete->trigger();
  EXPECT_FALSE(QFileInfo::exists(File("a")));
  EXPECT_EQ(B->FindImage(File("a")), nullptr);

  // Renamed through Tools > image management while open: the browser follows.
  Form->Ouvrir(File("b"), true, true);
  Messages.Typed = {"y"};
  Messages.Answers = {mrOk, mrYes};
  Form->RefreshMenuStates();
  Form->MenuItem("MenuRenommerImage")->trigger();
  EXPECT_EQ(Form->NomFichier(), File("y"));
  EXPECT_NE(B->FindImage(File("y")), nullptr);
  EXPECT_EQ(B->ListView->count(), 2);
}

TEST_F(MainFormExplorerTest, DraggedThumbnailLandsWhereItIsDropped) {
  TExplorForm* B = ShowBrowser();
  B->Explore(Folder->path(), QString(), false);
  Form->Ouvrir(File("b"), true, true);
  ASSERT_TRUE(Form->UneImage());
  QWidget* View = B->ListView->viewport();
  Select(B, File("a"));
  const QPoint At = B->ListView->visualItemRect(B->FindImage(File("a"))).center();
  const auto DropAt = [&](const QPoint& Global) {
    QTest::mousePress(View, Qt::LeftButton, {}, At);
    const QPointF Local = View->mapFromGlobal(QPointF(Global));
    QMouseEvent Move(QEvent::MouseMove, Local, QPointF(Global), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(View, &Move);
    QMouseEvent Up(QEvent::MouseButtonRelease, Local, QPointF(Global), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(View, &Up);
  };
  // On the active image: a layer of it.
  const QMdiSubWindow* Active = Form->MdiArea()->activeSubWindow();
  DropAt(Active->mapToGlobal(Active->rect().center()));
  EXPECT_EQ(Form->Image().Layers().Count(), 2);
  // Outside the main window's image area: nothing.
  DropAt(B->mapToGlobal(QPoint(B->width() - 5, B->height() - 5)));
  EXPECT_EQ(Form->MdiArea()->subWindowList().size(), 1);
  // Beside the image window: a new image.
  QMdiSubWindow* W = Form->MdiArea()->activeSubWindow();
  W->setGeometry(0, 0, 150, 120);
  const QRect Area = Form->MdiArea()->rect();
  DropAt(Form->MdiArea()->mapToGlobal(QPoint(Area.right() - 10, Area.bottom() - 10)));
  EXPECT_EQ(Form->MdiArea()->subWindowList().size(), 2);
  EXPECT_EQ(Form->NomFichier(), File("a"));
}

// A thumbnail opened as a layer while memory is short for its pixels: the
// message names the file; the selection stays shown, and the picture and
// its history stay as they were.
TEST_F(MainFormExplorerTest, ALayerWithoutMemoryForItsPixelsLeavesTheSelectionShown) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  Form->Ouvrir(File("b"), true, true);
  ASSERT_TRUE(Form->UneImage());
  Form->MenuItem("MenuSelTout")->trigger();
  ASSERT_TRUE(Form->Sel()->Visible());
  const int Steps = Form->ListeUndo().Count();
  TExplorForm* B = ShowBrowser();
  B->Explore(Folder->path(), QString(), false);
  ASSERT_TRUE(WaitUntil([&] { return !B->Processing() && B->ListView->count() == 3; }));
  QMenu* Action = ActionMenuOf(B, File("a"));
  ASSERT_NE(Action, nullptr);
  ASSERT_TRUE(B->MenuActionCalque->isVisible());
  {
    const TPixelAllocLimit Short(1);
    FailingClickThroughWindow(Action, Action->actionGeometry(B->MenuActionCalque).center());
  }
  EXPECT_EQ(Messages.Shown.join('|').toStdString(),
            QString::fromUtf8("Mémoire insuffisante pour ouvrir l'image \"%1\".").arg(File("a")).toStdString());
  EXPECT_TRUE(Form->Sel()->Visible());
  EXPECT_EQ(Form->Image().Layers().Count(), 1);
  EXPECT_EQ(Form->ListeUndo().Count(), Steps);
}

TEST_F(MainFormExplorerTest, AThumbnailOfTheMasksFolderOpensTheMaskOverlayWithIt) {
  // The masks folder is looked for at start.
  Form.reset();
  ASSERT_TRUE(QDir(Dir.path()).mkdir("Masks"));
  const QString Mask = Dir.path() + "/Masks/ring.png";
  ASSERT_TRUE(Photo(30, 30).save(Mask, "PNG"));
  Form = Start();
  Form->Ouvrir(File("a"), true, true);
  ASSERT_TRUE(Form->UneImage());
  TExplorForm* B = ShowBrowser();
  B->Explore(Dir.path() + "/Masks", QString(), false);
  ASSERT_TRUE(WaitUntil([&] { return !B->Processing() && B->ListView->count() == 1; }));
  Select(B, Mask);
  B->MenuActionClick();
  ASSERT_TRUE(B->MenuActionMasque->isVisible());
  ASSERT_TRUE(B->MenuActionMasque->isEnabled());
  const int Steps = Form->ListeUndo().Count();
  B->MenuActionMasque->trigger();
  auto* Dialog = Form->findChild<TLQForm*>();
  ASSERT_NE(Dialog, nullptr);
  EXPECT_TRUE(Dialog->isVisible());
  EXPECT_EQ(Dialog->PictureEdit->Text(), Mask);
  EXPECT_EQ(Form->ListeUndo().Count(), Steps + 1);
  Dialog->reject();
}

// Selection files of the selections folder that went bad after the listing,
// used as the selection: a message naming the file and why it cannot be
// read (as a person meets a file without permissions, the superuser too);
// the selection falls back to the rectangle, hidden, and no busy cursor
// stays. One deleted since is named as gone before any use, and the list
// is made again without it.
TEST_F(MainFormExplorerTest, ShapeFilesGoneBadAfterTheListingLeaveTheRectangle) {
  // The selections folder is looked for at start.
  Form.reset();
  const QString Sel = Dir.path() + "/Selections/";
  ASSERT_TRUE(QDir(Dir.path()).mkdir("Selections"));
  const QString Gone = Sel + "gone.lms", Pipe = Sel + "pipe.lms", Folder = Sel + "folder.lms",
                Locked = Sel + "locked.lms";
  for (const QString& F : {Gone, Pipe, Folder, Locked}) ASSERT_TRUE(TShapeManager().SaveToFile(F, ssEllipse, {0, 0, 40, 30}));
  Form = Start();
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  Form->Ouvrir(File("a"), true, true);
  ASSERT_TRUE(Form->UneImage());
  TExplorForm* B = ShowBrowser();
  B->Explore(Sel, QString(), false);
  ASSERT_TRUE(WaitUntil([&] { return !B->Processing() && B->ListView->count() == 4; }));

  ASSERT_TRUE(QFile::remove(Pipe));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
  ASSERT_TRUE(QFile::remove(Folder));
  ASSERT_TRUE(QDir().mkdir(Folder));
  ASSERT_TRUE(QFile::setPermissions(Locked, {}));
  const auto NotRead = [](const QString& F, const char* Reason) {
    return "Impossible de lire le fichier \"" + F + "\" !\r" + QString::fromUtf8(Reason);
  };
  const char* NotRegular = "Ce n'est pas un fichier ordinaire : un tube nommé, un périphérique ou un dossier ne se "
                           "lit pas comme un fichier de données.";
  const std::pair<QString, QString> Cases[] = {
      {Pipe, NotRead(Pipe, NotRegular)},
      {Folder, NotRead(Folder, NotRegular)},
      {Locked, NotRead(Locked, "L'accès est refusé.")},
  };
  for (const auto& [F, Message] : Cases) {
    SCOPED_TRACE(F.toStdString());
    Form->ChangerForme(ssLosange, false, 1);
    Messages.Shown.clear();
    Select(B, F);
    B->MenuActionClick();
    ASSERT_TRUE(B->MenuActionSel->isVisible());
    TPipeWatchdog Watch(Pipe);
    {
      const TNoFileOverride AsAPerson;
      B->MenuActionSel->trigger();
    }
    EXPECT_FALSE(Watch.Stop()) << "waited on the pipe";
    EXPECT_EQ(Messages.Shown, QStringList{Message});
    EXPECT_EQ(Form->Sel()->Shape(), ssRect);
    EXPECT_FALSE(Form->Sel()->Visible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  QFile::setPermissions(Locked, QFile::ReadOwner | QFile::WriteOwner);

  Form->ChangerForme(ssLosange, false, 1);
  Messages.Shown.clear();
  Select(B, Gone);
  ASSERT_TRUE(QFile::remove(Gone));
  B->MenuActionSel->trigger();
  EXPECT_EQ(Messages.Shown, QStringList{NotRead(Gone, "Le fichier ou le dossier n'existe pas.")});
  EXPECT_EQ(Form->Sel()->Shape(), ssLosange);
  EXPECT_FALSE(B->Processing());
  EXPECT_EQ(B->FindImage(Gone), nullptr);
  EXPECT_NE(B->FindImage(Locked), nullptr);
}

// F4 shows the browser on the folder it showed last, F5 lists it. A picture
// deleted after the listing, double-clicked: a message naming it, nothing
// opens, and the list is made again without it; the next one opens.
TEST_F(MainFormExplorerTest, APictureDeletedAfterTheListingIsNamedAndLeavesTheList) {
  Form.reset();
  TIniFile(State.MainIniFile).WriteString("Explorer", "Dir", Folder->path());
  Form = StartActive();
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_F4);
  TExplorForm* B = Form->Explorer();
  ASSERT_TRUE(B && B->isVisible());
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_F5);
  ASSERT_EQ(B->ListView->count(), 3);
  const auto DoubleClick = [B](const QString& FileName) {
    const QListWidgetItem* Item = B->FindImage(FileName);
    ASSERT_NE(Item, nullptr);
    B->ListView->scrollToItem(Item);
    DoubleClickThroughWindow(B->ListView->viewport(), B->ListView->visualItemRect(Item).center());
  };

  ASSERT_TRUE(QFile::remove(File("b")));
  DoubleClick(File("b"));
  EXPECT_EQ(Messages.Shown, QStringList{QString::fromUtf8("Impossible de lire le fichier \"%1\" !\rLe fichier ou le "
                                                          "dossier n'existe pas.")
                                            .arg(File("b"))});
  EXPECT_FALSE(Form->UneImage());
  EXPECT_FALSE(B->Processing());
  EXPECT_EQ(B->ListView->count(), 2);
  EXPECT_EQ(B->FindImage(File("b")), nullptr);

  Messages.Shown.clear();
  DoubleClick(File("c"));
  EXPECT_TRUE(Messages.Shown.isEmpty());
  ASSERT_TRUE(Form->UneImage());
  EXPECT_EQ(Form->NomFichier(), File("c"));
}

// A picture deleted after the listing, then renamed or sent to the trash
// through the thumbnail's right click > Image: no question is asked, the
// message names it, and the list is made again without it.
TEST_F(MainFormExplorerTest, ImageItemsOnAPictureDeletedAfterTheListingNameItFirst) {
  TScopedMsgDlgAnswers Scope(Messages.Provider());
  TExplorForm* B = ShowBrowser();
  B->Explore(Folder->path(), QString(), false);
  ASSERT_TRUE(WaitUntil([&] { return !B->Processing() && B->ListView->count() == 3; }));
  const struct {
    QString Name;
    QAction* Item;
  } Cases[] = {{File("b"), B->MenuRename}, {File("c"), B->MenuDelete}};
  int Left = 3;
  for (const auto& [Name, Item] : Cases) {
    SCOPED_TRACE(Name.toStdString());
    const QListWidgetItem* Thumb = B->FindImage(Name);
    ASSERT_NE(Thumb, nullptr);
    B->ListView->scrollToItem(Thumb);
    const QPoint At = B->ListView->visualItemRect(Thumb).center();
    ASSERT_TRUE(QFile::remove(Name));
    // A person's answers, had the questions come: a new name, yes.
    Messages.Shown.clear();
    Messages.Typed = {"z"};
    Messages.Answers = {mrOk, mrYes};
    QMenu* Popup = RightClick(B->ListView->viewport(), At);
    ASSERT_EQ(Popup, B->PopLst);
    EXPECT_EQ(B->CurrentImage(), Name);
    Popup->setActiveAction(B->MenuImage->menuAction());
    QTest::keyClick(Popup, Qt::Key_Right);
    ASSERT_EQ(QApplication::activePopupWidget(), B->MenuImage);
    B->MenuImage->setActiveAction(Item);
    QTest::keyClick(B->MenuImage, Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Messages.Shown.join('|').toStdString(),
              QString::fromUtf8("Impossible de lire le fichier \"%1\" !\rLe fichier ou le dossier n'existe pas.")
                  .arg(Name)
                  .toStdString());
    EXPECT_FALSE(QFileInfo::exists(File("z")));
    EXPECT_TRUE(WaitUntil([&] { return !B->Processing(); }));
    EXPECT_EQ(B->ListView->count(), --Left);
    EXPECT_EQ(B->FindImage(Name), nullptr);
  }
}

// F5 from the main window: a hidden browser opens on the folder it showed
// last and scans it; a shown one scans it again, new files included. Escape
// during a scan stops it where it is.
TEST_F(MainFormExplorerTest, F5ScansTheFolderAgainAndEscapeStopsTheScan) {
  Form.reset();
  TIniFile(State.MainIniFile).WriteString("Explorer", "Dir", Folder->path());
  Form = StartActive();
  const auto Key = [](Qt::Key K) { QTest::keyClick(static_cast<QWidget*>(nullptr), K); };
  Key(Qt::Key_F5);
  TExplorForm* B = Form->Explorer();
  ASSERT_TRUE(B && B->isVisible());
  EXPECT_EQ(B->ListView->count(), 3);
  ASSERT_TRUE(Photo(30, 30).save(File("e"), "PNG"));
  Key(Qt::Key_F5);
  EXPECT_EQ(B->ListView->count(), 4);
  EXPECT_NE(B->FindImage(File("e")), nullptr);

  // Many files: Escape, pressed while the scan lets the keys through, ends it.
  for (int I = 0; I < 60; ++I) ASSERT_TRUE(Photo(8, 8).save(File(QStringLiteral("m%1").arg(I)), "PNG"));
  bool Pressed = false;
  QTimer::singleShot(0, [&] {
    Pressed = B->Processing();
    Key(Qt::Key_Escape);
  });
  Key(Qt::Key_F5);
  EXPECT_TRUE(Pressed);
  EXPECT_FALSE(B->Processing());
  EXPECT_GT(B->ListView->count(), 0);
  EXPECT_LT(B->ListView->count(), 64);
}

// The file names under the thumbnails are whole, at the default resolution
// and at one and a half times it.
TEST_F(MainFormExplorerTest, FileNamesUnderTheThumbnailsAreWholeAtBothScales) {
  for (const int Dpi : {96, 144}) {
    SCOPED_TRACE(Dpi);
    Form.reset();
    SetScreenPixelsPerInch(Dpi);
    const struct TResetDpi {
      ~TResetDpi() { SetScreenPixelsPerInch(96); }
    } ResetDpi;
    Form = Start();
    TExplorForm* B = ShowBrowser();
    ASSERT_NE(B, nullptr);
    B->Explore(Folder->path(), QString(), false);
    ASSERT_EQ(B->ListView->count(), 3);
    const QStringList Cut = CutCaptions(B);
    EXPECT_TRUE(Cut.isEmpty()) << Cut.join('\n').toStdString();
    // The grid's cell holds the thumbnail and the line of its name.
    const QModelIndex First = B->ListView->model()->index(0, 0);
    EXPECT_GE(B->ListView->gridSize().height(), B->ListView->sizeHintForIndex(First).height());
    // Hidden again, so that the next start does not show it by itself.
    Form->MenuItem("MenuExplore")->trigger();
  }
}
