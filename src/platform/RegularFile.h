// Opening a file to read it without ever waiting on it. A name may stand for
// something that is not a file: a named pipe, whose open waits for a writer
// for ever, a device, a socket, a folder. The image readers and the own
// formats' streams open their files here: the open does not wait
// (O_NONBLOCK), and what was opened is what is checked (fstat), so nothing
// put under the name between a check and the open gets through. Here too
// the one refusal of such a name, for a read and for a write (TSafeFile).
// Depends on QtCore, the translatable strings and POSIX; used by the image
// readers, the own formats' streams, the safe file and the FreeImage host.
#pragma once

#include <QFile>
#include <QString>

#include <stdexcept>

// What a name that is not a regular file was meant for.
enum class TFileUse { ReadImage, ReadData, Write };

// Why such a name is refused, in the interface's language: "Ce n'est pas un
// fichier ordinaire : ..." and what the name cannot be used as.
QString NotRegularFileReason(TFileUse Use);

// The message of a file that could not be read: "Impossible de lire le
// fichier "<name>" !" and Reason on a line of its own.
QString FileNotReadText(const QString& FileName, const QString& Reason);

// FileName names something other than a regular file (after links are
// followed). The message names the file; it is read as an image.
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
  // (missing, no permission), with the system's reason in the interface's
  // language as errorString(); throws ENotRegularFile for anything but a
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
