// The wire between the editor and its FreeImage host: frames of bytes over a
// local stream socket, each with at most one file descriptor riding along
// (the shared memory of the pixels, the scratch file of a save), and the
// records both sides exchange written with QDataStream. Depends on QtCore,
// POSIX and the metadata list; used by FreeImageHost (the editor's side) and
// FreeImageHostServer (the host's side).
#pragma once

#include "files/FreeUtils.h"
#include "files/PixelRows.h"
#include "platform/Bitmap.h"

#include <QByteArray>
#include <QDataStream>

#include <sys/socket.h>

// What a request asks of the host.
// TiffThroughQt reads a TIFF with Qt's plugin alone: the second try at a
// TIFF the library crashed on.
enum class THostRequest : quint8 { Load = 1, Save = 2, ProbeWriting = 3, TiffThroughQt = 4 };

// How a load or save ended in the host: done, refused by the library, or one
// of the read errors (rethrown in the editor with the host's text).
enum class THostOutcome : quint8 {
  Done = 0,
  Refused = 1,
  Invalid = 2,
  TooLarge = 3,
  NotItsFormat = 4,
  WriteError = 5,
  Truncated = 6,
  Unsupported = 7, // followed by the TUnsupportedKind
  Damaged = 8,
  NotRegular = 9, // the name stands for a pipe, a device, a folder...
};

// What a frame from the host carries: the answer to the request or, before
// the answer to a load, the pixel count the file declares (0 when none),
// from which the editor sets the time the load may take.
enum class THostFrame : quint8 { Answer = 0, Declared = 1 };

// The control bytes of a message that carries Fd: its header, the
// descriptor, and zeros in the alignment padding after them, so that the
// message hands the system no byte left unset.
struct TFdControl {
  explicit TFdControl(int Fd);
  alignas(cmsghdr) unsigned char Bytes[CMSG_SPACE(sizeof(int))];
};

// Sends one frame, with Fd attached when it is not negative. False when the
// other side is gone. Never raises SIGPIPE.
bool SendFrame(int Socket, const QByteArray& Payload, int Fd = -1);

enum class TReceiveResult { Ok, Closed, TimedOut };
// Receives one frame; an attached descriptor goes to Fd (else -1), owned by
// the caller. TimeoutMs below 0 waits for ever.
TReceiveResult ReceiveFrame(int Socket, QByteArray& Payload, int& Fd, int TimeoutMs);

// True once something (a frame, or the end of the stream) waits on Socket;
// false when TimeoutMs passed first.
bool FrameWaiting(int Socket, int TimeoutMs);

QDataStream& operator<<(QDataStream& Out, const TFreeExtraData& Extra);
QDataStream& operator>>(QDataStream& In, TFreeExtraData& Extra);

// The pixels of one side: a shared-memory file reused from one request to
// the next, so that its pages stay mapped in both processes and a large
// image costs one copy on each side (from where the decoder left it, into
// the bitmap it ends in), not fresh memory every time.
class TPixelMemory {
public:
  TPixelMemory() = default;
  ~TPixelMemory();
  TPixelMemory(const TPixelMemory&) = delete;
  TPixelMemory& operator=(const TPixelMemory&) = delete;

  // Packs Rows into this side's file (grown as needed); answers the
  // descriptor to send (still owned here), -1 when the memory cannot be had.
  int Write(const TPixelRows& Rows);
  // Bitmap := Width x Height pixels of Bits (24 or 32) read from the other
  // side's file Fd (not taken). False when that file is shorter.
  bool Read(int Fd, int Width, int Height, int Bits, TBitmap& Bitmap);

private:
  void Unmap();
  int FFd = -1;
  void* FMap = nullptr;
  size_t FSize = 0;
  unsigned long FInode = 0;
};
