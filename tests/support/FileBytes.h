// A file's whole content, and a file written whole, for tests that check
// what a writer left on disk.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// "<missing>" when the file cannot be read.
inline QByteArray FileBytes(const QString& Name) {
  QFile F(Name);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
}

inline void PutFile(const QString& Name, const QByteArray& Bytes) {
  QFile F(Name);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Bytes);
}
