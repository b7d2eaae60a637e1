// Names that are not regular files, as anyone can make them: a named pipe,
// and a socket file (what bind() of a local socket leaves), which stands in
// for a device node where a test may not make one.
#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

inline void MakePipe(const QString& Name) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Name).constData(), 0600), 0) << Name.toStdString();
}

inline void MakeSocketFile(const QString& Name) {
  const QByteArray Path = QFile::encodeName(Name);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  ASSERT_LT(size_t(Path.size()), sizeof Address.sun_path) << Name.toStdString();
  std::memcpy(Address.sun_path, Path.constData(), size_t(Path.size()));
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(Fd, 0);
  const int Bound = ::bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address);
  ::close(Fd);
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
