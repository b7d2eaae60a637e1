// The about box of the Help menu.
#include "MainFormFixture.h"
#include "app/ui/AProposForm.h"
#include "support/WaitFor.h"
#include "ui/MyBevel.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

class MainFormAboutTest : public MainFormFixture {};

TEST_F(MainFormAboutTest, HelpMenuOpensTheAboutBoxWithOrWithoutAnImage) {
  auto Form = Start();
  QAction* Item = Form->MenuItem("MenuAproposLumaretique");
  QPointer<TAProposForm> First;
  // OpenAndClose queues its checks with a zero-delay timer before triggering the item, so they run
  // inside the about box's own modal loop while trigger() is still blocked; Shown confirms they
  // ran at all.
  const auto OpenAndClose = [&] {
    bool Shown = false;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(WaitUntil([] { return qobject_cast<TAProposForm*>(QApplication::activeModalWidget()); }));
      auto* About = qobject_cast<TAProposForm*>(QApplication::activeModalWidget());
      Shown = true;
      // The first opening records the box, and the second opening must find that same object.
      if (!First) First = About;
      EXPECT_EQ(About, First) << "made once and kept";
      EXPECT_EQ(About->Mode(), 1);
      EXPECT_EQ(About->windowTitle(), "A propos");
      EXPECT_EQ(About->LblCaption->text(), "Lumaretique 11");
      EXPECT_TRUE(About->LblCaption->font().bold());
      EXPECT_GT(QFontInfo(About->LblCaption->font()).pixelSize(), QFontInfo(About->font()).pixelSize());
      EXPECT_EQ(About->LblDate->text(), "01/09/2025 - Version 11.7.0 beta (64-bit)");
      EXPECT_TRUE(About->LblDate->isVisible());
      EXPECT_TRUE(About->Separator->isVisible());
      ASSERT_TRUE(About->BOk->isVisible());
      // Clicking OK ends the modal loop, so trigger() returns to the outer lambda.
      QTest::mouseClick(About->BOk, Qt::LeftButton);
    });
    // Menu states are refreshed first so the enabled check reflects the current document state.
    Form->RefreshMenuStates();
    ASSERT_TRUE(Item->isEnabled());
    Item->trigger();
    EXPECT_TRUE(Shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  };
  OpenAndClose();
  // The second pass repeats the checks with an image open.
  TBitmap Picture(40, 30);
  ASSERT_NE(Form->NouvelleImage(nullptr, &Picture, QString(), srcNew, 16777216), nullptr);
  OpenAndClose();
}

} // namespace
