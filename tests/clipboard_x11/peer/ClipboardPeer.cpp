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
#include <unistd.h>

int HungOwner(QGuiApplication& App);

int main(int Argc, char** Argv) {
  QGuiApplication App(Argc, Argv);
  const QStringList Args = App.arguments();
  QClipboard* Clip = QGuiApplication::clipboard();
  if ((Args.size() == 2 && Args[1] == QLatin1String("hang")) || (Args.size() > 2 && Args[1] == QLatin1String("late")))
    return HungOwner(App);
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

// ---- A hung owner ------------------------------------------------------------------------------------------------

namespace {

// Takes the requests another program makes for this program's selections
// before Qt sees them, the first one (the list of types, which a program
// asks first) excepted when Answered is 1: those are never answered, as by
// a program that hangs.
class TRequestSwallower : public QAbstractNativeEventFilter {
public:
  explicit TRequestSwallower(int Answered) : FAnswered(Answered) {}
  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t") return false;
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    if ((Event->response_type & 0x7f) != XCB_SELECTION_REQUEST) return false;
    std::printf("request\n");
    std::fflush(stdout);
    return ++FSeen > FAnswered;
  }

private:
  int FAnswered;
  int FSeen = 0;
};

} // namespace

// Takes the clipboard and prints "ready"; then prints "request" for each
// request made of it. "hang" offers an image and answers no request; "late
// <type>..." offers those types, answers the first request and no later
// one. A line "count" on its input prints "counted" once every request the
// X server sent before has been printed; the end of its input (or a minute)
// quits.
int HungOwner(QGuiApplication& App) {
  const QStringList Types = App.arguments().mid(2);
  const bool Late = App.arguments()[1] == QLatin1String("late");
  TRequestSwallower Swallower(Late ? 1 : 0);
  App.installNativeEventFilter(&Swallower);
  if (Late) {
    auto* Data = new QMimeData;
    for (const QString& Type : Types) Data->setData(Type, "never sent");
    QGuiApplication::clipboard()->setMimeData(Data);
  } else {
    QImage Image(8, 8, QImage::Format_RGB32);
    Image.fill(Qt::darkCyan);
    QGuiApplication::clipboard()->setImage(Image);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  QSocketNotifier Input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&Input, &QSocketNotifier::activated, &App, [&App, &Input] {
    char Line[64];
    const ssize_t Got = read(STDIN_FILENO, Line, sizeof Line);
    if (Got <= 0) {
      Input.setEnabled(false);
      App.quit();
      return;
    }
    // A round trip to the X server: what it sent before its answer is
    // handled first.
    QGuiApplication::sync();
    std::printf("counted\n");
    std::fflush(stdout);
  });
  QTimer::singleShot(60000, &App, &QCoreApplication::quit);
  return App.exec();
}
