#pragma once
// A failure at the end of an event, after its handler's work: what a
// command meets when memory runs out as it finishes, whatever it asked for
// on the way.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <new>

// The first event of Type to reach Target fails once Target has handled
// it (the handler may close Target's window).
class TFailAfter final : public QObject {
public:
  TFailAfter(QWidget* Target, QEvent::Type Type) : FTarget(Target), FType(Type) { Target->installEventFilter(this); }
  ~TFailAfter() override {
    if (FTarget) FTarget->removeEventFilter(this);
  }
  TFailAfter(const TFailAfter&) = delete;
  TFailAfter& operator=(const TFailAfter&) = delete;
  bool Struck = false;

protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (Watched != FTarget || E->type() != FType || Struck) return false;
    Struck = true;
    QCoreApplication::sendEvent(FTarget, E);
    throw std::bad_alloc();
  }

private:
  QPointer<QWidget> FTarget;
  QEvent::Type FType;
};
