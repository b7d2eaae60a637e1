/*
 * Decides whether the desktop prefers a dark look by asking the desktop portal over the session
 * bus first, then the GTK_THEME variable, GTK's settings.ini files and the gsettings tool. A
 * portal answer of dark or light is final. Only when the portal is missing, fails or has no
 * preference do the theme sources decide, and the first one that says dark ends the search. Each
 * outside call waits at most 1.5 seconds, so a hung portal or tool cannot stall start-up.
 */
#include "platform/DesktopColorScheme.h"

#include "platform/IniFile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <optional>

namespace {

// A portal answers at once; one that hangs must not hold the start-up.
constexpr int PortalTimeoutMs = 1500;
// The same bound applies to the gsettings child, which is waited on once and killed after this
// time.
constexpr int GsettingsTimeoutMs = 1500;

// "Adwaita-dark", "Adwaita:dark".
bool IsDarkThemeName(const QString& Name) { return Name.contains(QLatin1String("dark"), Qt::CaseInsensitive); }

QDBusMessage ReadSetting(const QDBusConnection& Bus, const QString& Method) {
  QDBusMessage Call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
      QStringLiteral("org.freedesktop.portal.Settings"), Method);
  // The namespace and the key go as two string arguments, and both ReadOne and Read take this same
  // pair.
  Call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
  return Bus.call(Call, QDBus::Block, PortalTimeoutMs);
}

bool GsettingsNamesDarkTheme() {
  const QString Program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
  if (Program.isEmpty()) return false;
  QProcess Process;
  Process.start(Program, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                          QStringLiteral("gtk-theme")});
  if (!Process.waitForFinished(GsettingsTimeoutMs)) {
    // A process still running at the timeout is killed and reaped before the QProcess goes out of
    // scope, and it counts as not dark.
    Process.kill();
    Process.waitForFinished();
    return false;
  }
  return Process.exitCode() == 0 && IsDarkThemeName(QString::fromUtf8(Process.readAllStandardOutput()));
}

bool SettingsIniNamesDarkTheme() {
  const QString Config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // The gtk-4.0 file is read before gtk-3.0, and either one saying dark is enough.
  for (const char* Folder : {"/gtk-4.0/settings.ini", "/gtk-3.0/settings.ini"}) {
    const TIniFile Ini(Config + QLatin1String(Folder));
    const QString Section = QStringLiteral("Settings");
    const QString Prefer =
        Ini.ReadString(Section, QStringLiteral("gtk-application-prefer-dark-theme"), QString()).trimmed();
    // The prefer-dark flag counts only as 1 or as true in any case, so TRUE qualifies but yes does
    // not.
    if (Prefer == QLatin1String("1") || Prefer.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (IsDarkThemeName(Ini.ReadString(Section, QStringLiteral("gtk-theme-name"), QString()))) return true;
  }
  return false;
}

// True for "prefer dark", false for "prefer light", nothing when no portal
// answers or it has no preference.
std::optional<bool> PortalPrefersDark() {
  const QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.isConnected()) return std::nullopt;
  QDBusMessage Reply = ReadSetting(Bus, QStringLiteral("ReadOne"));
  // Portals older than ReadOne only have Read, which wraps the value once more.
  if (Reply.type() == QDBusMessage::ErrorMessage &&
      Reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
    Reply = ReadSetting(Bus, QStringLiteral("Read"));
  if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty()) return std::nullopt;
  QVariant Value = Reply.arguments().constFirst();
  while (Value.userType() == qMetaTypeId<QDBusVariant>()) Value = qvariant_cast<QDBusVariant>(Value).variant();
  bool Ok = false;
  // A value that is still no unsigned integer after unwrapping gives no answer, not light.
  const uint Scheme = Value.toUInt(&Ok);
  if (!Ok) return std::nullopt;
  // 0 no preference, 1 prefer dark, 2 prefer light.
  if (Scheme == 1) return true;
  if (Scheme == 2) return false;
  return std::nullopt;
}

} // namespace

bool DesktopPrefersDark() {
  if (const std::optional<bool> Portal = PortalPrefersDark()) return *Portal;
  return IsDarkThemeName(qEnvironmentVariable("GTK_THEME")) || SettingsIniNamesDarkTheme() ||
         GsettingsNamesDarkTheme();
}
