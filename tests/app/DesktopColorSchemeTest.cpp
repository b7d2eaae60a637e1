// The default style of a first start follows the desktop's colour scheme:
// the real editor started on a private session bus where a fake desktop
// portal answers (or none does), with a GTK theme named or not.
#include "EditorProcess.h"
#include "support/WaitFor.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>

namespace {

// org.freedesktop.portal.Settings as a desktop portal serves it: ReadOne,
// and Read that wraps the value once more; an older portal has no ReadOne.
class TFakePortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
  TFakePortal(uint Scheme, bool HasReadOne) : FScheme(Scheme), FHasReadOne(HasReadOne) {}

public slots:
  QDBusVariant ReadOne(const QString& Namespace, const QString& Key) {
    if (!FHasReadOne) sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne"));
    return Value(Namespace, Key);
  }
  QDBusVariant Read(const QString& Namespace, const QString& Key) {
    return QDBusVariant(QVariant::fromValue(Value(Namespace, Key)));
  }

private:
  QDBusVariant Value(const QString& Namespace, const QString& Key) {
    if (Namespace != QLatin1String("org.freedesktop.appearance") || Key != QLatin1String("color-scheme"))
      sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting"));
    return QDBusVariant(FScheme);
  }
  uint FScheme;
  bool FHasReadOne;
};

// A path as a D-Bus address writes it: bytes other than these as %XX.
QString AddressEscaped(const QString& Path) {
  QString Result;
  for (const char C : Path.toUtf8()) {
    if (QByteArrayView("-_/.\\*").contains(C) || std::isalnum(static_cast<unsigned char>(C)))
      Result += QLatin1Char(C);
    else
      Result += QLatin1Char('%') + QString::number(static_cast<unsigned char>(C), 16).rightJustified(2, u'0');
  }
  return Result;
}

// A session bus of the test's own, with no services to start.
class TPrivateBus {
public:
  explicit TPrivateBus(const QString& Folder) {
    const QString Config = Folder + "/bus.conf";
    QFile File(Config);
    if (!File.open(QIODevice::WriteOnly)) return;
    File.write(("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                "<busconfig><type>session</type><listen>unix:dir=" +
                AddressEscaped(Folder).toHtmlEscaped() + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                         "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>")
                   .toUtf8());
    File.close();
    FDaemon.start(QStringLiteral("dbus-daemon"),
                  {"--config-file=" + Config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    WaitUntil([this] {
      FDaemon.waitForReadyRead(50);
      FAddress += QString::fromUtf8(FDaemon.readAllStandardOutput());
      return FAddress.contains('\n') || FDaemon.state() == QProcess::NotRunning;
    });
    FAddress = FAddress.trimmed();
  }
  ~TPrivateBus() {
    FDaemon.kill();
    FDaemon.waitForFinished();
  }
  QString Address() const { return FAddress; }
  std::string Errors() { return FDaemon.readAllStandardError().toStdString(); }

private:
  QProcess FDaemon;
  QString FAddress;
};

// The style the editor reports at start-up, "" when it did not start.
std::string StartupStyle(const QString& Home, const QProcessEnvironment& Env) {
  TEditorProcess Editor(Home, {}, {}, Env);
  if (!Editor.WaitReady()) return "";
  Editor.CloseBySignal();
  const std::string Errors = Editor.Errors();
  const std::string Mark = "lumaretique.startup: style ";
  const size_t At = Errors.find(Mark);
  if (At == std::string::npos) return "";
  return Errors.substr(At + Mark.size(), Errors.find('\n', At) - At - Mark.size());
}

TEST(DesktopColorScheme, FirstStartFollowsThePortalElseTheGtkTheme) {
  if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "no dbus-daemon";
  struct TCase {
    const char* Name;
    int Portal;      // -1: no portal on the bus; else its color-scheme
    bool HasReadOne; // the portal serves ReadOne
    const char* GtkTheme;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"portal prefers dark over a light GTK theme", 1, true, "Adwaita", "Windows11 Dark"},
      {"an older portal answers through Read", 1, false, "", "Windows11 Dark"},
      {"portal prefers light over a dark GTK theme", 2, true, "Adwaita:dark", "Windows11 Light"},
      {"portal without preference: the dark GTK theme", 0, true, "Adwaita-dark", "Windows11 Dark"},
      {"no portal: the dark GTK theme", -1, true, "Adwaita:dark", "Windows11 Dark"},
      {"no portal, no dark theme", -1, true, "", "Windows11 Light"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    QTemporaryDir Dir;
    TPrivateBus Bus(Dir.path());
    ASSERT_FALSE(Bus.Address().isEmpty()) << Bus.Errors();
    const QString Connection = QStringLiteral("fake-portal-") + QString::number(&C - Cases);
    TFakePortal Portal(uint(std::max(C.Portal, 0)), C.HasReadOne);
    {
      QDBusConnection Portals = QDBusConnection::connectToBus(Bus.Address(), Connection);
      ASSERT_TRUE(Portals.isConnected());
      if (C.Portal >= 0) {
        ASSERT_TRUE(Portals.registerObject("/org/freedesktop/portal/desktop", &Portal,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(Portals.registerService("org.freedesktop.portal.Desktop"));
      }
      QProcessEnvironment Env;
      Env.insert("DBUS_SESSION_BUS_ADDRESS", Bus.Address());
      Env.insert("GTK_THEME", C.GtkTheme);
      EXPECT_EQ(StartupStyle(Dir.path() + "/config", Env), C.Expected);
    }
    QDBusConnection::disconnectFromBus(Connection);
  }
}

} // namespace

#include "DesktopColorSchemeTest.moc"
