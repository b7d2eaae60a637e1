/*
 * Moves length-prefixed frames over a stream socket, with at most one file descriptor passed
 * beside them, and shares pixels through a memory file. SendFrame writes a four-byte length in
 * host byte order and then the payload, and the descriptor rides with the first bytes of the
 * length. ReceiveFrame reads the length and the payload under one deadline. The QDataStream
 * operators write and read the extra data in one fixed order, so the two must change together.
 * TPixelMemory keeps its mapping between calls: Write grows this side's memory file and packs rows
 * into it, and Read maps the other side's file and copies rows out.
 */
#include "files/HostChannel.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

using TClock = std::chrono::steady_clock;

bool SendAll(int Socket, const char* Data, size_t Size, int Fd) {
  // The descriptor goes with the first sendmsg that sends any byte; later partial sends carry only
  // data, so it is passed once.
  bool FdPending = Fd >= 0;
  while (Size > 0) {
    iovec Part{const_cast<char*>(Data), Size};
    msghdr Message{};
    Message.msg_iov = &Part;
    Message.msg_iovlen = 1;
    TFdControl Control(Fd);
    if (FdPending) {
      Message.msg_control = Control.Bytes;
      Message.msg_controllen = sizeof Control.Bytes;
    }
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. EINTR retries the
    // same part; any other error, or zero bytes sent, fails.
    const ssize_t Sent = sendmsg(Socket, &Message, MSG_NOSIGNAL);
    if (Sent < 0 && errno == EINTR) continue;
    if (Sent <= 0) return false;
    FdPending = false;
    Data += Sent;
    Size -= size_t(Sent);
  }
  return true;
}

// Waits until Socket can be read or the deadline passes.
bool WaitReadable(int Socket, TClock::time_point Deadline, bool Forever) {
  for (;;) {
    int Wait = -1;
    if (!Forever) {
      const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
      if (Left <= 0) return false;
      // The time left is recomputed on each pass, so interrupted polls never stretch the deadline;
      // the cap of 2^30 ms fits poll's int.
      Wait = int(std::min<long long>(Left, 1 << 30));
    }
    pollfd Entry{Socket, POLLIN, 0};
    const int Ready = poll(&Entry, 1, Wait);
    if (Ready > 0) return true;
    if (Ready < 0 && errno != EINTR) return true; // the read reports the error
  }
}

TReceiveResult ReceiveAll(int Socket, char* Data, size_t Size, int& Fd, TClock::time_point Deadline, bool Forever) {
  while (Size > 0) {
    if (!WaitReadable(Socket, Deadline, Forever)) return TReceiveResult::TimedOut;
    iovec Part{Data, Size};
    msghdr Message{};
    Message.msg_iov = &Part;
    Message.msg_iovlen = 1;
    alignas(cmsghdr) char Control[CMSG_SPACE(sizeof(int))];
    Message.msg_control = Control;
    Message.msg_controllen = sizeof Control;
    // Each read waits for the deadline first. MSG_CMSG_CLOEXEC marks a received descriptor
    // close-on-exec, and zero bytes means the peer has closed.
    const ssize_t Got = recvmsg(Socket, &Message, MSG_CMSG_CLOEXEC);
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) return TReceiveResult::Closed;
    for (cmsghdr* Header = CMSG_FIRSTHDR(&Message); Header; Header = CMSG_NXTHDR(&Message, Header))
      if (Header->cmsg_level == SOL_SOCKET && Header->cmsg_type == SCM_RIGHTS) {
        int Received = -1;
        std::memcpy(&Received, CMSG_DATA(Header), sizeof(int));
        // A newer descriptor replaces an earlier one, which is closed, so Fd holds at most one.
        if (Fd >= 0) close(Fd);
        Fd = Received;
      }
    Data += Got;
    Size -= size_t(Got);
  }
  return TReceiveResult::Ok;
}

} // namespace

TFdControl::TFdControl(int Fd) {
  std::memset(Bytes, 0, sizeof Bytes); // the padding after the descriptor too
  msghdr Message{};
  Message.msg_control = Bytes;
  Message.msg_controllen = sizeof Bytes;
  cmsghdr* Header = CMSG_FIRSTHDR(&Message);
  Header->cmsg_level = SOL_SOCKET;
  Header->cmsg_type = SCM_RIGHTS;
  Header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(Header), &Fd, sizeof(int));
}

bool SendFrame(int Socket, const QByteArray& Payload, int Fd) {
  const quint32 Length = quint32(Payload.size());
  return SendAll(Socket, reinterpret_cast<const char*>(&Length), sizeof Length, Fd) &&
         SendAll(Socket, Payload.constData(), size_t(Payload.size()), -1);
}

TReceiveResult ReceiveFrame(int Socket, QByteArray& Payload, int& Fd, int TimeoutMs) {
  Fd = -1;
  const bool Forever = TimeoutMs < 0;
  // One deadline covers both the length and the payload, so TimeoutMs bounds the whole frame; when
  // waiting for ever the deadline goes unused.
  const auto Deadline = TClock::now() + std::chrono::milliseconds(Forever ? 0 : TimeoutMs);
  quint32 Length = 0;
  TReceiveResult Result = ReceiveAll(Socket, reinterpret_cast<char*>(&Length), sizeof Length, Fd, Deadline, Forever);
  if (Result == TReceiveResult::Ok) {
    // A zero length gives an empty payload, and the second read then returns Ok at once.
    Payload.resize(qsizetype(Length));
    Result = ReceiveAll(Socket, Payload.data(), Length, Fd, Deadline, Forever);
  }
  // On any failure a descriptor already received is closed, so the caller owns Fd only when the
  // result is Ok.
  if (Result != TReceiveResult::Ok && Fd >= 0) {
    close(Fd);
    Fd = -1;
  }
  return Result;
}

bool FrameWaiting(int Socket, int TimeoutMs) {
  // This never waits for ever: a TimeoutMs of 0 or less answers false without polling.
  return WaitReadable(Socket, TClock::now() + std::chrono::milliseconds(TimeoutMs), false);
}

QDataStream& operator<<(QDataStream& Out, const TFreeExtraData& Extra) {
  Out << qint32(Extra.ImageFormat) << Extra.HasAlpha << Extra.BitsPerPixel << Extra.ResolutionX << Extra.ResolutionY
      << Extra.ToneMapFlag << qint32(Extra.IOFlag) << Extra.Gamma << qint32(Extra.Metadata.Length());
  for (int I = 0; I < Extra.Metadata.Length(); ++I) {
    const TFreeTag& Tag = Extra.Metadata[I];
    Out << qint32(Tag.Model) << QByteArray::fromStdString(Tag.Key) << Tag.Id << qint32(Tag.Format) << Tag.Count
        << QByteArray(reinterpret_cast<const char*>(Tag.Data.data()), qsizetype(Tag.Data.size()));
  }
  return Out;
}

QDataStream& operator>>(QDataStream& In, TFreeExtraData& Extra) {
  qint32 Format = 0, Flag = 0, Tags = 0;
  In >> Format >> Extra.HasAlpha >> Extra.BitsPerPixel >> Extra.ResolutionX >> Extra.ResolutionY >> Extra.ToneMapFlag >>
      Flag >> Extra.Gamma >> Tags;
  Extra.ImageFormat = Format;
  Extra.IOFlag = Flag;
  Extra.Metadata.Clear();
  // Reading stops once the stream fails, so a short stream gives fewer tags rather than empty
  // ones. The list is cleared first, so no old tags stay.
  for (qint32 I = 0; I < Tags && In.status() == QDataStream::Ok; ++I) {
    TFreeTag Tag;
    qint32 Model = 0, TagFormat = 0;
    QByteArray Key, Data;
    In >> Model >> Key >> Tag.Id >> TagFormat >> Tag.Count >> Data;
    Tag.Model = Model;
    Tag.Format = TagFormat;
    Tag.Key = Key.toStdString();
    Tag.Data.assign(Data.begin(), Data.end());
    Extra.Metadata.Append(std::move(Tag));
  }
  return In;
}

TPixelMemory::~TPixelMemory() { Unmap(); }

void TPixelMemory::Unmap() {
  if (FMap) munmap(FMap, FSize);
  if (FFd >= 0) close(FFd);
  FFd = -1;
  FMap = nullptr;
  FSize = 0;
  FInode = 0;
}

int TPixelMemory::Write(const TPixelRows& Rows) {
  // At least one byte, so that ftruncate and mmap get a non-zero length even for empty rows.
  const size_t Size = std::max<size_t>(Rows.Empty() ? 0 : Rows.RowBytes() * size_t(Rows.Height), 1);
  if (FFd < 0) FFd = memfd_create("lumaretique-pixels", MFD_CLOEXEC);
  if (FFd < 0) return -1;
  // The file only grows. A smaller image reuses the larger mapping; a larger one drops the
  // mapping, extends the file and maps it again. If that fails, FSize is already 0, so the next
  // call tries again.
  if (Size > FSize) {
    if (FMap) munmap(FMap, FSize);
    FMap = nullptr;
    FSize = 0;
    if (ftruncate(FFd, off_t(Size)) != 0) return -1;
    void* Map = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, FFd, 0);
    if (Map == MAP_FAILED) return -1;
    FMap = Map;
    FSize = Size;
  }
  PackRows(Rows, static_cast<uint8_t*>(FMap));
  return FFd;
}

bool TPixelMemory::Read(int Fd, int Width, int Height, int Bits, TBitmap& Bitmap) {
  TPixelRows Rows;
  Rows.Width = Width;
  Rows.Height = Height;
  Rows.Bits = Bits;
  // Rows sit packed with no gap, so the step equals the row size.
  Rows.Step = ptrdiff_t(Rows.RowBytes());
  const size_t Size = Rows.RowBytes() * size_t(Height);
  struct stat Info;
  if (Width <= 0 || Height <= 0 || fstat(Fd, &Info) != 0 || size_t(Info.st_size) < Size) return false;
  // The same file as last time, still mapped far enough: no new mapping.
  if (!FMap || FInode != Info.st_ino || FSize < Size) {
    Unmap();
    // The whole file is mapped read-only at its present size; the mapping outlives the caller's
    // later close of Fd.
    void* Map = mmap(nullptr, size_t(Info.st_size), PROT_READ, MAP_SHARED, Fd, 0);
    if (Map == MAP_FAILED) return false;
    FMap = Map;
    FSize = size_t(Info.st_size);
    FInode = Info.st_ino;
  }
  Rows.Top = static_cast<const uint8_t*>(FMap);
  CopyRowsInto(Rows, Bitmap);
  return true;
}
