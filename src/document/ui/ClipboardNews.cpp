#include "document/ui/ClipboardNews.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The XFIXES extension's selection news, as the X server sends it (the
// extension's own header is not needed for one event).
struct TSelectionNotify {
  uint8_t ResponseType;
  uint8_t Subtype;
  uint16_t Sequence;
  xcb_window_t Window;
  xcb_window_t Owner;
  xcb_atom_t Selection;
  xcb_timestamp_t Time;
  xcb_timestamp_t SelectionTime;
};
constexpr uint8_t SelectionNotify = 0; // the extension's first event

xcb_atom_t Intern(xcb_connection_t* C, const char* Name) {
  xcb_intern_atom_reply_t* Reply =
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(std::strlen(Name)), Name), nullptr);
  const xcb_atom_t Atom = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(Reply);
  return Atom;
}

xcb_window_t OwnerNow(xcb_connection_t* C, xcb_atom_t Selection) {
  xcb_get_selection_owner_reply_t* Reply =
      xcb_get_selection_owner_reply(C, xcb_get_selection_owner(C, Selection), nullptr);
  const xcb_window_t Owner = Reply ? Reply->owner : xcb_window_t(XCB_WINDOW_NONE);
  std::free(Reply);
  return Owner;
}

// Qt asks the X server for this news on both selections; it sees each event
// here first, before it reports the change.
class TClipboardNews : public QObject, public QAbstractNativeEventFilter {
public:
  TClipboardNews(xcb_connection_t* C, uint8_t FirstEvent) : FC(C), FFirstEvent(FirstEvent) {
    FSelection[0] = Intern(C, "CLIPBOARD");
    FSelection[1] = XCB_ATOM_PRIMARY;
    // What the program knows at the start: Qt asks the content of the
    // owner it finds.
    for (int M = 0; M < 2; ++M) FHeard[M] = OwnerNow(C, FSelection[M]);
  }

  bool Pending(QClipboard::Mode Mode) const {
    const int M = Mode == QClipboard::Selection;
    return OwnerNow(FC, FSelection[M]) != FHeard[M];
  }

  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t") return false;
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    if ((Event->response_type & 0x7f) != FFirstEvent + SelectionNotify) return false;
    const auto* News = static_cast<const TSelectionNotify*>(Message);
    for (int M = 0; M < 2; ++M)
      if (News->Selection == FSelection[M]) FHeard[M] = News->Owner;
    return false;
  }

private:
  xcb_connection_t* FC;
  uint8_t FFirstEvent;
  xcb_atom_t FSelection[2];
  xcb_window_t FHeard[2];
};

QPointer<TClipboardNews>& News() {
  static QPointer<TClipboardNews> N;
  return N;
}

} // namespace

void FollowClipboardNews() {
  if (News() || !qGuiApp) return;
  const auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* C = X11 ? X11->connection() : nullptr;
  if (!C) return;
  // Without the extension Qt hears of no change either.
  xcb_query_extension_reply_t* Fixes = xcb_query_extension_reply(C, xcb_query_extension(C, 6, "XFIXES"), nullptr);
  if (Fixes && Fixes->present) {
    auto* N = new TClipboardNews(C, Fixes->first_event);
    N->setParent(qGuiApp);
    qGuiApp->installNativeEventFilter(N);
    News() = N;
  }
  std::free(Fixes);
}

bool ClipboardNewsPending(QClipboard::Mode Mode) { return News() && News()->Pending(Mode); }
