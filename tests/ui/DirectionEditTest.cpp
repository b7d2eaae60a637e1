/*
 * Tests the circular direction picker: its default geometry and disc positions, setters that
 * ignore out-of-range values, picking by mouse and keyboard, painting of lit discs, DPI-dependent
 * styling, and saving and restoring its direction through the dialog settings file. The fixture
 * counts OnChange calls, so each test can check exactly which steps report a change.
 */
#include "ui/DirectionEdit.h"

#include "UiTestSupport.h"
#include "platform/IniFile.h"
#include "platform/Rounding.h"
#include "support/RightClick.h"
#include "ui/ControlColor.h"
#include "ui/DlgColors.h"
#include "ui/DlgMain.h"
#include "ui/UtilsDPI.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

struct DirectionEditTest : ::testing::Test {
  TDirectionEdit E;
  int Changes = 0;
  void SetUp() override {
    // Every change event must name the edit itself as its sender.
    E.OnChange = [this](QObject* Sender) {
      EXPECT_EQ(Sender, &E);
      ++Changes;
    };
  }
  // The centre of disc I of N on the default 54 x 54 control, from the
  // layout formula: radius 20 around (26, 26).
  static TPoint Centre(int I, int N) {
    // The angle starts at the top (pi / 2) and steps clockwise by 2 pi / N, and Y is subtracted
    // because screen Y grows downward. For I = 2 and N = 8, A = 0, which gives (46, 26).
    const double A = std::numbers::pi / 2 - I * 2 * std::numbers::pi / N;
    return {Round(26 + std::cos(A) * 20), Round(26 - std::sin(A) * 20)};
  }
};

TEST_F(DirectionEditTest, DefaultsAndLayout) {
  EXPECT_EQ(E.size(), QSize(54, 54));
  EXPECT_EQ(E.focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(E.ItemCount(), 8);
  EXPECT_EQ(E.ItemRadius(), 6);
  EXPECT_EQ(E.ActiveColor(), clRed);
  EXPECT_EQ(E.ItemRect(0), Rect(20, 0, 33, 13));  // at the top
  EXPECT_EQ(E.ItemRect(2), Rect(40, 20, 53, 33)); // a quarter: at the right
  // A wide control keeps the circle at its top-left corner.
  E.resize(100, 54);
  EXPECT_EQ(E.ItemRect(4), Rect(20, 40, 33, 53));
}

TEST_F(DirectionEditTest, SettersIgnoreValuesOutOfRange) {
  // For 8 discs, 8 is one past the last index and -1 is below the first, so both are ignored, and
  // setting the current value again is no change either.
  E.SetDirection(8);
  E.SetDirection(-1);
  E.SetDirection(0); // the current one
  EXPECT_EQ(Changes, 0);
  E.SetDirection(3);
  EXPECT_EQ(Changes, 1);
  // Direction 3 of 8 is 3 x 360 / 8 = 135 degrees.
  EXPECT_DOUBLE_EQ(E.AngleDegree(), 135.0);
  EXPECT_DOUBLE_EQ(E.AngleRadian(), 3 * std::numbers::pi / 4);

  E.SetSymmetry(true);
  EXPECT_TRUE(E.Symmetry());
  // 2 and 34 are refused and 8 is the current count, so none of them changes the count.
  for (int Count : {2, 34, 8}) {
    E.SetItemCount(Count);
    EXPECT_EQ(E.ItemCount(), 8);
  }
  // A new count of 12 resets the direction to 0, reports one change and turns symmetry off.
  E.SetItemCount(12);
  EXPECT_EQ(E.ItemCount(), 12);
  EXPECT_EQ(E.Direction(), 0);
  EXPECT_EQ(Changes, 2);
  EXPECT_FALSE(E.Symmetry());
  E.SetItemCount(6);
  E.SetSymmetry(true); // 6 is no multiple of 4
  EXPECT_FALSE(E.Symmetry());

  // Radii 2 and 21 are both refused, while 20 below is taken.
  for (int R : {2, 21}) {
    E.SetItemRadius(R);
    EXPECT_EQ(E.ItemRadius(), 6);
  }
  E.SetItemRadius(20);
  EXPECT_EQ(E.ItemRadius(), 20);
}

TEST_F(DirectionEditTest, ClicksPickTheDiscUnderThePointer) {
  for (int I : {2, 5, 0, 7}) {
    const TPoint C = Centre(I, 8);
    QTest::mouseClick(&E, Qt::LeftButton, {}, QPoint(C.X, C.Y));
    EXPECT_EQ(E.Direction(), I);
  }
  EXPECT_EQ(Changes, 4);
  // The right button picks too; a click between discs changes nothing.
  E.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&E));
  RightClick(&E, QPoint(Centre(1, 8).X, Centre(1, 8).Y));
  EXPECT_EQ(E.Direction(), 1);
  // (26, 26) is the centre of the circle, 20 pixels from every disc centre, so the click hits no
  // disc.
  QTest::mouseClick(&E, Qt::LeftButton, {}, QPoint(26, 26));
  EXPECT_EQ(E.Direction(), 1);
  // Four left clicks and the right click each report one change; the click in the middle reports
  // none.
  EXPECT_EQ(Changes, 5);
}

TEST_F(DirectionEditTest, KeysWrapAround) {
  struct Step {
    Qt::Key Key;
    int Expected;
  };
  // Starting from 0, Left and Up step back and wrap to 7, Right and Down step forward, and Space
  // changes nothing.
  for (const Step& S : {Step{Qt::Key_Left, 7}, Step{Qt::Key_Right, 0}, Step{Qt::Key_Up, 7}, Step{Qt::Key_Down, 0},
                        Step{Qt::Key_Down, 1}, Step{Qt::Key_Space, 1}}) {
    QTest::keyClick(&E, S.Key);
    EXPECT_EQ(E.Direction(), S.Expected) << S.Key;
  }
  E.SetItemCount(12);
  E.SetDirection(11);
  // With 12 discs, Right from 11 wraps to 0.
  QTest::keyClick(&E, Qt::Key_Right);
  EXPECT_EQ(E.Direction(), 0);
}

TEST_F(DirectionEditTest, PaintsTheLitDiscsAndTheirOpposite) {
  SetControlColor(&E, RGB(10, 20, 30));
  E.SetActiveColor(RGB(0, 0, 250));
  E.SetDirection(1);
  E.SetSymmetry(true);
  // With symmetry, direction 1 also lights the opposite disc, 1 + 8 / 2 = 5.
  for (int I = 0; I < 8; ++I) EXPECT_EQ(E.IsLit(I), I == 1 || I == 5) << I;
  const QImage Shot = GrabWidget(E);
  for (int I = 0; I < 8; ++I) {
    const TPoint C = Centre(I, 8);
    // Lit discs are filled with the active colour and the others with clDlgWindow.
    EXPECT_EQ(PixelAt(Shot, C.X, C.Y), E.IsLit(I) ? RGB(0, 0, 250) : ColorToRGB(clDlgWindow)) << I;
  }
  EXPECT_EQ(PixelAt(Shot, 26, 26), RGB(10, 20, 30)); // the background between the discs
  EXPECT_EQ(PixelAt(Shot, 0, 53), RGB(10, 20, 30));

  // Disabled: outlines only, the centres show the background.
  E.setEnabled(false);
  const QImage Off = GrabWidget(E);
  const TPoint C = Centre(1, 8);
  EXPECT_EQ(PixelAt(Off, C.X, C.Y), RGB(10, 20, 30));
  EXPECT_NE(PixelAt(Off, 26, 0), RGB(10, 20, 30)); // the top of disc 0's outline
}

TEST(StyleDirectionEdit, ScalesAboveNinetySixDpiAndTakesTheAccent) {
  TDirectionEdit E;
  StyleDirectionEdit(&E);
  EXPECT_EQ(E.ItemRadius(), 6);
  EXPECT_EQ(E.ActiveColor(), clDlgAccent);
  SetScreenPixelsPerInch(144);
  TDirectionEdit Big;
  StyleDirectionEdit(&Big);
  // The resolution is set back right after styling, before any assertion can end the test and
  // leave it at 144.
  SetScreenPixelsPerInch(96);
  EXPECT_EQ(Big.ItemRadius(), 8); // 9 less 1
}

// A dialog holding direction pickers, saved with Ok and read back.
class TDirectionDialog : public TMainDialogForm {
public:
  // The form's and pickers' object names become the section and keys in the file. The
  // underscore-named picker is neither saved nor restored, as the test below shows.
  TDirectionDialog() {
    setObjectName("GradientForm");
    Edit = new TDirectionEdit(this);
    Edit->setObjectName("DirectionEdit1");
    Hidden = new TDirectionEdit(this);
    Hidden->setObjectName("_Direction");
    Edit->OnChange = [this](QObject*) { ++Changes; };
  }
  TDirectionEdit* Edit;
  TDirectionEdit* Hidden;
  int Changes = 0;
};

TEST(DirectionEditSettings, RoundTripThroughTheDialogFile) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  // Points the dialog settings at a file in the temporary directory, and DialogParams switches on
  // reading and writing it.
  SetDialogsIniFile(Dir.filePath("Lumaretique.ini"));
  DialogParams = true;
  {
    TDirectionDialog D;
    D.show();
    D.Edit->SetDirection(5);
    D.Hidden->SetDirection(3);
    D.CloseOk();
  }
  {
    TIniFile Ini(DialogsIniFile);
    EXPECT_EQ(Ini.ReadString("GradientForm", "DirectionEdit1", ""), "5");
    // The underscore-named picker wrote no key, so the default comes back.
    EXPECT_EQ(Ini.ReadString("GradientForm", "_Direction", "none"), "none");
  }
  auto Store = [](const QString& Value) {
    TIniFile Ini(DialogsIniFile);
    Ini.WriteString("GradientForm", "DirectionEdit1", Value);
    Ini.UpdateFile();
  };
  {
    // Restored without its change event (the default options).
    TDirectionDialog D;
    D.show();
    EXPECT_EQ(D.Edit->Direction(), 5);
    EXPECT_EQ(D.Changes, 0);
    // The hidden picker keeps its default of 0 although 3 was set before the save.
    EXPECT_EQ(D.Hidden->Direction(), 0);
    D.hide();
  }
  // With events, and a value that is no direction of the picker.
  Store("6");
  {
    TDirectionDialog D;
    D.IniOptions = ioValue;
    D.show();
    EXPECT_EQ(D.Edit->Direction(), 6);
    EXPECT_EQ(D.Changes, 1);
    D.hide();
  }
  for (const char* Bad : {"9", "abc"}) {
    Store(Bad);
    TDirectionDialog D;
    D.Edit->SetDirection(2);
    D.show();
    // 9 is past the last of 8 discs, so the direction 2 set before show stays, while "abc" reads
    // as 0.
    EXPECT_EQ(D.Edit->Direction(), Bad[0] == 'a' ? 0 : 2) << Bad; // text that is no number gives 0
    D.hide();
  }
  // Resets the globals so that later tests neither read nor write this file.
  DialogParams = false;
  DialogsIniFile.clear();
}

} // namespace
