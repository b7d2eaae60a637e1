#include "app/OneInstance.h"

#include "platform/DroppedFailure.h"
#include "platform/PrivateFolder.h"

#include <QCryptographicHash>
#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QThread>
#include <QWindow>

#include <unistd.h>

#include <new>
#include <utility>
#include <vector>

namespace {

// TGateAcceptFailure's switch, read by the listener's thread.
std::atomic<bool> AcceptFailing{false};

Q_LOGGING_CATEGORY(LogGate, "lumaretique.gate", QtWarningMsg)

constexpr char Acknowledgement = 'k';
constexpr int RetryMs = 50;
// One parameter's UTF-8 bytes, at most: far beyond any path.
constexpr quint32 MaxParamBytes = 64 * 1024;

// Per user, per display and per program file: the user id, the display and
// session, and the executable's full name; Folder, the user's private
// folder, tells apart the gates of one program whose runtime folders differ.
// Short, so that the socket's path stays within the system's limit.
QString BaseName(const QString& Folder) {
  const QString Program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  const QByteArray Key = Program.toUtf8() + '\0' + QByteArray::number(::getuid()) + '\0' +
                         TOneInstance::DisplayKey().toUtf8() + '\0' + Folder.toUtf8();
  return QStringLiteral("lumaretique-") +
         QString::fromLatin1(QCryptographicHash::hash(Key, QCryptographicHash::Sha1).toHex().left(16));
}

// Where the lock and the socket lie, and their common name: the user's
// private folder, or, when the socket's path there would pass the system's
// limit, a private folder under a temporary folder. The name carries the
// private folder's own, so that starts sharing a runtime folder share a gate
// wherever it lies, and starts of another runtime folder (another session)
// that fall back to the same place do not.
struct TGatePlace {
  QString Folder; // empty when no folder can hold the gate
  QString Base;
  QString File(const char* Suffix) const {
    return Folder.isEmpty() ? QString() : Folder + u'/' + Base + QLatin1String(Suffix);
  }
};

TGatePlace GatePlace() {
  const QString Base = BaseName(UserPrivateFolder());
  return {PrivateSocketFolder(Base + QStringLiteral(".socket")), Base};
}

// The lock this process holds, shared by its gates: one process is one
// instance, however many main windows it makes in turn (tests make a new one
// before the old one is gone).
std::weak_ptr<QLockFile>& ProcessLock() {
  static std::weak_ptr<QLockFile> Lock;
  return Lock;
}

QStringList WithAbsoluteFiles(const QStringList& Params) {
  QStringList Result;
  for (const QString& P : Params.mid(0, TOneInstance::MaxParams))
    Result << (P.startsWith(u'-') || P.isEmpty() ? P : QFileInfo(P).absoluteFilePath());
  return Result;
}

} // namespace

void RestoreApplication(QWindow* Front) {
  QList<QWindow*> Mains;
  for (QWindow* W : QGuiApplication::topLevelWindows()) {
    if (!W->isVisible() || W->transientParent() || W->type() != Qt::Window) continue;
    W->setWindowStates(W->windowStates() & ~Qt::WindowMinimized);
    W->raise();
    Mains << W;
  }
  // A main window under a dialog that blocks it takes no key: the keyboard
  // goes to that dialog.
  QWindow* Target = Front ? Front : QGuiApplication::modalWindow();
  if (Target && Target->isVisible()) {
    Target->raise();
    if (Target->type() == Qt::Popup) return;
    Mains = {Target};
  }
  for (QWindow* W : Mains) {
    W->requestActivate();
    W->alert(0);
  }
}

TOneInstance::TOneInstance(QObject* Parent) : QObject(Parent) {}

QString TOneInstance::DisplayKey() {
  const QString Wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
  QString Display;
  if (!Wayland.isEmpty()) {
    Display = QStringLiteral("wayland:") + Wayland;
  } else if (QString X = qEnvironmentVariable("DISPLAY"); !X.isEmpty()) {
    // ":0" and ":0.0" are one display: its screens share the desktop.
    const qsizetype Colon = X.lastIndexOf(u':');
    const qsizetype Dot = X.indexOf(u'.', Colon + 1);
    if (Colon >= 0 && Dot > Colon) X.truncate(Dot);
    Display = QStringLiteral("x11:") + X;
  }
  const QString Session = qEnvironmentVariable("XDG_SESSION_ID");
  if (Session.isEmpty()) return Display;
  return Display + QStringLiteral(";session:") + Session;
}

void TOneInstance::SetReceiverReady() {
  if (FReceiverReady) return;
  FReceiverReady = true;
  for (const QStringList& Params : std::exchange(FKept, {})) DoInstanceStarted(Params);
}

void TOneInstance::Restore() {
  if (FShowOnNewInstance) RestoreApplication(FKeyboardWindow ? FKeyboardWindow() : nullptr);
}

void TOneInstance::Deliver(const QStringList& Params) {
  if (FReceiverReady)
    DoInstanceStarted(Params);
  else
    FKept << Params;
}

void TOneInstance::DoInstanceStarted(const QStringList& Params) {
  Restore();
  if (FOnInstanceStarted) FOnInstanceStarted(this, Params);
}

QString TOneInstance::LockFileName() { return GatePlace().File(".lock"); }
QString TOneInstance::ServerName() { return GatePlace().File(".socket"); }

bool TOneInstance::Init(const QStringList& Params) {
  if ((FLock = ProcessLock().lock())) {
    FFirst = true;
    return true;
  }
  const QString LockName = LockFileName();
  if (LockName.isEmpty()) {
    qCWarning(LogGate, "no folder can hold the single-instance gate (runtime folder %s): this start runs on its own",
              qUtf8Printable(UserPrivateFolder()));
    return true;
  }
  FLock = std::make_shared<QLockFile>(LockName);
  // A running first instance is never stale by age, only when its process
  // is gone.
  FLock->setStaleLockTime(0);
  const QDeadlineTimer Deadline(HandOffWaitMs);
  for (;;) {
    if (FLock->tryLock(0)) {
      ProcessLock() = FLock;
      FFirst = true;
      Listen();
      return true;
    }
    if (FLock->error() != QLockFile::LockFailedError) {
      qCWarning(LogGate, "the single-instance gate's lock %s cannot be made: this start runs on its own",
                qUtf8Printable(LockName));
      return true;
    }
    // Another process holds the lock: hand over.
    if (HandOff(Params)) return false;
    // No answer yet: that instance may still be starting, or it just died
    // (its lock is then stale and taken above).
    if (Deadline.hasExpired()) return true;
    QThread::msleep(RetryMs);
  }
}

bool TOneInstance::HandOff(const QStringList& Params) {
  QLocalSocket Socket;
  Socket.connectToServer(ServerName());
  if (!Socket.waitForConnected(RetryMs)) return false;
  Socket.write(EncodeHandOff(WithAbsoluteFiles(Params)));
  if (!Socket.waitForBytesWritten(HandOffWaitMs)) return false;
  // Acknowledged once the first instance has read them all.
  const QDeadlineTimer Deadline(HandOffWaitMs);
  while (!Deadline.hasExpired()) {
    if (Socket.bytesAvailable() > 0) return Socket.read(1) == QByteArray(1, Acknowledgement);
    if (Socket.state() != QLocalSocket::ConnectedState) return false;
    Socket.waitForReadyRead(int(std::max<qint64>(1, Deadline.remainingTime())));
  }
  return false;
}

// The gate's listening end, on a thread of its own: later starts have their
// answer at once, however long the interface thread is busy (building its
// window, running a command); what they hand over reaches the gate on the
// interface thread through its event queue.
class TGateListener : public QObject {
public:
  explicit TGateListener(TOneInstance& Gate) : FGate(Gate) {}
  // On the listener's thread. Without the socket this instance still runs;
  // later starts, finding no one to answer, then run on their own.
  void Listen(const QString& Name) {
    try {
      FServer = new QLocalServer(this);
      FServer->setSocketOptions(QLocalServer::UserAccessOption);
      if (!FServer->listen(Name)) {
        qCWarning(LogGate, "the single-instance gate cannot listen on %s: %s", qUtf8Printable(Name),
                  qUtf8Printable(FServer->errorString()));
        return;
      }
      connect(FServer, &QLocalServer::newConnection, this, &TGateListener::Receive);
    } catch (...) {
      // Nothing on this thread may let a failure out: it would end the
      // program.
      delete std::exchange(FServer, nullptr);
      DropFailure("the single-instance gate cannot listen");
    }
  }
  // On the listener's thread: the held starts acknowledged and passed on,
  // unless they gave up meanwhile.
  void Release() {
    for (const auto& [Socket, Params] : std::exchange(FHeld, {})) {
      if (Socket->state() != QLocalSocket::ConnectedState) continue;
      try {
        Accept(Socket, Params);
      } catch (...) {
        Refuse(Socket);
      }
    }
    FGate.FHeldStarts = 0;
  }
  // On the listener's thread: the server and its sockets go, the held ones
  // unanswered.
  void Close() {
    delete FServer;
    FServer = nullptr;
    FBuffers.clear();
    FHeld.clear();
    FGate.FHeldStarts = 0;
  }

private:
  // Every failure on this thread (memory that runs out as a start's bytes
  // are kept, its parameters decoded or passed on) is caught here: the
  // start concerned is refused unacknowledged, and runs its files itself;
  // the gate goes on answering the others.
  void Receive() {
    while (QLocalSocket* Socket = FServer->nextPendingConnection()) {
      try {
        connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
        connect(Socket, &QLocalSocket::readyRead, this, [this, Socket] { ReadOrRefuse(Socket); });
        connect(Socket, &QObject::destroyed, this, [this, Socket] { Forget(Socket); });
      } catch (...) {
        Refuse(Socket);
        continue;
      }
      ReadOrRefuse(Socket);
    }
  }

  void ReadOrRefuse(QLocalSocket* Socket) {
    try {
      Read(Socket);
    } catch (...) {
      Refuse(Socket);
    }
  }

  // What Socket sent so far; once it is whole, passed on, or held while
  // the application is closing.
  void Read(QLocalSocket* Socket) {
    QByteArray& Buffer = FBuffers[Socket];
    Buffer += Socket->readAll();
    QStringList Params;
    const THandOffParse Result = DecodeHandOff(Buffer, Params);
    if (Result == THandOffParse::Incomplete) return;
    FBuffers.remove(Socket);
    if (Result == THandOffParse::Invalid) {
      Socket->abort();
      return;
    }
    if (!FGate.FClosing) {
      Accept(Socket, Params);
      return;
    }
    FHeld.emplace_back(Socket, Params);
    FGate.FHeldStarts = int(FHeld.size());
    TOneInstance* Gate = &FGate;
    QMetaObject::invokeMethod(Gate, [Gate] { Gate->Restore(); }, Qt::QueuedConnection);
  }

  // Passed on first, acknowledged then: a start whose parameters could not
  // be passed on is never told they were.
  void Accept(QLocalSocket* Socket, const QStringList& Params) {
    if (AcceptFailing.load()) throw std::bad_alloc();
    TOneInstance* Gate = &FGate;
    QMetaObject::invokeMethod(Gate, [Gate, Params] { Gate->Deliver(Params); }, Qt::QueuedConnection);
    Socket->write(QByteArray(1, Acknowledgement));
    Socket->flush();
    Socket->disconnectFromServer();
  }

  // What was kept of Socket: its bytes so far, its place among the held.
  void Forget(QLocalSocket* Socket) {
    FBuffers.remove(Socket);
    std::erase_if(FHeld, [Socket](const auto& Held) { return Held.first == Socket; });
    FGate.FHeldStarts = int(FHeld.size());
  }

  // Inside a handler: the failure written to stderr, Socket dropped
  // unanswered (its start, without an acknowledgement, runs on its own).
  void Refuse(QLocalSocket* Socket) noexcept {
    DropFailure("a later start's hand-off was refused");
    try {
      Forget(Socket);
      Socket->abort();
    } catch (...) {
      // The socket goes with the server at the latest.
      DropFailure("a refused hand-off's socket stays open");
    }
  }

  TOneInstance& FGate;
  QLocalServer* FServer = nullptr;
  QHash<QLocalSocket*, QByteArray> FBuffers; // bytes received so far
  // The starts held while closing, in the order they came.
  std::vector<std::pair<QLocalSocket*, QStringList>> FHeld;
};

void TOneInstance::Listen() {
  // A socket left by a first instance that was killed is dead: remove it.
  QLocalServer::removeServer(ServerName());
  FThread = std::make_unique<QThread>();
  FThread->setObjectName(QStringLiteral("SingleInstanceGate"));
  FListener = std::make_unique<TGateListener>(*this);
  FListener->moveToThread(FThread.get());
  FThread->start();
  // Listening before Init returns.
  TGateListener* Listener = FListener.get();
  QMetaObject::invokeMethod(
      Listener, [Listener, Name = ServerName()] { Listener->Listen(Name); }, Qt::BlockingQueuedConnection);
}

void TOneInstance::SetClosing(bool Closing) {
  FClosing = Closing;
  if (TGateListener* Listener = FListener.get()) {
    // Once the listener has gone through its events, every hand-off it
    // acknowledged is queued here, and every later one sees the flag.
    QMetaObject::invokeMethod(
        Listener, [Listener, Closing] { if (!Closing) Listener->Release(); }, Qt::BlockingQueuedConnection);
  }
  if (Closing) QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

TOneInstance::~TOneInstance() {
  // The socket closes with its server, on its thread; the lock when its last
  // holder goes.
  if (!FThread) return;
  TGateListener* Listener = FListener.get();
  QMetaObject::invokeMethod(Listener, [Listener] { Listener->Close(); }, Qt::BlockingQueuedConnection);
  FThread->quit();
  FThread->wait();
  FListener.reset();
}

// The message: the count, then each parameter as its byte length and its
// UTF-8 bytes; numbers as 32-bit big-endian.
QByteArray EncodeHandOff(const QStringList& Params) {
  QByteArray Bytes;
  QDataStream Out(&Bytes, QIODevice::WriteOnly);
  const QStringList Sent = Params.mid(0, TOneInstance::MaxParams);
  Out << quint32(Sent.size());
  for (const QString& P : Sent) {
    const QByteArray Utf8 = P.toUtf8().left(int(MaxParamBytes));
    Out << quint32(Utf8.size());
    Out.writeRawData(Utf8.constData(), int(Utf8.size()));
  }
  return Bytes;
}

THandOffParse DecodeHandOff(const QByteArray& Bytes, QStringList& Params) {
  Params.clear();
  QDataStream In(Bytes);
  quint32 Count = 0;
  In >> Count;
  if (In.status() != QDataStream::Ok) return THandOffParse::Incomplete;
  if (Count > quint32(TOneInstance::MaxParams)) return THandOffParse::Invalid;
  for (quint32 I = 0; I < Count; ++I) {
    quint32 Size = 0;
    In >> Size;
    if (In.status() != QDataStream::Ok) return THandOffParse::Incomplete;
    if (Size > MaxParamBytes) return THandOffParse::Invalid;
    QByteArray Utf8(int(Size), Qt::Uninitialized);
    if (In.readRawData(Utf8.data(), int(Size)) != int(Size)) return THandOffParse::Incomplete;
    Params << QString::fromUtf8(Utf8);
  }
  return In.atEnd() ? THandOffParse::Complete : THandOffParse::Invalid;
}

TGateAcceptFailure::TGateAcceptFailure() { AcceptFailing.store(true); }

TGateAcceptFailure::~TGateAcceptFailure() { AcceptFailing.store(false); }
