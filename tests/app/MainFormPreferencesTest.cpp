// Tools > "Préférences..." and the Help items that open the help file and
// the web pages, from the real main window; and the preferences dialog's
// rules on a dialog of its own (module toolbar list, dependent controls).
#include "../support/WaitFor.h"
#include "MainFormFixture.h"
#include "app/Commun.h"
#include "app/ui/PrefForm.h"
#include "dialogs/ui/New.h"
#include "files/FreeImageProvider.h"
#include "ui/ColorEdit.h"
#include "ui/DlgMain.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs against a real main window through the shared fixture; the helper below reads back what the
// preferences dialog wrote to the main settings file.
class MainFormPreferencesTest : public MainFormFixture {
protected:
  // Reads through a new TIniFile on each call and gives "absent" for a missing key, so a test can
  // tell a key never written apart from one written empty or "0".
  QString IniValue(const QString& Section, const QString& Key) const {
    return TIniFile(State.MainIniFile).ReadString(Section, Key, "absent");
  }
};

TEST_F(MainFormPreferencesTest, MenuAndButtonOpenTheDialogOnTheCurrentValues) {
  auto Form = Start();
  QAction* Button = Form->ToolBar(1)->findChild<QAction*>("BtnParams");
  ASSERT_NE(Button, nullptr);
  // Both state refreshes run before the loop, so the menu item and the toolbar button are set up
  // before either is triggered.
  Form->RefreshMenuStates();
  Form->UpdateToolButtonRules();
  // Both ways into the dialog must give the same showing; SCOPED_TRACE names the one whose checks
  // fail.
  for (QAction* Item : {Form->MenuItem("MenuParams"), Button}) {
    SCOPED_TRACE(Item->objectName().toStdString());
    WithPrefs(Item, [](TPrefForm& P) {
      EXPECT_EQ(P.windowTitle(), "Préférences");
      // The page list has one entry per page: index 0 is the folders page and index 9 the style
      // page.
      EXPECT_EQ(P.CmbPrefs->count(), TPrefForm::PageCount);
      EXPECT_EQ(P.CmbPrefs->itemText(0), "Dossiers");
      EXPECT_EQ(P.CmbPrefs->itemText(9), "Esthétique");
      // The defaults of a first start: history 12 shown as 24 per image,
      // a 20-pixel silver grid, the wheel zooming, dialogs remembered.
      EXPECT_EQ(P.TBHisto->Position(), 12);
      EXPECT_EQ(P.LblHisto->text(), "Historiques par image : 24");
      EXPECT_EQ(P.ColorEditGrid->Color(), clSilver);
      EXPECT_FALSE(P.CBZoomMolette->isChecked());
      EXPECT_TRUE(P.CBMemDialogParams->isChecked());
      EXPECT_TRUE(P.BResetDialog->isEnabled());
      EXPECT_TRUE(P.CBPlugins->isChecked());
      EXPECT_FALSE(P.CBSplashScreen->isChecked());
      EXPECT_EQ(P.CBSkins->itemText(0), TPrefForm::SystemStyleName);
      // No 8BF host library in the program folder.
      EXPECT_FALSE(P.PageControl->widget(TPrefForm::pg8bf)->isEnabled());
      // Cancel closes each showing, so the next pass of the loop can open the dialog again.
      QTest::mouseClick(P.BAnnuler, Qt::LeftButton);
    });
  }
}

// The first window lives only inside the block; the second Start() uses the same State and so
// reads the settings file that the first one wrote.
TEST_F(MainFormPreferencesTest, OkWritesTheSettingsAndTheNextStartReadsThem) {
  {
    auto Form = Start();
    TBitmap B(40, 30, pf24bit, 0xFFFFFF);
    // An open image lets the test see that grid size and colour reach existing images at OK, not
    // just new ones.
    TNewImgForm* Window = Form->NouvelleImage(nullptr, &B, QString(), srcNew, 16777216);
    QCoreApplication::processEvents();
    WithPrefs(Form->MenuItem("MenuParams"), [](TPrefForm& P) {
      P.SETailleGrille->SetValue(35);
      P.TBHisto->SetPosition(24);
      // The label shows twice the position: position 24 reads 48, and the default 12 reads 24.
      EXPECT_EQ(P.LblHisto->text(), "Historiques par image : 48");
      P.CBZoomMolette->setChecked(true);
      P.CBSplashScreen->setChecked(true);
      P.CBRunMulti->setChecked(true);
      P.CBNumCalque->setChecked(true);
      P.ColorEditGrid->SetColor(RGB(0x12, 0x34, 0x56));
      P.CBSaveFormat->setChecked(true);
      P.CmbFormat->setCurrentIndex(1);
      QTest::mouseClick(P.BOk, Qt::LeftButton);
    });
    // At once in the window and its open image.
    EXPECT_EQ(Window->Image->GridWidth, 35);
    EXPECT_EQ(Window->Image->GridColor, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(Form->Settings().NbHistoriques, 24);
    // The wheel box was checked, yet the setting is false: the setting holds the inverse of
    // CBZoomMolette.
    EXPECT_FALSE(Form->Settings().ZoomMolette);
    EXPECT_TRUE(Form->Settings().NumCalque);
    EXPECT_EQ(Form->Settings().SaveFormatIndex, 1);
  }
  // The value written is the setting, not the doubled count; the two
  // switches below are written inverted against their boxes.
  EXPECT_EQ(IniValue("Params", "History"), "24");
  EXPECT_EQ(IniValue("Params", "TrackBallZoom"), "0");
  EXPECT_EQ(IniValue("Params", "SplashScreen"), "0");
  EXPECT_EQ(IniValue("Params", "RunMulti"), "1");
  EXPECT_EQ(IniValue("Params", "ColorGrid"), "#123456");
  EXPECT_EQ(IniValue("Params", "GridCellSize"), "35");
  EXPECT_EQ(IniValue("Params", "SaveFormat"), "1");
  EXPECT_EQ(IniValue("Params", "Skin"), TPrefForm::SystemStyleName);
  // Written even though the test never touched it: the plugin box is checked by default.
  EXPECT_EQ(IniValue("Plugins64", "LoadPlugins"), "1");

  auto Next = Start();
  EXPECT_EQ(Next->Settings().NbHistoriques, 24);
  EXPECT_FALSE(Next->Settings().ZoomMolette);
  EXPECT_TRUE(Next->Settings().NumCalque);
  EXPECT_EQ(Next->Settings().CouleurGrille, RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(Next->Settings().SaveFormatIndex, 1);
  // A reopened dialog shows the boxes as the user left them, including the two stored inverted.
  WithPrefs(Next->MenuItem("MenuParams"), [](TPrefForm& P) {
    EXPECT_TRUE(P.CBSplashScreen->isChecked());
    EXPECT_TRUE(P.CBRunMulti->isChecked());
    EXPECT_TRUE(P.CBZoomMolette->isChecked());
    EXPECT_TRUE(P.CBSaveFormat->isChecked());
    EXPECT_EQ(P.CmbFormat->currentIndex(), 1);
    QTest::mouseClick(P.BAnnuler, Qt::LeftButton);
  });
}

// Cancel must leave both the live settings and the file untouched, and the next showing must
// reload from the settings rather than keep the abandoned edits.
TEST_F(MainFormPreferencesTest, CancelChangesNothingAndTheNextShowingForgetsTheChange) {
  auto Form = Start();
  WithPrefs(Form->MenuItem("MenuParams"), [](TPrefForm& P) {
    P.TBHisto->SetPosition(3);
    P.CBLayerBounds->setChecked(false);
    P.CBRunMulti->setChecked(true);
    QTest::mouseClick(P.BAnnuler, Qt::LeftButton);
  });
  EXPECT_EQ(Form->Settings().NbHistoriques, 12);
  EXPECT_TRUE(Form->Settings().LimitesCalqueActif);
  // "absent" rather than the old value: Cancel wrote no key at all.
  EXPECT_EQ(IniValue("Params", "History"), "absent");
  EXPECT_EQ(IniValue("Params", "RunMulti"), "absent");
  WithPrefs(Form->MenuItem("MenuParams"), [](TPrefForm& P) {
    EXPECT_EQ(P.TBHisto->Position(), 12);
    EXPECT_TRUE(P.CBLayerBounds->isChecked());
    EXPECT_FALSE(P.CBRunMulti->isChecked());
    QTest::mouseClick(P.BAnnuler, Qt::LeftButton);
  });
}

TEST_F(MainFormPreferencesTest, TheEightBfPageIsOpenWhenTheHostLibraryIsThere) {
  // The page depends on the host library sitting in the Plugins_64 subfolder of the program
  // folder, so the library is copied there before the window starts.
  ASSERT_TRUE(QDir(Dir.path()).mkpath("Plugins_64"));
  ASSERT_TRUE(QFile::copy(LUMA_8BF_HOST, Path("Plugins_64/8bf_64.lml")));
  auto Form = Start();
  WithPrefs(Form->MenuItem("MenuParams"), [](TPrefForm& P) {
    EXPECT_TRUE(P.PageControl->widget(TPrefForm::pg8bf)->isEnabled());
    EXPECT_TRUE(P.RB8bfRGB->isChecked());
    P.RB8bfRGBA->setChecked(true);
    QTest::mouseClick(P.BOk, Qt::LeftButton);
  });
  // Choosing the RGBA radio stores mode 1 in both the settings and the Plugins64 section; RGB is
  // the mode a first start shows.
  EXPECT_EQ(Form->Settings().PS8bfMode, 1);
  EXPECT_EQ(IniValue("Plugins64", "8bfMode"), "1");
}

TEST_F(MainFormPreferencesTest, ChangingTheImageUnitRemakesTheSizeDialogsButThePrintUnitAloneDoesNot) {
  auto Form = Start();
  // Counts the New dialogs owned by the main window; a rejected one is only hidden and stays
  // owned, so the count stays 1 until something deletes it.
  const auto NewDialogs = [&] { return Form->findChildren<TNewForm*>().size(); };
  const auto OpenNewDialog = [&] {
    Form->MenuItem("MenuFichierNouveau")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return NewDialogs() == 1 && Form->findChild<TNewForm*>()->isVisible(); }));
    Form->findChild<TNewForm*>()->reject();
    ASSERT_TRUE(WaitUntil([&] { return !Form->findChild<TNewForm*>()->isVisible(); }));
  };
  OpenNewDialog();
  const auto Choose = [](QComboBox* List, int Index) {
    // setCurrentIndex alone does not emit activated, which Qt sends only on user choice, so the
    // signal is emitted by hand to reach the dialog's handler that sets the unit flags.
    List->setCurrentIndex(Index);
    emit List->activated(Index);
  };
  WithPrefs(Form->MenuItem("MenuParams"), [&](TPrefForm& P) {
    Choose(P.LstUnitPrn, 1);
    EXPECT_TRUE(P.FlagUnitPrn);
    EXPECT_FALSE(P.FlagUnitImage);
    QTest::mouseClick(P.BOk, Qt::LeftButton);
  });
  EXPECT_EQ(Form->Settings().UniteDefautPrn, 1);
  // A print-unit change alone keeps the existing New dialog.
  EXPECT_EQ(NewDialogs(), 1);
  WithPrefs(Form->MenuItem("MenuParams"), [&](TPrefForm& P) {
    // Each showing starts with both flags cleared.
    EXPECT_FALSE(P.FlagUnitPrn);
    Choose(P.LstUnit, 2);
    QTest::mouseClick(P.BOk, Qt::LeftButton);
  });
  EXPECT_EQ(Form->Settings().UniteDefaut, 2);
  EXPECT_EQ(IniValue("Params", "ImageUnit"), "2");
  // After an image-unit change the New dialog goes away; this is waited for rather than checked at
  // once. Opening the dialog again then makes a fresh one.
  EXPECT_TRUE(WaitUntil([&] { return NewDialogs() == 0; }));
  OpenNewDialog();
}

// ---- Help

class MainFormHelpTest : public MainFormFixture {
protected:
  // Opened records every target handed to the opener, in order; OpenerWorks is the value the
  // opener returns to the window.
  QStringList Opened;
  bool OpenerWorks = true;
  std::unique_ptr<TMainForm> StartWithOpener() {
    auto Form = Start();
    // Replaces the window's opener, so no help file or web page is really opened while testing.
    Form->ShellOpener = [this](const QString& Target) {
      Opened << Target;
      return OpenerWorks;
    };
    return Form;
  }
  // Creates an empty file in the program folder; it is closed when File goes out of scope.
  void Touch(const QString& Name) {
    QFile File(Path(Name));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  }
};

// Three rounds. With no file, a message names the .htm path and nothing opens. With only the .htm,
// that opens. Once the .chm also exists, the .chm is opened instead, and no second message
// appears.
TEST_F(MainFormHelpTest, InformationsOpensTheHelpFileElseItsPageElseSaysItIsMissing) {
  auto Form = StartWithOpener();
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  QAction* Help = Form->MenuItem("MenuAideInfos");
  EXPECT_EQ(Help->shortcut(), QKeySequence(Qt::Key_F1));
  TriggerItem(*Form, Help, "MenuAideInfos");
  EXPECT_TRUE(Opened.isEmpty());
  EXPECT_EQ(Messages.Shown, QStringList{"Le fichier est introuvable !\r" + Path("Lumaretique11.htm")});

  Touch("Lumaretique11.htm");
  TriggerItem(*Form, Help, "MenuAideInfos");
  Touch("Lumaretique11.chm");
  TriggerItem(*Form, Help, "MenuAideInfos");
  EXPECT_EQ(Opened, (QStringList{Path("Lumaretique11.htm"), Path("Lumaretique11.chm")}));
  EXPECT_EQ(Messages.Shown.size(), 1);
}

// F1 opens the French guide that the build puts beside the program.
TEST_F(MainFormHelpTest, F1OpensTheShippedGuide) {
  // The guide is taken from beside the built program and copied into the test's program folder,
  // where the window looks for it.
  const QString Shipped = QFileInfo(QStringLiteral(LUMA_EXECUTABLE)).dir().filePath("Lumaretique11.htm");
  ASSERT_TRUE(QFile::copy(Shipped, Path("Lumaretique11.htm"))) << Shipped.toStdString();
  auto Form = StartWithOpener();
  Form->RefreshMenuStates();
  // A real key press, not a trigger, so the F1 shortcut route is what gets tested.
  QTest::keyClick(Form.get(), Qt::Key_F1);
  ASSERT_EQ(Opened, QStringList{Path("Lumaretique11.htm")});
  QFile Guide(Opened[0]);
  ASSERT_TRUE(Guide.open(QIODevice::ReadOnly));
  const QString Text = QString::fromUtf8(Guide.readAll());
  EXPECT_TRUE(Text.contains("<html lang=\"fr\">"));
  EXPECT_TRUE(Text.contains("charset=\"utf-8\""));
  for (const char* Page : {"id=\"menus\"", "id=\"outils\"", "id=\"dialogues\"", "id=\"formats\""})
    EXPECT_TRUE(Text.contains(QString::fromLatin1(Page))) << Page;
}

TEST_F(MainFormHelpTest, WebSiteAndForumOpenTheirAddresses) {
  auto Form = StartWithOpener();
  // The site item is triggered first, so Opened[0] is the site address and Opened[1] the forum's.
  // The forum address must start with the site's and differ from it.
  TriggerItem(*Form, Form->MenuItem("MenuAideWeb"), "MenuAideWeb");
  TriggerItem(*Form, Form->MenuItem("MenuAideForum"), "MenuAideForum");
  ASSERT_EQ(Opened.size(), 2);
  EXPECT_TRUE(Opened[0].startsWith("https://"));
  EXPECT_TRUE(Opened[1].startsWith(Opened[0]));
  EXPECT_NE(Opened[0], Opened[1]);
}

// ---- The dialog's own rules, on a dialog of its own

class PrefFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    Sources.MainIniFile = Dir.path() + "/Lumaretique.ini";
    for (int I = 1; I <= 25; ++I)
      Sources.Modules.push_back({QStringLiteral("/modules/sub/mod%1.lml").arg(I), QStringLiteral("Module %1").arg(I)});
  }
  std::unique_ptr<TPrefForm> Make() {
    auto Form = std::make_unique<TPrefForm>(Sources);
    // Settings must be attached before FormShow, which fills the controls from it.
    Form->Settings = &Settings;
    Form->FormShow();
    return Form;
  }
  QString Value(const QString& Key) const {
    return TIniFile(Sources.MainIniFile).ReadString("Plugins64", Key, "absent");
  }
  // Checks the first Count list entries and clears the rest.
  static void CheckModules(TPrefForm& Form, int Count) {
    for (int I = 0; I < Form.LstPlgPerso->count(); ++I)
      Form.LstPlgPerso->item(I)->setCheckState(I < Count ? Qt::Checked : Qt::Unchecked);
  }
  QTemporaryDir Dir;
  TPrefSources Sources;
  TMainSettings Settings;
};

// Only 20 keys are written however many are checked: with 25 checked, Plugin1 to Plugin20 exist
// and Plugin21 does not. Saving 3 afterwards deletes Plugin4 to Plugin20 left from before.
TEST_F(PrefFormTest, TheModuleToolbarListKeepsTwentyAndDeletesTheKeysPastTheList) {
  auto Form = Make();
  ASSERT_EQ(Form->LstPlgPerso->count(), 25);
  EXPECT_EQ(Form->LstPlgPerso->item(0)->text(), "Module 1");
  CheckModules(*Form, 25);
  Form->SavePreferences();
  EXPECT_EQ(Value("Plugin1"), "mod1.lml");
  EXPECT_EQ(Value("Plugin20"), "mod20.lml");
  EXPECT_EQ(Value("Plugin21"), "absent");

  CheckModules(*Form, 3);
  Form->SavePreferences();
  EXPECT_EQ(Value("Plugin3"), "mod3.lml");
  for (int I = 4; I <= 20; ++I) EXPECT_EQ(Value(QStringLiteral("Plugin%1").arg(I)), "absent") << I;

  // The next showing checks what the file lists, whatever the case.
  TIniFile Ini(Sources.MainIniFile);
  // With Plugin1 set to MOD7.LML, Plugin2 deleted and Plugin3 still mod3.lml, entries 2 and 6 come
  // back checked: matching ignores case, and a gap in the keys does not stop the scan.
  Ini.WriteString("Plugins64", "Plugin1", "MOD7.LML");
  Ini.DeleteKey("Plugins64", "Plugin2");
  Ini.UpdateFile();
  Form->FormShow();
  for (int I = 0; I < 25; ++I)
    EXPECT_EQ(Form->LstPlgPerso->item(I)->checkState() == Qt::Checked, I == 2 || I == 6) << I;
}

// The default-format list: item n is format n, the image library's two
// formats only while it is loaded; the first is selected at creation.
TEST_F(PrefFormTest, TheFormatListOffersTheFormatsTheProgramCanWrite) {
  // -1 means no default format, yet the list still selects entry 0 on creation.
  Settings.SaveFormatIndex = -1;
  auto Form = Make();
  QStringList Items;
  for (int I = 0; I < Form->CmbFormat->count(); ++I) Items << Form->CmbFormat->itemText(I);
  QStringList Expected{"PNG (.png)", "JPEG (.jpg)", "Bitmap (.bmp)", "Lumaretique Image (.lmi)"};
  // Entries 4 and 5 exist only while the image library is loaded, and they take their text from
  // the same function the dialog uses.
  if (HasFreeImage()) Expected << SaveFormatItemText(4) << SaveFormatItemText(5);
  EXPECT_EQ(Items, Expected);
  EXPECT_EQ(Form->CmbFormat->currentIndex(), 0);
}

// Grid unit 1 is not pixels, so the cell size is disabled, and SaveFormatIndex -1 leaves the
// format list disabled until CBSaveFormat is ticked.
TEST_F(PrefFormTest, DependentControlsFollowTheirSwitches) {
  Settings.OuvrirDir = "/pictures/in";
  Settings.EnregistrerDir = "/pictures/out";
  Settings.UniteGrille = 1;
  Settings.SaveFormatIndex = -1;
  auto Form = Make();
  // A grid in centimetres has no cell size in pixels; no default format.
  EXPECT_FALSE(Form->SETailleGrille->isEnabled());
  EXPECT_FALSE(Form->CmbFormat->isEnabled());
  Form->CBSaveFormat->click();
  EXPECT_TRUE(Form->CmbFormat->isEnabled());
  // One folder for both: the saving field takes the opening one and is locked.
  EXPECT_TRUE(Form->EdiDirEnregistrer->isEnabled());
  // Ticking the single-folder box copies the opening folder into the saving field and disables
  // both that field and its browse button.
  Form->CBUniqueDir->click();
  EXPECT_FALSE(Form->EdiDirEnregistrer->isEnabled());
  EXPECT_FALSE(Form->SBEnregistrer->isEnabled());
  EXPECT_EQ(Form->EdiDirEnregistrer->Text(), "/pictures/in");
  Form->CBMemDialogParams->click();
  EXPECT_FALSE(Form->BResetDialog->isEnabled());
  Form->SavePreferences();
  EXPECT_TRUE(Settings.UniqueDir);
  EXPECT_EQ(Settings.EnregistrerDir, "/pictures/in");
  // The format list was never moved, so saving stores its initial entry 0.
  EXPECT_EQ(Settings.SaveFormatIndex, 0);
  EXPECT_FALSE(Settings.DialogParams);
}

TEST_F(PrefFormTest, PickingTheOpeningFolderLocksTheFoldersAndFillsTheSavingOneWhenUnique) {
  Settings.UniqueDir = true;
  auto Form = Make();
  const QString Picked = Dir.path();
  QString Title;
  // The folder dialog runs modally inside SBOuvrir->click(). A zero timer runs inside that modal
  // loop: it waits for the dialog, records its title, sets the folder and accepts.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(WaitUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }));
    auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    Title = Dialog->windowTitle();
    Dialog->setDirectory(Picked);
    QMetaObject::invokeMethod(Dialog, "accept");
  });
  EXPECT_FALSE(Form->CBVerrouiller->isChecked());
  // Returns only after the timer has closed the dialog, so Title is filled by the time it is
  // checked.
  Form->SBOuvrir->click();
  EXPECT_EQ(Title, "Dossier d'ouverture :");
  EXPECT_EQ(Form->EdiDirOuvrir->Text(), Picked);
  EXPECT_EQ(Form->EdiDirEnregistrer->Text(), Picked);
  // Picking a folder also ticks the lock box, which was clear before.
  EXPECT_TRUE(Form->CBVerrouiller->isChecked());
}

TEST_F(PrefFormTest, ArrowButtonsStepThroughThePagesAndWrap) {
  auto Form = Make();
  // From the first page, the previous arrow wraps to the last page (style) and the next arrow
  // wraps back to folders; the page list selection follows the shown page.
  Form->BtnPrevClick();
  EXPECT_EQ(Form->PageControl->currentIndex(), TPrefForm::pgStyle);
  Form->BtnNextClick();
  EXPECT_EQ(Form->PageControl->currentIndex(), TPrefForm::pgFolders);
  Form->BtnNextClick();
  EXPECT_EQ(Form->CmbPrefs->currentIndex(), TPrefForm::pgFile);
  EXPECT_EQ(Form->PageControl->currentIndex(), TPrefForm::pgFile);
}

TEST_F(PrefFormTest, ResetDeletesTheDialogSettingsFileOnlyOnYes) {
  const QString Previous = DialogsIniFile;
  // Points the dialog-settings path at a file the test creates, so there is a real file to delete.
  SetDialogsIniFile(Sources.MainIniFile);
  {
    QFile File(DialogsIniFile);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  }
  TMessages Messages;
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  auto Form = Make();
  // The two clicks take the answers in order: No keeps the file, Yes deletes it, and each click
  // asks exactly once.
  Messages.Answers = {mrNo, mrYes};
  Form->BResetDialog->click();
  EXPECT_TRUE(QFile::exists(DialogsIniFile));
  Form->BResetDialog->click();
  EXPECT_FALSE(QFile::exists(DialogsIniFile));
  ASSERT_EQ(Messages.Shown.size(), 2);
  EXPECT_TRUE(Messages.Shown[0].startsWith("Voulez-vous supprimer le fichier de sauvegarde des paramètres ?\r("));
  DialogsIniFile = Previous;
}

} // namespace
