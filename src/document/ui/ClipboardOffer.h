// What the system clipboard offers (its formats, whether it holds an image
// or text), asked of its owner once per change and kept until the next one.
// Another program is asked over the window system, and Qt waits for its
// answer (about 5 s) at every look as long as it has none: a program that
// took the clipboard and hangs would make each menu, button, field and
// short-cut that looks at the clipboard wait again. So every look at the
// clipboard goes through here:
// - an owner that gave no list offers nothing until the clipboard changes;
// - each type is transferred at most once per change, and after one
//   transfer that brought nothing the owner offers nothing until it
//   changes;
// - another program's clipboard is asked only once it has settled: while it
//   changes again and again (no pause of SettleMs), it offers nothing and
//   costs no wait; the watchers run once it has settled;
// - an owner whose news has not reached the program yet is not asked: the
//   news would forget its answer (ClipboardNews.h).
// The program's own copy, and any content of this process, answers without
// the window system, at once. The X selection (what a middle click pastes)
// has an offer of its own, under the same rule.
//
// Depends on QtGui's clipboard; used by the clipboard unit (Past.h), the
// text fields' pastes (ClipboardFields.h) and the main window's clipboard
// buttons.
#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

struct TClipboardOffer {
  // The types offered, as QMimeData::formats() gave them.
  QStringList Formats;
  // An image the toolkit reads (QMimeData::hasImage).
  bool Image = false;
  // Text a field can paste (QMimeData::hasText).
  bool Text = false;
};

// The pause after another program's last change before its clipboard is
// asked, in milliseconds.
inline constexpr int ClipboardSettleMs = 400;

// The system clipboard, or nullptr in a process without a graphical
// application (batch runs), where nothing is copied or pasted.
QClipboard* SystemClipboard();

// The clipboard's (or the selection's) offer, asked at most once per
// change (an empty offer without a clipboard, and while another program's
// clipboard has not settled).
const TClipboardOffer& ClipboardOffer(QClipboard::Mode Mode = QClipboard::Clipboard);

// The bytes of an offered Type, one transfer (a picture is not kept);
// empty when not offered, or when the transfer brought nothing: the owner
// then offers nothing until the clipboard changes.
QByteArray ClipboardBytes(const QString& Type);

// The clipboard's (or the selection's) text, transferred at most once per
// change, under the same rule.
QString ClipboardText(QClipboard::Mode Mode = QClipboard::Clipboard);

// Slot runs at each change of the clipboard once it has settled (at once
// for this process's own content), after the offer was forgotten, and when
// the owner failed a transfer. Follows the clipboard of the application of
// the time, as long as Receiver lives.
void WatchClipboard(QObject* Receiver, std::function<void()> Slot);
