// Pictures a command only uses (a fill pattern, a text's pattern face, the
// canvas's pattern, the overlay dialogs' pictures) when memory runs out
// while they are read: each command falls back as its rules say, reports at
// most once, and the program goes on. The shortage is made by the pixel
// allocator's testing limit on a picture larger than it.
#include "MainFormFixture.h"

#include "dialogs/ui/OverlayForm.h"
#include "dialogs/ui/Rec.h"
#include "dialogs/ui/SizeFields.h"
#include "document/Pattern.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/PixelMemory.h"
#include "support/ImageCompare.h"
#include "support/Pixels.h"
#include "support/WaitFor.h"
#include "tools/ui/Outils.h"
#include "tools/ui/Text.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <utility>

namespace {

// Below what reading the large picture asks for, above anything else the
// commands here allocate on a 60 x 40 image.
constexpr int64_t Short = 100000;

class MainFormShortMemoryPicturesTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    // The pattern is the process's: a test before may have left one, which
    // the fill tool's option would take without asking for a file.
    CurrentPattern().Clear();
    Form = Start();
    OpenThroughMenu(*Form, "photo.png", *Bands(60, 40));
    ASSERT_TRUE(Form->UneImage());
    // A 200 x 200 picture with transparency, which every overlay takes.
    QImage Large(200, 200, QImage::Format_ARGB32);
    Large.fill(qRgba(10, 200, 30, 128));
    ASSERT_TRUE(Large.save(Path("large.png"), "PNG"));
    LargeFile = Path("large.png");
  }
  void TearDown() override {
    CurrentPattern().Clear();
    Form.reset();
    MainFormFixture::TearDown();
  }
  // The message of a read that ran out of memory, up to the size it names.
  QString NoMemoryToOpen() const {
    return Format(Tr(TrId::GetOeMsgNoMemoryOpening), {LargeFile, QString()}).section(u'(', 0, 0);
  }
  void ExpectOneNoMemoryMessage() {
    ASSERT_EQ(Messages.Shown.size(), 1) << Messages.Shown.join('|').toStdString();
    EXPECT_TRUE(Messages.Shown[0].startsWith(NoMemoryToOpen())) << Messages.Shown[0].toStdString();
  }
  void ChooseFiles(const QString& File) {
    SetFileDialogProvider([File](TFileDialogState&) { return QStringList{File}; });
  }
  template <class T> T* Find(const char* Name) {
    auto* W = Form->findChild<T*>(QString::fromLatin1(Name));
    EXPECT_NE(W, nullptr) << Name;
    return W;
  }

  TScopedMsgDlgAnswers Answers{Messages.Provider()};
  std::unique_ptr<TMainForm> Form;
  QString LargeFile;
};

// The fill tool's pattern: a file that cannot be read keeps the pattern in
// use, and the pattern option stays on.
TEST_F(MainFormShortMemoryPicturesTest, TheFillPatternStaysWhenTheNewOneCannotBeRead) {
  ASSERT_TRUE(WaitUntil([&] { return Form->Palette() && Form->Palette()->isVisible(); }));
  TOutilsForm* Palette = Form->Palette();
  QTest::mouseClick(Palette->findChild<QToolButton*>("BtnRemplir"), Qt::LeftButton);
  const PBitmap Small = Bands(8, 6);
  ChooseFiles(WritePng("small.png", *Small));
  auto* Box = Palette->findChild<QCheckBox*>("CBMotifRemplir");
  ASSERT_TRUE(Box && Box->isVisible());
  QTest::mouseClick(Box, Qt::LeftButton);
  ASSERT_TRUE(Box->isChecked());
  ASSERT_EQ(CurrentPattern().Bmp().Width(), 8);

  ChooseFiles(LargeFile);
  auto* Open = Palette->findChild<QToolButton*>("TBOpenPattern2");
  ASSERT_TRUE(Open && Open->isVisible());
  {
    const TPixelAllocLimit Limit(Short);
    QTest::mouseClick(Open, Qt::LeftButton);
  }
  ExpectOneNoMemoryMessage();
  EXPECT_TRUE(Box->isChecked());
  EXPECT_IMAGES_MATCH(CurrentPattern().Bmp(), *Small);
}

// A text whose pattern face cannot be read is written in its colour, with
// no message.
TEST_F(MainFormShortMemoryPicturesTest, ATextsPatternFaceFallsBackToItsColourSilently) {
  Form->MenuItem("MenuTexte")->trigger();
  auto* T = Form->findChild<TTextForm*>();
  ASSERT_TRUE(T && T->isVisible());
  T->Memo->setPlainText("Motif");
  T->Motif->EdiMotif->SetText(LargeFile);
  if (!T->Motif->CBMotif->isChecked()) QTest::mouseClick(T->Motif->CBMotif, Qt::LeftButton);
  ASSERT_TRUE(T->Motif->CBMotif->isChecked());
  {
    const TPixelAllocLimit Limit(Short);
    QTest::mouseClick(T->BOk, Qt::LeftButton);
  }
  ASSERT_TRUE(WaitUntil([&] { return !T->isVisible(); }));
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('|').toStdString();
  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  const TLayerItem& Made = *Form->Image().CurrentLayer();
  auto* Data = dynamic_cast<const TTextData*>(Made.Data());
  ASSERT_NE(Data, nullptr);
  EXPECT_TRUE(Data->UseBrush);
  TTextData Plain;
  Plain.Assign(*Data);
  Plain.UseBrush = false;
  TLayerItem Coloured;
  Coloured.LayerType = ltData;
  Plain.RenderTextLayer(Coloured);
  EXPECT_IMAGES_MATCH(Made.Bitmap(), Coloured.Bitmap());
}

// Image > "Taille de la zone de travail..." with a pattern that cannot be
// read: the reader's message, the size and the history as they were.
TEST_F(MainFormShortMemoryPicturesTest, TheCanvasPatternThatCannotBeReadKeepsTheSize) {
  const PBitmap Before = Background(*Form);
  const int Undo = Form->ListeUndo().Count();
  TriggerItem(*Form, Form->MenuItem("MenuImageZone"), "MenuImageZone");
  auto* D = Form->findChild<TRecadrerForm*>();
  ASSERT_TRUE(D && D->isVisible());
  D->Pattern->EdiMotif->SetText(LargeFile);
  if (!D->Pattern->CBMotif->isChecked()) QTest::mouseClick(D->Pattern->CBMotif, Qt::LeftButton);
  ASSERT_TRUE(D->Pattern->Wanted());
  D->EdiL->setFocus();
  D->EdiL->selectAll();
  QTest::keyClicks(D->EdiL, "80");
  {
    const TPixelAllocLimit Limit(Short);
    QTest::mouseClick(D->BOk, Qt::LeftButton);
  }
  ExpectOneNoMemoryMessage();
  EXPECT_EQ(Form->ListeUndo().Count(), Undo);
  EXPECT_IMAGES_MATCH(Form->LeFond(), *Before);
}

// The texture, mask and PNG overlay dialogs: a picture that cannot be read
// is reported once, and the dialog goes on without it.
TEST_F(MainFormShortMemoryPicturesTest, TheOverlayDialogsReportAPictureTheyCannotReadOnce) {
  const std::pair<const char*, const char*> Cases[] = {
      {"MenuTextureAutre", "TextureForm"}, {"MenuLumaMasque", "LQForm"}, {"MenuLumaPng", "TubeForm"}};
  for (const auto& [Item, Dialog] : Cases) {
    SCOPED_TRACE(Item);
    TriggerItem(*Form, Form->MenuItem(Item), Item);
    auto* D = Find<TOverlayForm>(Dialog);
    ASSERT_TRUE(D && D->isVisible());
    ChooseFiles(LargeFile);
    Messages.Shown.clear();
    {
      const TPixelAllocLimit Limit(Short);
      QTest::mouseClick(D->Browse, Qt::LeftButton);
    }
    ExpectOneNoMemoryMessage();
    EXPECT_TRUE(D->Picture.Empty());
    EXPECT_TRUE(D->PictureEdit->Text().isEmpty());
    EXPECT_TRUE(D->isVisible());
    QTest::mouseClick(D->BAnnuler, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([D] { return !D->isVisible(); }));
  }
}

} // namespace
