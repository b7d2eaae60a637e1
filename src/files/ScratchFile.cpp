/*
 * Creates a hidden temporary file, patches a BMP header written into it, and copies its bytes into
 * a safe file. The constructor creates the file in the temp folder with close-on-exec. When the
 * /proc/self/fd link is writable, the name is unlinked at once and the link becomes the path.
 * Otherwise the name is kept, and the destructor unlinks it. A failed mkostemp leaves FFd at -1.
 */
#include "files/ScratchFile.h"

#include "i18n/SystemError.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

TScratchFile::TScratchFile() {
  QByteArray Pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/.lumaretique-XXXXXX"));
  FFd = mkostemp(Pattern.data(), O_CLOEXEC);
  if (FFd < 0) return;
  const QByteArray ProcPath = "/proc/self/fd/" + QByteArray::number(FFd);
  if (access(ProcPath.constData(), W_OK) == 0) {
    unlink(Pattern.constData());
    FPath = ProcPath;
  } else {
    FPath = Pattern;
    FNamed = true;
  }
}

TScratchFile::~TScratchFile() {
  if (FFd < 0) return;
  close(FFd);
  if (FNamed) unlink(FPath.constData());
}

void TScratchFile::FixRleBmpHeader() const {
  struct stat Info;
  uint8_t Head[54];
  // It does nothing unless there is a 54-byte header starting "BM" and the size fits 32 bits.
  if (fstat(FFd, &Info) != 0 || Info.st_size < 54 || Info.st_size > 0xFFFFFFFF ||
      pread(FFd, Head, sizeof Head, 0) != ssize_t(sizeof Head) || Head[0] != 'B' || Head[1] != 'M')
    return;
  const uint32_t FileSize = uint32_t(Info.st_size);
  const uint32_t PixelOffset = uint32_t(Head[10] | Head[11] << 8 | Head[12] << 16 | uint32_t(Head[13]) << 24);
  // An offset past the end would make FileSize - PixelOffset wrap.
  if (PixelOffset > FileSize) return;
  PutLe32(2, FileSize);
  // The pixel data size is the file size minus the offset read at byte 10: for example 5000 - 1078
  // = 3922.
  PutLe32(34, FileSize - PixelOffset);
}

void TScratchFile::PutLe32(off_t At, uint32_t Value) const {
  const uint8_t Bytes[4] = {uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16), uint8_t(Value >> 24)};
  if (pwrite(FFd, Bytes, sizeof Bytes, At) != ssize_t(sizeof Bytes))
    throw ESafeFileError(std::string("scratch file: ") + std::strerror(errno));
}

void CopyFileInto(int Fd, TSafeFile& Target) {
  std::vector<char> Buffer(size_t(1) << 16);
  off_t At = 0;
  for (;;) {
    // pread leaves the descriptor's offset alone, so the copy starts at 0 whatever was written
    // through Fd.
    const ssize_t Got = pread(Fd, Buffer.data(), Buffer.size(), At);
    // A read interrupted by a signal is retried at the same offset.
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) throw ESafeFileError(Target.FileName(), SystemErrorText(errno));
    if (Got == 0) return;
    Target.Write(Buffer.data(), size_t(Got));
    At += Got;
  }
}
