// Dialog commands of the main window's menus short of memory: what their
// opening or their close meets leaves the picture, the current layer and
// the selection as they were, with one message, and no dialog shown half
// made.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "support/DialogWalker.h"

#include <QPointer>

namespace {

class MainFormOpeningShortTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = StartActive();
  }
  void TearDown() override {
    Form.reset();
    MainFormFixture::TearDown();
  }

  // A background and two layers, the second current, a polygon selection
  // shown.
  void MakeDocument() {
    const PBitmap Picture = Bands(48, 32);
    Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
    ASSERT_TRUE(Form->UneImage());
    TLayerNavigator& Nav = *Form->LayerNav();
    TBitmap A(20, 14), B(16, 12);
    FillRandom(A, 1);
    FillRandom(B, 2);
    Nav.AddLayer(&A, nullptr, {3, 2}, 100, QStringLiteral("Calque A"));
    const int Second = Nav.AddLayer(&B, nullptr, {12, 9}, 70, QStringLiteral("Calque B"));
    SelectLayer(Nav, Second);
    Form->Sel()->SetBmpSelRect({2, 2, 30, 20});
    Form->AfficherSelection();
  }

  std::unique_ptr<TMainForm> Form;
};

// The curve dialog closes asking for no pixel block: the close that ends
// an opening which failed short of memory comes while memory may still be
// short, and a dialog left shown then would take an Ok on half a dialog.
TEST_F(MainFormOpeningShortTest, TheCurveDialogClosesWithNoBlockToSpare) {
  MakeDocument();
  QStringList Messages;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    Messages << R.Msg;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  QPointer<QWidget> Shown;
  QTimer Inside;
  Inside.setInterval(5);
  QObject::connect(&Inside, &QTimer::timeout, [&] {
    QWidget* Dialog = DialogShown();
    if (!Dialog || !Dialog->isVisible() || Shown) return;
    Shown = Dialog;
    const TPixelAllocLimit NoBlock(0);
    Dialog->close();
  });
  Inside.start();
  ClickMenuPath(*Form, {"MenuFiltre", "MenuDeformation", "MenuFiltreCourbe"});
  ASSERT_TRUE(WaitUntil([&] { return Shown && !Shown->isVisible(); }));
  Inside.stop();
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(" | ").toStdString();
}

} // namespace
