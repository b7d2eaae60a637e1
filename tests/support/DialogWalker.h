// The dialogs a test opens from the main window's menus, looked at as they
// show: the dialog in front, each of its pages in turn, and a walker that
// inspects every dialog once, then cancels it. Shared by the tests that open
// every dialog of the menus.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <set>

// The dialog in front: the modal one, else a dialog shown apart (some
// dialogs wait for their answer in an event loop of their own).
inline QWidget* DialogShown() {
  if (QWidget* Modal = QApplication::activeModalWidget()) return Modal;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (qobject_cast<QDialog*>(W) && W->isVisible()) return W;
  return nullptr;
}

// Visit runs on Dialog as it shows (Page ""), then once with each other tab
// and each other page of a stack current (Page "[tab 1]", "[page 2]"); the
// page shown first is shown again at the end.
inline void ForEveryPage(QWidget* Dialog, const std::function<void(const QString& Page)>& Visit) {
  Visit(QString());
  const auto Walk = [&](auto* Pages, const QString& Kind) {
    const int Shown = Pages->currentIndex();
    for (int I = 0; I < Pages->count(); ++I) {
      if (I == Shown) continue;
      Pages->setCurrentIndex(I);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      Visit(QStringLiteral("[%1 %2] ").arg(Kind).arg(I));
    }
    Pages->setCurrentIndex(Shown);
  };
  for (QTabWidget* Tabs : Dialog->findChildren<QTabWidget*>())
    if (Tabs->isVisible()) Walk(Tabs, QStringLiteral("tab"));
  for (QStackedWidget* Pages : Dialog->findChildren<QStackedWidget*>())
    if (Pages->isVisible() && !qobject_cast<QTabWidget*>(Pages->parentWidget())) Walk(Pages, QStringLiteral("page"));
}

// Inspects each dialog once it shows (the first of each class, caption and
// size: a form shown in another arrangement is inspected again), then
// cancels it. Name is "class "title" WxH".
class TModalWalker final : public QObject {
public:
  using TInspect = std::function<void(QWidget* Dialog, const QString& Name)>;
  explicit TModalWalker(TInspect Inspect) : FInspect(std::move(Inspect)) {
    connect(&FTimer, &QTimer::timeout, this, &TModalWalker::Poll);
    FTimer.start(5);
  }
  int Shown = 0; // dialogs shown, inspected or not

private:
  void Poll() {
    QWidget* Modal = DialogShown();
    if (!Modal || !Modal->isVisible() || FBusy) return;
    FBusy = true;
    QCoreApplication::sendPostedEvents();
    const QString Name = QStringLiteral("%1 \"%2\" %3x%4")
                             .arg(QString::fromLatin1(Modal->metaObject()->className()), Modal->windowTitle())
                             .arg(Modal->width())
                             .arg(Modal->height());
    ++Shown;
    if (FSeen.insert(Name).second) FInspect(Modal, Name);
    if (auto* Dialog = qobject_cast<QDialog*>(Modal))
      Dialog->reject();
    else
      Modal->close();
    FBusy = false;
  }
  TInspect FInspect;
  QTimer FTimer;
  std::set<QString> FSeen;
  bool FBusy = false;
};
