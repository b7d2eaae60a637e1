// Ctrl+V in the real main window with another program's picture whose PNG
// header reads and whose decode fails, a smaller icon of it offered beside
// (as programs offer a picture in every format they write): the person is
// told why nothing was pasted, the unusable picture or the memory it needs,
// and the picture, its layers and its history stay as they were; the icon
// is never pasted in its place.
#include "MainFormFixture.h"

#include "dialogs/ui/ImageResize.h"
#include "i18n/LibLang.h"
#include "support/BrokenPng.h"
#include "support/ImageCompare.h"

#include <QClipboard>
#include <QMimeData>

namespace {

// The clipboard's picture: its decode takes 400 x 300 x 4 bytes (at least
// ShortOfACopy), and the read holds two 24-bit copies besides.
constexpr int PictureW = 400, PictureH = 300;
constexpr int64_t Needed = int64_t(PictureW) * PictureH * (4 + 2 * 3);

struct TForeignPaste {
  const char* Name;
  // The PNG offered: whole, or cut short in its pixel data.
  bool CutShort;
  // Memory short while Ctrl+V is handled: requests of ShortFrom bytes and
  // more fail after the first Granted; 0 for memory enough.
  int64_t ShortFrom = 0;
  int64_t Granted = 0;
};

void PrintTo(const TForeignPaste& C, std::ostream* Os) { *Os << C.Name; }

class MainFormForeignPasteTest : public ActiveMainFormFixture, public ::testing::WithParamInterface<TForeignPaste> {
protected:
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    OpenThroughMenu(*Form, "picture.png", *Bands(600, 400));
    ASSERT_TRUE(WaitUntil([this] { return Form->UneImage(); }));
  }
  const TScopedMsgDlgAnswers Answers{Messages.Provider()};
};

TEST_P(MainFormForeignPasteTest, SaysWhyAndAddsNothing) {
  const TForeignPaste& C = GetParam();
  const QImage Picture = NoisyPicture(PictureW, PictureH);
  auto* Data = new QMimeData;
  Data->setData(QStringLiteral("image/x-icon"), EncodedPicture(NoisyPicture(40, 30), "ICO"));
  Data->setData(QStringLiteral("image/png"), C.CutShort ? PngCutShort(Picture) : EncodedPicture(Picture, "PNG"));
  QGuiApplication::clipboard()->setMimeData(Data);
  const PBitmap Before = Background(*Form);
  const int Layers = Form->Image().Layers().Count();
  const int Steps = Form->ListeUndo().Count(), Cursor = Form->ListeUndo().ItemIndex();
  Messages.Shown.clear();

  std::optional<TShortMemory> Short;
  if (C.ShortFrom) Short = TShortMemory{C.ShortFrom, C.Granted};
  PressKeys(*Form, "Ctrl+V", Short);
  QCoreApplication::processEvents();

  const QString Expected = C.ShortFrom ? NoMemoryText(Needed) : Tr(TrId::GetClpMsgNoImage);
  ASSERT_EQ(Messages.Shown.size(), 1) << Messages.Shown.join(u'|').toStdString();
  EXPECT_EQ(Messages.Shown[0].toStdString(), Expected.toStdString());
  EXPECT_EQ(Form->Image().Layers().Count(), Layers);
  EXPECT_EQ(Form->ListeUndo().Count(), Steps);
  EXPECT_EQ(Form->ListeUndo().ItemIndex(), Cursor);
  EXPECT_IMAGES_MATCH(*Background(*Form), *Before);
}

INSTANTIATE_TEST_SUITE_P(DecodeFails, MainFormForeignPasteTest,
                         ::testing::Values(TForeignPaste{"CutShort", true},
                                           // Memory for the decode cannot be had: asked before it.
                                           TForeignPaste{"ShortBeforeTheDecode", false, ShortOfACopy, 0},
                                           // The decode failed while memory for it ran short.
                                           TForeignPaste{"ShortOnceTheDecodeFailed", true, ShortOfACopy, 1}),
                         [](const ::testing::TestParamInfo<TForeignPaste>& Info) {
                           return std::string(Info.param.Name);
                         });

} // namespace
