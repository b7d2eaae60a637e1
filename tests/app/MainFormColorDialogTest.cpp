// The colour edits of the dialogs opened from the menus: a click on the
// swatch opens the program's one colour dialog on the edit's colour, and Ok
// gives the edit the colour chosen; the arrow still drops the palette.
#include "MainFormFixture.h"

#include "filters/ui/WBalanceForm.h"
#include "ui/ColorEdit.h"
#include "ui/ColorPicker.h"
#include "ui/ColorPopup.h"

#include <QColorDialog>

namespace {

class MainFormColorDialogTest : public MainFormFixture {};

TEST_F(MainFormColorDialogTest, SwatchOfAFilterDialogOpensTheColourDialogAndTakesItsColour) {
  auto Form = Start();
  TBitmap White(60, 40, pf24bit, clWhite);
  ASSERT_NE(Form->NouvelleImage(nullptr, &White, QString(), srcNew, 16777216), nullptr);
  Form->MajMenus();
  TriggerItem(*Form, Form->MenuItem("MenuReglageBlancs"), "MenuReglageBlancs");
  TWBalanceForm* D = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    D = Form->findChild<TWBalanceForm*>();
    return D && D->isVisible();
  }));
  TColorEdit* Edit = D->ShadowEdit;
  auto* Swatch = Edit->findChild<TColorPicker*>();
  ASSERT_NE(Swatch, nullptr);
  bool Opened = false;
  WithModal<QColorDialog>([&] { QTest::mouseClick(Swatch, Qt::LeftButton); },
                          [&](QColorDialog& C) {
                            Opened = true;
                            EXPECT_EQ(&C, Form->GlobalColorDialog);
                            EXPECT_EQ(C.currentColor(), QColor(0, 0, 0));
                            C.setCurrentColor(QColor(0x12, 0x34, 0x56));
                            C.accept();
                          });
  EXPECT_EQ(Edit->Color(), RGB(0x12, 0x34, 0x56));
  EXPECT_FALSE(Swatch->DroppedDown());
  EXPECT_TRUE(Opened);
}

} // namespace
