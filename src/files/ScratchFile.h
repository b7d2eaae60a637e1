// A file the image library writes by name although nobody else can see it:
// a temporary file unlinked at once and reached through its descriptor's
// /proc link, so that nothing is left behind even when the process is
// killed. Where /proc is missing the file keeps its name until destroyed.
// The FreeImage host writes its saves into one and hands the descriptor to
// the editor, which puts the bytes in place through a safe file. Depends on
// QtCore and POSIX; used by FreeBitmap and the FreeImage host.
#pragma once

#include "platform/SafeFile.h"

#include <QByteArray>

class TScratchFile {
public:
  TScratchFile();
  ~TScratchFile();
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  bool Valid() const { return FFd >= 0; }
  int Fd() const { return FFd; }
  const char* Path() const { return FPath.constData(); }

  // The library's run-length BMP writer leaves the file size and the image
  // size of the header wrong, and readers that check them refuse the file:
  // both are set from the bytes actually written.
  void FixRleBmpHeader() const;

private:
  void PutLe32(off_t At, uint32_t Value) const;

  int FFd = -1;
  QByteArray FPath;
  bool FNamed = false;
};

// Copies every byte of the open file Fd, from its start, into Target.
void CopyFileInto(int Fd, TSafeFile& Target);
