/*
 * Registers the program's document types with a freedesktop desktop. It builds a shared-mime-info
 * package with one weighted-glob MIME type per OwnFileTypes row, a desktop entry that runs the
 * program on a file, and theme icons copied from resources into the user's hicolor folder.
 * RegisterFileTypes writes all of these through WriteIfChanged and reruns the desktop's update
 * tools only for the package or entry when they changed. GetExtensionProgID reads the user's
 * packages back to tell which type currently wins an extension. The entry's Exec value is built
 * from the name SetFileTypesExeName stored, so that call has to come before registering.
 */
#include "files/FileAssociation.h"

#include "files/BmpExtOE.h"
#include "platform/DesktopTool.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <exception>

namespace {

// Namespace of the package's root element; the reader in GetExtensionProgID compares local element
// names only and does not check it.
constexpr char MimeNamespace[] = "http://www.freedesktop.org/standards/shared-mime-info";
constexpr char PackageName[] = "lumaretique.xml";
// Above the default glob weight (50), so that our types win over another
// package's claim on the same extension without that package being touched.
constexpr int OwnGlobWeight = 80;
// Weight GetExtensionProgID gives a glob whose weight attribute is missing or not a number, so an
// unweighted glob from another package loses to ours at 80.
constexpr int DefaultGlobWeight = 50;

// A function-local static exists before its first use, whatever order statics are initialised in;
// it stays empty until SetFileTypesExeName is called.
QString& ExeNameSlot() {
  static QString Name;
  return Name;
}

// Every file written here lies below the user's writable data location, so nothing system-wide is
// changed.
QString DataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
QString MimeFolder() { return DataHome() + QStringLiteral("/mime"); }
QString HicolorFolder() { return DataHome() + QStringLiteral("/icons/hicolor"); }

// The PNG sizes a theme gets; the SVG serves every other size.
constexpr int ThemePngSizes[] = {48, 256};
QString ApplicationsFolder() { return DataHome() + QStringLiteral("/applications"); }

// ".PNG" and "png" both give "png", so extensions from rows, masks and callers compare in one
// form.
QString WithoutDot(QString Ext) {
  if (Ext.startsWith(u'.')) Ext.remove(0, 1);
  return Ext.toLower();
}

// Empty parts are dropped: "a;;b" gives "a" and "b".
QStringList RowExtensions(const TFileTypeRow& Row) {
  QStringList Result;
  for (const QString& Ext : QString::fromLatin1(Row.Extensions).split(u';', Qt::SkipEmptyParts))
    Result << WithoutDot(Ext);
  return Result;
}

QStringList OwnMimeTypes() {
  QStringList Types;
  for (const TFileTypeRow& Row : OwnFileTypes) Types << MimeTypeOfProgID(QString::fromLatin1(Row.ProgID));
  return Types;
}

// The image types the program opens, as the desktop names them: what the
// MIME database gives each extension of the open masks.
QStringList OpenedImageMimeTypes() {
  // Each mask is reduced to its bare extension and looked up by name only. For example, "*.jpg"
  // becomes "x.jpg", which gives image/jpeg. Non-image types are dropped, and a type reached from
  // several masks (jpg and jpeg) is listed once.
  const QMimeDatabase Database;
  QStringList Types;
  for (const QString& Mask : GetOpenMasks().split(u';', Qt::SkipEmptyParts)) {
    const QString Ext = WithoutDot(QString(Mask).remove(u'*'));
    if (Ext.isEmpty() || Ext.contains(u'*')) continue;
    const QString Type = Database.mimeTypeForFile(QStringLiteral("x.") + Ext, QMimeDatabase::MatchExtension).name();
    if (Type.startsWith(QLatin1String("image/")) && !Types.contains(Type)) Types << Type;
  }
  return Types;
}

// Writes Bytes to FileName through the safe writer unless it holds them
// already; true when the file changed.
bool WriteIfChanged(const QString& FileName, const QByteArray& Bytes) {
  QFile Existing(FileName);
  // A readable file holding exactly these bytes counts as unchanged, so RegisterFileTypes does not
  // rerun the desktop tools. A missing or unreadable file falls through to writing.
  if (Existing.open(QIODevice::ReadOnly) && Existing.readAll() == Bytes) return false;
  // The read handle is released before the safe writer replaces the file.
  Existing.close();
  // A folder that cannot be created is reported as no change, and nothing is written.
  if (!QDir().mkpath(QFileInfo(FileName).absolutePath())) return false;
  TSafeFile File(FileName);
  File.Write(Bytes.constData(), static_cast<size_t>(Bytes.size()));
  File.Commit();
  return true;
}

} // namespace

// Example: a$b gives "a\$b" after quoting. The key's own escapes then double that backslash to
// give "a\\$b". Both layers are applied in this order.
QString ExecArgument(const QString& Program) {
  QString Quoted;
  for (const QChar C : Program) {
    if (C == u'"' || C == u'`' || C == u'$' || C == u'\\') Quoted += u'\\';
    Quoted += C;
  }
  QString Value = u'"' + Quoted + u'"';
  Value.replace(u'\\', QStringLiteral("\\\\"));
  // '%' starts Exec field codes such as %f, so a literal one in the path must be doubled.
  Value.replace(u'%', QStringLiteral("%%"));
  Value.replace(u'\n', QStringLiteral("\\n"));
  Value.replace(u'\t', QStringLiteral("\\t"));
  Value.replace(u'\r', QStringLiteral("\\r"));
  return Value;
}

void SetFileTypesExeName(const QString& ExeName) { ExeNameSlot() = ExeName; }
QString FileTypesExeName() { return ExeNameSlot(); }

// "Ab.Cd" gives "application/vnd.ab.cd"; the prefix keeps its case while the ProgID is lowered.
QString MimeTypeOfProgID(const QString& ProgID) { return QStringLiteral("application/vnd.") + ProgID.toLower(); }

// "application/vnd.ab.cd" gives "application-vnd.ab.cd", the name the package's <icon> element and
// the theme files use.
QString MimeIconName(const QString& MimeType) {
  QString Name = MimeType;
  return Name.replace(u'/', u'-');
}

QStringList ProgramIconFiles() {
  QStringList Files;
  for (const int Size : {16, 32, 48, 256})
    Files << QStringLiteral(":/icons/%1-%2.png").arg(QString::fromLatin1(ProgramIconName)).arg(Size);
  return Files;
}

// Each name gives three (resource, target) pairs: the scalable SVG plus one PNG per ThemePngSizes
// entry. The program's icon and three own types therefore give twelve pairs.
QList<std::pair<QString, QString>> ThemeIconFiles() {
  QList<std::pair<QString, QString>> Files;
  const auto Add = [&Files](const QString& Name, const QString& Context) {
    Files.append({QStringLiteral(":/icons/") + Name + QStringLiteral(".svg"),
                  HicolorFolder() + QStringLiteral("/scalable/") + Context + u'/' + Name + QStringLiteral(".svg")});
    for (const int Size : ThemePngSizes)
      Files.append({QStringLiteral(":/icons/%1-%2.png").arg(Name).arg(Size),
                    HicolorFolder() + QStringLiteral("/%1x%1/").arg(Size) + Context + u'/' + Name +
                        QStringLiteral(".png")});
  };
  Add(QString::fromLatin1(ProgramIconName), QStringLiteral("apps"));
  // The same MIME names FileTypesMimePackage declares, so each type's <icon> finds its installed
  // file.
  for (const QString& Type : OwnMimeTypes()) Add(MimeIconName(Type), QStringLiteral("mimetypes"));
  return Files;
}

QString MimePackageFile() { return MimeFolder() + QStringLiteral("/packages/") + QString::fromLatin1(PackageName); }
QString DesktopEntryFile() { return ApplicationsFolder() + u'/' + QString::fromLatin1(OwnDesktopEntry); }

QByteArray FileTypesMimePackage() {
  QByteArray Bytes;
  QXmlStreamWriter Xml(&Bytes);
  Xml.setAutoFormatting(true);
  Xml.writeStartDocument();
  Xml.writeDefaultNamespace(QString::fromLatin1(MimeNamespace));
  Xml.writeStartElement(QStringLiteral("mime-info"));
  // One mime-type element per row, with its icon name and one glob per extension at OwnGlobWeight.
  for (const TFileTypeRow& Row : OwnFileTypes) {
    Xml.writeStartElement(QStringLiteral("mime-type"));
    const QString Type = MimeTypeOfProgID(QString::fromLatin1(Row.ProgID));
    Xml.writeAttribute(QStringLiteral("type"), Type);
    Xml.writeEmptyElement(QStringLiteral("icon"));
    Xml.writeAttribute(QStringLiteral("name"), MimeIconName(Type));
    for (const QString& Ext : RowExtensions(Row)) {
      Xml.writeEmptyElement(QStringLiteral("glob"));
      Xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + Ext);
      Xml.writeAttribute(QStringLiteral("weight"), QString::number(OwnGlobWeight));
    }
    Xml.writeEndElement();
  }
  Xml.writeEndDocument();
  return Bytes;
}

// The program's name and generic name are fixed text. Exec passes the one file the desktop hands
// over as %f. MimeType lists the own types first, then the image types from the open masks.
QByteArray FileTypesDesktopEntry() {
  // The program's launcher in the desktop's menus, and the program that
  // opens its own files and, on request, the images it reads.
  const QString Text = QStringLiteral("[Desktop Entry]\n"
                                      "Type=Application\n"
                                      "Name=Lumaretique 11\n"
                                      "GenericName=Éditeur d'images\n"
                                      "Exec=%1 %f\n"
                                      "MimeType=%2;\n"
                                      "Icon=%3\n"
                                      "Terminal=false\n"
                                      "Categories=Graphics;RasterGraphics;2DGraphics;\n")
                           .arg(ExecArgument(FileTypesExeName()), (OwnMimeTypes() + OpenedImageMimeTypes()).join(u';'),
                                QString::fromLatin1(ProgramIconName));
  return Text.toUtf8();
}

bool IsOwnProgID(const QString& ProgID) {
  // The prefix may appear anywhere, not only at the start; an empty ProgID, as GetExtensionProgID
  // returns when nothing matches, is never own.
  return ProgID.toLower().contains(QString::fromLatin1(OwnProgIDPrefix).toLower());
}

QString GetExtensionProgID(QString Ext) {
  const QString Pattern = QStringLiteral("*.") + WithoutDot(std::move(Ext));
  const QDir Packages(MimeFolder() + QStringLiteral("/packages"));
  QString Best;
  int BestWeight = -1;
  // Packages are read in name order, and only a strictly greater weight replaces the best, so on
  // equal weights the first package read keeps the extension.
  for (const QString& Name : Packages.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
    QFile File(Packages.filePath(Name));
    if (!File.open(QIODevice::ReadOnly)) continue;
    QXmlStreamReader Xml(&File);
    QString Type;
    while (!Xml.atEnd()) {
      if (Xml.readNext() != QXmlStreamReader::StartElement) continue;
      // The type of the enclosing mime-type element is remembered so the globs after it are
      // credited to it.
      if (Xml.name() == u"mime-type") Type = Xml.attributes().value(QLatin1String("type")).toString();
      // Only an exact "*.ext" pattern counts, compared in lower case; wider patterns such as
      // "*.lm?" are not considered.
      if (Xml.name() != u"glob" || Xml.attributes().value(QLatin1String("pattern")).toString().toLower() != Pattern) continue;
      bool Ok = false;
      int Weight = Xml.attributes().value(QLatin1String("weight")).toInt(&Ok);
      if (!Ok) Weight = DefaultGlobWeight;
      // A glob read before any mime-type element leaves Type empty and is ignored.
      if (Weight > BestWeight && !Type.isEmpty()) {
        Best = Type;
        BestWeight = Weight;
      }
    }
  }
  return Best;
}

bool IsOwnExtension(const QString& Ext) { return IsOwnProgID(GetExtensionProgID(Ext)); }

void RegisterFileTypes(bool Force) {
  // "lmi" serves as the marker: when it already resolves to an own type, nothing is written, icons
  // included.
  if (!Force && IsOwnExtension(QStringLiteral("lmi"))) return;
  try {
    const bool Package = WriteIfChanged(MimePackageFile(), FileTypesMimePackage());
    const bool Entry = WriteIfChanged(DesktopEntryFile(), FileTypesDesktopEntry());
    // Icons are refreshed on every registration, but a changed icon alone triggers no desktop
    // tool.
    for (const auto& [Resource, Target] : ThemeIconFiles()) {
      QFile Icon(Resource);
      if (Icon.open(QIODevice::ReadOnly)) WriteIfChanged(Target, Icon.readAll());
    }
    // The package is compiled into the desktop's MIME cache before xdg-mime names the entry as the
    // default for its types.
    if (Package) RunDesktopTool(QStringLiteral("update-mime-database"), {MimeFolder()});
    if (Entry) RunDesktopTool(QStringLiteral("update-desktop-database"), {ApplicationsFolder()});
    // Only the own types are made this entry's default; the image types merely list it as an
    // opener.
    if (Package || Entry)
      RunDesktopTool(QStringLiteral("xdg-mime"), QStringList{QStringLiteral("default"), QString::fromLatin1(OwnDesktopEntry)}
                                              << OwnMimeTypes());
  } catch (const std::exception&) {
    // A registration that cannot be written leaves the desktop as it was.
  }
}
