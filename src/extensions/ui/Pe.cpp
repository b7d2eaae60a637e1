/*
 * Shows the host's active image alone on its screen, drawn over a chosen colour, with an optional
 * information bar below it. Prepare must run before each show: it builds a fresh view and draws
 * the picture into it. hideEvent deletes that view, stops the timer and unticks the slide show.
 * While the form is shown, the timer hides an idle cursor and moves the slide show forward. Keys,
 * the wheel and the popup menu step through the folder with the host's Navigate and then redraw.
 * Keys and wheel events that reach the view or the panel are passed to the form's own handlers.
 * The popup menu's check marks hold the slide-show, loop and information settings, and the code
 * reads them back by object name.
 */
#include "extensions/ui/Pe.h"

#include "document/MyImageLayered.h"
#include "document/ui/MyCustomImage.h"
#include "extensions/FullScreenRules.h"
#include "i18n/LibLang.h"
#include "raster/Bitmap24.h"
#include "raster/FoncUtils.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <utility>

namespace {

// The form constructed last, which the free functions at the end of the file read. The destructor
// clears it only while it still points at the form being destroyed.
TPeForm* TheForm = nullptr;

// C goes through ColorToRGB before its three channels are read into a style-sheet rgb() text.
QString Css(TColor C) {
  const TColor R = ColorToRGB(C);
  return QStringLiteral("rgb(%1,%2,%3)").arg(GetRValue(R)).arg(GetGValue(R)).arg(GetBValue(R));
}

} // namespace

// The form takes the primary screen's geometry here; Prepare later moves it to its own screen. The
// timer is created here, but only showEvent starts it.
TPeForm::TPeForm(TFullScreenHost& Host, QWidget* Parent) : TDialogFormEx(Parent), FHost(Host) {
  setObjectName(QStringLiteral("PeForm"));
  setWindowTitle(QStringLiteral("Plein écran"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  if (const QScreen* Screen = QGuiApplication::primaryScreen()) setGeometry(Screen->geometry());
  FPnlInfos = new QLabel(this);
  FPnlInfos->setObjectName(QStringLiteral("PnlInfos"));
  FPnlInfos->setFixedHeight(InfoPanelHeight());
  FPnlInfos->setMouseTracking(true);
  // Keys and wheel events on the information bar go through eventFilter to the form's handlers.
  FPnlInfos->installEventFilter(this);
  FPnlInfos->hide();
  CreateMenu();
  // The panel must already exist, because SetColor styles it. FView is still null here, so it gets
  // FColor later, in CreateViewer.
  SetColor(clBlack);
  FTimer = new QTimer(this);
  FTimer->setInterval(337);
  connect(FTimer, &QTimer::timeout, this, &TPeForm::TimerTimer);
  setMouseTracking(true);
  TheForm = this;
}

TPeForm::~TPeForm() {
  ShowCursorAgain();
  if (TheForm == this) TheForm = nullptr;
}

int TPeForm::InfoPanelHeight() const { return fontMetrics().boundingRect(QLatin1Char('M')).height() + 8; }

void TPeForm::CreateMenu() {
  FPopPe = new QMenu(this);
  FPopPe->setObjectName(QStringLiteral("PopPe"));
  const auto Add = [this](QMenu* Menu, const char* Name, const QString& Caption, bool Checkable) {
    QAction* Item = Menu->addAction(Caption);
    Item->setObjectName(QString::fromLatin1(Name));
    Item->setCheckable(Checkable);
    return Item;
  };
  // The item ticks itself; Enter and Space tick it through PopPeDiaporamaClick.
  connect(Add(FPopPe, "PopPeDiaporama", TrText(TrId::GetTrLblDiaporama, QStringLiteral("Diaporama")), true),
          &QAction::triggered, this, [this] { StartDateDelay = Now(); });
  QMenu* Delays = FPopPe->addMenu(TrText(TrId::GetTrLblDelay, QStringLiteral("Durée")));
  Delays->menuAction()->setObjectName(QStringLiteral("PopPeDelay"));
  auto* Group = new QActionGroup(this);
  // The delay choices, in seconds; each item also carries its number in the Tag property. The
  // action group makes the choices exclusive. The 3 s item is checked to match FDelay's initial
  // value of 3.
  const int Seconds[] = {1, 2, 3, 4, 6, 10};
  const char* Names[] = {"PopPeDelay1", "PopPeDelay2", "PopPeDelay3", "PopPeDelay4", "PopPeDelay5", "PopPeDelay6"};
  for (int I = 0; I < 6; ++I) {
    QAction* Item = Add(Delays, Names[I], QStringLiteral("%1 s").arg(Seconds[I]), true);
    Item->setProperty("Tag", Seconds[I]);
    Item->setActionGroup(Group);
    Item->setChecked(Seconds[I] == 3);
    // Each item captures its own number of seconds, so choosing an item sets FDelay to that value.
    connect(Item, &QAction::triggered, this, [this, S = Seconds[I]] { FDelay = S; });
  }
  QAction* Loop = Add(FPopPe, "PopPeLoop", TrText(TrId::GetTrLblLoop, QStringLiteral("Boucler")), true);
  // The loop starts ticked. showEvent hands this state to the host at each show, and hideEvent
  // turns looping off again.
  Loop->setChecked(true);
  connect(Loop, &QAction::triggered, this, [this](bool On) { FHost.SetLoopNavig(On); });
  connect(Add(FPopPe, "PopPeInfos", TrText(TrId::GetTrMnuInformations, QStringLiteral("Informations")), true),
          &QAction::triggered, this, [this](bool On) {
            // RefreshView subtracts the bar's height only while the bar is shown, so toggling the
            // bar resizes the view.
            FPnlInfos->setVisible(On);
            RefreshView(false);
          });
  connect(Add(FPopPe, "PopPeFond", FormatCaption(TrText(TrId::GetTrLblBkg, QStringLiteral("Fond")), 1), false),
          &QAction::triggered, this, [this] { PopPeFondClick(); });
  // Accepting hides the dialog, so Exit goes through hideEvent's cleanup.
  connect(Add(FPopPe, "PopPeExit", TrText(TrId::GetTrMnuExit, QStringLiteral("Quitter")), false), &QAction::triggered,
          this, &QDialog::accept);
  // While a menu is open the timer does nothing and the cursor stays.
  for (QMenu* Menu : {FPopPe, Delays}) {
    // Connected for both the top menu and the Delays submenu, so either one freezes the timer
    // while it is open.
    connect(Menu, &QMenu::aboutToShow, this, [this] {
      ShowCursorAgain();
      PopVisible = true;
    });
    connect(Menu, &QMenu::aboutToHide, this, [this] {
      // Closing a menu restarts the cursor's idle time, so the cursor stays visible for a full
      // idle period afterwards.
      StartDateCur = Now();
      PopVisible = false;
    });
  }
}

// The search is by object name among the form's children. Callers use the result directly, so only
// names that CreateMenu sets may be passed.
QAction* TPeForm::Item(const char* Name) const { return findChild<QAction*>(QString::fromLatin1(Name)); }

// A ticked item on a hidden form does not count, because hideEvent unticks it only as the form
// hides.
bool TPeForm::IsSlideShowRunning() const { return isVisible() && Item("PopPeDiaporama")->isChecked(); }

void TPeForm::StopSlideShow() {
  if (!IsSlideShowRunning()) return;
  Item("PopPeDiaporama")->setChecked(false);
  ShowCursorAgain();
}

// FView is null before Prepare and after a hide. In that case only the form and the panel are
// styled, and CreateViewer later applies FColor.
void TPeForm::SetColor(TColor Color) {
  FColor = Color;
  setStyleSheet(QStringLiteral("TPeForm { background: %1; }").arg(Css(Color)));
  FPnlInfos->setStyleSheet(
      QStringLiteral("QLabel { background: %1; color: %2; }").arg(Css(Color), Css(FullScreenInfoTextColor(Color))));
  if (FView) FView->SetColor(Color);
}

void TPeForm::CreateViewer() {
  FView = new TMyCustomImage(this);
  FView->setObjectName(QStringLiteral("PeImage"));
  FView->Centered = true;
  FView->SetOptimizeMode(omReduction);
  FView->SetMarge(0);
  FView->SetShadowSize(0);
  FView->SetColor(FColor);
  // Arrow keys do not scroll the view. Keys reach the form's keyPressEvent through the event
  // filter.
  FView->KeyScroll = false;
  FView->setFrameShape(QFrame::NoFrame);
  FView->OnMouseDown = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ShowCursorAgain(); };
  FView->OnMouseMove = [this](QObject*, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) { ShowCursorAgain(); };
  // The form handles the keys and the wheel, the view only shows.
  FView->installEventFilter(this);
  // The scroll area's viewport receives the mouse and wheel events itself, so it needs the filter
  // as well as the view.
  FView->viewport()->installEventFilter(this);
  FView->viewport()->setMouseTracking(true);
  FView->show();
}

// Lays out the bar along the bottom edge and the view above it. For example, with a form 1080 high
// and a shown bar 24 high, the bar sits at y 1056 and the view is 1056 high; with the bar hidden,
// the view is 1080 high. With Reload, the picture is drawn again from the host's image.
void TPeForm::RefreshView(bool Reload) {
  if (!FView) return;
  // The panel's own flag: the form may still be hidden, being prepared.
  const int InfoHeight = FPnlInfos->isHidden() ? 0 : FPnlInfos->height();
  FPnlInfos->setGeometry(0, height() - FPnlInfos->height(), width(), FPnlInfos->height());
  FView->setGeometry(0, 0, width(), height() - InfoHeight);
  if (!isVisible()) {
    // A hidden widget has its resize event only as it shows, where the
    // scroll area lays out its viewport: had now, the zoom and the view's
    // buffer are made for the screen before the form shows.
    QResizeEvent Resize(FView->size(), QSize());
    QCoreApplication::sendEvent(FView, &Resize);
  }
  if (Reload) DrawPicture();
  // Only a zoom above 1 is passed through FullScreenZoom; a reduction stays as AutoZoom chose it.
  FView->AutoZoom();
  if (FView->Zoom() > 1) FView->SetZoom(FullScreenZoom(FView->Zoom()));
  FView->PaintAll();
  // The text follows the menu item's tick, which the item's handler sets together with the bar's
  // visibility.
  if (Item("PopPeInfos")->isChecked()) UpdateInfo();
}

// With no active image, the view keeps its bitmap. The image's BackColor is swapped for FColor
// only during the draw, so transparent parts take the form's colour.
void TPeForm::DrawPicture() {
  TMyImageLayered* Image = FHost.ActiveImage();
  if (!Image) return;
  const TBitmap& Composite = Image->Bitmap();
  TBitmap Picture;
  NewBitmap24(Picture, Composite.Width(), Composite.Height(), ColorToRGB(FColor));
  // Over the form's colour where the image is transparent.
  const TColor Back = std::exchange(Image->BackColor, FColor);
  // The guard puts the image's own BackColor back even when DrawImageLayers throws.
  const auto Restore = qScopeGuard([Image, Back] { Image->BackColor = Back; });
  Image->DrawImageLayers(0, 0, Picture);
  // The new pixels reach the view only after a complete draw. If NewBitmap24 or the draw throws,
  // the view keeps its old bitmap.
  FView->Bitmap().Swap(Picture);
  FView->BitmapChanged();
}

// Reports the size of the bitmap drawn last into the view, together with the view's current zoom.
void TPeForm::UpdateInfo() {
  const TBitmap& B = FView->Bitmap();
  FPnlInfos->setText(FullScreenInfoText(FHost.ActiveFileName(), B.Width(), B.Height(), FView->Zoom()));
}

// Any view left from an earlier show is deleted before a new one is made for the form's current
// screen.
void TPeForm::Prepare() {
  delete FView;
  FView = nullptr;
  if (const QScreen* Screen = screen()) setGeometry(Screen->geometry());
  CreateViewer();
  // If RefreshView throws, the guard deletes the new view, so the form is left without one.
  // Dismissing the guard keeps the view on success.
  auto Drop = qScopeGuard([this] {
    delete FView;
    FView = nullptr;
  });
  // The view was created after the panel, so it stacks above it; raising the panel keeps the bar
  // visible.
  FPnlInfos->raise();
  RefreshView(true);
  Drop.dismiss();
  // The slide show is offered only for an image that comes from a file and has not been changed.
  Item("PopPeDiaporama")->setEnabled(FHost.ActiveFromFile() && !FHost.ActiveModified());
}

void TPeForm::showEvent(QShowEvent* Event) {
  TDialogFormEx::showEvent(Event);
  FHost.SetLoopNavig(Item("PopPeLoop")->isChecked());
  StartDateCur = Now();
  FTimer->start();
}

// The view is deleted here so the next show must go through Prepare. The slide show is unticked,
// so each show starts with it off.
void TPeForm::hideEvent(QHideEvent* Event) {
  delete FView;
  FView = nullptr;
  FTimer->stop();
  FHost.SetLoopNavig(false);
  ShowCursorAgain();
  Item("PopPeDiaporama")->setChecked(false);
  TDialogFormEx::hideEvent(Event);
}

// The checks run in order. If a menu is open, the tick does nothing. If a message dialog is up,
// the cursor is shown and the slide clock restarts. Otherwise an idle cursor is hidden and the
// slide show may step.
void TPeForm::TimerTimer() {
  if (PopVisible) return;
  const QDateTime T = Now();
  if (IsMsgDlgShowing()) {
    // The slide waits while a message is read.
    ShowCursorAgain();
    StartDateDelay = T;
    return;
  }
  if (CursorIdle(StartDateCur, T)) HideCursor();
  // The Navigating check keeps a tick from starting a step while another step is still running.
  if (Item("PopPeDiaporama")->isChecked() && DelayElapsed(StartDateDelay, T, FDelay) && !FHost.Navigating()) {
    // The slide clock restarts even when the image is not from a file. The next attempt then waits
    // a full delay instead of firing on every tick.
    StartDateDelay = T;
    if (FHost.ActiveFromFile()) {
      FHost.Navigate(TNavigation::Next);
      RefreshView(true);
    }
  }
}

// FCursorVisible pairs each setOverrideCursor here with one restoreOverrideCursor in
// ShowCursorAgain, so this form pushes at most one override cursor.
void TPeForm::HideCursor() {
  if (!FCursorVisible) return;
  FCursorVisible = false;
  QApplication::setOverrideCursor(Qt::BlankCursor);
}

// The idle clock restarts only when the cursor was hidden; a call while the cursor is visible
// changes nothing.
void TPeForm::ShowCursorAgain() {
  if (FCursorVisible) return;
  QApplication::restoreOverrideCursor();
  FCursorVisible = true;
  StartDateCur = Now();
}

void TPeForm::Step(TNavigation Direction) {
  if (FHost.Navigating() || !FHost.ActiveFromFile()) return;
  FHost.Navigate(Direction);
  RefreshView(true);
}

void TPeForm::PopPeDiaporamaClick() {
  // Also when the item is disabled (an image not from a file, or changed):
  // the key still ticks it, the steps then never come or ask first.
  QAction* Slides = Item("PopPeDiaporama");
  Slides->setChecked(!Slides->isChecked());
  // Ticking or unticking starts the current slide's delay afresh.
  StartDateDelay = Now();
}

// Setting PopVisible keeps the timer still while the colour dialog is open. The picture is redrawn
// only if a colour is chosen, because DrawPicture fills transparent parts with FColor.
void TPeForm::PopPeFondClick() {
  ShowCursorAgain();
  PopVisible = true;
  TColor Color = FColor;
  if (FHost.ChooseColor(Color)) {
    SetColor(Color);
    RefreshView(true);
  }
  StartDateCur = Now();
  PopVisible = false;
}

void TPeForm::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
  case Qt::Key_Escape:
    // Accepting hides the form, so Escape leaves through hideEvent.
    accept();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space:
    PopPeDiaporamaClick();
    return;
  case Qt::Key_PageDown:
    Step(TNavigation::Next);
    return;
  case Qt::Key_PageUp:
    Step(TNavigation::Previous);
    return;
  case Qt::Key_Home:
    Step(TNavigation::First);
    return;
  case Qt::Key_End:
    Step(TNavigation::Last);
    return;
  default:
    // Any other key goes to the base dialog's handling.
    TDialogFormEx::keyPressEvent(Event);
  }
}

void TPeForm::mousePressEvent(QMouseEvent* Event) {
  ShowCursorAgain();
  TDialogFormEx::mousePressEvent(Event);
}

void TPeForm::mouseMoveEvent(QMouseEvent* Event) {
  ShowCursorAgain();
  TDialogFormEx::mouseMoveEvent(Event);
}

// The event is always accepted, so the wheel never reaches a parent widget. A turn toward the user
// has a negative delta, for example -120 for one notch, and steps to the next image; a turn away
// steps to the previous one.
void TPeForm::wheelEvent(QWheelEvent* Event) {
  Event->accept();
  if (FHost.Navigating()) return;
  const int Delta = Event->angleDelta().y();
  if (Delta == 0) return;
  FHost.Navigate(Delta < 0 ? TNavigation::Next : TNavigation::Previous);
  RefreshView(true);
}

// The menu opens modally at the click point. Its aboutToShow and aboutToHide handlers freeze and
// release the timer.
void TPeForm::contextMenuEvent(QContextMenuEvent* Event) { FPopPe->exec(Event->globalPos()); }

// Keys and wheel events from the view, its viewport and the panel go to the form's handlers and
// are consumed. A mouse press or move shows the cursor and then carries on to the base filter.
bool TPeForm::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
  case QEvent::KeyPress:
    keyPressEvent(static_cast<QKeyEvent*>(Event));
    return true;
  case QEvent::Wheel:
    wheelEvent(static_cast<QWheelEvent*>(Event));
    return true;
  case QEvent::MouseButtonPress:
  case QEvent::MouseMove:
    ShowCursorAgain();
    break;
  default:
    break;
  }
  return TDialogFormEx::eventFilter(Watched, Event);
}

// Both free functions read TheForm, so they report on the form constructed last.
bool IsFullScreen() { return TheForm && TheForm->isVisible(); }

bool IsSlideShowRunning() { return IsFullScreen() && TheForm->IsSlideShowRunning(); }

// Does nothing without a form. The member itself returns early unless a slide show is running on a
// visible form.
void StopSlideShow() {
  if (TheForm) TheForm->StopSlideShow();
}
