// "Paramétrage manuel...": the selection, the current layer and a new blank
// layer set by numbers; units, proportions, anchors and the limits of sizes.
#include "ImageDialogFixture.h"

#include "dialogs/ui/AnchorBar.h"
#include "dialogs/ui/SelParams.h"
#include "document/Calque.h"
#include "document/ShapeManager.h"
#include "document/ui/LayerNavigator.h"
#include "document/ui/SelectionControl.h"
#include "ui/SpecialEdit.h"

#include "support/FakeClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

class SelParamsFormTest : public ImageDialogFixture {
protected:
  TSelParamsForm* OpenFrom(const char* Item, const char* Top) { return Open<TSelParamsForm>(Item, Top); }
  TSelParamsForm* OpenBlank() { return OpenFrom("MenuCalqueVierge", "MenuCalque"); }
  const TLayerItem& Current() const { return *Form->Image().CurrentLayer(); }
  // Declaring Type here hides the fixture's other Type overloads, so every Type call in these
  // tests goes to this spin-edit one, which forwards to the fixture.
  static void Type(TCustomSpinEdit* Edit, const QString& Text) { ImageDialogFixture::Type(Edit, Text); }
};

TEST_F(SelParamsFormTest, TypedSelectionIsShownWithItsShapeAndInversion) {
  OpenImage(200, 100);
  TSelParamsForm* D = OpenFrom("MenuSelParams", "MenuSelection");
  ASSERT_TRUE(D);
  // For a selection the dialog opens on the position typed as X and Y. The group only shown for a
  // blank layer is hidden.
  EXPECT_TRUE(D->RBPos1->isChecked());
  EXPECT_TRUE(D->GroupBox3->isVisible());
  EXPECT_FALSE(D->GroupBox4->isVisible());
  Type(D->EdiX, "10");
  Type(D->EdiY, "20");
  D->CBProportions->setChecked(false);
  Type(D->EdiL, "50");
  Type(D->EdiH, "30");
  D->EdiForme->SetItemIndex(1);
  Click(D->CBInverser);
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());
  TSelectionControl* S = Form->Sel();
  EXPECT_TRUE(S->Visible());
  // Worked example: left 10, top 20, right 10 + 50, bottom 20 + 30.
  EXPECT_EQ(S->BmpSelRect(), (TRect{10, 20, 60, 50}));
  EXPECT_EQ(S->Shape(), ssEllipse);
  EXPECT_TRUE(S->Invert());

  // Cancel changes nothing; the anchor places the rectangle in the image.
  D = OpenFrom("MenuSelParams", "MenuSelection");
  ASSERT_TRUE(D);
  Type(D->EdiL, "10");
  Click(D->BAnnuler);
  EXPECT_EQ(S->BmpSelRect(), (TRect{10, 20, 60, 50}));
  D = OpenFrom("MenuSelParams", "MenuSelection");
  ASSERT_TRUE(D);
  Click(D->RBPos2);
  // Anchoring disables the X field. Anchor 8 puts the 50 x 30 rectangle at the bottom right of 200
  // x 100, giving (150, 70)-(200, 100).
  EXPECT_FALSE(D->EdiX->isEnabled());
  Click(D->Anchors->Button(8));
  Click(D->BOk);
  EXPECT_EQ(S->BmpSelRect(), (TRect{150, 70, 200, 100}));
}

// The shape list as it opens: "Bitmap" with the separator before it is shown
// only for a visible bitmap selection, "Polygone" enabled only for an
// outline that has points.
TEST_F(SelParamsFormTest, BitmapShapeIsShownOnlyForABitmapSelection) {
  OpenImage(60, 60);
  // The fake clock stands in for time, and each look moves it on one second after Cancel.
  TFakeClock Clock;
  TScopedClock UseClock(Clock);
  struct TSeen {
    bool Polygon, Bitmap, Separator;
  };
  const auto Look = [&] {
    TSelParamsForm* D = OpenFrom("MenuSelParams", "MenuSelection");
    TSeen Seen{};
    if (!D) return Seen;
    QMenu* Menu = D->PopForme;
    // The check is queued before DropDown, so it runs from the event loop while the drop-down is
    // up. It reads the items and closes the menu, which lets DropDown return.
    QTimer::singleShot(0, Menu, [&, D, Menu] {
      ASSERT_TRUE(QTest::qWaitFor([&] { return Menu->isVisible(); }));
      const QList<QAction*> Items = Menu->actions();
      // Item 9 is Bitmap and item 8 is Polygone. The separator is the action just before Bitmap in
      // the menu.
      QAction* Bitmap = D->EdiForme->IndexToItem(9);
      Seen = {D->EdiForme->IndexToItem(8)->isEnabled(), Bitmap->isVisible(),
              Items[Items.indexOf(Bitmap) - 1]->isVisible()};
      Menu->close();
    });
    D->EdiForme->DropDown();
    Click(D->BAnnuler);
    Clock.AdvanceMs(1000);
    return Seen;
  };
  TSeen Seen = Look();
  EXPECT_FALSE(Seen.Polygon);
  EXPECT_FALSE(Seen.Bitmap);
  EXPECT_FALSE(Seen.Separator);
  // A traced outline is a bitmap shape.
  TBitmap Mask(60, 60, pf24bit, clWhite);
  for (int Y = 10; Y < 40; ++Y)
    for (int X = 10; X < 20; ++X) SetPx(Mask, X, Y, Grey(0));
  TSelectionControl* S = Form->Sel();
  const TRect Traced = S->ShapeManager().MaskToPoints(&Mask, 128);
  S->SetShape(ssBitmap);
  S->SetBmpSelRect(Traced);
  Form->AfficherSelection();
  Seen = Look();
  EXPECT_FALSE(Seen.Polygon);
  EXPECT_TRUE(Seen.Bitmap);
  EXPECT_TRUE(Seen.Separator);
}

TEST_F(SelParamsFormTest, EmptyFieldIsRefused) {
  OpenImage(200, 100);
  TSelParamsForm* D = OpenFrom("MenuSelParams", "MenuSelection");
  ASSERT_TRUE(D);
  Type(D->EdiX, "");
  Click(D->BOk);
  // An emptied field keeps the dialog open and gives exactly one message.
  EXPECT_TRUE(D->isVisible());
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], QStringLiteral("Renseignez tous les champs avant de continuer !"));
  Click(D->BAnnuler);
}

struct SizeCase {
  int Unit; // index of the unit list
  const char* Typed;
  int Pixels;
};

TEST_F(SelParamsFormTest, SizesInEachUnitAreRoundedAndLimited) {
  OpenImage(1001, 50);
  // Worked values on a 1001-wide image: 0 -> 1 and 70000 -> 60000 in pixels. 50 % is 500.5, which
  // rounds to the even 500, and 101 % is 1011.01, giving 1011. 2 inches at 96 gives 192.
  const SizeCase Cases[] = {
      {0, "0", 1}, {0, "70000", 60000}, {1, "50", 500}, {1, "101", 1011}, {3, "2", 192},
  };
  for (const SizeCase& C : Cases) {
    TSelParamsForm* D = OpenBlank();
    ASSERT_TRUE(D);
    D->CBProportions->setChecked(false);
    D->CmbUnit->setCurrentIndex(C.Unit);
    Type(D->EdiL, QString::fromLatin1(C.Typed));
    Type(D->EdiH, QStringLiteral("1"));
    Click(D->BOk);
    EXPECT_EQ(Current().Bitmap().Width(), C.Pixels) << C.Unit << " " << C.Typed;
  }
}

TEST_F(SelParamsFormTest, UnitSwitchAndProportions) {
  OpenImage(400, 300);
  // At 300 pixels per inch, 600 px is 2 inches, 5.08 cm.
  Form->Image().ResolutionX = 300;
  TSelParamsForm* D = OpenBlank();
  ASSERT_TRUE(D);
  QStringList Units;
  for (int I = 0; I < D->CmbUnit->count(); ++I) Units << D->CmbUnit->itemText(I);
  EXPECT_EQ(Units, QStringList({"pixels", "% / image", "cm", "pouces"}));
  EXPECT_EQ(D->EdiL->text(), QStringLiteral("400"));
  // For a blank layer proportions start off. Kept on 400 x 300, 200 wide gives 150 high.
  Click(D->CBProportions);
  ASSERT_TRUE(D->CBProportions->isChecked());
  Type(D->EdiL, "200");
  EXPECT_EQ(D->EdiH->text(), QStringLiteral("150"));
  Type(D->EdiL, "600");
  D->CmbUnit->setCurrentIndex(2);
  EXPECT_EQ(D->EdiL->text(), QStringLiteral("5.08"));
  Click(D->BAnnuler);
}

TEST_F(SelParamsFormTest, BlankLayerColouredOrTransparent) {
  OpenImage(40, 30);
  TSelParamsForm* D = OpenBlank();
  ASSERT_TRUE(D);
  EXPECT_TRUE(D->GroupBox4->isVisible());
  // The box is unchecked first so that the click below always turns transparency on, whatever the
  // dialog kept from before.
  D->CBTransp->setChecked(false);
  Click(D->CBTransp);
  ASSERT_TRUE(D->CBTransp->isChecked());
  // The transparency skips the colour and the layer options.
  EXPECT_FALSE(D->CBOptions->isEnabled());
  Type(D->EdiL, "8");
  Type(D->EdiH, "6");
  Click(D->BOk);
  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  EXPECT_EQ(Current().Bitmap().Width(), 8);
  ASSERT_FALSE(Current().Mask().Empty());
  // A transparent layer gets a mask that is 255 inside.
  EXPECT_EQ(Px(Current().Mask(), 3, 3), Grey(255));
  ASSERT_EQ(UndoSteps(), 1);
  Undo();
  EXPECT_EQ(Form->Image().Layers().Count(), 1);

  D = OpenBlank();
  ASSERT_TRUE(D);
  Click(D->CBTransp);
  ASSERT_FALSE(D->CBTransp->isChecked());
  EXPECT_TRUE(D->CBOptions->isEnabled());
  EXPECT_TRUE(D->CBOptions->isChecked());
  // TColor 0x0000FF reads back from the layer as Rgb(255, 0, 0), the low byte being red.
  D->ChangerCouleur(0x0000FF);
  Click(D->BOk);
  EXPECT_TRUE(Current().Mask().Empty() || Px(Current().Mask(), 3, 3) == Grey(0));
  EXPECT_EQ(Px(Current().Bitmap(), 0, 0), Rgb(255, 0, 0));
  // With the layer options checked, the new layer gets opacity 100 and a shadow blur of 6.
  EXPECT_EQ(Current().Opacity, 100);
  EXPECT_EQ(Current().ShadowInfos.Blur, 6u);
}

TEST_F(SelParamsFormTest, LayerMovesWithAMoveStepOrScalesWithALayerStep) {
  OpenImage(40, 30, true);
  SelectLayer(*Form->LayerNav(), 1);
  TSelParamsForm* D = OpenFrom("MenuCalqueParams", "MenuCalque");
  ASSERT_TRUE(D);
  // The dialog opens on the fixture's layer, 6 x 4 at (3, 2).
  EXPECT_EQ(D->EdiL->text(), QStringLiteral("6"));
  // Without a selection the layer opens anchored, centred by default.
  EXPECT_TRUE(D->RBPos2->isChecked());
  Click(D->RBPos1);
  Type(D->EdiX, "10");
  Click(D->BOk);
  EXPECT_EQ(Current().Pos.X, 10);
  EXPECT_EQ(Current().Bitmap().Width(), 6);
  D = OpenFrom("MenuCalqueParams", "MenuCalque");
  ASSERT_TRUE(D);
  Click(D->RBPos1);
  EXPECT_EQ(D->EdiX->text(), QStringLiteral("10"));
  Type(D->EdiY, "5");
  Click(D->BOk);
  // Two moves of one layer make one step.
  ASSERT_EQ(UndoSteps(), 1);
  D = OpenFrom("MenuCalqueParams", "MenuCalque");
  ASSERT_TRUE(D);
  // Proportions are kept for a layer: 12 wide gives 8 high.
  Click(D->RBPos1);
  Type(D->EdiL, "12");
  // 12 wide is twice 6, so the height doubles 4 to 8.
  EXPECT_EQ(D->EdiH->text(), QStringLiteral("8"));
  Click(D->BOk);
  EXPECT_EQ(Current().Bitmap().Width(), 12);
  EXPECT_EQ(Current().Bitmap().Height(), 8);
  // Scaling makes a second step. The first undo restores the width of 6, and the second brings
  // back (3, 2) from both moves.
  ASSERT_EQ(UndoSteps(), 2);
  Undo();
  EXPECT_EQ(Current().Bitmap().Width(), 6);
  Undo();
  EXPECT_EQ(Current().Pos.X, 3);
  EXPECT_EQ(Current().Pos.Y, 2);
}

} // namespace
