// The type picked in the save dialog decides the file: a name typed without
// extension gets the extension of the type picked, is written in that
// format with that format's options dialog, and the window takes the name;
// through File > Save as and Qt's real dialog, with and without the image
// library, and through a save dialog of one type.
#include "MainFormFixture.h"

#include "document/MyImageLayeredReg.h"
#include "document/ui/ImgForm.h"
#include "files/FreeImage.h"
#include "files/ui/SaveOptions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <map>

namespace {

// What a file of one type starts with (or holds at At; from the end when
// negative), and the page of the options dialog its save shows (-1: none).
struct TTypeFacts {
  QByteArray Magic;
  int At = 0;
  int Page = -1;
};

const std::map<QString, TTypeFacts>& FactsByExtension() {
  static const std::map<QString, TTypeFacts> Facts = {
      {"lmi", {QByteArray(LayeredFileMagic, sizeof LayeredFileMagic), 0, spLMI}},
      {"bmp", {"BM", 0, -1}},
      {"jpg", {"\xFF\xD8\xFF", 0, spJpeg}},
      {"png", {"\x89PNG\r\n\x1A\n", 0, spPng}},
      {"gif", {"GIF8", 0, spGif}},
      {"rle", {"BM", 0, -1}},
      {"tga", {QByteArray("TRUEVISION-XFILE.", 18), -18, spTarga}},
      {"tif", {QByteArray("II*\0", 4), 0, spTiff}},
      {"jxr", {"II\xBC", 0, -1}},
      {"jp2", {QByteArray("\0\0\0\x0CjP  \r\n\x87\n", 12), 0, -1}},
      {"webp", {"WEBP", 8, -1}},
      {"xpm", {"/* XPM */", 0, -1}},
  };
  return Facts;
}

// The extension of a Qt name filter's first mask: "png" of "PNG (*.png)".
QString FirstExtension(const QString& Filter) {
  const qsizetype Star = Filter.lastIndexOf(QStringLiteral("(*."));
  if (Star < 0) return {};
  const QString Masks = Filter.mid(Star + 3);
  return Masks.left(Masks.indexOf(QRegularExpression("[ )]")));
}

bool HoldsMagic(const QString& File, const TTypeFacts& Facts) {
  QFile F(File);
  if (!F.open(QIODevice::ReadOnly)) return false;
  const QByteArray Bytes = F.readAll();
  const qsizetype At = Facts.At < 0 ? Bytes.size() + Facts.At : Facts.At;
  return At >= 0 && Bytes.mid(At, Facts.Magic.size()) == Facts.Magic;
}

class MainFormSaveTypeTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    // Each format asks its options; the save dialog opens in the test's folder.
    TIniFile Ini(State.MainIniFile);
    Ini.WriteString("Params", "SaveDefault", "0");
    Ini.WriteString("Params", "Save", Dir.path());
  }
  void TearDown() override {
    FreeSaveOpForm();
    MainFormFixture::TearDown();
  }

  // The next save dialog filled as a user fills it: Name typed over the
  // proposed name, the type of row Type picked from the type list with the
  // keys (none when negative), then its "Enregistrer" button. Its type list
  // and folder are kept.
  void WhenSaveDialogShows(const QString& Name, int Type) {
    QTimer::singleShot(0, [this, Name, Type] {
      ASSERT_TRUE(WaitUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }));
      auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      Fill(*Dialog, Name, Type);
      // Cancelled when something above failed.
      if (Dialog->isVisible()) Dialog->reject();
    });
  }
  void Fill(QFileDialog& Dialog, const QString& Name, int Type) {
    auto* Edit = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* Types = Dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* Buttons = Dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(Edit && Types && Buttons);
    Filters = Dialog.nameFilters();
    Folder = Dialog.directory().absolutePath();
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Edit, Name);
    if (Type >= 0) {
      Types->setFocus();
      QTest::keyClick(Types, Qt::Key_Home);
      for (int I = 0; I < Type; ++I) QTest::keyClick(Types, Qt::Key_Down);
      ASSERT_EQ(Types->currentIndex(), Type);
    }
    QPushButton* Save = Buttons->button(QDialogButtonBox::Save);
    ASSERT_NE(Save, nullptr);
    EXPECT_EQ(Save->text().remove('&'), QStringLiteral("Enregistrer"));
    // A question of the dialog's own (a file to replace) is not expected.
    QTimer::singleShot(0, &Dialog, [] {
      if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "the dialog asked: " << Box->text().toStdString();
        Box->reject();
      }
    });
    QTest::mouseClick(Save, Qt::LeftButton);
  }

  // A two-layer picture; then "t12" saved through File > Save as with each
  // type of the dialog's list picked in turn.
  void SaveAsEveryType(TMainForm& Form) {
    OpenThroughMenu(Form, "photo.png", *Bands(48, 36));
    SetFileDialogProvider(nullptr);
    TriggerItem(Form, Form.MenuItem("MenuCalqueDupliquer"), "MenuCalqueDupliquer");
    ASSERT_EQ(Form.Image().Layers().Count(), 2);

    // The options dialog's pages as they show, each closed with Ok.
    std::vector<int> Pages;
    QTimer Driver;
    Driver.setInterval(5);
    QObject::connect(&Driver, &QTimer::timeout, [&Pages] {
      TSaveOpForm& F = SaveOpForm();
      if (!F.isVisible()) return;
      Pages.push_back(F.Format());
      F.BOk->click();
    });
    Driver.start();

    // The list is read from the first dialog, whose first type is picked.
    for (int Type = 0; Type == 0 || Type < Filters.size(); ++Type) {
      Pages.clear();
      Messages.Shown.clear();
      // Any format but the layered one asks before it flattens the layers.
      Messages.Answers = {mrYes};
      WhenSaveDialogShows("t12", Type);
      TriggerItem(Form, Form.MenuItem("MenuFichierEnregistrerSous"), "MenuFichierEnregistrerSous");
      ASSERT_LT(Type, Filters.size());
      SCOPED_TRACE(Filters[Type].toStdString());
      const QString Ext = FirstExtension(Filters[Type]);
      const auto Facts = FactsByExtension().find(Ext);
      ASSERT_NE(Facts, FactsByExtension().end()) << "a type the table does not know";
      EXPECT_EQ(Messages.Shown.size(), Ext == "lmi" ? 0 : 1) << Messages.Shown.join('|').toStdString();
      const QString File = Dir.path() + "/t12." + Ext;
      EXPECT_TRUE(HoldsMagic(File, Facts->second)) << File.toStdString();
      EXPECT_EQ(Pages, Facts->second.Page < 0 ? std::vector<int>{} : std::vector<int>{Facts->second.Page});
      EXPECT_EQ(Form.EnfantActif()->windowTitle().toStdString(), ("t12." + Ext).toStdString());
      EXPECT_EQ(Form.NomFichier().toStdString(), File.toStdString());
      EXPECT_EQ(Form.Image().Layers().Count(), 2) << "the image keeps its layers";
    }
  }

  QStringList Filters;
  QString Folder;
};

TEST_F(MainFormSaveTypeTest, ANameWithoutExtensionIsSavedAsTheTypePicked) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  auto Form = Start();
  SaveAsEveryType(*Form);
  EXPECT_EQ(Filters, (QStringList{"Lumaretique Image (*.lmi)", "Bitmap (*.bmp)", "JPEG (*.jpg *.jpeg *.jpe)",
                                  "PNG (*.png)", "GIF (*.gif)"}));

  // A save dialog of one type gets its extension from the same place.
  TriggerItem(*Form, Form->MenuItem("MenuSelTout"), "MenuSelTout");
  WhenSaveDialogShows("forme", -1);
  TriggerItem(*Form, Form->MenuItem("MenuSelEnregistrer"), "MenuSelEnregistrer");
  QFile Shape(Folder + "/forme.lms");
  ASSERT_TRUE(Shape.open(QIODevice::ReadOnly)) << Shape.fileName().toStdString();
  EXPECT_TRUE(Shape.readAll().startsWith("Lumaretique Selection"));
}

TEST_F(MainFormSaveTypeTest, EveryTypeOfTheImageLibraryToo) {
  struct TUnload {
    ~TUnload() { UnloadFreeImageLibrary(); }
  } Unload;
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  State.ProgramDir = QFileInfo(LUMA_EXECUTABLE).absolutePath() + "/";
  auto Form = Start();
  if (!IsFreeImageLoaded()) GTEST_SKIP() << "no FreeImage library beside the program";
  SaveAsEveryType(*Form);
  EXPECT_GT(Filters.size(), 5);
}

} // namespace
