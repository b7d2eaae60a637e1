#include "document/ui/ClipboardOffer.h"

#include "document/ui/ClipboardNews.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <list>
#include <utility>

namespace {

struct TWatcher {
  QPointer<QObject> Receiver;
  std::function<void()> Slot;
};

// One for each mode read: the clipboard, and the X selection (what a middle
// click pastes), whose owners change and hang independently.
struct TKnownOffer {
  // The clipboard followed: a new application has a clipboard of its own.
  QPointer<QClipboard> Of;
  // None when not asked since the last change.
  std::optional<TClipboardOffer> Offer;
  // None when not transferred since the last change.
  std::optional<QString> Text;
  // Runs from another program's change until the clipboard has settled.
  QPointer<QTimer> Settle;
  // Another program's changes since the clipboard last settled.
  int Changes = 0;
  // A list: a slot may watch more while they run, and running them
  // allocates nothing (they run as a copy is put, after which nothing may
  // fail).
  std::list<TWatcher> Watchers;
};

TKnownOffer& Known(QClipboard::Mode Mode = QClipboard::Clipboard) {
  static TKnownOffer K[2];
  return K[Mode == QClipboard::Selection];
}

// Content another program holds, which Qt reads over the window system
// (and waits for); this process's own content is the object it put there.
bool OfAnotherProgram(const QMimeData* Data) { return Data && Data->inherits("QInternalMimeData"); }

void RunWatchers(QClipboard::Mode Mode) {
  std::list<TWatcher>& Watchers = Known(Mode).Watchers;
  for (auto It = Watchers.begin(); It != Watchers.end();)
    if (It->Receiver) {
      It->Slot();
      ++It;
    } else {
      It = Watchers.erase(It);
    }
}

void Changed(QClipboard* Clip, QClipboard::Mode Mode) {
  TKnownOffer& K = Known(Mode);
  K.Offer.reset();
  K.Text.reset();
  // The owner is known without asking it (a request to the window system).
  if (!OfAnotherProgram(Clip->mimeData(Mode))) {
    K.Changes = 0;
    if (K.Settle) K.Settle->stop();
    RunWatchers(Mode);
    return;
  }
  ++K.Changes;
  if (K.Settle) K.Settle->start();
}

// A clipboard changed by another program again before settling: asking it
// now would wait for an owner already replaced, once per change.
bool Unsettled(QClipboard::Mode Mode) {
  const TKnownOffer& K = Known(Mode);
  return K.Changes > 1 && K.Settle && K.Settle->isActive();
}

// The known offer follows Clip: forgotten at each of its changes.
void Follow(QClipboard* Clip, QClipboard::Mode Mode) {
  TKnownOffer& K = Known(Mode);
  if (K.Of == Clip) return;
  FollowClipboardNews();
  delete K.Settle;
  K = TKnownOffer{};
  K.Of = Clip;
  K.Settle = new QTimer(Clip);
  K.Settle->setSingleShot(true);
  K.Settle->setInterval(ClipboardSettleMs);
  QObject::connect(K.Settle, &QTimer::timeout, Clip, [Mode] {
    Known(Mode).Changes = 0;
    RunWatchers(Mode);
  });
  QObject::connect(Clip, Mode == QClipboard::Selection ? &QClipboard::selectionChanged : &QClipboard::dataChanged, Clip,
                   [Clip, Mode] { Changed(Clip, Mode); });
}

TClipboardOffer Ask(const QMimeData* Data) {
  TClipboardOffer Offer;
  if (!Data) return Offer;
  // The one request to another program, with Qt's one wait. Qt keeps a list
  // it got, which hasImage and hasText then read; it would ask again for
  // one it did not get.
  Offer.Formats = Data->formats();
  Offer.Image = !Offer.Formats.isEmpty() && Data->hasImage();
  Offer.Text = !Offer.Formats.isEmpty() && Data->hasText();
  return Offer;
}

const QMimeData* Content(QClipboard::Mode Mode) {
  const TKnownOffer& K = Known(Mode);
  return K.Of ? K.Of->mimeData(Mode) : nullptr;
}

// A transfer brought nothing: the owner offers nothing more until it
// changes, and the watchers see it from the loop.
void Failed(QClipboard::Mode Mode) {
  TKnownOffer& K = Known(Mode);
  K.Offer = TClipboardOffer{};
  K.Text = QString();
  if (K.Of) QTimer::singleShot(0, K.Of, [Mode] { RunWatchers(Mode); });
}

} // namespace

QClipboard* SystemClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

const TClipboardOffer& ClipboardOffer(QClipboard::Mode Mode) {
  static const TClipboardOffer Nothing;
  QClipboard* Clip = SystemClipboard();
  if (!Clip) return Nothing;
  Follow(Clip, Mode);
  TKnownOffer& K = Known(Mode);
  if (K.Offer) return *K.Offer;
  const QMimeData* Data = Clip->mimeData(Mode);
  // Asked once it settles, by the watchers or the next look; an owner
  // whose news is on its way, once the news has come.
  if (OfAnotherProgram(Data) && (Unsettled(Mode) || ClipboardNewsPending(Mode))) return Nothing;
  K.Offer = Ask(Data);
  return *K.Offer;
}

QByteArray ClipboardBytes(const QString& Type) {
  if (!ClipboardOffer().Formats.contains(Type)) return {};
  const QMimeData* Data = Content(QClipboard::Clipboard);
  QByteArray Bytes = Data ? Data->data(Type) : QByteArray();
  if (Bytes.isEmpty()) Failed(QClipboard::Clipboard);
  return Bytes;
}

QString ClipboardText(QClipboard::Mode Mode) {
  if (!ClipboardOffer(Mode).Text) return {};
  TKnownOffer& K = Known(Mode);
  if (!K.Text) {
    const QMimeData* Data = Content(Mode);
    K.Text = Data ? Data->text() : QString();
    if (K.Text->isEmpty()) Failed(Mode);
  }
  return *K.Text;
}

void WatchClipboard(QObject* Receiver, std::function<void()> Slot) {
  QClipboard* Clip = SystemClipboard();
  if (!Clip) return;
  Follow(Clip, QClipboard::Clipboard);
  Known().Watchers.push_back({Receiver, std::move(Slot)});
}
