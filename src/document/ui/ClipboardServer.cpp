#include "document/ui/ClipboardServer.h"

#include "platform/PixelMemory.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <vector>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The bytes the reader takes at a time (less where the X server takes only
// smaller requests).
constexpr size_t PieceBytes = size_t{1} << 20;
// The encoded bytes that may wait for the reader; the encoder stops while
// they do.
constexpr size_t PipeBytes = 3 * PieceBytes;
// The encoder's stack, mapped with the pipe and given back with it (a
// thread's stack the C library makes would stay cached, mapped): the
// writers need little, the sanitizers' frames more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t StackBytes = size_t{4} << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr size_t StackBytes = size_t{4} << 20;
#else
constexpr size_t StackBytes = size_t{1} << 20;
#endif
#else
constexpr size_t StackBytes = size_t{1} << 20;
#endif
// A reader that takes no piece for this long has gone: its transfer ends.
// Qt's own readers wait as long for each piece.
constexpr int ReaderPatienceMs = 5000;

// Thrown into the encoder when its answer is dropped.
struct EAnswerDropped : std::exception {
  const char* what() const noexcept override { return "the clipboard answer was dropped"; }
};

// An answer encoded on a thread of its own while the interface thread hands
// it out: the encoder waits while the pipe is full.
class TStreamedAnswer {
public:
  // Ready runs on the encoder's thread when the bytes WaitFor asked for have
  // come, and when the encoding ends.
  TStreamedAnswer(TAnswerWriter Writer, std::function<void()> Ready)
      : FWriter(std::move(Writer)), FReady(std::move(Ready)) {}
  TStreamedAnswer(const TStreamedAnswer&) = delete;
  TStreamedAnswer& operator=(const TStreamedAnswer&) = delete;

  ~TStreamedAnswer() {
    {
      const std::lock_guard Guard(FLock);
      FDropped = true;
    }
    FRoom.notify_all();
    if (FStarted) pthread_join(FThread, nullptr);
    if (FMap) munmap(FMap, StackBytes + PipeBytes);
  }

  // Starts the encoder. False, with nothing kept, when its stack and pipe
  // would leave the interface less than its margin, or no thread starts.
  bool Start() {
    if (!RoomForOtherBlock(int64_t(StackBytes + PipeBytes))) return false;
    void* Map = mmap(nullptr, StackBytes + PipeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Map == MAP_FAILED) return false;
    FMap = static_cast<uint8_t*>(Map);
    FPipe = FMap + StackBytes;
    // The stack's lowest page stops an overflow before it reaches anything.
    mprotect(FMap, size_t(sysconf(_SC_PAGESIZE)), PROT_NONE);
    pthread_attr_t Attr;
    if (pthread_attr_init(&Attr) != 0) return false;
    const bool Made = pthread_attr_setstack(&Attr, FMap, StackBytes) == 0 &&
                      pthread_create(&FThread, &Attr, &TStreamedAnswer::Run, this) == 0;
    pthread_attr_destroy(&Attr);
    FStarted = Made;
    return Made;
  }

  // Whether Bytes wait, or the encoding has ended; if not, Ready runs once
  // they have come.
  bool WaitFor(size_t Bytes) {
    const std::lock_guard Guard(FLock);
    if (FHeld >= Bytes || FEnded) return true;
    FWanted = Bytes;
    return false;
  }
  bool Ended() {
    const std::lock_guard Guard(FLock);
    return FEnded;
  }
  bool Failed() {
    const std::lock_guard Guard(FLock);
    return FFailed;
  }
  size_t Held() {
    const std::lock_guard Guard(FLock);
    return FHeld;
  }
  // Up to Max of the waiting bytes, taken out of the pipe.
  QByteArray Take(size_t Max) {
    QByteArray Out;
    {
      const std::lock_guard Guard(FLock);
      const size_t N = std::min(Max, FHeld);
      Out.resize(qsizetype(N));
      const size_t First = std::min(N, PipeBytes - FHead);
      std::memcpy(Out.data(), FPipe + FHead, First);
      std::memcpy(Out.data() + First, FPipe, N - First);
      FHead = (FHead + N) % PipeBytes;
      FHeld -= N;
    }
    FRoom.notify_all();
    return Out;
  }

private:
  static void* Run(void* Self) {
    auto* A = static_cast<TStreamedAnswer*>(Self);
    bool Whole = true;
    try {
      A->FWriter([A](const void* Data, size_t Size) { A->Put(static_cast<const uint8_t*>(Data), Size); });
    } catch (...) {
      Whole = false;
    }
    {
      const std::lock_guard Guard(A->FLock);
      A->FEnded = true;
      A->FFailed = !Whole;
      A->FWanted = 0;
    }
    A->FReady();
    return nullptr;
  }

  // The encoder's bytes into the pipe, as room comes.
  void Put(const uint8_t* Data, size_t Size) {
    while (Size > 0) {
      bool Tell = false;
      {
        std::unique_lock Guard(FLock);
        FRoom.wait(Guard, [this] { return FDropped || FHeld < PipeBytes; });
        if (FDropped) throw EAnswerDropped();
        const size_t Tail = (FHead + FHeld) % PipeBytes;
        const size_t N = std::min({Size, PipeBytes - FHeld, PipeBytes - Tail});
        std::memcpy(FPipe + Tail, Data, N);
        FHeld += N;
        Data += N;
        Size -= N;
        if (FWanted > 0 && FHeld >= FWanted) {
          FWanted = 0;
          Tell = true;
        }
      }
      if (Tell) FReady();
    }
  }

  TAnswerWriter FWriter;
  std::function<void()> FReady;
  uint8_t* FMap = nullptr;
  uint8_t* FPipe = nullptr;
  pthread_t FThread{};
  bool FStarted = false;

  std::mutex FLock;
  std::condition_variable FRoom; // the pipe has room, or the answer was dropped
  size_t FHead = 0, FHeld = 0;   // the waiting bytes: FHeld from FHead, round the pipe
  size_t FWanted = 0;            // the bytes the interface waits for; 0 none
  bool FEnded = false, FFailed = false, FDropped = false;
};

xcb_atom_t Atom(xcb_connection_t* C, const QByteArray& Name) {
  xcb_intern_atom_reply_t* Reply =
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(Name.size()), Name.constData()), nullptr);
  const xcb_atom_t A = Reply ? Reply->atom : XCB_NONE;
  std::free(Reply);
  return A;
}

class TClipboardServer : public QObject, public QAbstractNativeEventFilter {
public:
  TClipboardServer(xcb_connection_t* C, const QStringList& Types, TAnswerSource Source)
      : FC(C), FSource(std::move(Source)), FClipboard(Atom(C, "CLIPBOARD")), FIncr(Atom(C, "INCR")) {
    for (const QString& T : Types) FTypes.push_back({Atom(C, T.toLatin1()), T});
    // A request with its header: what the server takes in one property.
    const size_t Largest = size_t(xcb_get_maximum_request_length(C)) * 4;
    FPiece = std::min(PieceBytes, Largest > 1024 ? Largest - 1024 : Largest / 2);
    FSweep.setInterval(1000);
    connect(&FSweep, &QTimer::timeout, this, &TClipboardServer::DropSilentReaders);
  }
  // The application's connection is gone by now: only the encoders stop,
  // before anything they tell can reach a server half destroyed.
  ~TClipboardServer() override { FTransfers.clear(); }

  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t") return false;
    const auto* E = static_cast<const xcb_generic_event_t*>(Message);
    switch (E->response_type & 0x7f) {
    case XCB_SELECTION_REQUEST:
      return Request(*reinterpret_cast<const xcb_selection_request_event_t*>(E));
    case XCB_PROPERTY_NOTIFY:
      return PropertyChanged(*reinterpret_cast<const xcb_property_notify_event_t*>(E));
    case XCB_DESTROY_NOTIFY:
      return WindowDestroyed(reinterpret_cast<const xcb_destroy_notify_event_t*>(E)->window);
    default:
      return false;
    }
  }

private:
  struct TTransfer {
    uint64_t Id = 0;
    xcb_window_t Window = XCB_NONE;
    xcb_atom_t Selection = XCB_NONE, Target = XCB_NONE, Property = XCB_NONE;
    xcb_timestamp_t Time = XCB_CURRENT_TIME;
    std::unique_ptr<TStreamedAnswer> Answer;
    bool Announced = false;     // the requester has its answer's INCR
    bool ReaderWaiting = false; // it took the last piece and waits for the next
    QElapsedTimer Since;        // since the requester was last given something
  };

  bool Request(const xcb_selection_request_event_t& R) {
    if (R.selection != FClipboard) return false;
    const auto Type = std::find_if(FTypes.begin(), FTypes.end(), [&](const auto& T) { return T.first == R.target; });
    if (Type == FTypes.end()) return false;
    TAnswerWriter Writer = FSource(Type->second);
    if (!Writer) return false;
    const xcb_atom_t Property = R.property != XCB_NONE ? R.property : R.target;
    // A property holds one transfer: a new request in it ends the old one.
    if (TTransfer* Old = Find(R.requestor, Property)) Drop(Old->Id);
    const uint64_t Id = ++FLastId;
    auto T = std::make_unique<TTransfer>();
    T->Id = Id;
    T->Window = R.requestor;
    T->Selection = R.selection;
    T->Target = R.target;
    T->Property = Property;
    T->Time = R.time;
    T->Answer = std::make_unique<TStreamedAnswer>(std::move(Writer), [this, Id] {
      QMetaObject::invokeMethod(this, [this, Id] { Advance(Id); }, Qt::QueuedConnection);
    });
    Watch(R.requestor, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    FTransfers.push_back(std::move(T));
    if (!FTransfers.back()->Answer->Start()) {
      Notify(*FTransfers.back(), XCB_NONE);
      Drop(Id);
      return true;
    }
    Advance(Id);
    return true;
  }

  bool PropertyChanged(const xcb_property_notify_event_t& E) {
    TTransfer* T = Find(E.window, E.atom);
    if (!T) return false;
    if (T->Announced && E.state == XCB_PROPERTY_DELETE) {
      T->ReaderWaiting = true;
      Advance(T->Id);
    }
    return true;
  }

  bool WindowDestroyed(xcb_window_t Window) {
    bool Found = false;
    for (size_t I = FTransfers.size(); I-- > 0;)
      if (FTransfers[I]->Window == Window) {
        Found = true;
        Drop(FTransfers[I]->Id);
      }
    return Found;
  }

  // The transfer's next step, once its bytes are there: the whole answer in
  // the property, or its INCR, then a piece each time the reader has taken
  // the last; an empty piece ends it.
  void Advance(uint64_t Id) {
    TTransfer* T = Find(Id);
    if (!T) return;
    TStreamedAnswer& A = *T->Answer;
    if (!T->Announced) {
      if (!A.WaitFor(FPiece + 1)) return;
      const size_t Held = A.Held();
      if (A.Ended() && (A.Failed() || Held == 0)) {
        Notify(*T, XCB_NONE);
        Drop(Id);
      } else if (A.Ended() && Held <= FPiece) {
        const QByteArray Bytes = A.Take(Held);
        Check(xcb_change_property_checked(FC, XCB_PROP_MODE_REPLACE, T->Window, T->Property, T->Target, 8,
                                          uint32_t(Bytes.size()), Bytes.constData()));
        Notify(*T, T->Property);
        Drop(Id);
      } else {
        // What has come: the size is only a lower bound.
        const uint32_t AtLeast = uint32_t(std::min<size_t>(Held, UINT32_MAX));
        Check(xcb_change_property_checked(FC, XCB_PROP_MODE_REPLACE, T->Window, T->Property, FIncr, 32, 1, &AtLeast));
        Notify(*T, T->Property);
        T->Announced = true;
        T->Since.start();
        FSweep.start();
      }
      return;
    }
    if (!T->ReaderWaiting || !A.WaitFor(FPiece)) return;
    // An encoding that failed midway ends as it is: the reader finds it cut.
    const QByteArray Piece = A.Take(FPiece);
    Check(xcb_change_property_checked(FC, XCB_PROP_MODE_REPLACE, T->Window, T->Property, T->Target, 8,
                                      uint32_t(Piece.size()), Piece.constData()));
    xcb_flush(FC);
    T->ReaderWaiting = false;
    T->Since.restart();
    if (Piece.isEmpty()) Drop(Id);
  }

  void DropSilentReaders() {
    for (size_t I = FTransfers.size(); I-- > 0;) {
      const TTransfer& T = *FTransfers[I];
      if (T.Announced && !T.ReaderWaiting && T.Since.elapsed() > ReaderPatienceMs) Drop(T.Id);
    }
    if (std::none_of(FTransfers.begin(), FTransfers.end(), [](const auto& T) { return T->Announced; })) FSweep.stop();
  }

  // Ends the transfer; its encoder stops, and the room it took is given back.
  void Drop(uint64_t Id) {
    const auto It = std::find_if(FTransfers.begin(), FTransfers.end(), [Id](const auto& T) { return T->Id == Id; });
    if (It == FTransfers.end()) return;
    std::unique_ptr<TTransfer> Gone = std::move(*It);
    FTransfers.erase(It);
    if (std::none_of(FTransfers.begin(), FTransfers.end(), [&](const auto& T) { return T->Window == Gone->Window; }))
      Watch(Gone->Window, XCB_EVENT_MASK_NO_EVENT);
    xcb_flush(FC);
    Gone.reset();
    // The encoder's work buffers, freed at the top of the heap, go back to
    // the system: kept, they would narrow the room of everything after.
    malloc_trim(0);
  }

  TTransfer* Find(uint64_t Id) {
    for (const auto& T : FTransfers)
      if (T->Id == Id) return T.get();
    return nullptr;
  }
  TTransfer* Find(xcb_window_t Window, xcb_atom_t Property) {
    for (const auto& T : FTransfers)
      if (T->Window == Window && T->Property == Property) return T.get();
    return nullptr;
  }

  void Watch(xcb_window_t Window, uint32_t Events) {
    Check(xcb_change_window_attributes_checked(FC, Window, XCB_CW_EVENT_MASK, &Events));
  }

  void Notify(const TTransfer& T, xcb_atom_t Property) {
    xcb_selection_notify_event_t E{};
    E.response_type = XCB_SELECTION_NOTIFY;
    E.time = T.Time;
    E.requestor = T.Window;
    E.selection = T.Selection;
    E.target = T.Target;
    E.property = Property;
    char Event[32] = {};
    std::memcpy(Event, &E, sizeof E);
    Check(xcb_send_event_checked(FC, 0, T.Window, XCB_EVENT_MASK_NO_EVENT, Event));
    xcb_flush(FC);
  }

  // A requester's window can be gone by the time it is written to: the
  // error says nothing the transfer's end does not.
  void Check(xcb_void_cookie_t Cookie) { xcb_discard_reply(FC, Cookie.sequence); }

  xcb_connection_t* FC;
  TAnswerSource FSource;
  xcb_atom_t FClipboard, FIncr;
  std::vector<std::pair<xcb_atom_t, QString>> FTypes;
  size_t FPiece;
  std::vector<std::unique_ptr<TTransfer>> FTransfers;
  uint64_t FLastId = 0;
  QTimer FSweep;
};

} // namespace

void ServeClipboardOnX11(const QStringList& Types, TAnswerSource Source) {
  static QPointer<TClipboardServer> Server;
  if (Server || !qGuiApp) return;
  const auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* C = X11 ? X11->connection() : nullptr;
  if (!C) return;
  Server = new TClipboardServer(C, Types, std::move(Source));
  Server->setParent(qGuiApp);
  qGuiApp->installNativeEventFilter(Server);
}
