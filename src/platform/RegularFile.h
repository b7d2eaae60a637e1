// Opening a file to read it without ever waiting on it. A name may stand for
// something that is not a file: a named pipe, whose open waits for a writer
// for ever, a device, a socket, a folder. The image readers and the own
// formats' streams open their files here: the open does not wait
// (O_NONBLOCK), and what was opened is what is checked (fstat), so nothing
// put under the name between a check and the open gets through. Depends on QtCore and POSIX; used by the image
// readers, the own formats' streams and the FreeImage host.
#pragma once

#include <QFile>
#include <QString>

#include <stdexcept>

// FileName names something other than a regular file (after links are
// followed). The message names the file.
class ENotRegularFile : public std::runtime_error {
public:
  explicit ENotRegularFile(const QString& FileName);
};

// A file opened to be read, which keeps its name for the messages of the
// code that reads it.
class TRegularFile : public QFile {
public:
  explicit TRegularFile(const QString& FileName) : FName(FileName) {}
  // Opens the file (ReadOnly, plus Mode). False when it cannot be opened
  // (missing, no permission); throws ENotRegularFile for anything but a
  // regular file, having waited on nothing.
  bool OpenToRead(QIODevice::OpenMode Mode = {});
  // As OpenToRead, but false for anything but a regular file too: for the
  // probes whose answer is "unknown" when the file cannot be read.
  bool TryOpenToRead(QIODevice::OpenMode Mode = {});
  QString fileName() const override { return FName; }

private:
  QString FName;
};

// Throws ENotRegularFile when FileName exists and is not a regular file;
// opens nothing. For the checks made before any reader is chosen.
void CheckRegularFile(const QString& FileName);
