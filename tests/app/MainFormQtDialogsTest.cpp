// Qt's own dialogs and the program's own texts speak the interface's
// language whatever the system's locale (this program's tests run under LANG
// and LC_ALL C.UTF-8): dates, sizes and decimals in French; the number
// fields take either decimal point.
#include "MainFormFixture.h"

#include "app/ui/AProposForm.h"
#include "dialogs/ui/Prop.h"
#include "dialogs/ui/Rot.h"
#include "raster/Rotation24.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

namespace {

// Each test here starts from the system's locale, so any French text it finds must come from the
// program setting its interface language during Start.
class MainFormQtDialogsTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    // The system's locale (C here) until the program sets the interface's.
    QLocale::setDefault(QLocale::system());
  }
};

// The texts of the row named Name in the file dialog's detail view, once
// the folder was read.
QStringList RowTexts(const QFileDialog& Dialog, const QString& Name) {
  // Looks the detail view up by the object name Qt's non-native file dialog gives it; with no such
  // view the row is reported empty.
  const auto* View = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!View) return {};
  const QAbstractItemModel* Model = View->model();
  QStringList Texts;
  // The file-system model reads the folder in the background, so the rows are polled until the
  // named one appears; on timeout the result stays empty.
  WaitUntil([&] {
    for (int Row = 0; Row < Model->rowCount(View->rootIndex()); ++Row) {
      if (Model->index(Row, 0, View->rootIndex()).data().toString() != Name) continue;
      Texts.clear();
      // Every column is taken, the name first, which is why callers drop column 0 with mid(1).
      for (int Column = 0; Column < Model->columnCount(View->rootIndex()); ++Column)
        Texts << Model->index(Row, Column, View->rootIndex()).data().toString();
      return true;
    }
    return false;
  });
  return Texts;
}

TEST_F(MainFormQtDialogsTest, TheOpenDialogShowsSizesDatesAndTypesInFrench) {
  const QString Folder = Path("Pictures");
  ASSERT_TRUE(QDir().mkpath(Folder + "/Holidays"));
  QFile File(Folder + "/beach.png");
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(QByteArray(1500, 'x'));
  File.flush();
  // A fixed modification time gives the Date column a known text to compare.
  ASSERT_TRUE(File.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30)), QFileDevice::FileModificationTime));
  File.close();
  // The folder stored under Params/Open is where the open dialog starts, so beach.png and Holidays
  // are listed in it.
  TIniFile(State.MainIniFile).WriteString("Params", "Open", Folder);
  auto Form = Start();

  WithModal<QFileDialog>([&Form] { Form->MenuItem("MenuFichierOuvrir")->trigger(); },
                         [](QFileDialog& Dialog) {
                           // Under the C locale: "1.46 KiB", "PNG image", "5 Mar 2024 14:30:00".
                           EXPECT_EQ(RowTexts(Dialog, "beach.png").mid(1),
                                     QStringList({"1,46 Kio", "image PNG", "05/03/2024 14:30"}));
                           // Only size and type are checked for the folder, whose date was never
                           // fixed; a folder shows no size.
                           EXPECT_EQ(RowTexts(Dialog, "Holidays").mid(1, 2), QStringList({"", "Dossier"}));
                           const auto* View = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
                           ASSERT_NE(View, nullptr);
                           EXPECT_EQ(View->model()->headerData(3, Qt::Horizontal).toString(),
                                     "Dernière modification");
                           // Each column as wide as its title and its texts.
                           const QHeaderView* Header = View->header();
                           const QAbstractItemView* Items = View;
                           // Columns 1 to 3 are size, type and date; the header widens them after
                           // the rows load, hence the wait.
                           for (int Column = 1; Column <= 3; ++Column)
                             EXPECT_TRUE(WaitUntil([&] {
                               return Header->sectionSize(Column) >= Header->sectionSizeHint(Column) &&
                                      Header->sectionSize(Column) >= Items->sizeHintForColumn(Column);
                             })) << Column << ": " << Header->sectionSize(Column) << " for "
                                 << Header->sectionSizeHint(Column) << " and " << Items->sizeHintForColumn(Column);
                         });
}

TEST_F(MainFormQtDialogsTest, TheAboutBoxAndThePropertiesWriteDatesAndNumbersInFrench) {
  auto Form = Start();
  OpenThroughMenu(*Form, "photo.png", *Bands(100, 50));
  TriggerItem(*Form, Form->MenuItem("MenuFichierInfos"), "MenuFichierInfos");
  auto* Properties = Form->findChild<TPropForm*>();
  ASSERT_TRUE(Properties && Properties->isVisible());
  const QString Text = Properties->LblImage->text();
  // 100 x 50 x 3 bytes; the file's date in the short French form.
  EXPECT_TRUE(Text.contains("Taille en mémoire : 14,65 Ko")) << Text.toStdString();
  EXPECT_TRUE(QRegularExpression("Date : \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d").match(Text).hasMatch()) << Text.toStdString();
  Properties->close();

  Form->RefreshMenuStates();
  WithModal<TAProposForm>([&Form] { Form->MenuItem("MenuAproposLumaretique")->trigger(); },
                          [](TAProposForm& About) {
                            EXPECT_EQ(About.LblDate->text(), "01/09/2025 - Version 11.7.0 beta (64-bit)");
                            About.reject();
                          });
}

TEST_F(MainFormQtDialogsTest, ADecimalFieldStillTakesTheUsersDecimalPoint) {
  auto Form = Start();
  const PBitmap Picture = Bands(100, 50);
  OpenThroughMenu(*Form, "photo.png", *Picture);
  TriggerItem(*Form, Form->MenuItem("MenuImageRotLibre"), "MenuImageRotLibre");
  auto* Dialog = Form->findChild<TRotForm*>();
  ASSERT_TRUE(Dialog && Dialog->isVisible());
  // Adjust is checked so the dialog's result can be matched by the reference rotation below, which
  // passes true for the same choice.
  Dialog->CBAjuster->setChecked(true);
  Dialog->SEAngle->setFocus();
  Dialog->SEAngle->selectAll();
  // Delete clears the selected old value so the typed text stands alone.
  QTest::keyClick(Dialog->SEAngle, Qt::Key_Delete);
  // The dot differs from the French decimal comma; the field must still read one and a half
  // degrees.
  QTest::keyClicks(Dialog->SEAngle, "1.5");
  QTest::mouseClick(Dialog->BOk, Qt::LeftButton);
  // The reference is turned by exactly 1.5 degrees, and only the sizes are compared: they match
  // when the field took 1.5, and not if it read 15 or stopped at 1.
  TBitmap Turned;
  RotateBitmapAngleTo(*Picture, Turned, 1.5, true, clWhite, amBicubic);
  EXPECT_EQ(Form->LeFond().Width(), Turned.Width());
  EXPECT_EQ(Form->LeFond().Height(), Turned.Height());
}

} // namespace
