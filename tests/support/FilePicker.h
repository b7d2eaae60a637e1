// A file picked in the file dialogs that show, as a person picks it.
#pragma once

#include "support/AllocFault.h"
#include "support/WindowClick.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

// Answers each file dialog that shows while it lives as a person does: a
// click in its name field, the file's path typed over what it proposes,
// then Return (once more when the list of names the field completes from
// took the first). Shown runs as a dialog shows, Gone once it is gone.
// Without a file, a dialog is a failure and is cancelled. The picker made
// last answers (a dialog's browse button inside a command's run).
class TFilePicker {
public:
  explicit TFilePicker(QString File, std::function<void()> Shown = {}, std::function<void()> Gone = {})
      : FFile(std::move(File)), FShown(std::move(Shown)), FGone(std::move(Gone)),
        FOuter(std::exchange(Innermost, this)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start(5);
  }
  ~TFilePicker() { Innermost = FOuter; }
  TFilePicker(const TFilePicker&) = delete;
  TFilePicker& operator=(const TFilePicker&) = delete;

private:
  void Poll() {
    // The test's work, not the program's: a fault armed from a command's
    // click does not strike it.
    const TAllocFaultPause Mine;
    auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!Dialog || Dialog == FDialog || Innermost != this) return;
    FDialog = Dialog;
    if (FShown) FShown();
    if (FGone) QObject::connect(Dialog, &QObject::destroyed, FGone);
    auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (FFile.isEmpty() || !Name) {
      ADD_FAILURE() << "a file dialog shows: " << (Name ? "the sweep has no file to pick" : "it has no name field");
      Dialog->reject();
      return;
    }
    QWindow* Window = Dialog->windowHandle();
    ClickThroughWindow(Name);
    QTest::keyClick(Window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar C : FFile) QTest::keyClick(Window, C.toLatin1());
    if (QApplication::activePopupWidget()) QTest::keyClick(Window, Qt::Key_Return);
    QTest::keyClick(Window, Qt::Key_Return);
    if (Dialog->isVisible()) {
      ADD_FAILURE() << "the file dialog refused " << FFile.toStdString();
      Dialog->reject();
    }
  }

  const QString FFile;
  const std::function<void()> FShown, FGone;
  TFilePicker* const FOuter;
  static inline TFilePicker* Innermost = nullptr;
  QPointer<QFileDialog> FDialog;
  QTimer FTimer;
};
