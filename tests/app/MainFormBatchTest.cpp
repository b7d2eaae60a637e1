#include "MainFormFixture.h"

#include "document/ui/ImgForm.h"
#include "extensions/BatchRun.h"
#include "extensions/ui/Auto.h"
#include "files/FreeImage.h"
#include "platform/PixelMemory.h"
#include "raster/ImgUtils.h"
#include "support/ImageCompare.h"
#include "support/WaitFor.h"
#include "ui/ColorEdit.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

class MainFormBatchTest : public MainFormFixture {
protected:
  // The dialog through Tools > Automatisation, on a source folder of
  // three pictures and an empty export folder.
  TAutoForm* OpenDialog(TMainForm& Form) {
    QDir().mkpath(Path("src"));
    QDir().mkpath(Path("out"));
    for (const char* Name : {"a.png", "b.png", "c.png"}) WritePng(QStringLiteral("src/") + Name, *Bands(20, 12));
    emit Form.MenuNamed("MenuOutils")->aboutToShow();
    QAction* Item = Form.MenuItem("MenuAutomatisation");
    EXPECT_TRUE(Item->isEnabled());
    Item->trigger();
    auto* Dialog = Form.findChild<TAutoForm*>();
    EXPECT_TRUE(Dialog && WaitUntil([Dialog] { return Dialog->isVisible(); }));
    if (!Dialog) return nullptr;
    Dialog->EdiDirSrc->SetText(Path("src"));
    Dialog->EdiDossierExport->SetText(Path("out"));
    Dialog->FillFileList();
    Dialog->CmbExportFormat->setCurrentIndex(bfPng);
    Dialog->PageControl->setCurrentWidget(Dialog->TshActions);
    EXPECT_EQ(Dialog->PageControl->currentWidget(), Dialog->TshActions);
    return Dialog;
  }
};

TEST_F(MainFormBatchTest, OkRunsTheBatchInABatchWindowAndShowsTheReport) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  TAutoForm* Dialog = OpenDialog(*Form);
  ASSERT_NE(Dialog, nullptr);
  // Other commands wait while the dialog is open.
  EXPECT_EQ(Form->DialogueForm(), Dialog);
  Dialog->ChkSymetrie->setChecked(true);
  Dialog->BtnAction->click();

  EXPECT_TRUE(Dialog->isVisible());
  EXPECT_EQ(Dialog->PageControl->currentWidget(), Dialog->TshActions);
  EXPECT_TRUE(Dialog->MemRapport->toPlainText().endsWith("  - a.png\n  - b.png\n  - c.png\n\nTraitement terminé avec succès !"))
      << Dialog->MemRapport->toPlainText().toStdString();
  EXPECT_EQ(Form->windowTitle(), "Lumaretique 11");
  EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files), (QStringList{"a.png", "b.png", "c.png"}));
  // One batch window, showing the last image under its output name.
  ASSERT_TRUE(Form->UneImage());
  EXPECT_EQ(Form->NomFichier(), Path("out") + "/c.png");
  const PBitmap Expected = Bands(20, 12);
  FlipBitmapVertical(*Expected);
  EXPECT_IMAGES_MATCH(*Background(*Form), *Expected);
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('|').toStdString();

  Dialog->close();
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  EXPECT_EQ(ImageIOHook, nullptr);
}

TEST_F(MainFormBatchTest, AKeyDuringTheRunAsksToCancelAndTheWindowStaysOpen) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  TAutoForm* Dialog = OpenDialog(*Form);
  ASSERT_NE(Dialog, nullptr);
  // While the first file runs: a close request (refused), then a key (the
  // question, answered Yes).
  QTimer::singleShot(0, Form.get(), [&Form] {
    ASSERT_TRUE(IsBatchRunning());
    Form->close();
    QWidget* Target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
    QTest::keyClick(Target, Qt::Key_A);
  });
  Messages.Answers = {mrOk, mrYes};
  Dialog->BtnAction->click();
  EXPECT_EQ(Messages.Shown, (QStringList{"Vous devez annuler le traitement par lots\ravant de quitter Lumaretique !",
                                         "Voulez-vous annuler le traitement par lots ?"}));
  EXPECT_TRUE(Form->isVisible());
  EXPECT_TRUE(Dialog->MemRapport->toPlainText().endsWith("Traitement interrompu !"));
  EXPECT_LT(QDir(Path("out")).entryList(QDir::Files).size(), 3);
  EXPECT_FALSE(IsBatchRunning());
  Dialog->close();
}

// The canvas step's pattern read when memory is short: the run goes on
// without it, the added area in the background colour, and says nothing.
TEST_F(MainFormBatchTest, ACanvasPatternThatCannotBeReadLeavesTheRunGoingWithoutIt) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  TAutoForm* Dialog = OpenDialog(*Form);
  ASSERT_NE(Dialog, nullptr);
  QImage Large(2000, 2000, QImage::Format_RGB32);
  Large.fill(qRgb(10, 200, 30));
  ASSERT_TRUE(Large.save(Path("large.png"), "PNG"));
  Dialog->ChkZoneTravail->click();
  ASSERT_TRUE(Dialog->ChkZoneTravail->isChecked());
  Dialog->SELargeurZone->SetValue(30);
  Dialog->SEHauteurZone->SetValue(20);
  Dialog->ColorEditFond->SetColor(clRed);
  Dialog->EdiMotif->SetText(Path("large.png"));
  {
    // Reading the 2000 x 2000 pattern asks for more; the pictures, their
    // canvas and the batch window's view for less.
    const TPixelAllocLimit Short(8 << 20);
    Dialog->BtnAction->click();
  }
  EXPECT_TRUE(Dialog->MemRapport->toPlainText().endsWith("Traitement terminé avec succès !"))
      << Dialog->MemRapport->toPlainText().toStdString();
  EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files), (QStringList{"a.png", "b.png", "c.png"}));
  const QImage Out(Path("out/a.png"));
  ASSERT_EQ(Out.size(), QSize(30, 20));
  EXPECT_EQ(Out.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('|').toStdString();
  Dialog->close();
}

// The "Action" page's summary names the setting the run applies: the
// quality with JPEG, the colour entry with every other format, though the
// page that shows them is not on screen; the run follows the same rule.
TEST_F(MainFormBatchTest, TheSummaryAndTheRunTakeTheSettingOfTheExportFormat) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  struct TUnload {
    ~TUnload() { UnloadFreeImageLibrary(); }
  } Unload;
  for (const bool Library : {false, true}) {
    SCOPED_TRACE(Library ? "with the image library" : "without the image library");
    if (Library) State.ProgramDir = QFileInfo(LUMA_EXECUTABLE).absolutePath() + "/";
    const auto Form = Start();
    if (Library && !IsFreeImageLoaded()) GTEST_SKIP() << "no FreeImage library beside the program";
    TAutoForm* Dialog = OpenDialog(*Form);
    ASSERT_NE(Dialog, nullptr);
    EXPECT_EQ(Dialog->CmbExportFormat->count(), Library ? 5 : 4);
    QTabBar* Tabs = Dialog->PageControl->tabBar();
    const auto ShowPage = [Dialog, Tabs](QWidget* Page) {
      QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(Dialog->PageControl->indexOf(Page)).center());
      ASSERT_EQ(Dialog->PageControl->currentWidget(), Page);
    };
    // Both settings chosen; the format picked with the keys.
    const auto Choose = [&](int Format, int Quality, int Colours) {
      ShowPage(Dialog->TshFichiers);
      Dialog->TrbCompress->SetPosition(Quality);
      Dialog->CmbNbCouleurs->setCurrentIndex(Colours);
      Dialog->CmbExportFormat->setFocus();
      QTest::keyClick(Dialog->CmbExportFormat, Qt::Key_Home);
      for (int I = 0; I < Format; ++I) QTest::keyClick(Dialog->CmbExportFormat, Qt::Key_Down);
      ASSERT_EQ(Dialog->CmbExportFormat->currentIndex(), Format);
      EXPECT_EQ(Dialog->TrbCompress->isVisible(), Format == bfJpeg);
      EXPECT_EQ(Dialog->CmbNbCouleurs->isVisible(), Format != bfJpeg);
      ShowPage(Dialog->TshActions);
    };
    for (int Format = 0; Format < Dialog->CmbExportFormat->count(); ++Format) {
      SCOPED_TRACE(Format);
      Choose(Format, 70, 2);
      const QStringList Lines = Dialog->MemRapport->toPlainText().split('\n');
      ASSERT_GT(Lines.size(), 5);
      EXPECT_EQ(Lines[4].toStdString(),
                ("- Format d'export : " + Dialog->CmbExportFormat->itemText(Format)).toStdString());
      EXPECT_EQ(Lines[5].toStdString(), Format == bfJpeg ? "- Compression : 70" : "- 16 couleurs");
    }

    // Black and white chosen, then JPEG: the run keeps the colours; with
    // PNG it reduces them.
    for (const int Format : {int(bfJpeg), int(bfPng)}) {
      Choose(Format, 100, 3);
      Dialog->BtnAction->click();
      const QImage Out(Path(Format == bfJpeg ? "out/a.jpg" : "out/a.png"));
      ASSERT_FALSE(Out.isNull());
      const QRgb Red = Out.pixel(2, 2);
      if (Format == bfJpeg)
        EXPECT_GT(qRed(Red) - qGreen(Red), 100) << "the colours stay";
      else
        EXPECT_TRUE(Red == qRgb(0, 0, 0) || Red == qRgb(255, 255, 255)) << Red;
    }
    EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('|').toStdString();
    Dialog->close();
    QDir(Path("out")).removeRecursively();
  }
}

} // namespace
