#include "platform/SafeFile.h"

#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "i18n/SystemError.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <random>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t BufferSize = 1 << 16;
constexpr std::string_view HiddenTempEnd = ".tmp";
constexpr size_t HiddenTempDigits = 12;

std::string LocalPath(const QString& FileName) { return QFile::encodeName(FileName).toStdString(); }

std::string FolderOf(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return ".";
  if (Slash == 0) return "/";
  return Path.substr(0, Slash);
}

std::string BaseOf(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// The file a write to Path really replaces: the end of a chain of symbolic
// links, or Path itself when it does not exist yet or is a link that leads
// nowhere.
std::string ResolveTarget(const std::string& Path) {
  struct stat St;
  if (lstat(Path.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
    char Buffer[PATH_MAX];
    if (realpath(Path.c_str(), Buffer)) return Buffer;
  }
  return Path;
}

std::string UniqueSuffix() {
  static std::mt19937_64 Generator{std::random_device{}()};
  char Text[24];
  std::snprintf(Text, sizeof Text, "%012llx", static_cast<unsigned long long>(Generator() & 0xFFFFFFFFFFFFull));
  return Text;
}

std::string TempNameFor(const std::string& Target) {
  return FolderOf(Target) + "/." + BaseOf(Target) + "." + UniqueSuffix() + std::string(HiddenTempEnd);
}

// ".<name>.<12 hex digits>.tmp", as TempNameFor makes them.
bool IsHiddenTempName(std::string_view Name) {
  const size_t Tail = 1 + HiddenTempDigits + HiddenTempEnd.size();
  if (Name.size() < 2 + Tail || Name[0] != '.' || !Name.ends_with(HiddenTempEnd)) return false;
  const std::string_view Digits = Name.substr(Name.size() - HiddenTempEnd.size() - HiddenTempDigits, HiddenTempDigits);
  return Name[Name.size() - Tail] == '.' && std::all_of(Digits.begin(), Digits.end(), [](char C) {
           return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f');
         });
}

bool IsPassName(std::string_view Name) {
  const std::string_view Extension = SafeFilePassExtension;
  return Name.size() > Extension.size() && Name.ends_with(Extension);
}

bool StartsWithPassSignature(int Fd) {
  const std::string_view Signature = SafeFilePassSignature;
  char Head[sizeof SafeFilePassSignature];
  return ::pread(Fd, Head, Signature.size(), 0) == static_cast<ssize_t>(Signature.size()) &&
         Signature == std::string_view(Head, Signature.size());
}

// Removes what killed saves left in the folder: files of our temporary
// patterns, regular and of this user, whose lock no live save holds (a save
// locks its temporary file for its whole life). Keep, the target of the save
// that cleans, is never removed even when its name has the pattern.
void RemoveLeftTemporaries(const std::string& Folder, const std::string& Keep) {
  DIR* Dir = ::opendir(Folder.c_str());
  if (!Dir) return;
  const int DirFd = ::dirfd(Dir);
  while (const dirent* Entry = ::readdir(Dir)) {
    const std::string_view Name = Entry->d_name;
    const bool Hidden = IsHiddenTempName(Name);
    if ((!Hidden && !IsPassName(Name)) || Name == Keep) continue;
    const int Fd = ::openat(DirFd, Entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) continue;
    struct stat Opened, Named;
    // The name is checked to be still the file that was locked: a save may
    // have renamed it away in between.
    if (::fstat(Fd, &Opened) == 0 && S_ISREG(Opened.st_mode) && Opened.st_uid == ::geteuid() &&
        ::flock(Fd, LOCK_EX | LOCK_NB) == 0 && (Hidden || StartsWithPassSignature(Fd)) &&
        ::fstatat(DirFd, Entry->d_name, &Named, AT_SYMLINK_NOFOLLOW) == 0 && Named.st_dev == Opened.st_dev &&
        Named.st_ino == Opened.st_ino)
      ::unlinkat(DirFd, Entry->d_name, 0);
    ::close(Fd);
  }
  ::closedir(Dir);
}

// Takes the lock that keeps cleaners away from a new named temporary file.
// False when a cleaner opened the file in the moment between its creation
// and the lock (it is then removing it); a file system without locks leaves
// it unlocked, and no cleaner can lock it either.
bool ClaimNamedTemporary(int Fd) {
  if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat St;
  return ::fstat(Fd, &St) == 0 && St.st_nlink > 0;
}

bool WriteAll(int Fd, const char* Data, size_t Size) {
  while (Size > 0) {
    const ssize_t N = ::write(Fd, Data, Size);
    if (N < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Data += N;
    Size -= static_cast<size_t>(N);
  }
  return true;
}

int64_t WriteLimit = -1;
int AccessError = 0;
bool UnnamedAllowed = true;

std::string RecordPath;
std::set<std::string> RecordedFolders; // noted this session

// Notes Folder in the record before a temporary file gets a name there.
void RecordFolder(const std::string& Folder) {
  if (RecordPath.empty() || !RecordedFolders.insert(Folder).second) return;
  const int Fd = ::open(RecordPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (Fd < 0) return;
  const std::string Line = Folder + '\n';
  WriteAll(Fd, Line.data(), Line.size());
  ::close(Fd);
}

void SyncFolder(const std::string& Folder) {
  const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  ::fsync(Fd); // a folder that cannot be synced (some network file systems) is no failure
  ::close(Fd);
}

// Something other than a regular file exists under Path (links followed).
bool IsSpecialFile(const std::string& Path) {
  struct stat St;
  return ::stat(Path.c_str(), &St) == 0 && !S_ISREG(St.st_mode);
}

} // namespace

bool RenameNoReplace(const std::string& From, const std::string& To) {
  if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return false;
  struct stat St;
  if (::lstat(To.c_str(), &St) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(From.c_str(), To.c_str()) == 0;
}

ESafeFileError::ESafeFileError(const QString& FileName, const QString& Reason)
    : std::runtime_error((Format(Tr(TrId::GetOeMsgFileNotSaved), {FileName}) + QLatin1Char('\r') + Reason).toStdString()),
      FReason(Reason) {}

QString SaveErrorReason(const std::exception& Error) {
  if (dynamic_cast<const std::bad_alloc*>(&Error)) return Tr(TrId::GetOeMsgNoMemory);
  const auto* Safe = dynamic_cast<const ESafeFileError*>(&Error);
  return Safe && !Safe->Reason().isEmpty() ? Safe->Reason() : QString::fromUtf8(Error.what());
}

TSafeFile::TSafeFile(const QString& FileName) : TSafeFile(FileName, QString()) {}

TSafeFile::TSafeFile(const QString& FileName, const QString& PassName)
    : FFileName(FileName), FPassName(LocalPath(PassName)) {
  FTarget = ResolveTarget(LocalPath(FileName));
  const std::string Folder = FolderOf(FTarget);
  CheckTarget();
  struct stat Existing;
  const bool Exists = ::stat(FTarget.c_str(), &Existing) == 0;
  if (Exists) {
    if (const QString Why = ReadOnlyReason(FileName); !Why.isEmpty()) Fail(Why);
    FMode = static_cast<int>(Existing.st_mode & 07777);
  }
  RemoveLeftTemporaries(Folder, BaseOf(FTarget));
  CreateTemporary(Folder);
  FBuffer.reserve(BufferSize);
}

void TSafeFile::CreateTemporary(const std::string& Folder) {
  // The unnamed file is linked in at commit through /proc; without /proc it
  // could not be, so a named one is used from the start.
  if (UnnamedAllowed && ::access("/proc/self/fd", X_OK) == 0) {
    FFd = ::open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // Locked before it has a name, so no cleaner ever sees it unlocked.
    if (FFd >= 0) ::flock(FFd, LOCK_EX | LOCK_NB);
  }
  if (FFd < 0) RecordFolder(Folder);
  for (int Attempt = 0; FFd < 0 && Attempt < 16; ++Attempt) {
    FTempName = TempNameFor(FTarget);
    FFd = ::open(FTempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FFd < 0 && errno != EEXIST) break;
    if (FFd >= 0 && !ClaimNamedTemporary(FFd)) {
      ::close(FFd);
      FFd = -1;
    }
  }
  if (FFd < 0) {
    const int Error = errno;
    FTempName.clear();
    Fail(SystemErrorText(Error));
  }
}

TSafeFile::~TSafeFile() { Discard(); }

void TSafeFile::Fail(const QString& Reason) {
  Discard();
  throw ESafeFileError(FFileName, Reason);
}

// A pipe would take the bytes, a device node would be replaced by the file:
// only a regular file, or nothing, may be at the target.
void TSafeFile::CheckTarget() {
  if (IsSpecialFile(FTarget)) Fail(NotRegularFileReason(TFileUse::Write));
}

void TSafeFile::Write(const void* Data, size_t Size) {
  if (FFd < 0) throw ESafeFileError(LocalPath(FFileName) + ": write after the file was closed");
  const char* P = static_cast<const char*>(Data);
  if (FBuffer.size() + Size > BufferSize) Flush();
  if (Size >= BufferSize) {
    WriteOut(P, Size);
  } else {
    FBuffer.insert(FBuffer.end(), P, P + Size);
  }
  FWritten += static_cast<int64_t>(Size);
}

void TSafeFile::Flush() {
  if (FBuffer.empty()) return;
  WriteOut(FBuffer.data(), FBuffer.size());
  FBuffer.clear();
}

void TSafeFile::WriteOut(const char* Data, size_t Size) {
  if (WriteLimit >= 0 && FOnDisk + static_cast<int64_t>(Size) > WriteLimit) {
    const size_t Room = static_cast<size_t>(std::max<int64_t>(WriteLimit - FOnDisk, 0));
    if (WriteAll(FFd, Data, Room)) FOnDisk += static_cast<int64_t>(Room);
    Fail(SystemErrorText(ENOSPC));
  }
  if (!WriteAll(FFd, Data, Size)) Fail(SystemErrorText(errno));
  FOnDisk += static_cast<int64_t>(Size);
}

QString ReadOnlyReason(const QString& FileName) {
  const std::string Path = LocalPath(FileName);
  struct stat St;
  if (::stat(Path.c_str(), &St) != 0 || S_ISDIR(St.st_mode)) return QString();
  // The system checks the file system before the file's permissions, and
  // so does the reason given.
  const int Error = AccessError != 0 ? AccessError : ::access(Path.c_str(), W_OK) == 0 ? 0 : errno;
  if (Error == EROFS) return SystemErrorText(Error);
  if (Error != 0 || (St.st_mode & 0222) == 0) return Tr(TrId::GetOeMsgReadOnlyFile);
  return QString();
}

void SetSafeFileAccessError(int Error) { AccessError = Error; }

void SetSafeFileWriteLimit(int64_t Bytes) { WriteLimit = Bytes; }

void SetSafeFileUnnamedAllowed(bool Allowed) { UnnamedAllowed = Allowed; }

QString SafeFileTarget(const QString& FileName) {
  return QFile::decodeName(ResolveTarget(LocalPath(FileName)).c_str());
}

QString TSafeFile::ReadBackName() {
  if (FFd < 0) throw ESafeFileError(LocalPath(FFileName) + ": read after the file was closed");
  Flush();
  if (!FTempName.empty()) return QFile::decodeName(FTempName.c_str());
  return QStringLiteral("/proc/self/fd/%1").arg(FFd);
}

// Gives the temporary file the name Name, never replacing a file there;
// answers 0 or the error.
int TSafeFile::NameTemporary(const std::string& Name) {
  if (FTempName.empty()) {
    const std::string Proc = "/proc/self/fd/" + std::to_string(FFd);
    if (::linkat(AT_FDCWD, Proc.c_str(), AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
  } else if (!RenameNoReplace(FTempName, Name)) {
    return errno;
  }
  FTempName = Name;
  return 0;
}

void TSafeFile::Commit() { Finish(true); }

void TSafeFile::CommitAsNew() { Finish(false); }

void TSafeFile::Finish(bool Replace) {
  if (FFd < 0) throw ESafeFileError(LocalPath(FFileName) + ": commit after the file was closed");
  Flush();
  if (::fsync(FFd) != 0) Fail(SystemErrorText(errno));
  // The mode is set only now: until then the file must stay readable for
  // ReadBackName.
  if (FMode >= 0) ::fchmod(FFd, static_cast<mode_t>(FMode));
  if (!Replace) {
    // A link or a no-replace rename: whatever took the name meanwhile stays.
    if (const int Error = NameTemporary(FTarget)) Fail(SystemErrorText(Error));
  } else {
    if (FTempName.empty()) RecordFolder(FolderOf(FTarget));
    if (!FPassName.empty()) {
      if (const int Error = NameTemporary(FPassName)) Fail(SystemErrorText(Error));
    } else if (FTempName.empty()) {
      int Error = EEXIST;
      for (int Attempt = 0; Error == EEXIST && Attempt < 16; ++Attempt) Error = NameTemporary(TempNameFor(FTarget));
      if (Error) Fail(SystemErrorText(Error));
    }
    // Checked again at the last moment: what took the target's name since the
    // save began is not replaced either.
    CheckTarget();
    if (::rename(FTempName.c_str(), FTarget.c_str()) != 0) Fail(SystemErrorText(errno));
  }
  FTempName.clear();
  ::close(FFd);
  FFd = -1;
  SyncFolder(FolderOf(FTarget));
}

void TSafeFile::Discard() noexcept {
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  if (!FTempName.empty()) {
    ::unlink(FTempName.c_str());
    FTempName.clear();
  }
  FBuffer.clear();
}

bool PatchFileHead(const QString& FileName, size_t HeadSize,
                   const std::function<bool(std::vector<uint8_t>& Head)>& Patch) {
  const std::string Path = LocalPath(FileName);
  // Never an open that waits (a named pipe's waits for a writer).
  const int In = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (In < 0) return false;
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } CloseIn{In};
  struct stat Opened;
  if (::fstat(In, &Opened) != 0 || !S_ISREG(Opened.st_mode))
    throw ESafeFileError(FileName, NotRegularFileReason(TFileUse::Write));
  ::fcntl(In, F_SETFL, ::fcntl(In, F_GETFL) & ~O_NONBLOCK);

  // Reads what remains of the count asked, short only at the end of the file.
  const auto ReadSome = [&](char* Buffer, size_t Count) {
    size_t Got = 0;
    while (Got < Count) {
      const ssize_t N = ::read(In, Buffer + Got, Count - Got);
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) throw ESafeFileError(FileName, SystemErrorText(errno));
      if (N == 0) break;
      Got += static_cast<size_t>(N);
    }
    return Got;
  };
  std::vector<uint8_t> Head(HeadSize);
  Head.resize(ReadSome(reinterpret_cast<char*>(Head.data()), HeadSize));
  if (!Patch(Head)) return false;

  TSafeFile Out(FileName);
  Out.Write(Head.data(), Head.size());
  std::vector<char> Chunk(1 << 20);
  while (const size_t N = ReadSome(Chunk.data(), Chunk.size())) Out.Write(Chunk.data(), N);
  Out.Commit();
  return true;
}

void SetSafeFileRecord(const QString& Path) {
  RecordPath = LocalPath(Path);
  RecordedFolders.clear();
}

void RemoveKilledSaveLeftovers() {
  if (RecordPath.empty()) return;
  QFile Record(QFile::decodeName(RecordPath.c_str()));
  if (!Record.open(QIODevice::ReadOnly)) return;
  std::set<std::string> Folders;
  for (const QByteArray& Line : Record.readAll().split('\n'))
    if (!Line.isEmpty()) Folders.insert(Line.toStdString());
  Record.close();
  for (const std::string& Folder : Folders) RemoveLeftTemporaries(Folder, std::string());
  Record.resize(0);
  RecordedFolders.clear();
}
