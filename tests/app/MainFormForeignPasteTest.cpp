// Another program's picture pasted in the real main window: it is read by
// the readers of File > Open, so a picture that opens as a file pastes whole
// at its own size, and one refused as a file is refused with one message
// naming the clipboard, the picture, its layers and its history as they
// were. The first full-size format offered is the picture: a smaller one
// beside it (an icon, a BMP) is never pasted in its place.
#include "MainFormFixture.h"

#include "dialogs/ui/ImageResize.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "support/BrokenPng.h"
#include "support/ImageCompare.h"

#include <QClipboard>
#include <QMdiArea>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

// The types another program offers, in the order it lists them.
using TOffer = std::vector<std::pair<const char*, QByteArray>>;

// A BMP whose header declares W x H pixels of 24 bits, followed by Bytes
// bytes of them only.
QByteArray BmpDeclaring(int W, int H, int Bytes) {
  QByteArray B(54, '\0');
  const auto Put = [&B](int At, uint32_t V, int Size) {
    for (int K = 0; K < Size; ++K) B[At + K] = char(V >> (8 * K));
  };
  B[0] = 'B';
  B[1] = 'M';
  Put(2, uint32_t(54 + Bytes), 4);
  Put(10, 54, 4);
  Put(14, 40, 4);
  Put(18, uint32_t(W), 4);
  Put(22, uint32_t(H), 4);
  Put(26, 1, 2);
  Put(28, 24, 2);
  return B + QByteArray(Bytes, '\x55');
}

// A PNG whose signature and header are whole, cut before its pixel data.
QByteArray PngBeforeItsPixels(const QImage& I) {
  const QByteArray Png = EncodedPicture(I, "PNG");
  return Png.left(Png.indexOf("IDAT") - 4);
}

// A picture of one colour: its PNG stays small whatever its size.
QByteArray UniformPng(int W, int H) {
  QImage I(W, H, QImage::Format_RGB888);
  I.fill(qRgb(30, 140, 200));
  return EncodedPicture(I, "PNG");
}

QString CutShort() { return WithReason(Tr(TrId::GetClpMsgNoImage), Tr(TrId::GetOeMsgTruncated)); }
QString NoPicture() { return Tr(TrId::GetClpMsgNoImage); }

struct TForeignPaste {
  const char* Name;
  TOffer (*Offer)();
  // The size of the layer pasted; empty for a refusal, with this message.
  QSize Pasted;
  QString (*Refusal)();
};

void PrintTo(const TForeignPaste& C, std::ostream* Os) { *Os << C.Name; }

const TForeignPaste ForeignPastes[] = {
    {"PngCutBeforeItsPixelsWithABmp",
     [] {
       return TOffer{{"image/png", PngBeforeItsPixels(NoisyPicture(400, 300))},
                     {"image/bmp", EncodedPicture(NoisyPicture(120, 80), "BMP")}};
     },
     {}, CutShort},
    {"JpegCutShort", [] { return TOffer{{"image/jpeg", EncodedPicture(NoisyPicture(160, 120), "JPG").left(2000)}}; },
     {}, CutShort},
    {"BmpHeaderLargerThanItsPixels", [] { return TOffer{{"image/bmp", BmpDeclaring(2000, 1500, 100)}}; }, {}, CutShort},
    {"PngBytesOfferedAsBmp", [] { return TOffer{{"image/bmp", EncodedPicture(NoisyPicture(50, 40), "PNG")}}; }, {},
     NoPicture},
    {"NothingCameBack", [] { return TOffer{{"image/png", QByteArray()}}; }, {}, NoPicture},
    {"IconBesideAPng",
     [] {
       return TOffer{{"image/x-icon", EncodedPicture(NoisyPicture(40, 30), "ICO")},
                     {"image/png", EncodedPicture(NoisyPicture(400, 300), "PNG")}};
     },
     QSize(400, 300), nullptr},
    {"IconAlone", [] { return TOffer{{"image/vnd.microsoft.icon", EncodedPicture(NoisyPicture(40, 30), "ICO")}}; },
     QSize(40, 30), nullptr},
    {"JpegBesideAnIcon",
     [] {
       return TOffer{{"image/ico", EncodedPicture(NoisyPicture(40, 30), "ICO")},
                     {"image/jpeg", EncodedPicture(NoisyPicture(160, 120), "JPG")}};
     },
     QSize(160, 120), nullptr},
    // Above the 128 MB that Qt's own reader allows a picture.
    {"LargerThanQtReads", [] { return TOffer{{"image/png", UniformPng(6000, 6000)}}; }, QSize(6000, 6000), nullptr},
};

class MainFormForeignPasteTest : public ActiveMainFormFixture {
protected:
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    OpenThroughMenu(*Form, "picture.png", *Bands(600, 400));
    ASSERT_TRUE(WaitUntil([this] { return Form->UneImage(); }));
  }
  static void Offer(const TOffer& Types) {
    auto* Data = new QMimeData;
    for (const auto& [Type, Bytes] : Types) Data->setData(QString::fromLatin1(Type), Bytes);
    QGuiApplication::clipboard()->setMimeData(Data);
  }
  // The picture, its layers and its history as they were, and Refusal said
  // once.
  void ExpectRefused(const QString& Refusal) {
    ASSERT_EQ(Messages.Shown.size(), 1) << Messages.Shown.join(u'|').toStdString();
    EXPECT_EQ(Messages.Shown[0].toStdString(), Refusal.toStdString());
    EXPECT_EQ(Form->Image().Layers().Count(), Layers);
    EXPECT_EQ(Form->ListeUndo().Count(), Steps);
    EXPECT_EQ(Form->ListeUndo().ItemIndex(), Cursor);
    EXPECT_IMAGES_MATCH(*Background(*Form), *Before);
  }
  void Remember() {
    Before = Background(*Form);
    Layers = Form->Image().Layers().Count();
    Steps = Form->ListeUndo().Count();
    Cursor = Form->ListeUndo().ItemIndex();
    Messages.Shown.clear();
  }

  const TScopedMsgDlgAnswers Answers{Messages.Provider()};
  PBitmap Before;
  int Layers = 0, Steps = 0, Cursor = 0;
};

class MainFormForeignPasteTable : public MainFormForeignPasteTest,
                                  public ::testing::WithParamInterface<TForeignPaste> {};

TEST_P(MainFormForeignPasteTable, CtrlVPastesTheFullPictureOrSaysWhyNot) {
  const TForeignPaste& C = GetParam();
  Offer(C.Offer());
  Remember();
  PressKeys(*Form, "Ctrl+V");
  QCoreApplication::processEvents();
  if (C.Pasted.isEmpty()) {
    ExpectRefused(C.Refusal());
    return;
  }
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(u'|').toStdString();
  ASSERT_EQ(Form->Image().Layers().Count(), Layers + 1);
  const TBitmap& Pasted = Form->Image().CurrentLayer()->Bitmap();
  EXPECT_EQ(QSize(Pasted.Width(), Pasted.Height()), C.Pasted);
  EXPECT_EQ(Form->ListeUndo().ItemIndex(), Cursor + 1);
}

INSTANTIATE_TEST_SUITE_P(OtherPrograms, MainFormForeignPasteTable, ::testing::ValuesIn(ForeignPastes),
                         [](const ::testing::TestParamInfo<TForeignPaste>& Info) {
                           return std::string(Info.param.Name);
                         });

// Every paste command refuses the cut PNG, though a smaller BMP is offered
// beside it, and adds nothing: no layer, no window, no step.
TEST_F(MainFormForeignPasteTest, EveryPasteCommandRefusesACutPictureWithOneMessage) {
  const QStringList Commands[] = {
      {"MenuEdition", "MenuEditionCollerImg"},
      {"MenuEdition", "MenuEditionCollageSpecial", "MenuEditionCollerIn", "MenuEditionCollerIn1"},
      {"MenuEdition", "MenuEditionCollageSpecial", "MenuEditionAssembler"},
      {"MenuCalque", "MenuCalqueTransp", "MenuEditionCollageAlpha"},
  };
  const qsizetype Windows = Form->MdiArea()->subWindowList().size();
  for (const QStringList& Path : Commands) {
    SCOPED_TRACE(Path.last().toStdString());
    Offer(ForeignPastes[0].Offer());
    // Coller dedans pastes into the selection.
    PressKeys(*Form, "Ctrl+A");
    Remember();
    ClickMenuPath(*Form, Path);
    if (Path.last() == QLatin1String("MenuEditionAssembler")) {
      QPointer<QWidget> Dialog;
      ASSERT_TRUE(WaitUntil([&] {
        Dialog = QApplication::activeWindow();
        return Dialog && Dialog != Form.get() && Dialog->isVisible();
      }));
      QPushButton* Ok = nullptr;
      for (QPushButton* B : Dialog->findChildren<QPushButton*>())
        if (B->isVisible() && (B->objectName() == QLatin1String("BOk") || B->text() == QLatin1String("Ok"))) Ok = B;
      ASSERT_NE(Ok, nullptr);
      ClickThroughWindow(Ok);
      ASSERT_TRUE(WaitUntil([&] { return !Dialog || !Dialog->isVisible(); }));
    }
    QCoreApplication::processEvents();
    ExpectRefused(CutShort());
    EXPECT_EQ(Form->MdiArea()->subWindowList().size(), Windows);
  }
}

// Memory short for the picture: the person is told how much it needs, and
// nothing is added.
TEST_F(MainFormForeignPasteTest, APictureShortOfMemorySaysWhatItNeeds) {
  constexpr int W = 640, H = 480;
  Offer({{"image/x-icon", EncodedPicture(NoisyPicture(40, 30), "ICO")},
         {"image/png", EncodedPicture(NoisyPicture(W, H), "PNG")}});
  Remember();
  PressKeys(*Form, "Ctrl+V", TShortMemory{ShortOfACopy, 0});
  QCoreApplication::processEvents();
  // The reader asks for the picture's rows at once, with a byte a row spare
  // for the filter bytes of the data it inflates in place.
  ExpectRefused(NoMemoryText(int64_t(TBitmap::BytesPerRow(W, 24)) * H + H));
}

} // namespace
