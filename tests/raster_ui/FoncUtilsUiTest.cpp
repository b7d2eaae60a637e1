/*
 * Tests the Qt helpers for enabling a widget with its children, enabling menu actions and finding
 * a checked one, and mapping cursor codes to Qt cursors, including setting and clearing the
 * application's override cursor. A global gtest environment creates one QApplication before any
 * test runs, unless one already exists, and deletes it afterwards; the widgets, menus and cursors
 * in every test need it. The last test shows a real window and moves the pointer, so it needs a
 * display.
 */
#include "raster/ui/FoncUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QWindow>

#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

// Argc, Name and Argv are members so that the arguments handed to the QApplication stay alive as
// long as App does.
class TQtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // App stays null when an application already exists, so TearDown deletes only the one made
    // here; deleting a null pointer does nothing.
    if (!qApp) App = new QApplication(Argc, Argv);
  }
  void TearDown() override { delete App; }

private:
  int Argc = 1;
  char Name[16] = "test_raster_ui";
  char* Argv[2] = {Name, nullptr};
  QApplication* App = nullptr;
};

// Registering at static initialisation makes gtest run SetUp before the first test; gtest takes
// ownership of the environment, and the variable exists only to make the call.
[[maybe_unused]] const auto* const Environment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// Each direct child gets its own forced-disabled flag, while the grandchild gets none; enabling
// the box again makes the grandchild enabled through its parents alone.
TEST(FoncUtilsUi, EnableWithChildrenVisitsDirectChildrenOnly) {
  QGroupBox Box;
  auto* A = new QCheckBox(&Box);
  auto* B = new QPushButton(&Box);
  auto* Inner = new QGroupBox(&Box);
  auto* Grandchild = new QCheckBox(Inner);
  EnableWithChildren(&Box, false);
  EXPECT_FALSE(Box.isEnabled());
  // Each direct child is disabled in its own right, not only through its parent.
  for (QWidget* W : {static_cast<QWidget*>(A), static_cast<QWidget*>(B), static_cast<QWidget*>(Inner)})
    EXPECT_TRUE(W->testAttribute(Qt::WA_ForceDisabled));
  EXPECT_FALSE(Grandchild->testAttribute(Qt::WA_ForceDisabled));
  EnableWithChildren(&Box, true);
  EXPECT_TRUE(A->isEnabled());
  EXPECT_TRUE(Grandchild->isEnabled());
  // A null widget must be accepted without effect.
  EnableWithChildren(nullptr, true);
}

// Seven checkable items and a submenu; GetCheckedSubItem returns the first checked item in menu
// order, so item 2 wins even though item 5 was checked first.
TEST(FoncUtilsUi, MenuItems) {
  QMenu Menu;
  QList<QAction*> Items;
  for (int I = 0; I < 7; ++I) {
    Items << Menu.addAction(QString::number(I));
    Items.back()->setCheckable(true);
  }
  QMenu* Sub = Menu.addMenu(QStringLiteral("sub"));
  QAction* SubItem = Sub->addAction(QStringLiteral("inner"));
  EXPECT_EQ(GetCheckedSubItem(&Menu), nullptr);
  Items[5]->setChecked(true);
  Items[2]->setChecked(true);
  EXPECT_EQ(GetCheckedSubItem(&Menu), Items[2]);
  EXPECT_EQ(GetCheckedSubItem(nullptr), nullptr);

  // EnableSubItems reaches the top-level actions, including the submenu's own action, but not the
  // actions inside the submenu.
  EnableSubItems(&Menu, false);
  for (QAction* A : Items) EXPECT_FALSE(A->isEnabled());
  EXPECT_FALSE(Sub->menuAction()->isEnabled());
  EXPECT_TRUE(SubItem->isEnabled());
  EnablePopupItems(&Menu, true);
  for (QAction* A : Items) EXPECT_TRUE(A->isEnabled());
  EXPECT_TRUE(Sub->menuAction()->isEnabled());
  EnableSubItems(nullptr, true);
  EnablePopupItems(nullptr, true);
}

// Unknown codes fall back to the arrow cursor; a cursor registered under code 1 comes back as a
// bitmap cursor with its hot spot kept.
TEST(FoncUtilsUi, ScreenCursor) {
  EXPECT_EQ(ScreenCursor(crHourGlass).shape(), Qt::WaitCursor);
  EXPECT_EQ(ScreenCursor(crHandPoint).shape(), Qt::PointingHandCursor);
  EXPECT_EQ(ScreenCursor(12345).shape(), Qt::ArrowCursor);
  QPixmap Image(16, 16);
  Image.fill(Qt::red);
  RegisterScreenCursor(1, QCursor(Image, 3, 4));
  EXPECT_EQ(ScreenCursor(1).shape(), Qt::BitmapCursor);
  EXPECT_EQ(ScreenCursor(1).hotSpot(), QPoint(3, 4));

  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(CurrentScreenCursor(), crDefault);
  SetScreenCursor(crHourGlass);
  EXPECT_EQ(CurrentScreenCursor(), crHourGlass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Setting a second cursor replaces the override's shape, and a single crDefault afterwards
  // removes the override entirely, so overrides do not stack; a repeated crDefault is harmless.
  SetScreenCursor(crCross);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
  SetScreenCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(CurrentScreenCursor(), crDefault);
  SetScreenCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The default cursor comes back at once: the window shows the cursor of the
// widget under the pointer without waiting for the pointer to move, even
// when it still showed that of a widget that has gone.
TEST(FoncUtilsUi, DefaultScreenCursorShowsTheWidgetUnderThePointer) {
  // Two halves with different cursors, so the test can tell which widget's cursor the window
  // shows.
  QWidget Window;
  Window.setGeometry(100, 100, 200, 100);
  auto* Left = new QWidget(&Window);
  Left->setGeometry(0, 0, 100, 100);
  Left->setCursor(ScreenCursor(crCross));
  auto* Right = new QWidget(&Window);
  Right->setGeometry(100, 0, 100, 100);
  Right->setCursor(ScreenCursor(crHandPoint));
  Window.show();
  // Until the window is exposed, moving the pointer and asking widgetAt would find nothing.
  ASSERT_TRUE(WaitUntil([&] { return Window.windowHandle() && Window.windowHandle()->isExposed(); }));
  for (auto [Child, Shape] : {std::pair{Left, Qt::CrossCursor}, std::pair{Right, Qt::PointingHandCursor}}) {
    QCursor::setPos(Child->mapToGlobal(QPoint(50, 50)));
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), Child);
    // Leaves a stale cursor on the window, as a widget that has since disappeared would, so the
    // check below proves SetScreenCursor replaces it straight away.
    Window.windowHandle()->setCursor(Qt::WaitCursor); // what a widget now gone had shown
    SetScreenCursor(crDefault);
    EXPECT_EQ(Window.windowHandle()->cursor().shape(), Shape);
  }
}

} // namespace
