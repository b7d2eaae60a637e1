#include "ui/DlgEx.h"

#include "ui/UtilsDPI.h"
#include "ui/WinVersion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QPointer>
#include <QWindow>

#include <new>
#include <vector>

namespace {

QString& FontName() {
  static QString Name = IsWinVista              ? QStringLiteral("Segoe UI")
                        : WinVersion.Major == 5 ? QStringLiteral("Tahoma")
                                                : QStringLiteral("MS Sans Serif");
  return Name;
}

QPointer<QWidget>& MainWindowRef() {
  static QPointer<QWidget> Window;
  return Window;
}

std::vector<QPointer<QWidget>>& KeptForms() {
  static std::vector<QPointer<QWidget>> Forms;
  return Forms;
}

// Runs while the application object is destroyed, before its windows go.
void DeleteKeptForms() {
  std::vector<QPointer<QWidget>> Forms;
  Forms.swap(KeptForms());
  for (const QPointer<QWidget>& Form : Forms) delete Form.data();
}

} // namespace

const QString& DialogFontName() { return FontName(); }

int DialogFontSize() { return (WinVersion.Major < 6 && ScreenLogPixelsY() <= 96) ? 8 : 9; }

void SetDialogFontName(const QString& Text) {
  const QString Name = Text.section(u',', 0, 0).trimmed();
  if (Name.isEmpty()) return;
  for (const QString& Family : QFontDatabase::families())
    if (Family.compare(Name, Qt::CaseInsensitive) == 0) {
      FontName() = Name;
      return;
    }
}

void ApplyDialogFont(QFont& Font, int Kind) {
  if (Font.family() != DialogFontName()) Font.setFamily(DialogFontName());
  const int Pixels = PointsToPixels(DialogFontSize(), Kind);
  if (Font.pixelSize() != Pixels) Font.setPixelSize(Pixels);
}

QWidget* MainFormWindow() { return MainWindowRef().data(); }

void SetMainFormWindow(QWidget* Window) {
  MainWindowRef() = Window;
  if (Window) KeepDialogsInFront();
}

namespace {

// Whether Window is Front or one of the windows that belong to it: those
// the modal Front lets through.
bool AtOrAbove(const QWindow* Window, const QWindow* Front) {
  return Window && Front && (Window == Front || Front->isAncestorOf(Window, QWindow::IncludeTransients));
}

bool IsDialog(const QWidget* Widget) { return Widget->isWindow() && Widget->windowType() == Qt::Dialog; }

// One filter on the application sees every dialog show and hide, whatever
// opened it (exec, show, a form kept or made for the occasion). The owner is
// set on the native window only, before it is mapped: the window manager
// keeps a window above the one it belongs to (and a full screen above any
// other), and the modal window in front lets its own windows take input.
// The widget's parent, and so its lifetime and its window flags, stay as
// made; the owner, kept by the native window, says where the keys go back.
class TDialogsInFront final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type Type = Event->type();
    if ((Type != QEvent::Show && Type != QEvent::ShowToParent && Type != QEvent::Hide) || !Watched->isWidgetType() ||
        Event->spontaneous())
      return false;
    auto* Widget = static_cast<QWidget*>(Watched);
    if (Widget->isWindow() && Widget->windowType() == Qt::Popup) {
      if (Type == QEvent::Hide && FKeysTo) GiveBackLater();
      return false;
    }
    QWindow* Handle = Widget->windowHandle();
    if (!IsDialog(Widget) || !Handle) return false;
    switch (Type) {
    case QEvent::Show:
      // A window shown since takes the keys in place of a give-back.
      FKeysTo = nullptr;
      // Before the window is mapped: the window manager reads the owner then.
      if (QWidget* Front = WindowInFront(); Front && Front != Widget && Front->isVisible() && Front->windowHandle() &&
                                            !AtOrAbove(Front->windowHandle(), Handle))
        Handle->setTransientParent(Front->windowHandle());
      break;
    case QEvent::ShowToParent:
      if (Widget->isVisible() && !Widget->testAttribute(Qt::WA_ShowWithoutActivating)) Widget->activateWindow();
      break;
    default:
      // Hidden with the keys, however it closed: its owner takes them.
      if (QWindow* Owner = Handle->transientParent();
          Owner && (!QApplication::activeWindow() || QApplication::activeWindow() == Widget)) {
        FKeysTo = Owner;
        GiveBackLater();
      }
      break;
    }
    return false;
  }

private:
  // Short of memory, the keys stay where the window system puts them: the
  // command that hid the dialog goes on as it would.
  void GiveBackLater() noexcept {
    try {
      QMetaObject::invokeMethod(this, &TDialogsInFront::GiveBack, Qt::QueuedConnection);
    } catch (const std::bad_alloc&) {
    }
  }

  // Once the hide is through and no popup is open (a popup the dialog left,
  // a completer's list): an activation made while one is open reaches the
  // window system but not the widgets, which would then take a later
  // activation of the same window as done, and no window would have the
  // keys. A popup's hide comes back here. Nothing is taken from a window
  // that has the keys by then, nor from a modal window in front of the
  // owner.
  void GiveBack() {
    if (!FKeysTo || QApplication::activePopupWidget()) return;
    QWindow* Owner = FKeysTo;
    FKeysTo = nullptr;
    const QWidget* Modal = QApplication::activeModalWidget();
    if (Owner->isVisible() && !QApplication::activeWindow() && (!Modal || AtOrAbove(Owner, Modal->windowHandle())))
      Owner->requestActivate();
  }

  // The window whose dialog hid with the keys, until it has them back.
  QPointer<QWindow> FKeysTo;
};

} // namespace

QWidget* WindowInFront() {
  QWidget* Active = QApplication::activeWindow();
  QWidget* Modal = QApplication::activeModalWidget();
  if (Active && (!Modal || AtOrAbove(Active->windowHandle(), Modal->windowHandle()))) return Active;
  if (Modal) return Modal;
  return Active ? Active : MainFormWindow();
}

void KeepDialogsInFront() {
  // One filter for each application object (tests make more than one).
  static QPointer<TDialogsInFront> Filter;
  if (Filter || !qApp) return;
  Filter = new TDialogsInFront(qApp);
  qApp->installEventFilter(Filter);
}

void KeepFormUntilExit(QWidget* Form) {
  static bool Registered = false;
  if (!Registered && QCoreApplication::instance()) {
    qAddPostRoutine(DeleteKeptForms);
    Registered = true;
  }
  KeptForms().push_back(Form);
}
