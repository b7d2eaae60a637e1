// Opening a picture keeps the tool chosen on the palette, whatever the
// picture's colours, while "16 million colours" makes every opened image one;
// with that option off a picture of 2 or 256 colours cannot be painted on,
// and the palette gives the selection tool instead. Either way the palette
// shows one tool down, the one a drag on the image then uses.
#include "MainFormFixture.h"

#include "document/ui/ImgForm.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/SelectionControl.h"
#include "platform/IniFile.h"
#include "tools/ui/Outils.h"

#include <QFile>
#include <QMouseEvent>
#include <QToolButton>

namespace {

constexpr TToolId SelectionTool = 0, BrushTool = 6;
constexpr QRgb Yellow = qRgb(255, 255, 0);

// A 2-colour picture is written as a 1-bit palette PNG, a 256-colour one as
// an 8-bit palette PNG, the other as 24-bit RGB: as other programs write them.
QImage Picture(int Colours) {
  constexpr int W = 80, H = 60;
  if (Colours > 256) {
    QImage I(W, H, QImage::Format_RGB888);
    I.fill(Yellow);
    return I;
  }
  QImage I(W, H, Colours == 2 ? QImage::Format_Mono : QImage::Format_Indexed8);
  QList<QRgb> Table{Yellow};
  for (int K = 1; K < Colours; ++K) Table << qRgb(K, 0, 255 - K);
  I.setColorTable(Table);
  I.fill(0);
  return I;
}

// The depth and colour type of a PNG's header.
std::pair<int, int> PngDepthAndType(const QString& File) {
  QFile F(File);
  if (!F.open(QIODevice::ReadOnly)) return {0, 0};
  const QByteArray Head = F.read(26);
  return Head.size() == 26 ? std::pair{int(Head[24]), int(Head[25])} : std::pair{0, 0};
}

struct TOpenToolCase {
  const char* Name;
  int Colours;
  bool Force16M;
  TToolId Expected;
};
void PrintTo(const TOpenToolCase& C, std::ostream* Out) {
  *Out << C.Name << (C.Force16M ? " made true colour" : " kept as read");
}

class MainFormOpenToolTest : public MainFormFixture, public ::testing::WithParamInterface<TOpenToolCase> {
protected:
  // The palette's tool buttons that are down.
  static QList<TToolId> DownTools(const TOutilsForm& Palette) {
    QList<TToolId> Down;
    for (TToolId Id = 0; Id < ToolCount; ++Id)
      if (Palette.ToolButton(Id)->isChecked()) Down << Id;
    return Down;
  }
  // A left-button drag over the active image, from (20, 20) to (60, 40).
  static void DragOnImage(TMainForm& Form) {
    TMyImageLayeredView& View = *Form.EnfantActif()->Image;
    View.SetZoom(1);
    QWidget* Port = View.viewport();
    const auto At = [&View](int X, int Y) {
      const TPoint P = View.BmpToClient(TPoint{X, Y});
      return QPoint(P.X, P.Y);
    };
    QTest::mousePress(Port, Qt::LeftButton, {}, At(20, 20));
    for (int Step = 1; Step <= 4; ++Step) {
      const QPoint P = At(20 + 10 * Step, 20 + 5 * Step);
      QMouseEvent Move(QEvent::MouseMove, P, Port->mapToGlobal(P), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(Port, &Move);
    }
    QTest::mouseRelease(Port, Qt::LeftButton, {}, At(60, 40));
  }
};

TEST_P(MainFormOpenToolTest, OpenedPictureKeepsTheToolUnlessItCannotBePainted) {
  const TOpenToolCase& C = GetParam();
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  if (!C.Force16M) TIniFile(State.MainIniFile).WriteString("Params", "Force16M", "0");
  std::unique_ptr<TMainForm> Form = Start();
  ASSERT_TRUE(WaitUntil([&Form] { return Form->Palette() && Form->Palette()->isVisible(); }));
  TOutilsForm& Palette = *Form->Palette();

  // The brush chosen on a first picture.
  OpenThroughMenu(*Form, "first.png", *FromQImage(Picture(1 << 24)));
  ASSERT_TRUE(Form->UneImage());
  ASSERT_TRUE(Palette.ToolButton(BrushTool)->isEnabled());
  QTest::mouseClick(Palette.ToolButton(BrushTool), Qt::LeftButton);
  ASSERT_EQ(Palette.Tool(), BrushTool);

  // Ctrl+O on the picture of the case.
  const QString File = Path(QString::fromLatin1(C.Name));
  ASSERT_TRUE(Picture(C.Colours).save(File, "PNG"));
  if (C.Colours <= 256) {
    const auto [Depth, Type] = PngDepthAndType(File);
    EXPECT_EQ(Type, 3) << "a palette PNG";
    EXPECT_EQ(Depth, C.Colours == 2 ? 1 : 8);
  }
  SetFileDialogProvider([File](TFileDialogState&) { return QStringList{File}; });
  Form->activateWindow();
  QTest::keyClick(Form.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&Form, &File] { return Form->UneImage() && Form->NomFichier() == File; }));
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(u'\n').toStdString();

  EXPECT_EQ(Palette.Tool(), C.Expected);
  EXPECT_EQ(DownTools(Palette), QList<TToolId>{C.Expected});

  // The drag uses the tool shown: the brush paints, the selection tool
  // selects and leaves the pixels.
  DragOnImage(*Form);
  const TBitmap& Bkg = Form->LeFond();
  const TRGB Mid = reinterpret_cast<const TRGB*>(Bkg.ScanLine(30))[40];
  if (C.Expected == BrushTool) {
    EXPECT_NE(Mid, (TRGB{0, 255, 255})) << "the brush painted nothing";
    EXPECT_FALSE(Form->Sel()->Visible());
  } else {
    EXPECT_EQ(Mid, (TRGB{0, 255, 255}));
    EXPECT_TRUE(Form->Sel()->Visible());
  }
  EXPECT_EQ(DownTools(Palette), QList<TToolId>{C.Expected});

  // File > "Rétablir" (offered once painted on) reads the file again: the
  // tool stays as well.
  if (C.Expected == BrushTool) {
    Messages.Answers.push_back(mrYes);
    TriggerItem(*Form, Form->MenuItem("MenuFichierRetablir"), "MenuFichierRetablir");
    EXPECT_EQ(Messages.Shown.size(), 1);
    EXPECT_EQ(reinterpret_cast<const TRGB*>(Form->LeFond().ScanLine(30))[40], (TRGB{0, 255, 255}));
    EXPECT_EQ(DownTools(Palette), QList<TToolId>{BrushTool});
  }
  Form.reset();
}

INSTANTIATE_TEST_SUITE_P(Pictures, MainFormOpenToolTest,
                         ::testing::Values(TOpenToolCase{"two.png", 2, true, BrushTool},
                                           TOpenToolCase{"palette.png", 256, true, BrushTool},
                                           TOpenToolCase{"rgb.png", 1 << 24, true, BrushTool},
                                           TOpenToolCase{"two.png", 2, false, SelectionTool},
                                           TOpenToolCase{"palette.png", 256, false, SelectionTool},
                                           TOpenToolCase{"rgb.png", 1 << 24, false, BrushTool}),
                         [](const ::testing::TestParamInfo<TOpenToolCase>& I) {
                           const std::string Kind =
                               I.param.Colours > 256 ? "Rgb" : std::to_string(I.param.Colours) + "Colours";
                           return Kind + (I.param.Force16M ? "MadeTrueColour" : "KeptAsRead");
                         });

} // namespace
