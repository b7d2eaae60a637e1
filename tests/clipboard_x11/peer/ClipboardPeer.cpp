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

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int HungOwner(QGuiApplication& App);

int main(int Argc, char** Argv) {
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
