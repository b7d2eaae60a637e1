// Another program on the clipboard, using Qt alone: the clipboard tests start
// it on the same X server as themselves.
//   clipboard_peer put <image>  puts the image on the clipboard, prints
//                               "ready", keeps it there until a line arrives
//                               on its input (or a minute has passed)
//   clipboard_peer get <image>  waits until the clipboard holds an image and
//                               saves it as PNG; exit 2 when none came
//   clipboard_peer fetch <type> <file>
//                               waits until the clipboard offers the MIME
//                               type, asks for it once as Qt does and
//                               writes the bytes that came, printing the
//                               milliseconds the request took; exit 2 when
//                               nothing came (Qt gave up waiting)
//   clipboard_peer hang         takes the clipboard and never answers a
//                               request for it (HungOwner, at the end)
//   clipboard_peer late <type>...
//                               offers the types and answers the list of
//                               them only, never a transfer (HungOwner)
//   clipboard_peer text <text>  offers the text and answers every request
//   clipboard_peer image <file> offers the image and answers every request
//   ... every <ms>              (after any of the four) takes the clipboard
//                               anew every ms milliseconds, printing "taken"
//                               each time, until a line "still" comes
//   clipboard_peer selection <one of the four>...
//                               the same with the X selection (PRIMARY, what
//                               a middle click pastes) in place of the
//                               clipboard
//   clipboard_peer slowread <type> <file> <pause ms> <paused pieces>
//                               asks for the type once as a plain X client
//                               (no Qt), takes an incremental answer piece
//                               by piece, pausing after each of the first
//                               pieces, and writes the bytes; prints
//                               "window <id>", "piece" after the first piece,
//                               then the milliseconds the request took;
//                               exit 2 when refused, 3 when the owner sent
//                               nothing for 5 s (SlowReader, at the end)
#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <poll.h>
#include <unistd.h>

int HungOwner(QGuiApplication& App);
int SlowReader(const char* Type, const char* File, int PauseMs, int PausedPieces);

int main(int Argc, char** Argv) {
  if (Argc == 6 && std::strcmp(Argv[1], "slowread") == 0)
    return SlowReader(Argv[2], Argv[3], std::atoi(Argv[4]), std::atoi(Argv[5]));
  QGuiApplication App(Argc, Argv);
  const QStringList Args = App.arguments();
  QClipboard* Clip = QGuiApplication::clipboard();
  if (Args.size() >= 2 && QStringList{"hang", "late", "text", "image", "selection"}.contains(Args[1])) return HungOwner(App);
  if (Args.size() == 4 && Args[1] == QLatin1String("fetch")) {
    const QDeadlineTimer Deadline(30000);
    while (!Deadline.hasExpired()) {
      const QMimeData* Data = Clip->mimeData();
      if (Data && Data->formats().contains(Args[2])) {
        QElapsedTimer Timer;
        Timer.start();
        const QByteArray Bytes = Data->data(Args[2]);
        std::printf("%lld\n", static_cast<long long>(Timer.elapsed()));
        std::fflush(stdout);
        if (Bytes.isEmpty()) return 2;
        QFile Out(Args[3]);
        return Out.open(QIODevice::WriteOnly) && Out.write(Bytes) == Bytes.size() ? 0 : 1;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(20);
    }
    return 2;
  }
  if (Args.size() != 3) return 1;
  if (Args[1] == QLatin1String("put")) {
    const QImage Image(Args[2]);
    if (Image.isNull()) return 1;
    Clip->setImage(Image);
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier Input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&Input, &QSocketNotifier::activated, &App, &QCoreApplication::quit);
    QTimer::singleShot(60000, &App, &QCoreApplication::quit);
    return App.exec();
  }
  if (Args[1] == QLatin1String("get")) {
    const QDeadlineTimer Deadline(30000);
    while (!Deadline.hasExpired()) {
      const QMimeData* Data = Clip->mimeData();
      if (Data && Data->hasImage()) {
        const QImage Image = Clip->image();
        if (!Image.isNull()) return Image.save(Args[2], "PNG") ? 0 : 1;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(20);
    }
    return 2;
  }
  return 1;
}

// ---- An owner that hangs, is late or changes without end --------------------------------------------------

namespace {

// Sees the requests another program makes for this program's selections
// before Qt does, printing "request TARGETS" for a list of types and
// "request data" for a transfer. Those past the first Answered are
// swallowed, never answered, as by a program that hangs (Answered < 0: all
// are answered).
class TRequestSwallower : public QAbstractNativeEventFilter {
public:
  TRequestSwallower(int Answered, xcb_atom_t Targets) : FAnswered(Answered), FTargets(Targets) {}
  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t") return false;
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    if ((Event->response_type & 0x7f) != XCB_SELECTION_REQUEST) return false;
    const auto* Request = static_cast<const xcb_selection_request_event_t*>(Message);
    std::printf(Request->target == FTargets ? "request TARGETS\n" : "request data\n");
    std::fflush(stdout);
    return FAnswered >= 0 && ++FSeen > FAnswered;
  }

private:
  int FAnswered;
  xcb_atom_t FTargets;
  int FSeen = 0;
};

xcb_atom_t TargetsAtom() {
  auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!X11) return XCB_ATOM_NONE;
  xcb_connection_t* C = X11->connection();
  xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, 7, "TARGETS"), nullptr);
  const xcb_atom_t Atom = Reply ? Reply->atom : XCB_ATOM_NONE;
  std::free(Reply);
  return Atom;
}

} // namespace

// Takes the clipboard (or the selection) and prints "ready"; then prints a line for each
// request made of it (TRequestSwallower). "hang" offers an image and answers
// no request; "late <type>..." offers those types, answers the first
// request and no later one; "text" and "image" answer all. With "every
// <ms>" it takes the clipboard again every ms milliseconds until a line
// "still". A line "count" on its input prints "counted" once every request
// the X server sent before has been printed; the end of its input (or a
// minute) quits.
int HungOwner(QGuiApplication& App) {
  QStringList Args = App.arguments().mid(1);
  int Every = 0;
  if (Args.size() >= 3 && Args[Args.size() - 2] == QLatin1String("every")) {
    Every = Args.takeLast().toInt();
    Args.removeLast();
  }
  const QClipboard::Mode Where =
      Args.first() == QLatin1String("selection") ? (Args.removeFirst(), QClipboard::Selection) : QClipboard::Clipboard;
  const QString Mode = Args.takeFirst();
  TRequestSwallower Swallower(Mode == QLatin1String("hang") ? 0 : Mode == QLatin1String("late") ? 1 : -1,
                              TargetsAtom());
  App.installNativeEventFilter(&Swallower);
  QImage Image(8, 8, QImage::Format_RGB32);
  Image.fill(Qt::darkCyan);
  if (Mode == QLatin1String("image") && (Args.isEmpty() || !Image.load(Args[0]))) return 1;
  const auto Take = [&] {
    auto* Data = new QMimeData;
    if (Mode == QLatin1String("late"))
      for (const QString& Type : Args) Data->setData(Type, "never sent");
    else if (Mode == QLatin1String("text"))
      Data->setText(Args.value(0));
    else
      Data->setImageData(Image);
    QGuiApplication::clipboard()->setMimeData(Data, Where);
  };
  Take();
  std::printf("ready\n");
  std::fflush(stdout);
  QTimer Again;
  QObject::connect(&Again, &QTimer::timeout, &App, [&Take] {
    Take();
    std::printf("taken\n");
    std::fflush(stdout);
  });
  if (Every > 0) Again.start(Every);
  QSocketNotifier Input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&Input, &QSocketNotifier::activated, &App, [&App, &Input, &Again] {
    char Line[64];
    const ssize_t Got = read(STDIN_FILENO, Line, sizeof Line);
    if (Got <= 0) {
      Input.setEnabled(false);
      App.quit();
      return;
    }
    if (QByteArray(Line, int(Got)).contains("still")) Again.stop();
    // A round trip to the X server: what it sent before its answer is
    // handled first.
    QGuiApplication::sync();
    std::printf("counted\n");
    std::fflush(stdout);
  });
  QTimer::singleShot(60000, &App, &QCoreApplication::quit);
  return App.exec();
}

// ---- A reader of its own ----------------------------------------------------------------------------------------

namespace {

using TClock = std::chrono::steady_clock;

// The next event of Kind (or an error) within 5 s, or null.
xcb_generic_event_t* WaitEvent(xcb_connection_t* C, uint8_t Kind) {
  const auto Deadline = TClock::now() + std::chrono::seconds(5);
  while (true) {
    while (xcb_generic_event_t* E = xcb_poll_for_event(C)) {
      if ((E->response_type & 0x7f) == Kind) return E;
      std::free(E);
    }
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
    if (Left <= 0 || xcb_connection_has_error(C)) return nullptr;
    pollfd P{xcb_get_file_descriptor(C), POLLIN, 0};
    poll(&P, 1, int(Left));
  }
}

xcb_atom_t InternAtom(xcb_connection_t* C, const char* Name) {
  xcb_intern_atom_reply_t* R = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(std::strlen(Name)), Name), nullptr);
  const xcb_atom_t A = R ? R->atom : XCB_NONE;
  std::free(R);
  return A;
}

// The property's whole value, deleted as it is read when Delete; its type.
std::string ReadProperty(xcb_connection_t* C, xcb_window_t W, xcb_atom_t P, bool Delete, xcb_atom_t& Type) {
  xcb_get_property_reply_t* R =
      xcb_get_property_reply(C, xcb_get_property(C, Delete, W, P, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4), nullptr);
  std::string Bytes;
  Type = XCB_NONE;
  if (R) {
    Type = R->type;
    Bytes.assign(static_cast<const char*>(xcb_get_property_value(R)), size_t(xcb_get_property_value_length(R)));
    std::free(R);
  }
  return Bytes;
}

} // namespace

// Asks the clipboard's owner for Type into a property of a window of its
// own, as a plain X client does, and reads an INCR answer with a pause of
// PauseMs after each of the first PausedPieces pieces.
int SlowReader(const char* Type, const char* File, int PauseMs, int PausedPieces) {
  xcb_connection_t* C = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(C)) return 1;
  const xcb_screen_t* Screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
  const xcb_window_t W = xcb_generate_id(C);
  const uint32_t Events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(C, XCB_COPY_FROM_PARENT, W, Screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &Events);
  std::printf("window %u\n", W);
  std::fflush(stdout);
  const xcb_atom_t Clipboard = InternAtom(C, "CLIPBOARD"), Target = InternAtom(C, Type),
                   Incr = InternAtom(C, "INCR"), Property = InternAtom(C, "LUMA_PEER_READ");
  const auto Start = TClock::now();
  xcb_convert_selection(C, W, Clipboard, Target, Property, XCB_CURRENT_TIME);
  xcb_flush(C);
  auto Done = [&](int Code) {
    xcb_disconnect(C);
    std::printf("%lld\n", static_cast<long long>(
                               std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - Start).count()));
    std::fflush(stdout);
    return Code;
  };
  xcb_generic_event_t* E = WaitEvent(C, XCB_SELECTION_NOTIFY);
  if (!E) return Done(3);
  const bool Refused = reinterpret_cast<xcb_selection_notify_event_t*>(E)->property == XCB_NONE;
  std::free(E);
  if (Refused) return Done(2);
  xcb_atom_t Kind;
  std::string Bytes = ReadProperty(C, W, Property, false, Kind);
  if (Kind == Incr) {
    Bytes.clear();
    xcb_delete_property(C, W, Property);
    xcb_flush(C);
    for (int Piece = 0;; ++Piece) {
      // The owner's next piece: a new value of the property.
      while (true) {
        E = WaitEvent(C, XCB_PROPERTY_NOTIFY);
        if (!E) return Done(3);
        const auto* N = reinterpret_cast<xcb_property_notify_event_t*>(E);
        const bool Came = N->atom == Property && N->state == XCB_PROPERTY_NEW_VALUE;
        std::free(E);
        if (Came) break;
      }
      const std::string Part = ReadProperty(C, W, Property, false, Kind);
      if (Part.empty()) break;
      Bytes += Part;
      if (Piece == 0) {
        std::printf("piece\n");
        std::fflush(stdout);
      }
      if (Piece < PausedPieces) usleep(useconds_t(PauseMs) * 1000);
      xcb_delete_property(C, W, Property);
      xcb_flush(C);
    }
  }
  xcb_delete_property(C, W, Property);
  xcb_flush(C);
  FILE* Out = std::fopen(File, "wb");
  if (!Out || std::fwrite(Bytes.data(), 1, Bytes.size(), Out) != Bytes.size() || std::fclose(Out) != 0) return 1;
  return Done(0);
}
