// The popup menus of the dialogs that ask the main window to prepare them
// (new image, fit image, copyright stamp, manual selection, full screen) look
// like the main window's: owner-drawn when its menus are.
#include "MainFormFixture.h"

#include "support/DialogWalker.h"
#include "ui/OwnerDrawMenus.h"

#include <QMenu>
#include <QSet>

namespace {

using MainFormDialogPopupsTest = MainFormFixture;

TEST_F(MainFormDialogPopupsTest, TheDialogsPopupMenusLookLikeTheMainWindows) {
  auto Form = Start();
  ASSERT_TRUE(MenusOwnerDrawn());
  OpenThroughMenu(*Form, "photo.png", *FromQImage(Photo(120, 90)));
  ASSERT_TRUE(Form->UneImage());

  QSet<QString> Seen;
  QStringList Plain;
  TModalWalker Walker([&](QWidget* Dialog, const QString&) {
    const QString Class = QString::fromLatin1(Dialog->metaObject()->className());
    Seen << Class;
    const QList<QMenu*> Menus = Dialog->findChildren<QMenu*>();
    if (Menus.isEmpty()) Plain << Class + QStringLiteral(" has no popup menu");
    for (const QMenu* Menu : Menus)
      if (!IsOwnerDrawn(Menu)) Plain << Class + u' ' + Menu->objectName();
  });
  for (const char* Name :
       {"MenuFichierNouveau", "MenuImageAdapter", "MenuImageCopyright", "MenuSelParams", "MenuZoomPe"}) {
    Form->MenuItem("MenuSelTout")->trigger();
    const int Before = Walker.Shown;
    TriggerItem(*Form, Form->MenuItem(QString::fromLatin1(Name)), QString::fromLatin1(Name));
    ASSERT_TRUE(WaitUntil([&] { return Walker.Shown > Before && DialogShown() == nullptr; })) << Name;
  }
  EXPECT_EQ(Seen, (QSet<QString>{"TNewForm", "TAdapterForm", "TCopyrightForm", "TSelParamsForm", "TPeForm"}));
  EXPECT_TRUE(Plain.isEmpty()) << Plain.join(QStringLiteral(", ")).toStdString();
}

} // namespace
