// Files dragged from a file manager and dropped on a widget, as the window
// system delivers it: the events go in through the widget's window, which
// hands them to the widget under the point that accepts drops (or the
// nearest parent that does), in the order Qt sends them: the drag's enter,
// a move to the same point with the action its enter accepted, then the
// drop with the action the move accepted. A drag refused on the way ends
// with a leave, as the pointer going elsewhere ends it.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>

// What a file manager's drag of Files carries: their URLs.
inline void SetDraggedFiles(QMimeData& Data, const QStringList& Files) {
  QList<QUrl> Urls;
  for (const QString& File : Files) Urls << QUrl::fromLocalFile(File);
  Data.setUrls(Urls);
}

// Data dragged onto Target's point At and dropped there; whether the drop
// was taken. The events are made on the stack: the test allocates nothing
// of its own, what is counted is Qt's and the program's.
inline bool DropThroughWindow(QWidget* Target, QPoint At, const QMimeData& Data) {
  QWindow* Window = Target->window()->windowHandle();
  const QPoint P = Window->mapFromGlobal(Target->mapToGlobal(At));
  const Qt::DropActions Offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent Enter(P, Offered, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Window, &Enter);
  QDragMoveEvent Move(P, Offered, &Data, Qt::LeftButton, Qt::NoModifier);
  if (Enter.isAccepted() && Enter.dropAction() != Qt::IgnoreAction) {
    Move.setDropAction(Enter.dropAction());
    Move.accept();
  }
  QApplication::sendEvent(Window, &Move);
  if (!Move.isAccepted() || Move.dropAction() == Qt::IgnoreAction) {
    QDragLeaveEvent Leave;
    QApplication::sendEvent(Window, &Leave);
    return false;
  }
  QDropEvent Drop(QPointF(P), Offered, &Data, Qt::LeftButton, Qt::NoModifier);
  Drop.setDropAction(Move.dropAction());
  QApplication::sendEvent(Window, &Drop);
  return Drop.isAccepted();
}
