// Safe replacement of a file, the one way every writer of the program puts
// bytes on disk: the bytes go to a temporary file in the target's folder,
// which is flushed to disk and renamed over the target only when the whole
// file was written. A failed or killed save leaves the old file whole; what a
// killed save leaves of its temporary file is removed by the next save in that
// folder, and by the next start (RemoveKilledSaveLeftovers). Only a regular
// file is ever replaced: a named pipe, a device, a socket or a folder, named
// directly or at the end of links, is refused before anything is written.
// Depends on QtCore (file names), the translatable strings (messages) and
// POSIX; used by every writer above platform.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// An I/O failure of a safe write or of a patch; the message names the file.
class ESafeFileError : public std::runtime_error {
public:
  // The message as given, without a reason of its own (Reason is empty).
  explicit ESafeFileError(const std::string& Message) : std::runtime_error(Message) {}
  // FileName could not be saved for Reason, a sentence in the interface's
  // language: the message is "Impossible d'enregistrer le fichier "<name>" !"
  // with Reason on a line of its own.
  ESafeFileError(const QString& FileName, const QString& Reason);
  // The reason alone, for a message that names the file already.
  const QString& Reason() const noexcept { return FReason; }

private:
  QString FReason;
};

// The reason to show under a message that names the file already: the
// Reason of an ESafeFileError that has one, the no-memory text for a
// std::bad_alloc, else the exception's own text.
QString SaveErrorReason(const std::exception& Error);

// Writes one file. Nothing is visible at the target until Commit succeeds;
// destroying the object without a Commit (an exception on the way) discards
// everything written. A target that is a symbolic link to a regular file is
// written through the link (the file at its end is replaced, the link kept);
// a link that leads nowhere is replaced by the new file, as a missing name
// would be, so that a save never makes a new name outside the folder named.
// An existing target's permission bits are kept.
//
// The temporary file is unnamed (O_TMPFILE) where the file system allows it,
// so a killed process leaves nothing behind until Commit names it; elsewhere
// it is a hidden file beside the target (".<name>.<12 hex digits>.tmp"),
// removed on every failure path. Each save holds a lock on its temporary file
// for its whole life, and every new save first removes the temporary files of
// its folder that no save holds (the leftovers of killed saves): files of the
// hidden pattern, and files named "*" SafeFilePassExtension that start with
// SafeFilePassSignature. Nothing else is ever touched.
class TSafeFile {
public:
  // Throws ESafeFileError when the temporary file cannot be created, or the
  // target exists and is not a regular file (after links are followed) or
  // may not be replaced (ReadOnlyReason); nothing is then written.
  explicit TSafeFile(const QString& FileName);
  // As above; Commit gives the file the name PassName (in the target's
  // folder, where no file may exist) just before renaming it over the target,
  // so that the new file is seen under that name only for that moment.
  TSafeFile(const QString& FileName, const QString& PassName);
  ~TSafeFile();
  TSafeFile(const TSafeFile&) = delete;
  TSafeFile& operator=(const TSafeFile&) = delete;

  // Buffered; throws ESafeFileError on a write error (a full disk).
  void Write(const void* Data, size_t Size);
  // Flushes and answers a name through which the bytes written so far can be
  // read back (the unnamed file through /proc), valid until Commit or Discard.
  QString ReadBackName();
  // Flushes, syncs the data to disk, renames over the target and syncs the
  // folder. Throws ESafeFileError; the target is then unchanged. A target
  // that stopped being a regular file meanwhile is refused here too.
  void Commit();
  // As Commit, for a target that must not exist: the file takes the name in
  // one step that fails (EEXIST) when anything holds it by then, never
  // replacing it.
  void CommitAsNew();
  // The permission bits the file gets at Commit, in place of those of the
  // file it replaces (or the process's default for a new file).
  void SetMode(int Mode) { FMode = Mode; }
  // Drops everything written; the target is unchanged. Also done by the
  // destructor when Commit was not called.
  void Discard() noexcept;

  const QString& FileName() const { return FFileName; }
  int64_t Written() const { return FWritten; }

private:
  void CreateTemporary(const std::string& Folder);
  int NameTemporary(const std::string& Name);
  void Flush();
  void WriteOut(const char* Data, size_t Size);
  // Discards everything and throws ESafeFileError for Reason.
  [[noreturn]] void Fail(const QString& Reason);
  void CheckTarget();
  void Finish(bool Replace);

  QString FFileName;     // as given, for messages
  std::string FTarget;   // the path that is replaced (links resolved)
  std::string FPassName; // the name given just before the rename, or empty
  std::string FTempName; // named temporary file, empty for an unnamed one
  int FFd = -1;
  int FMode = -1; // the replaced file's permission bits, -1 for a new file
  int64_t FWritten = 0;
  int64_t FOnDisk = 0; // bytes handed to the file system
  std::vector<char> FBuffer;
};

// Why the existing file FileName may not be replaced, in the interface's
// language; empty when it may be, when it does not exist or is a folder. On
// a read-only file system, that system's own reason (the file's permissions
// would not help there); else "Le fichier est en lecture seule." for a file
// without any write permission bit (the read-only attribute of a file, which
// even the superuser's saves keep to) or one this process may not write.
QString ReadOnlyReason(const QString& FileName);

// Test seam: the write check of ReadOnlyReason answers Error for every file,
// as the system does on a read-only file system (EROFS), which a test cannot
// mount without privileges; 0 (the start value) asks the system.
// Process-wide, interface thread only.
void SetSafeFileAccessError(int Error);

// Test seam: every safe file fails with "no space left" once this many bytes
// of it would reach the disk; a negative value (the start value) sets no
// limit. Process-wide, interface thread only.
void SetSafeFileWriteLimit(int64_t Bytes);

// rename(2) that never replaces anything at To; where the file system cannot
// promise that, the name is checked just before. False with errno set.
bool RenameNoReplace(const std::string& From, const std::string& To);

// The file a write to FileName really replaces: the end of a chain of
// symbolic links, or FileName itself.
QString SafeFileTarget(const QString& FileName);

// The extension of the visible temporary name of the layered save, and what
// every such file starts with (the layered file's magic): together they tell
// a leftover of ours from a file of the user's.
inline constexpr char SafeFilePassExtension[] = ".lmtmp";
inline constexpr char SafeFilePassSignature[] = "Lumaretique Image";

// The record of the folders in which a save gave its temporary file a name
// (a named temporary file, the name an unnamed one takes just before the
// rename, a pass name), kept at RecordPath: a save killed in that moment
// leaves a file there, which the next start removes (RemoveKilledSaveLeftovers)
// even when nothing is ever saved into that folder again. Each folder is
// noted once a session. An empty path (the start value) keeps no record.
void SetSafeFileRecord(const QString& RecordPath);
// Removes the leftovers of killed saves (as a new save does in its folder)
// from every folder the record names, then empties the record. The program
// calls it at start.
void RemoveKilledSaveLeftovers();

// Test seam: false makes every safe file use the hidden named temporary file,
// as on a file system without unnamed files; true (the start value) uses
// unnamed ones where possible. Process-wide, interface thread only.
void SetSafeFileUnnamedAllowed(bool Allowed);

// Rewrites an existing file with its first bytes changed, through a
// TSafeFile: Patch receives the first HeadSize bytes (fewer for a shorter
// file) and answers whether to write. False (and the file untouched) when the
// file cannot be opened or Patch declines; a name that is not a regular file
// (never opened in a way that waits) and an I/O error while copying throw
// ESafeFileError and leave the file as it was.
bool PatchFileHead(const QString& FileName, size_t HeadSize,
                   const std::function<bool(std::vector<uint8_t>& Head)>& Patch);
