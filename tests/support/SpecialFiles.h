// Names that are not regular files, as anyone can make them: a named pipe,
// and a socket file (what bind() of a local socket leaves), which stands in
// for a device node where a test may not make one.
#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

inline void MakePipe(const QString& Name) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Name).constData(), 0600), 0) << Name.toStdString();
}

inline void MakeSocketFile(const QString& Name) {
  // A socket's address holds about a hundred bytes, less than a deep test
  // folder's path: it is bound through the folder's descriptor instead.
  const QByteArray Full = QFile::encodeName(Name);
  const qsizetype Slash = Full.lastIndexOf('/');
  const QByteArray Dir = Slash > 0 ? Full.left(Slash) : QByteArray(Slash == 0 ? "/" : ".");
  const int DirFd = ::open(Dir.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(DirFd, 0) << Name.toStdString();
  const QByteArray Path = "/proc/self/fd/" + QByteArray::number(DirFd) + "/" + Full.mid(Slash + 1);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  const bool Fits = size_t(Path.size()) < sizeof Address.sun_path;
  if (Fits) std::memcpy(Address.sun_path, Path.constData(), size_t(Path.size()));
  const int Fd = Fits ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  const int Bound = Fd >= 0 ? ::bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) : -1;
  if (Fd >= 0) ::close(Fd);
  ::close(DirFd);
  ASSERT_TRUE(Fits) << Name.toStdString();
  ASSERT_EQ(Bound, 0) << Name.toStdString();
}

// The kind and identity of what Name itself is (a link is not followed).
struct TNodeIdentity {
  mode_t Mode = 0;
  ino_t Inode = 0;
  dev_t Device = 0;
  bool operator==(const TNodeIdentity&) const = default;
};

inline TNodeIdentity NodeIdentity(const QString& Name) {
  struct stat St {};
  if (::lstat(QFile::encodeName(Name).constData(), &St) != 0) return {};
  return {St.st_mode, St.st_ino, St.st_rdev};
}
