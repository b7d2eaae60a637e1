/*
 * Stores registry-style strings in an ini file of the per-user settings folder, made before each
 * write.
 */
#include "platform/Registry.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString RegistryFileName() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Registry.ini");
}

void RegistryWriteString(const QString& Key, const QString& Name, const QString& Value) {
  const QString FileName = RegistryFileName();
  // Made first, since a file cannot be created in a missing folder.
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  TIniFile(FileName).WriteString(Key, Name, Value);
}
