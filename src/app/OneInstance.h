// The single-instance gate: per user, per display and per program file, one
// first instance receives the command lines of later starts, which then end
// without a window. A start on another display (X or Wayland) or in another
// login session meets a gate of its own, so it shows its own window.
//
// The first instance holds a lock file in the user's private folder (in the
// runtime folder, platform/PrivateFolder.h) for its whole life and listens
// on a local socket beside it (both in a private folder under the temporary
// folder when the path there is too long for a local socket), on a thread
// of its own so that a later start has its answer at once. The lock elects
// exactly one first instance among starts at the same instant; a lock whose
// process died (killed, crashed) is stale and taken over at once, the dead
// socket removed with it. A later start connects, sends its parameters and
// waits for the first instance's acknowledgement; when no first instance
// answers within HandOffWaitMs it runs on its own, so a start never hangs
// and never loses the files it was given. The first instance acknowledges a
// hand-off at once but keeps it until its receiver says it is ready
// (SetReceiverReady): a window still being built never sees one. Each
// hand-off passed on restores and raises the application's windows
// (FShowOnNewInstance), then goes to FOnInstanceStarted. While the
// application is closing (SetClosing) a hand-off is held unanswered: taken
// when the close is abandoned, refused when the gate goes, and the later
// start then runs with its files itself. A hand-off the listener cannot take
// (memory running out on its thread) is refused the same way, unacknowledged,
// written to stderr; the listener goes on, and a failure there never ends
// the first instance.
//
// Depends on QtCore, QtGui and QtNetwork; used by the main window's start-up.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QLockFile;
class QThread;
class QWindow;
class TGateListener;

// The application's main windows (shown, neither dialogs nor tool windows)
// un-minimised, a maximised one staying maximised, and raised; then the
// window that takes the keyboard is raised and activated: Front, else the
// topmost modal window, else the main windows. A popup menu (as Front) is
// only raised: it holds the keyboard already. Where the desktop refuses to
// hand over the focus, the window asks for attention.
void RestoreApplication(QWindow* Front);

// A testing seam: while one lives, the gate's listener fails with
// std::bad_alloc as it passes a later start's hand-off on, as when memory
// runs out there; the start is then refused without an acknowledgement.
// One at a time.
class TGateAcceptFailure {
public:
  TGateAcceptFailure();
  ~TGateAcceptFailure();
  TGateAcceptFailure(const TGateAcceptFailure&) = delete;
  TGateAcceptFailure& operator=(const TGateAcceptFailure&) = delete;
};

// The hand-off message (checked before anything is allocated: at most
// MaxParams parameters of at most 64 KiB each, nothing after them).
enum class THandOffParse { Incomplete, Complete, Invalid };
QByteArray EncodeHandOff(const QStringList& Params);
THandOffParse DecodeHandOff(const QByteArray& Bytes, QStringList& Params);

class TOneInstance : public QObject {
  Q_OBJECT
public:
  // The longest wait for a first instance that holds the lock: to connect
  // and to have its acknowledgement.
  static constexpr int HandOffWaitMs = 10000;
  // Parameters handed over, at most.
  static constexpr int MaxParams = 20;

  explicit TOneInstance(QObject* Parent = nullptr);
  ~TOneInstance() override;

  // Takes the lock and listens when this is the first instance. Otherwise
  // hands Params (file names made absolute against the current folder,
  // options as they are) to the first instance and returns false: this
  // process must end. True in every other case: this process runs, as the
  // first instance or on its own.
  bool Init(const QStringList& Params);
  // This process holds the lock (and, when the socket could be made, its
  // first gate listens on it).
  bool IsFirstInstance() const { return FFirst; }
  // From now on hand-offs are passed on as they come; those kept until now
  // are passed on first, in the order they came.
  void SetReceiverReady();
  // The application is closing: from now on a later start's parameters are
  // held unanswered (the application still comes forward), and every
  // hand-off acknowledged before is passed on (or kept) at once, so that
  // the closing window sees them all before it decides. False again (the
  // close abandoned): the held ones are acknowledged and passed on. A
  // held start whose gate goes is refused, and runs its files itself.
  void SetClosing(bool Closing);
  // Hand-offs acknowledged and kept until the receiver is ready.
  bool HasKept() const { return !FKept.isEmpty(); }
  // Later starts held while closing, waiting for the answer.
  int HeldStarts() const { return FHeldStarts.load(); }

  // What tells one display (and login session) from another: the Wayland
  // display, else the X display without its screen number, then the
  // session id; empty without any of them.
  static QString DisplayKey();

  // The lock and socket names of this user, display and program file, in
  // one folder; empty when no folder can hold them (the start then runs on
  // its own, and says so).
  static QString LockFileName();
  static QString ServerName();

  // The event of a later start's parameters (interface thread).
  using TOnInstanceStarted = std::function<void(QObject* Sender, const QStringList& Params)>;
  // Restore and raise the application when parameters arrive.
  bool FShowOnNewInstance = true;
  TOnInstanceStarted FOnInstanceStarted;
  // The window that takes the keyboard when the application comes forward
  // (a dialog that blocks the main window); unset or null: see
  // RestoreApplication.
  std::function<QWindow*()> FKeyboardWindow;

protected:
  // A later start's parameters passed on: the application un-minimised and
  // brought to the front when FShowOnNewInstance, then FOnInstanceStarted
  // called with them when it is set.
  virtual void DoInstanceStarted(const QStringList& Params);

private:
  friend class TGateListener;
  bool HandOff(const QStringList& Params);
  void Listen();
  // On the interface thread: passed on, or kept until the receiver is ready.
  void Deliver(const QStringList& Params);
  // The application brought forward when FShowOnNewInstance.
  void Restore();

  std::shared_ptr<QLockFile> FLock;
  // The listening end and its thread (first instance only).
  std::unique_ptr<QThread> FThread;
  std::unique_ptr<TGateListener> FListener;
  bool FFirst = false;
  bool FReceiverReady = false;
  std::atomic<bool> FClosing = false;  // read by the listener's thread
  std::atomic<int> FHeldStarts = 0;    // kept by the listener's thread
  QList<QStringList> FKept; // hand-offs received before the receiver was ready
};
