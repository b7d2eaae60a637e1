#include "files/FreeImageHost.h"

#include "files/HostChannel.h"
#include "files/ReadLimits.h"
#include "files/ScratchFile.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

extern char** environ;

namespace {

// Long enough for the largest image the read limits let through; a host
// that takes longer is taken for hung.
constexpr int RequestTimeoutMs = 120000;
constexpr int ProbeTimeoutMs = 20000;
constexpr const char* HostEndedText = "FreeImage ended on this file";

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

// Sends Request (with RequestFd) to a running host, starting one when none
// runs, and waits for its answer. Empty, with Failure set, when the host
// cannot be started, ends or does not answer in time; the host is then
// stopped.
std::optional<QByteArray> Ask(const QByteArray& Request, int RequestFd, TFd& ReplyFd, int TimeoutMs,
                              std::string& Failure) {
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
  QByteArray Reply;
  TReceiveResult Result = TReceiveResult::Closed;
  if (SendFrame(H.Socket, Request, RequestFd)) Result = ReceiveFrame(H.Socket, Reply, ReplyFd.Fd, TimeoutMs);
  if (Result == TReceiveResult::Ok) return Reply;
  Failure = Result == TReceiveResult::TimedOut ? "FreeImage did not answer in time" : HostEndedText;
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
  std::optional<QByteArray> Reply = Ask(LoadRequest(THostRequest::Load), -1, Pixels, RequestTimeoutMs, Failure);
  // The library crashes on some ordinary TIFFs (walking their metadata):
  // a new host reads them again with Qt's plugin alone.
  if (!Reply && Failure == HostEndedText && ContentFif(FileName) == fifTiff) {
    std::string Again;
    Reply = Ask(LoadRequest(THostRequest::TiffThroughQt), -1, Pixels, RequestTimeoutMs, Again);
  }
  if (!Reply) InvalidGraphic(FileName, Failure);
  QDataStream In(*Reply);
  quint8 Outcome = 0;
  QString Text;
  qint32 Width = 0, Height = 0, Bits = 0;
  In >> Outcome >> Text >> Extra >> Width >> Height >> Bits;
  const std::string Reason = Text.toStdString();
  switch (THostOutcome(Outcome)) {
  case THostOutcome::Done:
    if (Pixels.Fd < 0 || !Incoming().Read(Pixels.Fd, Width, Height, Bits, Bitmap))
      InvalidGraphic(FileName, "the FreeImage host gave no pixels");
    return true;
  case THostOutcome::TooLarge:
    throw EImageTooLarge(Reason);
  case THostOutcome::NotItsFormat:
    throw ENotItsFormat(Reason);
  case THostOutcome::Invalid:
    throw EInvalidGraphic(Reason);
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
  const std::optional<QByteArray> Reply = Ask(Request, PixelFd, Scratch, RequestTimeoutMs, Failure);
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
  const std::optional<QByteArray> Reply = Ask(Request, -1, None, ProbeTimeoutMs, Failure);
  bool Writable = false;
  if (Reply) QDataStream(*Reply) >> Writable;
  return Writable;
}
