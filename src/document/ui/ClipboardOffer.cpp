#include "document/ui/ClipboardOffer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <optional>
#include <utility>

namespace {

struct TKnownOffer {
  // The clipboard followed: a new application has a clipboard of its own.
  QPointer<QClipboard> Of;
  // None when not asked since the last change.
  std::optional<TClipboardOffer> Offer;
};

TKnownOffer& Known() {
  static TKnownOffer K;
  return K;
}

// The known offer follows Clip: forgotten at each of its changes by a slot
// connected before any watcher's.
void Follow(QClipboard* Clip) {
  TKnownOffer& K = Known();
  if (K.Of == Clip) return;
  K.Of = Clip;
  K.Offer.reset();
  QObject::connect(Clip, &QClipboard::dataChanged, Clip, [] { Known().Offer.reset(); });
}

TClipboardOffer Ask(const QMimeData* Data) {
  TClipboardOffer Offer;
  if (!Data) return Offer;
  // The one request to another program, with Qt's one wait. Qt keeps a list
  // it got, which hasImage then reads; it would ask again for one it did not
  // get.
  Offer.Formats = Data->formats();
  Offer.Image = !Offer.Formats.isEmpty() && Data->hasImage();
  return Offer;
}

} // namespace

QClipboard* SystemClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

const TClipboardOffer& ClipboardOffer() {
  static const TClipboardOffer Nothing;
  QClipboard* Clip = SystemClipboard();
  if (!Clip) return Nothing;
  Follow(Clip);
  TKnownOffer& K = Known();
  if (!K.Offer) K.Offer = Ask(Clip->mimeData());
  return *K.Offer;
}

void WatchClipboard(QObject* Receiver, std::function<void()> Slot) {
  QClipboard* Clip = SystemClipboard();
  if (!Clip) return;
  Follow(Clip);
  QObject::connect(Clip, &QClipboard::dataChanged, Receiver, std::move(Slot));
}
