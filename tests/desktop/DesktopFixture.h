// The main window fixture for the desktop services: the tools the program
// looks for on the search path (gsettings) replaced by scripts that log
// their arguments, and a fake XDG desktop portal on the private session bus
// the test program runs on.
#pragma once

#include "app/MainFormFixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QFile>
#include <QMutex>
#include <QThread>

#include <vector>

inline constexpr char PortalService[] = "org.freedesktop.portal.Desktop";

// What one SetWallpaperURI call received.
struct TPortalCall {
  QString Uri;
  QVariantMap Options;
};

// The portal's wallpaper interface; answers from a thread of its own, since
// the program waits for the answer on the interface thread.
class TFakeWallpaperPortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Wallpaper")
public:
  std::vector<TPortalCall> Calls() {
    QMutexLocker Lock(&FMutex);
    return FCalls;
  }
public slots:
  QDBusObjectPath SetWallpaperURI(const QString&, const QString& Uri, const QVariantMap& Options) {
    QMutexLocker Lock(&FMutex);
    FCalls.push_back({Uri, Options});
    return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1/t%1").arg(FCalls.size()));
  }

private:
  QMutex FMutex;
  std::vector<TPortalCall> FCalls;
};

class DesktopFixture : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    // On the user's own bus a real portal would answer: these tests need the
    // private bus their ctest entry starts.
    QDBusConnectionInterface* Bus = QDBusConnection::sessionBus().interface();
    if (!Bus || Bus->isServiceRegistered(QString::fromLatin1(PortalService)) ||
        Bus->activatableServiceNames().value().contains(QString::fromLatin1(PortalService)))
      GTEST_SKIP() << "needs a private session bus without a portal (dbus-run-session)";
    PreviousPath = qgetenv("PATH");
    qputenv("PATH", Bin.path().toLocal8Bit());
  }
  void TearDown() override {
    StopPortal();
    if (!PreviousPath.isNull()) qputenv("PATH", PreviousPath);
    MainFormFixture::TearDown();
  }

  void StartPortal() {
    Portal = std::make_unique<TFakeWallpaperPortal>();
    Portal->moveToThread(&PortalThread);
    PortalThread.start();
    PortalBus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal")));
    ASSERT_TRUE(PortalBus->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), Portal.get(),
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(PortalBus->registerService(QString::fromLatin1(PortalService)));
  }
  void StopPortal() {
    if (!PortalBus) return;
    PortalBus->unregisterService(QString::fromLatin1(PortalService));
    PortalBus->unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    PortalBus.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    PortalThread.quit();
    PortalThread.wait();
  }

  // A tool on the search path that logs its arguments, one call a line, and
  // prints Output.
  void FakeTool(const QString& Name, const QString& Output = QString()) {
    const QString Script = Bin.filePath(Name);
    QFile File(Script);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\nprintf '%2'\n")
                   .arg(ToolLog(Name), Output)
                   .toUtf8());
    File.close();
    File.setPermissions(File.permissions() | QFileDevice::ExeOwner);
  }
  QString ToolLog(const QString& Name) const { return Bin.filePath(Name + QStringLiteral(".log")); }
  QStringList ToolCalls(const QString& Name) const {
    QFile File(ToolLog(Name));
    if (!File.open(QIODevice::ReadOnly)) return {};
    // A call without arguments is an empty line.
    QStringList Lines = QString::fromUtf8(File.readAll()).split(u'\n');
    Lines.removeLast();
    return Lines;
  }

  QTemporaryDir Bin;
  QByteArray PreviousPath;
  QThread PortalThread;
  std::unique_ptr<TFakeWallpaperPortal> Portal;
  std::unique_ptr<QDBusConnection> PortalBus;
};
