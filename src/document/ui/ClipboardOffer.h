// What the system clipboard offers (its formats, whether it holds an image),
// asked of its owner once per change and kept until the next one. Another
// program is asked over the window system, and Qt waits for its answer
// (about 5 s) at every look as long as it has none: a program that took the
// clipboard and hangs would make each menu, button and short-cut that looks
// at the clipboard wait again. So every look at the clipboard's formats goes
// through here, and an owner that gave no list offers nothing until the
// clipboard changes. The program's own copy, and any content of this
// process, answers without the window system.
//
// Depends on QtGui's clipboard; used by the clipboard unit (Past.h) and the
// main window's clipboard buttons.
#pragma once

#include <QStringList>

#include <functional>

class QClipboard;
class QObject;

struct TClipboardOffer {
  // The types offered, as QMimeData::formats() gave them.
  QStringList Formats;
  // An image the toolkit reads (QMimeData::hasImage).
  bool Image = false;
};

// The system clipboard, or nullptr in a process without a graphical
// application (batch runs), where nothing is copied or pasted.
QClipboard* SystemClipboard();

// The clipboard's offer, asked at most once per change (an empty offer
// without a clipboard).
const TClipboardOffer& ClipboardOffer();

// Slot runs at each change of the clipboard, once the offer was forgotten:
// a watcher connects here rather than to QClipboard::dataChanged, whose
// slots run in the order they were connected. Follows the clipboard of the
// application of the time, as long as Receiver lives.
void WatchClipboard(QObject* Receiver, std::function<void()> Slot);
