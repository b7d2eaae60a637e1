#include "ui/DlgEx.h"

#include "ui/UtilsDPI.h"
#include "ui/WinVersion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QPointer>
#include <QWindow>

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
    auto* Dialog = static_cast<QWidget*>(Watched);
    QWindow* Handle = Dialog->windowHandle();
    if (!IsDialog(Dialog) || !Handle) return false;
    switch (Type) {
    case QEvent::Show:
      // Before the window is mapped: the window manager reads the owner then.
      if (QWidget* Front = WindowInFront(); Front && Front != Dialog && Front->isVisible() && Front->windowHandle() &&
                                            !AtOrAbove(Front->windowHandle(), Handle))
        Handle->setTransientParent(Front->windowHandle());
      break;
    case QEvent::ShowToParent:
      if (Dialog->isVisible() && !Dialog->testAttribute(Qt::WA_ShowWithoutActivating)) Dialog->activateWindow();
      break;
    default: {
      // Hidden with the keys (the active window is cleared as it hides),
      // however it closed: its owner takes them, unless a modal window in
      // front of the owner holds them.
      QWindow* Owner = Handle->transientParent();
      const QWidget* Active = QApplication::activeWindow();
      const QWidget* Modal = QApplication::activeModalWidget();
      if (Owner && Owner->isVisible() && (!Active || Active == Dialog) &&
          (!Modal || AtOrAbove(Owner, Modal->windowHandle())))
        Owner->requestActivate();
      break;
    }
    }
    return false;
  }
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
