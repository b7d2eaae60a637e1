/*
 * Drives the main window as a person would, through QTest events delivered to the top-level
 * window. Picture points are mapped through the active view into window coordinates. Palette
 * controls are scrolled into view and clicked through their windows. Lists that run their own
 * popup loop are answered by a TMenuPicker, whose timer polls for the active popup menu and clicks
 * the captioned item. A picker must exist (MakeMenuPicker) before PickFromList looks it up by
 * object name, and ShowBrowserOn must run before UseFromBrowser, which right-clicks the thumbnail
 * centre it stored in BrowserThumb.
 */
#include "SweepGestures.h"
#include "SweepHarness.h"

#include "document/ui/ImgForm.h"
#include "document/ui/LayerNavigator.h"
#include "document/ui/MyImageLayeredView.h"
#include "files/ui/Explor.h"
#include "support/DialogWalker.h"
#include "support/FakeClock.h"
#include "support/LayerPanelRows.h"
#include "support/RightClick.h"
#include "support/WaitFor.h"
#include "support/WindowClick.h"
#include "tools/StrokeEngine.h"
#include "tools/ui/Outils.h"
#include "tools/ui/PathOverlay.h"
#include "tools/ui/StrokeTools.h"
#include "ui/DlgMain.h"
#include "ui/SpinEdit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScrollArea>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Picture point P in the window of the view, and in global coordinates.
QPoint InWindow(TMainForm& F, TPoint P) {
  // The point goes picture to view client (BmpToClient), viewport to global, then global to the
  // main window, because every event is sent to the top-level QWindow rather than to the view.
  TMyImageLayeredView* View = F.EnfantActif()->Image;
  const TPoint C = View->BmpToClient(P);
  return F.windowHandle()->mapFromGlobal(View->viewport()->mapToGlobal(QPoint(C.X, C.Y)));
}

// Global coordinates are needed only where the real cursor is placed, as in HoldOnView.
QPoint Global(TMainForm& F, TPoint P) { return F.windowHandle()->mapToGlobal(InWindow(F, P)); }

// The repeat timer of a stroke that runs; null once the stroke ended.
const QTimer* RepeatTimer(TMainForm& F) { return F.StrokeTools()->findChild<QTimer*>(); }

// Control clicked through its window, the palette scrolled to it first.
void ClickOnPalette(QWidget* Control) {
  // A hidden control is reported as a test failure instead of being clicked, since a click there
  // would land on whatever is shown.
  if (!Control->isVisible()) {
    ADD_FAILURE() << Control->objectName().toStdString() << " is not shown on the palette";
    return;
  }
  // The palette's controls scroll in its box, as a person scrolls to them.
  for (QWidget* W = Control->parentWidget(); W; W = W->parentWidget())
    if (auto* Box = qobject_cast<QScrollArea*>(W)) Box->ensureWidgetVisible(Control, 0, 0);
  // Clicked only after every enclosing scroll area has scrolled, so the control's centre lies
  // inside the window.
  ClickThroughWindow(Control);
}

// The centre of the thumbnail ShowBrowserOn showed last, in the list's
// viewport: worked out before the fault is armed.
QPoint BrowserThumb;

void CloseMenus() {
  while (QWidget* Menu = QApplication::activePopupWidget()) Menu->close();
}

} // namespace

void PickTool(TMainForm& F, const char* Name) {
  // The palette may appear after the window does; picking before it shows would find no button.
  ASSERT_TRUE(WaitUntil([&] { return F.Palette() && F.Palette()->isVisible(); }));
  auto* Button = F.Palette()->Control<QWidget>(Name);
  ASSERT_NE(Button, nullptr) << Name;
  ClickThroughWindow(Button);
  // Processing events lets the tool change take effect before the next gesture starts.
  QCoreApplication::processEvents();
}

void ClickPaletteControl(TMainForm& F, const char* Name) {
  auto* Control = F.Palette()->Control<QWidget>(Name);
  if (!Control) {
    ADD_FAILURE() << Name << " is no control of the palette";
    return;
  }
  ClickOnPalette(Control);
}

// Path must hold at least one point. A one-point path gives press, move and release at the same
// spot, which is a click.
void DragOnView(TMainForm& F, std::initializer_list<TPoint> Path, Qt::KeyboardModifiers Keys, Qt::MouseButton Button) {
  QWindow* Window = F.windowHandle();
  QTest::mousePress(Window, Button, Keys, InWindow(F, *Path.begin()));
  for (const TPoint& P : Path) QTest::mouseMove(Window, InWindow(F, P));
  QTest::mouseRelease(Window, Button, Keys, InWindow(F, *(Path.end() - 1)));
}

void PathOfPoints(TMainForm& F, int Count) {
  F.MenuItem("MenuOutilsPathNew")->trigger();
  // Each point is a one-point drag, that is a click; Count may not exceed the four entries of
  // PathPoints.
  for (int I = 0; I < Count; ++I) DragOnView(F, {PathPoints[I]});
  ASSERT_TRUE(F.Path);
  // The path must hold exactly Count points, so no click may have grabbed or inserted instead of
  // adding.
  ASSERT_EQ(F.Path->PointsCount(), Count);
}

void PickPreset(TMainForm& F, const char* Name, const char* Preset) {
  MakeMenuPicker(F, Preset);
  PickFromList(F, F.Palette()->Control<TSpinEdit2>(Name)->DropButton(), Preset);
  // Preset must be numeric text: "25" is expected to leave the spin edit at 25.
  EXPECT_EQ(F.Palette()->Control<TSpinEdit2>(Name)->Value(), std::atoi(Preset)) << Name;
}

void PickListRow(TMainForm& F, const char* Name, int Row) {
  auto* List = F.Palette()->Control<QComboBox>(Name);
  ClickOnPalette(List);
  QAbstractItemView* Rows = List->view();
  ASSERT_TRUE(WaitUntil([Rows] { return Rows->isVisible(); })) << Name;
  // The pointer moved onto the row, which it makes current, then Return: a
  // click so soon after the list opened is taken as the end of the click
  // that opened it.
  const QModelIndex Item = Rows->model()->index(Row, 0);
  // Scrolled first, so that visualRect gives a rectangle inside the viewport.
  Rows->scrollTo(Item);
  QWindow* Window = Rows->window()->windowHandle();
  QTest::mouseMove(Window, Window->mapFromGlobal(Rows->viewport()->mapToGlobal(Rows->visualRect(Item).center())));
  QTest::keyClick(Rows, Qt::Key_Return);
  EXPECT_TRUE(WaitUntil([Rows] { return !Rows->isVisible(); })) << Name;
  EXPECT_EQ(List->currentIndex(), Row) << Name;
}

void HoldOnView(TMainForm& F, TPoint From, TPoint To, Qt::MouseButton Button) {
  QWindow* Window = F.windowHandle();
  // The timer paints where the pointer stands.
  QCursor::setPos(Global(F, From));
  QTest::mousePress(Window, Button, {}, InWindow(F, From));
  // Its first tick as the loop delivers it, without waiting out the delay
  // a person holds the button for: the sweep runs the hold hundreds of times.
  if (QTimer* Timer = F.StrokeTools()->findChild<QTimer*>(); Timer && Timer->isActive()) {
    QTimerEvent Tick(Timer->timerId());
    QCoreApplication::sendEvent(Timer, &Tick);
  }
  // The wait ends once the timer is gone (the stroke ended) or its interval no longer equals
  // RepeatTimerInterval(0), which shows the first tick was handled.
  EXPECT_TRUE(WaitUntil([&F] {
    const QTimer* Timer = RepeatTimer(F);
    return !Timer || Timer->interval() != RepeatTimerInterval(0);
  }));
  QTest::mouseMove(Window, InWindow(F, To));
  QTest::mouseRelease(Window, Button, {}, InWindow(F, To));
}

void TypeNumber(QWidget* Dialog, const char* Name, int Value) {
  auto* Field = Dialog->findChild<TCustomSpinEdit*>(QString::fromLatin1(Name));
  ASSERT_NE(Field, nullptr) << Name;
  Field->setFocus();
  // Select all then Backspace empties the field, so the typed digits replace the old value rather
  // than append to it.
  Field->selectAll();
  QTest::keyClick(Field, Qt::Key_Backspace);
  QTest::keyClicks(Field, QString::number(Value));
}

void SizedInDialog(TMainForm& F, const char* Item, int Width, int Height) {
  F.MenuItem(QString::fromLatin1(Item))->trigger();
  QWidget* Dialog = nullptr;
  // Dialog is assigned inside the condition, so it holds the dialog once the wait succeeds.
  ASSERT_TRUE(WaitUntil([&] { return (Dialog = DialogShown()) && Dialog->isVisible(); })) << Item;
  TypeNumber(Dialog, "EdiL", Width);
  // A Height of 0 or less leaves EdiH as the dialog set it.
  if (Height > 0) TypeNumber(Dialog, "EdiH", Height);
  auto* Sized = qobject_cast<TMainDialogForm*>(Dialog);
  ASSERT_NE(Sized, nullptr) << Item;
  ClickThroughWindow(Sized->OkButton);
  ASSERT_TRUE(WaitUntil([Dialog] { return !Dialog->isVisible(); })) << Item;
}

QPoint LayerRow(TMainForm& F, int Index) { return PanelRow(*F.LayerNav(), Index); }

void DragRow(TMainForm& F, int From, int To) { DragPanelRow(*F.LayerNav(), From, To); }

TMenuPicker::TMenuPicker(QObject* Owner, const char* Caption) : QObject(Owner), FCaption(Caption) {
  setObjectName(QString::fromUtf8(Caption));
}

void MakeMenuPicker(TMainForm& F, const char* Caption) {
  // The lookup uses the object name the constructor sets from the caption, so a second call with
  // the same caption makes no new picker.
  if (!F.findChild<TMenuPicker*>(QString::fromUtf8(Caption))) new TMenuPicker(&F, Caption);
}

void PickFromList(TMainForm& F, QWidget* Opener, const char* Caption) {
  // A static clock, set an hour ahead of the program's and moved a second forward at every pick,
  // makes each pick see a later time than the last, whatever the real time between them.
  static TFakeClock Clock(ProgramClock().Now() + std::chrono::hours(1));
  Clock.AdvanceMs(1000);
  const TScopedClock Moved(Clock);
  // MakeMenuPicker must already have made this caption's picker.
  auto* Picker = F.findChild<TMenuPicker*>(QString::fromUtf8(Caption));
  // Polling starts before the click because the list's menu runs its own loop, and the click does
  // not return until that loop ends.
  Picker->Start();
  ClickOnPalette(Opener);
  Picker->Stop();
}

// startTimer gives 0 on failure, which Stop then treats as no timer.
void TMenuPicker::Start() { FTimer = startTimer(5); }

void TMenuPicker::Stop() {
  if (FTimer) killTimer(FTimer);
  FTimer = 0;
}

void TMenuPicker::Poll() {
  auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!Menu) return;
  // Stopped before the click, so the picker is not polled again while the click runs.
  Stop();
  for (QAction* A : Menu->actions())
    if (A->isVisible() && A->text() == QString::fromUtf8(FCaption)) {
      ClickThroughWindow(Menu, Menu->actionGeometry(A).center());
      return;
    }
  // With no visible item of that caption, the menu is closed so the gesture does not hang in its
  // loop.
  ADD_FAILURE() << "no item " << FCaption << " in the menu";
  Menu->close();
}

QWidget* ShownDialog(const char* Name) {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible() && W->objectName() == QLatin1String(Name)) return W;
  return nullptr;
}

void ShowBrowserOn(TMainForm& F, const QString& Folder, const QString& File) {
  if (!F.ExplorerVisible()) F.MenuItem("MenuExplore")->trigger();
  TExplorForm* B = F.Explorer();
  ASSERT_TRUE(B && B->isVisible());
  // Normalised with a trailing slash so that it can be compared with CurrentDir and a folder
  // already shown is not scanned again.
  const QString Dir = QDir::cleanPath(Folder) + u'/';
  if (B->CurrentDir != Dir) B->Explore(Dir, QString(), false);
  // Waits until the scan has ended and the file's thumbnail is listed.
  ASSERT_TRUE(WaitUntil([&] { return !B->Processing() && B->FindImage(File); })) << File.toStdString();
  const QListWidgetItem* Thumb = B->FindImage(File);
  B->ListView->scrollToItem(Thumb);
  // Kept in the list viewport's coordinates, where UseFromBrowser right-clicks.
  BrowserThumb = B->ListView->visualItemRect(Thumb).center();
}

void UseFromBrowser(TMainForm& F, const char* Item, const char* Dialog) {
  TExplorForm* B = F.Explorer();
  QAction* Use = nullptr;
  for (QAction* A : B->MenuAction->actions())
    if (A->objectName() == QLatin1String(Item)) Use = A;
  ASSERT_NE(Use, nullptr) << Item;
  QMenu* Popup = RightClick(B->ListView->viewport(), BrowserThumb);
  // A popup that is not the list's, or none at all, ends the gesture with its menus closed and no
  // test failure of its own.
  if (Popup != B->PopLst) return CloseMenus();
  // The submenu is opened by keyboard: its action is made active, then Right opens it.
  Popup->setActiveAction(B->MenuAction->menuAction());
  QTest::keyClick(Popup, Qt::Key_Right);
  if (QApplication::activePopupWidget() != B->MenuAction) return CloseMenus();
  if (!Use->isVisible()) {
    CloseMenus();
    ADD_FAILURE() << Item << " is not offered for the file";
    return;
  }
  // The use runs from its item: a failure said on the way (the key that
  // opened the submenu) was the key's.
  SweepCommandClicked();
  ClickThroughWindow(B->MenuAction, B->MenuAction->actionGeometry(Use).center());
  CloseMenus();
  if (!Dialog) return;
  auto* Shown = static_cast<TMainDialogForm*>(ShownDialog(Dialog));
  if (!Shown) return;
  ClickThroughWindow(Shown->OkButton);
  // An Ok that leaves the dialog open is followed by its Cancel, as a person would do.
  if (Shown->isVisible()) ClickThroughWindow(Shown->CancelButton);
}

QMenu* BesideSelection(TMainForm& F) {
  TMyImageLayeredView* View = F.EnfantActif()->Image;
  // Picture point (22, 14) lies outside the fixture's selection, to its right and below.
  const TPoint At = View->BmpToClient(TPoint{22, 14});
  return RightClick(View->viewport(), QPoint(At.X, At.Y));
}

void OpenFilterMenu(TMainForm& F) {
  QMenu* Menu = F.MenuNamed("MenuFiltre");
  QMenuBar* Bar = F.menuBar();
  // The click lands on the centre of the menu's title in the bar.
  ClickThroughWindow(Bar, Bar->actionGeometry(Menu->menuAction()).center());
  ASSERT_TRUE(WaitUntil([Menu] { return Menu->isVisible(); }));
}

void RunBridge(TMainForm& F) {
  auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  // Found by Qt's own lookup: the window's asks for memory, which may fail.
  QAction* Item = F.findChild<QAction*>(QStringLiteral("MenuLumaBridge"));
  if (!Menu || !Item || !Item->isVisible()) {
    CloseMenus();
    ADD_FAILURE() << "the Filter menu offers no bridge";
    return;
  }
  ClickThroughWindow(Menu, Menu->actionGeometry(Item).center());
  EXPECT_TRUE(WaitUntil([&F] {
    // The wait ends once the menu bar is enabled again and no QProcess child of the window is
    // still running.
    if (!F.menuBar()->isEnabled()) return false;
    for (const QProcess* Program : F.findChildren<QProcess*>())
      if (Program->state() != QProcess::NotRunning) return false;
    return true;
  }));
}
