/*
 * Tests the full-screen viewer form and the plain rules it relies on: the info-bar text and
 * colour, the zoom cap, and the delay and idle clocks. TFakeHost implements the host interface
 * over a one-layer image and records each navigation request, so the tests can compare what the
 * form asked for. The fixture swaps in the form's Now clock, which lets a test advance time by
 * assigning Clock and then calling TimerTimer directly. Showing, hiding and destroying a form turn
 * the global IsFullScreen and IsSlideShowRunning flags on and off, and several tests check that
 * order.
 */
#include "extensions/FullScreenRules.h"
#include "extensions/ui/Pe.h"

#include "document/MyImageLayered.h"
#include "document/ui/MyCustomImage.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FullScreenRulesTest, InfoLineColourZoomAndClocks) {
  // The ampersand is doubled so the label shows it literally instead of taking it as a mnemonic,
  // and a zoom of 0.3599 rounds to 36%.
  EXPECT_EQ(FullScreenInfoText("a&b.jpg", 4000, 3000, 0.3599), "a&&b.jpg (4000x3000, 36%)");
  EXPECT_EQ(FullScreenInfoTextColor(clBlack), clWhite);
  EXPECT_EQ(FullScreenInfoTextColor(clWhite), clBlack);
  // Per the messages, the text turns from white to black between luminance 127 and 128, so mid
  // grey 0x808080 still gets white.
  EXPECT_EQ(FullScreenInfoTextColor(0x7F7F7F), clWhite) << "luminance 126";
  EXPECT_EQ(FullScreenInfoTextColor(0x808080), clWhite) << "luminance 127";
  EXPECT_EQ(FullScreenInfoTextColor(0x818181), clBlack) << "luminance 128";
  // Zoom is capped at 1.0: 2.5 becomes 1.0, while 0.36 passes through unchanged.
  EXPECT_EQ(FullScreenZoom(2.5), 1.0);
  EXPECT_EQ(FullScreenZoom(0.36), 0.36);
  const QDateTime T0 = QDateTime::fromMSecsSinceEpoch(1'000'000);
  // A one-second delay needs the full 1000 ms, so 999 ms is not enough; the cursor counts as idle
  // at 2000 ms.
  EXPECT_FALSE(DelayElapsed(T0, T0.addMSecs(999), 1));
  EXPECT_TRUE(DelayElapsed(T0, T0.addMSecs(1000), 1));
  EXPECT_FALSE(CursorIdle(T0, T0.addMSecs(1999)));
  EXPECT_TRUE(CursorIdle(T0, T0.addMSecs(2000)));
  // A "now" earlier than the start gives 0 rather than a negative count.
  EXPECT_EQ(WholeSecondsSince(T0, T0.addMSecs(-5000)), 0) << "a clock set back";
}

// Implements the form's host over one background layer; it records Navigate calls in Steps, and
// the FromFile, Modified and Chosen fields set what the form sees.
class TFakeHost : public TFullScreenHost {
public:
  explicit TFakeHost(int W, int H) { Image.AddBackground(W, H, 0x3366CC, "#0"); }
  TMyImageLayered* ActiveImage() override { return &Image; }
  // The ampersand in the name exercises the doubling in the info text.
  QString ActiveFileName() const override { return "photo&1.jpg"; }
  bool ActiveFromFile() const override { return FromFile; }
  bool ActiveModified() const override { return Modified; }
  bool Navigating() const override { return false; }
  void Navigate(TNavigation Direction) override { Steps.push_back(Direction); }
  void SetLoopNavig(bool Loop) override { LoopNavig = Loop; }
  // Always accepts and hands back Chosen, so PopPeFond runs without a dialog.
  bool ChooseColor(TColor& Color) override {
    Color = Chosen;
    return true;
  }
  TMyImageLayered Image;
  bool FromFile = true, Modified = false, LoopNavig = false;
  TColor Chosen = clWhite;
  std::vector<TNavigation> Steps;
};

class FullScreenTest : public ::testing::Test {
protected:
  // Prepares and shows the form modeless (the main window shows it
  // modally), with a clock the test moves.
  void Show(TPeForm& Form) {
    // The form reads time only through Now, so moving Clock and calling TimerTimer drives the
    // slide show without a real timer.
    Form.Now = [this] { return Clock; };
    Form.Prepare();
    Form.show();
    ASSERT_TRUE(WaitUntil([&Form] { return Form.isVisible() && Form.View(); }));
  }
  QSize Screen() const { return QGuiApplication::primaryScreen()->geometry().size(); }
  QDateTime Clock = QDateTime::fromMSecsSinceEpoch(5'000'000);
};

TEST_F(FullScreenTest, SmallImagesShowAtFullSizeLargeOnesReducedToFit) {
  TFakeHost Small(40, 30);
  EXPECT_FALSE(IsFullScreen());
  {
    TPeForm Form(Small);
    EXPECT_FALSE(IsFullScreen()) << "made but not shown";
    Show(Form);
    EXPECT_TRUE(IsFullScreen());
    EXPECT_EQ(Form.geometry().size(), Screen());
    EXPECT_EQ(Form.View()->Zoom(), 1.0);
    Form.Item("PopPeDiaporama")->trigger();
    EXPECT_TRUE(IsSlideShowRunning());
    // Hiding clears both global flags even while the slide show runs.
    Form.hide();
    EXPECT_FALSE(IsFullScreen());
    EXPECT_FALSE(IsSlideShowRunning());
    // Shown again, so the end of the block destroys a visible form.
    Show(Form);
  }
  // The form forgets itself when it goes.
  EXPECT_FALSE(IsFullScreen());
  EXPECT_FALSE(IsSlideShowRunning());
  // At three times the screen size in each direction, the zoom must drop to a third or less; the
  // bound is padded by 1e-9 for rounding.
  TFakeHost Large(Screen().width() * 3, Screen().height() * 3);
  TPeForm Form(Large);
  Show(Form);
  EXPECT_LE(Form.View()->Zoom(), 1.0 / 3 + 1e-9);
  EXPECT_GT(Form.View()->Zoom(), 0.2);
  // The bar tells the file, the size and the zoom.
  Form.Item("PopPeInfos")->trigger();
  EXPECT_TRUE(Form.PnlInfos()->isVisible());
  EXPECT_EQ(Form.PnlInfos()->text(), FullScreenInfoText("photo&1.jpg", Large.Image.Bitmap().Width(),
                                                        Large.Image.Bitmap().Height(), Form.View()->Zoom()));
}

TEST_F(FullScreenTest, KeysStepThroughTheFolderOnlyForAnImageFromAFile) {
  TFakeHost Host(40, 30);
  TPeForm Form(Host);
  Show(Form);
  EXPECT_TRUE(Host.LoopNavig) << "Boucler is ticked by default";
  for (Qt::Key Key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End}) QTest::keyClick(Form.View(), Key);
  EXPECT_EQ(Host.Steps,
            (std::vector{TNavigation::Next, TNavigation::Previous, TNavigation::First, TNavigation::Last}));
  // An angle delta of -120 on Y is one wheel notch down, which steps to the next image just as
  // PageDown does.
  QWheelEvent Wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(Form.View()->viewport(), &Wheel);
  EXPECT_EQ(Host.Steps.back(), TNavigation::Next);

  Host.Steps.clear();
  // With an image not from a file, the navigation keys are ignored.
  Host.FromFile = false;
  QTest::keyClick(Form.View(), Qt::Key_PageDown);
  EXPECT_TRUE(Host.Steps.empty());
  // Loop starts ticked, so triggering the item turns it off and passes false to SetLoopNavig.
  Form.Item("PopPeLoop")->trigger();
  EXPECT_FALSE(Host.LoopNavig);
  QTest::keyClick(Form.View(), Qt::Key_Escape);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Form.result(), QDialog::Accepted);
}

TEST_F(FullScreenTest, TheSlideShowStepsAfterItsDelayAndTheIdleCursorHides) {
  TFakeHost Host(40, 30);
  TPeForm Form(Host);
  Show(Form);
  EXPECT_TRUE(Form.Item("PopPeDiaporama")->isEnabled());
  Form.Item("PopPeDelay1")->trigger();
  EXPECT_EQ(Form.Delay(), 1);
  QTest::keyClick(Form.View(), Qt::Key_Space);
  EXPECT_TRUE(Form.IsSlideShowRunning());
  // 674 ms is two timer ticks of 337 ms and under one second, so no step yet; the next tick brings
  // the total to 1011 ms.
  Clock = Clock.addMSecs(674);
  Form.TimerTimer();
  EXPECT_TRUE(Host.Steps.empty());
  Clock = Clock.addMSecs(337);
  Form.TimerTimer();
  EXPECT_EQ(Host.Steps.size(), 1u) << "whole seconds, tested every 337 ms";
  // Two seconds after it was last shown the cursor goes, a move brings it back.
  Clock = Clock.addMSecs(1100);
  Form.TimerTimer();
  EXPECT_FALSE(Form.CursorVisible());
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BlankCursor);
  QMouseEvent Move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Form.View()->viewport(), &Move);
  EXPECT_TRUE(Form.CursorVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  StopSlideShow();
  EXPECT_FALSE(Form.IsSlideShowRunning());
  QTest::keyClick(Form.View(), Qt::Key_Return);
  Form.hide();
  EXPECT_FALSE(Form.Item("PopPeDiaporama")->isChecked()) << "the slide show always starts off";
  EXPECT_FALSE(Host.LoopNavig);
}

TEST_F(FullScreenTest, AChangedImageDisablesTheSlideShowItemButKeysStillTickIt) {
  TFakeHost Host(40, 30);
  Host.Modified = true;
  TPeForm Form(Host);
  Show(Form);
  // The item is greyed out for a modified image, yet Space still starts the slide show.
  EXPECT_FALSE(Form.Item("PopPeDiaporama")->isEnabled());
  QTest::keyClick(Form.View(), Qt::Key_Space);
  EXPECT_TRUE(Form.IsSlideShowRunning());
}

TEST_F(FullScreenTest, TheBackgroundColourShowsAroundTheImageAndSetsTheBarText) {
  TFakeHost Host(40, 30);
  TPeForm Form(Host);
  Show(Form);
  Form.Item("PopPeInfos")->trigger();
  // The form's default background gives white bar text; after white is chosen, the text turns
  // black.
  EXPECT_EQ(Form.PnlInfos()->palette().color(QPalette::WindowText), QColor(Qt::white));
  Form.Item("PopPeFond")->trigger();
  EXPECT_EQ(Form.BackgroundColor(), clWhite);
  EXPECT_EQ(Form.View()->Color(), clWhite);
  EXPECT_EQ(Form.PnlInfos()->palette().color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_EQ(Host.Image.BackColor, clWhite);
  Form.hide();
  EXPECT_EQ(Host.Image.BackColor, clWhite);
}

// Where the image is transparent (its background hidden) the view shows
// the form's colour; the image's own colour and composite stay as the
// image window shows them.
TEST_F(FullScreenTest, ATransparentImageShowsOverTheFormsColourAndTheImageStaysAsItWas) {
  // With the background hidden, every pixel is transparent, and the image's merged preview shows
  // white.
  TFakeHost Host(40, 30);
  Host.Image.Layers()[0].Visible = false;
  Host.Image.MergeLayersForPreview(false);
  ASSERT_EQ(Host.Image.Bitmap().PixelColor(5, 5), clWhite);
  TPeForm Form(Host);
  Show(Form);
  // The view's own bitmap shows the form's colour under the transparent pixels, black at first.
  EXPECT_EQ(Form.View()->Bitmap().PixelColor(5, 5), clBlack);
  Form.Item("PopPeFond")->trigger();
  EXPECT_EQ(Form.View()->Bitmap().PixelColor(5, 5), clWhite);
  Host.Chosen = 0x00FF00;
  Form.Item("PopPeFond")->trigger();
  EXPECT_EQ(Form.View()->Bitmap().PixelColor(5, 5), 0x00FF00);
  // The image's colour and composite stay white while the view turns green, so the view paints on
  // its own bitmap.
  EXPECT_EQ(Host.Image.BackColor, clWhite);
  EXPECT_EQ(Host.Image.Bitmap().PixelColor(5, 5), clWhite);
  Form.hide();
  EXPECT_EQ(Host.Image.BackColor, clWhite);
  EXPECT_EQ(Host.Image.Bitmap().PixelColor(5, 5), clWhite);
}

} // namespace
