/*
 * Tests how the window starts outside programs: a scanning program, a layer editor, and the help
 * guide. Each test picks a file through a replaced file dialog, triggers a menu item, then waits
 * on the "editor" tool log or on the menu bar being enabled again before the next trigger. The
 * fake "editor" script logs its arguments one call a line, and a desktop entry runs it with
 * "--entry" in front of its file. The chosen program is kept in the settings, and between two
 * Start calls in the main ini file. A file that is neither a program nor an entry clears the
 * choice.
 */
#include "DesktopFixture.h"

#include "extensions/LayerExchangeFile.h"
#include "platform/PrivateFolder.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace {

class OutsideProgramsTest : public DesktopFixture {
protected:
  // A program that logs its arguments, and a desktop entry running it with
  // "--entry" in front of its file.
  void SetUp() override {
    DesktopFixture::SetUp();
    // When the fixture skipped for want of a private session bus, no file is written and the test
    // body is not run.
    if (IsSkipped()) return;
    FakeTool("editor");
    Program = Bin.filePath("editor");
    Entry = Path("editor.desktop");
    QFile File(Entry);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // The program path is quoted in the Exec line, and %f is where the file to open goes; with no
    // file, only "--entry" is passed.
    File.write(("[Desktop Entry]\nType=Application\nName=Editor\nExec=\"" + Program + "\" --entry %f\n").toUtf8());
    File.close();
    // notes.txt is created empty and without the execute bit, so it is neither a program nor a
    // desktop entry; the QFile closes it when it goes out of scope.
    NotAProgram = Path("notes.txt");
    QFile Notes(NotAProgram);
    ASSERT_TRUE(Notes.open(QIODevice::WriteOnly));
  }
  void Choose(const QString& Answer) {
    // The lambda copies Answer, so it still holds the path after Choose returns; every later file
    // dialog gets this one answer until Choose is called again.
    SetFileDialogProvider([Answer](TFileDialogState&) { return QStringList{Answer}; });
  }
  // Polls until at least Count calls are logged and returns them all; a timeout fails the
  // expectation but still returns whatever was logged.
  QStringList Started(int Count) {
    EXPECT_TRUE(WaitUntil([&] { return ToolCalls("editor").size() >= Count; }));
    return ToolCalls("editor");
  }
  QString Program, Entry, NotAProgram;
};

TEST_F(OutsideProgramsTest, ScanningStartsTheChosenProgramOrEntryAndDropsAnythingElse) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  {
    const auto Form = Start();
    QAction* Scan = Form->MenuItem("MenuTwainNumeriser");
    // Before any program is chosen, the scanning item is disabled.
    EXPECT_FALSE(Scan->isEnabled()) << "no scanning program yet";
    QAction* Button = Form->ToolBar(1)->findChild<QAction*>("BtnTwain");
    ASSERT_NE(Button, nullptr);

    Choose(Program);
    // Choosing the program through this item also starts it once: echo with no arguments logs an
    // empty line.
    TriggerItem(*Form, Form->MenuItem("MenuTwainExternal"), "MenuTwainExternal");
    EXPECT_EQ(Started(1), QStringList{""}) << "another program takes no command line";
    EXPECT_TRUE(Scan->isEnabled());
    // The tooltip names the chosen file by its base name.
    EXPECT_EQ(Button->toolTip(), "Numériser une image (editor)");
    ASSERT_TRUE(WaitUntil([&] { return Form->menuBar()->isEnabled(); }));
    // The workspace popup's item follows.
    emit Form->MenuNamed("PopForm")->aboutToShow();
    EXPECT_TRUE(Form->MenuItem("PopFormNumeriser")->isEnabled());
    Form->MenuItem("PopFormNumeriser")->trigger();
    EXPECT_EQ(Started(2).size(), 2);
    ASSERT_TRUE(WaitUntil([&] { return Form->menuBar()->isEnabled(); }));

    Choose(Entry);
    TriggerItem(*Form, Form->MenuItem("MenuTwainExternal"), "MenuTwainExternal");
    // Third call: the entry's Exec line runs the same script with "--entry" and nothing for %f.
    EXPECT_EQ(Started(3).last(), "--entry") << "run through its Exec line";
    ASSERT_TRUE(WaitUntil([&] { return Form->menuBar()->isEnabled(); }));
    // The setting keeps the path of the desktop entry, not of the program its Exec line runs.
    EXPECT_EQ(Form->Settings().TwainSoft, Entry);
    // Choosing the program again makes the fourth call and leaves Program as the value the ini
    // file must hold once the first window is gone.
    Choose(Program);
    TriggerItem(*Form, Form->MenuItem("MenuTwainExternal"), "MenuTwainExternal");
    ASSERT_TRUE(WaitUntil([&] { return Form->menuBar()->isEnabled(); }));
  }
  EXPECT_EQ(TIniFile(State.MainIniFile).ReadString("Soft", "TwainSoft", ""), Program);
  {
    const auto Form = Start();
    EXPECT_TRUE(Form->MenuItem("MenuTwainNumeriser")->isEnabled()) << "kept between runs";
    // After the earlier runs, the second window starts with the choice already enabled; picking
    // notes.txt clears it and disables both scanning items.
    Choose(NotAProgram);
    TriggerItem(*Form, Form->MenuItem("MenuTwainExternal"), "MenuTwainExternal");
    EXPECT_EQ(Form->Settings().TwainSoft, "");
    EXPECT_FALSE(Form->MenuItem("MenuTwainNumeriser")->isEnabled());
    emit Form->MenuNamed("PopForm")->aboutToShow();
    EXPECT_FALSE(Form->MenuItem("PopFormNumeriser")->isEnabled());
  }
  // Four calls in all: the two Started waits plus the third and fourth choices; the second
  // window's refused choice started nothing.
  EXPECT_EQ(ToolCalls("editor").size(), 4) << "nothing more started";
}

// A program that cannot start (its interpreter is gone) and a guide that no
// program opens: the user is told what failed, with the path to copy, and
// the window is usable again.
TEST_F(OutsideProgramsTest, AProgramThatCannotStartAndAnUnopenedGuideAreReported) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  // An executable script whose interpreter does not exist: it can be chosen, but starting it
  // fails.
  const QString Broken = Bin.filePath("scanner");
  QFile Script(Broken);
  ASSERT_TRUE(Script.open(QIODevice::WriteOnly));
  Script.write("#!/nonexistent/interpreter\n");
  Script.close();
  Script.setPermissions(Script.permissions() | QFileDevice::ExeOwner);
  // The guide is taken from beside the built executable and copied into the test folder, whose
  // path the message must show.
  const QString Guide = QFileInfo(QStringLiteral(LUMA_EXECUTABLE)).dir().filePath("Lumaretique11.htm");
  ASSERT_TRUE(QFile::copy(Guide, Path("Lumaretique11.htm")));

  const auto Form = Start();
  Choose(Broken);
  TriggerItem(*Form, Form->MenuItem("MenuTwainExternal"), "MenuTwainExternal");
  // Lines in the message are separated by \r, and the full path of the program is given so it can
  // be copied.
  EXPECT_EQ(Messages.Shown, QStringList{"Impossible de lancer le programme :\r" + Broken +
                                        "\rVérifiez qu'il est installé, ou choisissez-en un autre avec \"Numériser avec\"."});
  EXPECT_TRUE(WaitUntil([&] { return Form->menuBar()->isEnabled(); }));

  // No program on the search path opens the guide.
  Messages.Shown.clear();
  Form->RefreshMenuStates();
  QTest::keyClick(Form.get(), Qt::Key_F1);
  EXPECT_EQ(Messages.Shown, QStringList{"Aucun programme n'a pu ouvrir ce document.\rOuvrez-le dans un navigateur :\r" +
                                        Path("Lumaretique11.htm")});
}

TEST_F(OutsideProgramsTest, TheLayerOpensInTheChosenProgramThroughTheExchangeFile) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  TMyImageLayered Doc;
  Doc.AddBackground(30, 20, clWhite, "#0");
  Form->NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
  // The first item's text before any choice, to check it comes back once the choice is cleared.
  QAction* First = Form->MenuItem("MenuOuvrirCalqueAvec1");
  const QString Plain = First->text();

  Choose(Program);
  // The second item chooses the program, writes the current layer to the exchange file, and starts
  // the program with that file's path as its only argument.
  TriggerItem(*Form, Form->MenuItem("MenuOuvrirCalqueAvec2"), "MenuOuvrirCalqueAvec2");
  const QString Exchange = LayerExchangeFileName();
  EXPECT_EQ(Started(1), QStringList{Exchange});
  // The exchange file is a readable image of the layer's 30 x 20 size.
  EXPECT_EQ(QImage(Exchange).size(), QSize(30, 20));
  EXPECT_EQ(First->text(), "Ouvrir le calque avec editor");
  emit Form->MenuNamed("MenuOuvrirCalque")->aboutToShow();
  EXPECT_TRUE(First->isEnabled());

  Choose(Entry);
  TriggerItem(*Form, Form->MenuItem("MenuOuvrirCalqueAvec2"), "MenuOuvrirCalqueAvec2");
  // Through the entry, "--entry" comes before the exchange file.
  EXPECT_EQ(Started(2).last(), "--entry " + Exchange);
  EXPECT_EQ(Form->Settings().LayerSoft, Entry);

  // A file that is neither clears LayerSoft, restores the first item's text, disables it, and
  // starts nothing: the log stays at two calls.
  Choose(NotAProgram);
  TriggerItem(*Form, Form->MenuItem("MenuOuvrirCalqueAvec2"), "MenuOuvrirCalqueAvec2");
  EXPECT_EQ(Form->Settings().LayerSoft, "");
  EXPECT_EQ(First->text(), Plain);
  emit Form->MenuNamed("MenuOuvrirCalque")->aboutToShow();
  EXPECT_FALSE(First->isEnabled());
  EXPECT_EQ(ToolCalls("editor").size(), 2);
}

// The window, minimised while the layer editor runs, comes back when that
// program ends. The exchange file lies in the user's own folder.
TEST_F(OutsideProgramsTest, TheWindowComesBackWhenTheLayerEditorEnds) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const QString Release = Path("release");
  const QString Waiting = Bin.filePath("waiting-editor");
  QFile Script(Waiting);
  ASSERT_TRUE(Script.open(QIODevice::WriteOnly));
  // The script loops until the release file exists, so the layer editor keeps running for as long
  // as the test needs.
  Script.write(QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.05; done\n").arg(Release).toUtf8());
  Script.close();
  ASSERT_TRUE(Script.setPermissions(Script.permissions() | QFile::ExeOwner | QFile::ExeUser));
  const auto Form = Start();
  TMyImageLayered Doc;
  Doc.AddBackground(30, 20, clWhite, "#0");
  Form->NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
  Choose(Waiting);
  TriggerItem(*Form, Form->MenuItem("MenuOuvrirCalqueAvec2"), "MenuOuvrirCalqueAvec2");
  EXPECT_TRUE(Form->isMinimized());
  EXPECT_EQ(QFileInfo(LayerExchangeFileName()).absolutePath(), UserPrivateFolder());
  // The private folder has owner read, write and execute bits only; group and others get none.
  EXPECT_EQ(QFileInfo(UserPrivateFolder()).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                               QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
  // Creating the release file ends the script, after which the window must leave the minimised
  // state.
  QFile Released(Release);
  ASSERT_TRUE(Released.open(QIODevice::WriteOnly));
  EXPECT_TRUE(WaitUntil([&] { return !Form->isMinimized(); }));
}

} // namespace
