#include "files/FreeImageHost.h"

#include "files/HostChannel.h"
#include "files/ReadLimits.h"
#include "files/ScratchFile.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

extern char** environ;

namespace {

// Saves and the writers' probes: long enough for the largest image the
// read limits let through; a host that takes longer is taken for hung.
constexpr int RequestTimeoutMs = 120000;
constexpr int ProbeTimeoutMs = 20000;
constexpr const char* HostEndedText = "FreeImage ended on this file";
constexpr const char* CancelledText = "the load was cancelled";
constexpr const char* TooLongText = "FreeImage took longer than the file justifies";

TFreeImageHostWaiter* Waiter = nullptr;

struct THost {
  pid_t Pid = -1;
  int Socket = -1;
  QString Library; // the library the host was started with
};

// Never destroyed: the host ends by itself when the editor's end closes the socket.
THost& Host() {
  static THost* State = new THost;
  return *State;
}

void StopHost(THost& H) {
  if (H.Socket >= 0) close(H.Socket);
  if (H.Pid > 0) {
    kill(H.Pid, SIGKILL);
    waitpid(H.Pid, nullptr, 0);
  }
  H = THost();
}

bool StartHost(THost& H) {
  const QString Library = FreeImagePath();
  if (Library.isEmpty()) return false;
  const QString Program = QFileInfo(Library).absolutePath() + QLatin1Char('/') + QLatin1String(FreeImageHostName);
  if (!QFileInfo(Program).isExecutable()) return false;
  int Pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0) return false;
  // The host's end becomes its descriptor 3, the one inheritable descriptor.
  constexpr int HostEnd = 3;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pair[1], HostEnd);
  const QByteArray ProgramPath = QFile::encodeName(Program), LibraryPath = QFile::encodeName(Library);
  char EndText[] = "3";
  char* Args[] = {const_cast<char*>(ProgramPath.constData()), const_cast<char*>(LibraryPath.constData()), EndText,
                  nullptr};
  pid_t Pid = -1;
  const int Failed = posix_spawn(&Pid, ProgramPath.constData(), &Actions, nullptr, Args, environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(Pair[1]);
  if (Failed) {
    close(Pair[0]);
    return false;
  }
  H.Pid = Pid;
  H.Socket = Pair[0];
  H.Library = Library;
  return true;
}

// The pixels of save requests, and of load answers.
TPixelMemory& Outgoing() {
  static TPixelMemory* Memory = new TPixelMemory;
  return *Memory;
}
TPixelMemory& Incoming() {
  static TPixelMemory* Memory = new TPixelMemory;
  return *Memory;
}

// A descriptor closed at the end of the scope.
struct TFd {
  int Fd = -1;
  ~TFd() {
    if (Fd >= 0) close(Fd);
  }
};

// The processor time the process Pid has used, in milliseconds; -1 when it
// cannot be read.
int64_t ProcessCpuMs(pid_t Pid) {
  QFile Stat(QStringLiteral("/proc/%1/stat").arg(Pid));
  if (!Stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray Text = Stat.readAll();
  // The fields after the program's name, which may hold spaces: utime and
  // stime are the 12th and 13th of them.
  const QList<QByteArray> Fields = Text.mid(Text.lastIndexOf(')') + 2).split(' ');
  if (Fields.size() < 13) return -1;
  static const long Ticks = sysconf(_SC_CLK_TCK);
  return (Fields[11].toLongLong() + Fields[12].toLongLong()) * 1000 / (Ticks > 0 ? Ticks : 100);
}

// How long one request may take, and who hears of its progress.
struct TAskLimits {
  int TimeoutMs = RequestTimeoutMs; // without a budget: the wall-clock limit
  bool Budgeted = false;            // a load: the decode budget applies
  QString FileName;                 // the load's file
  int64_t FileBytes = 0;
};

// The waiter's calls for one request, ended on every path.
class TWaitScope {
public:
  explicit TWaitScope(const QString& FileName) : FFileName(FileName) {}
  ~TWaitScope() {
    if (FCalled && Waiter) Waiter->WaitEnded();
  }
  TWaitScope(const TWaitScope&) = delete;
  TWaitScope& operator=(const TWaitScope&) = delete;
  bool Wait(int64_t SpentMs, int64_t AllowedMs) {
    if (!Waiter) return true;
    FCalled = true;
    return Waiter->Waiting(FFileName, SpentMs, AllowedMs);
  }

private:
  QString FFileName;
  bool FCalled = false;
};

// One request at a time: a request asked for from within a waiter's call
// would read the other's answer.
bool RequestRunning = false;

// Sends Request (with RequestFd) to a running host, starting one when none
// runs, and waits for its answer, in slices during which the waiter (for a
// budgeted load) keeps the interface alive. The host's Declared frame sets
// the load's budget. Empty, with Failure set, when the host cannot be
// started, ends, runs past its time or is cancelled; the host is then
// stopped.
std::optional<QByteArray> Ask(const QByteArray& Request, int RequestFd, TFd& ReplyFd, const TAskLimits& Limits,
                              std::string& Failure) {
  if (RequestRunning) {
    Failure = "FreeImage is busy with another file";
    return std::nullopt;
  }
  RequestRunning = true;
  struct TRunning {
    ~TRunning() { RequestRunning = false; }
  } Running;
  THost& H = Host();
  // A host that ended since (reaped here), or that serves another library, is replaced.
  if (H.Pid > 0) {
    if (waitpid(H.Pid, nullptr, WNOHANG) != 0) H.Pid = -1;
    if (H.Pid <= 0 || H.Library != FreeImagePath()) StopHost(H);
  }
  if (H.Pid <= 0 && !StartHost(H)) {
    Failure = "the FreeImage host cannot be started";
    return std::nullopt;
  }
  if (!SendFrame(H.Socket, Request, RequestFd)) {
    Failure = HostEndedText;
    StopHost(H);
    return std::nullopt;
  }
  const int64_t CpuAtStart = ProcessCpuMs(H.Pid);
  const auto Start = std::chrono::steady_clock::now();
  int64_t AllowedMs = Limits.Budgeted ? JustifiedDecodeMs(0, Limits.FileBytes) : 0;
  TWaitScope Scope(Limits.FileName);
  for (;;) {
    const int64_t WallMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start).count();
    const int64_t WallLimitMs = Limits.Budgeted ? std::max(FreeImageDecodeBudget.MinWallMs,
                                                           AllowedMs * FreeImageDecodeBudget.WallFactor)
                                                : Limits.TimeoutMs;
    if (FrameWaiting(H.Socket, int(std::clamp<int64_t>(WallLimitMs - WallMs, 0, HostWaitSliceMs)))) {
      QByteArray Frame;
      if (ReceiveFrame(H.Socket, Frame, ReplyFd.Fd, RequestTimeoutMs) != TReceiveResult::Ok) break;
      QDataStream In(Frame);
      quint8 Kind = 0;
      In >> Kind;
      if (THostFrame(Kind) == THostFrame::Answer) return Frame.mid(1);
      qint64 Pixels = 0;
      In >> Pixels;
      if (Limits.Budgeted) AllowedMs = JustifiedDecodeMs(Pixels, Limits.FileBytes);
      continue;
    }
    if (WallMs >= WallLimitMs) {
      Failure = Limits.Budgeted ? TooLongText : "FreeImage did not answer in time";
      break;
    }
    if (!Limits.Budgeted) continue;
    const int64_t SpentMs = std::max<int64_t>(ProcessCpuMs(H.Pid) - CpuAtStart, 0);
    if (SpentMs > AllowedMs) {
      Failure = TooLongText;
      break;
    }
    if (!Scope.Wait(SpentMs, AllowedMs)) {
      Failure = CancelledText;
      break;
    }
  }
  if (Failure.empty()) Failure = HostEndedText;
  StopHost(H);
  return std::nullopt;
}

// The save adjusted the tags (sizes, resolution, date) in the host's copy.
// The list is shared with the document, which must see the adjustments too:
// they are copied into it in place.
void KeepAdjustedTags(TMetadata& Shared, const TMetadata& Adjusted) {
  for (int I = 0; I < Adjusted.Length(); ++I) {
    if (I < Shared.Length())
      Shared[I] = Adjusted[I];
    else
      Shared.Append(Adjusted[I]);
  }
}

} // namespace

bool LoadFreeImageFile(const QString& FileName, TBitmap& Bitmap, TFreeExtraData& Extra) {
  Bitmap.ReleaseImage();
  const auto LoadRequest = [&](THostRequest Kind) {
    QByteArray Request;
    QDataStream Out(&Request, QIODevice::WriteOnly);
    Out << quint8(Kind) << FileName << Extra << AutoToneMap;
    return Request;
  };
  TFd Pixels;
  std::string Failure;
  TAskLimits Limits;
  Limits.Budgeted = true;
  Limits.FileName = FileName;
  Limits.FileBytes = QFileInfo(FileName).size();
  std::optional<QByteArray> Reply = Ask(LoadRequest(THostRequest::Load), -1, Pixels, Limits, Failure);
  // The library crashes on some ordinary TIFFs (walking their metadata):
  // a new host reads them again with Qt's plugin alone.
  if (!Reply && Failure == HostEndedText && ContentFif(FileName) == fifTiff) {
    std::string Again;
    Reply = Ask(LoadRequest(THostRequest::TiffThroughQt), -1, Pixels, Limits, Again);
    if (!Reply && Again != HostEndedText) Failure = Again;
  }
  if (!Reply && Failure == CancelledText) throw ELoadCancelled(QFile::encodeName(FileName).toStdString());
  if (!Reply && Failure == TooLongText)
    throw EDecodingTooLong(QFile::encodeName(FileName).toStdString() + ": " + Failure);
  if (!Reply) InvalidGraphic(FileName, Failure);
  QDataStream In(*Reply);
  quint8 Outcome = 0;
  QString Text;
  qint32 Width = 0, Height = 0, Bits = 0, Kind = 0;
  In >> Outcome >> Text >> Extra >> Width >> Height >> Bits >> Kind;
  const std::string Reason = Text.toStdString();
  switch (THostOutcome(Outcome)) {
  case THostOutcome::Done:
    if (Pixels.Fd < 0 || !Incoming().Read(Pixels.Fd, Width, Height, Bits, Bitmap))
      InvalidGraphic(FileName, "the FreeImage host gave no pixels");
    return true;
  case THostOutcome::TooLarge:
    throw EImageTooLarge(Reason);
  case THostOutcome::Truncated:
    throw ETruncatedGraphic(Reason);
  case THostOutcome::Unsupported:
    throw EUnsupportedGraphic(Reason, Kind);
  case THostOutcome::NotItsFormat:
    throw ENotItsFormat(Reason);
  case THostOutcome::Damaged:
    throw EDamagedGraphic(Reason);
  case THostOutcome::Invalid:
    throw EInvalidGraphic(Reason);
  case THostOutcome::NotRegular:
    throw ENotRegularFile(FileName);
  default:
    if (!Text.isEmpty()) InvalidGraphic(FileName, "FreeImage cannot read the image: " + Reason);
    return false;
  }
}

bool SaveFreeImageBitmap(const QString& FileName, const TBitmap& Bitmap, TFreeExtraData& Extra) {
  if (Bitmap.Empty()) return false;
  if (Extra.ImageFormat == fifUnknown) Extra.ImageFormat = GetFifFromName(FileName);
  if (Extra.ImageFormat == fifUnknown) return false;
  // Palette and other depths travel as a 24-bit copy; the host reduces them
  // again from their own depth.
  const int OwnDepth = PixelFormatToBits(Bitmap.PixelFormat());
  TBitmap Copy24;
  const TBitmap* Pixels = &Bitmap;
  if (OwnDepth != 24 && OwnDepth != 32) {
    Copy24.Assign(Bitmap);
    Copy24.SetPixelFormat(pf24bit);
    Pixels = &Copy24;
  }
  const std::string Name = QFile::encodeName(FileName).toStdString();
  const int PixelFd = Outgoing().Write(RowsOf(*Pixels));
  if (PixelFd < 0) throw ESafeFileError(Name + ": no memory for the pixels");
  QByteArray Request;
  QDataStream Out(&Request, QIODevice::WriteOnly);
  Out << quint8(THostRequest::Save) << Extra << QByteArray::fromStdString(ExifSoftware) << qint32(OwnDepth)
      << qint32(Pixels->Width()) << qint32(Pixels->Height()) << qint32(PixelFormatToBits(Pixels->PixelFormat()));
  TFd Scratch;
  std::string Failure;
  const std::optional<QByteArray> Reply = Ask(Request, PixelFd, Scratch, TAskLimits(), Failure);
  if (!Reply) throw ESafeFileError(Name + ": " + Failure);
  QDataStream In(*Reply);
  quint8 Outcome = 0;
  QString Text;
  TFreeExtraData Adjusted;
  In >> Outcome >> Text >> Adjusted;
  KeepAdjustedTags(Extra.Metadata, Adjusted.Metadata);
  if (THostOutcome(Outcome) == THostOutcome::WriteError) throw ESafeFileError(Name + ": " + Text.toStdString());
  if (THostOutcome(Outcome) != THostOutcome::Done || Scratch.Fd < 0) return false;
  TSafeFile Target(FileName);
  CopyFileInto(Scratch.Fd, Target);
  Target.Commit();
  return true;
}

bool ProbeFreeImageWriting(int Fif) {
  QByteArray Request;
  QDataStream Out(&Request, QIODevice::WriteOnly);
  Out << quint8(THostRequest::ProbeWriting) << qint32(Fif);
  TFd None;
  std::string Failure;
  TAskLimits Limits;
  Limits.TimeoutMs = ProbeTimeoutMs;
  const std::optional<QByteArray> Reply = Ask(Request, -1, None, Limits, Failure);
  bool Writable = false;
  if (Reply) QDataStream(*Reply) >> Writable;
  return Writable;
}

int64_t JustifiedDecodeMs(int64_t Pixels, int64_t FileBytes) {
  const TDecodeBudget& B = FreeImageDecodeBudget;
  FileBytes = std::max<int64_t>(FileBytes, 0);
  if (Pixels <= 0) Pixels = FileBytes > MaxReadPixels / B.PixelsPerUnknownByte ? MaxReadPixels : FileBytes * B.PixelsPerUnknownByte;
  Pixels = std::min(Pixels, MaxReadPixels);
  return B.BaseMs + int64_t((double(Pixels) * B.PixelNs + double(FileBytes) * B.ByteNs) / 1e6);
}

void SetFreeImageHostWaiter(TFreeImageHostWaiter* Value) { Waiter = Value; }
TFreeImageHostWaiter* FreeImageHostWaiter() { return Waiter; }
