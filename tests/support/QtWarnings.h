// Qt's own warnings, kept for a scope: a fault Qt only reports (a painter
// still active when a window's buffer is handed over) fails the test that
// caused it. Each message still reaches the previous handler.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TQtWarnings {
public:
  TQtWarnings() : FOuter(Current), FPrevious(qInstallMessageHandler(&Handle)) { Current = this; }
  ~TQtWarnings() {
    qInstallMessageHandler(FPrevious);
    Current = FOuter;
  }
  TQtWarnings(const TQtWarnings&) = delete;
  TQtWarnings& operator=(const TQtWarnings&) = delete;

  // The warnings (and worse) so far that contain Part.
  QStringList Containing(const QString& Part) const { return Messages.filter(Part); }

  QStringList Messages;

private:
  static void Handle(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Type != QtDebugMsg && Type != QtInfoMsg) Current->Messages << Message;
    if (Current->FPrevious) Current->FPrevious(Type, Context, Message);
  }

  static inline TQtWarnings* Current = nullptr;
  TQtWarnings* FOuter;
  QtMessageHandler FPrevious;
};
