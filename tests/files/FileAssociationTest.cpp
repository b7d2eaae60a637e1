/*
 * Checks that registering the program's file types writes a shared-MIME-info package, a desktop
 * entry and icons under the user's data folder, and how GetExtensionProgID and IsOwnExtension
 * answer before and after. The fixture empties the test home's mime and applications folders and
 * sets an awkward executable path before each case. The cases then call RegisterFileTypes and read
 * the written files back. Where validators or desktop tools are installed, they judge the result
 * too. Other programs' packages are planted to test which claim on an extension wins.
 */
#include "files/FileAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs an installed checker on File; no value when it is not installed.
std::optional<QString> Check(const QString& Tool, const QStringList& Arguments) {
  const QString Program = QStandardPaths::findExecutable(Tool);
  // No value means the tool is missing and the caller skips the check; an empty string means it
  // passed.
  if (Program.isEmpty()) return std::nullopt;
  QProcess P;
  P.setProcessChannelMode(QProcess::MergedChannels);
  P.start(Program, Arguments);
  // A hang yields a non-empty text, so the caller's expectation fails instead of waiting on.
  if (!P.waitForFinished(60000)) return QStringLiteral("did not finish");
  const QString Out = QString::fromUtf8(P.readAll()).trimmed();
  // Channels are merged, so an "error:" printed on stderr fails the check even with exit code
  // zero.
  return P.exitCode() == 0 && !Out.contains(QStringLiteral("error:")) ? QString() : Out;
}

QByteArray ReadAll(const QString& FileName) {
  QFile F(FileName);
  // An unreadable file gives an empty array, so every contains() check on it fails.
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

void WriteFile(const QString& FileName, const QByteArray& Bytes) {
  // The parent folders are created first, e.g. mime/packages for a planted foreign package.
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  QFile F(FileName);
  // ASSERT here only leaves this helper; the calling test goes on.
  ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
  F.write(Bytes);
}

// Every case starts with the test home's data folder empty of our files.
class FileAssociationTest : public ::testing::Test {
protected:
  void SetUp() override {
    DataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Only the test's own home may be written (the runner gives each
    // program its own; refuse to touch anything else).
    ASSERT_TRUE(DataHome.contains(QStringLiteral("test-home")) || qEnvironmentVariableIsSet("LUMA_ANY_HOME"))
        << DataHome.toStdString();
    // Earlier registrations are removed so each case starts unregistered; the icons folder is left
    // as it is.
    QDir(DataHome + "/mime").removeRecursively();
    QDir(DataHome + "/applications").removeRecursively();
    // Spaces, a percent sign and double quotes exercise every escape the Exec line needs.
    SetFileTypesExeName(QStringLiteral("/opt/Mes Applis/100% \"Luma\"/lumaretique"));
  }
  QString DataHome;
};

TEST_F(FileAssociationTest, RegisteringWritesAValidPackageAndDesktopEntryForTheThreeTypes) {
  EXPECT_EQ(GetExtensionProgID("lmi"), "");
  RegisterFileTypes(false);

  // Extensions are accepted with or without a leading dot and in any letter case.
  for (const char* Ext : {"lmi", ".LMS", "lmv"}) EXPECT_TRUE(IsOwnExtension(Ext)) << Ext;
  EXPECT_EQ(GetExtensionProgID(".Lmi"), "application/vnd.lumaretique.lmi");
  EXPECT_EQ(GetExtensionProgID("lmv"), "application/vnd.lumaretique.lmv");

  const QByteArray Entry = ReadAll(DesktopEntryFile());
  // The file must hold 100%% \\"Luma\\": the percent is doubled for field codes, and each quote is
  // backslashed with that backslash escaped again as a string value.
  EXPECT_TRUE(Entry.contains("\nExec=\"/opt/Mes Applis/100%% \\\\\"Luma\\\\\"/lumaretique\" %f\n")) << Entry.data();
  // A launcher the desktop's menus show, for the own types and the images
  // the program reads.
  EXPECT_TRUE(Entry.contains(
      "\nMimeType=application/vnd.lumaretique.lmi;application/vnd.lumaretique.lms;application/vnd.lumaretique.lmv;"));
  // The surrounding semicolons make each match a whole list item, not part of a longer type.
  for (const char* Type : {";image/png;", ";image/jpeg;", ";image/bmp;"}) EXPECT_TRUE(Entry.contains(Type)) << Type;
  EXPECT_FALSE(Entry.contains("NoDisplay")) << Entry.data();
  EXPECT_TRUE(Entry.contains("\nName=Lumaretique 11\n"));
  EXPECT_TRUE(Entry.contains("\nCategories=Graphics;RasterGraphics;2DGraphics;\n")) << Entry.data();
  if (const auto Problems = Check("desktop-file-validate", {DesktopEntryFile()}))
    EXPECT_EQ(*Problems, "") << "desktop-file-validate";
  if (const auto Problems = Check("xmllint", {"--noout", MimePackageFile()})) EXPECT_EQ(*Problems, "") << "xmllint";

  // The program's icon and each type's, installed under the names the entry
  // and the package give.
  EXPECT_TRUE(Entry.contains("\nIcon=lumaretique\n")) << Entry.data();
  const QString Hicolor = DataHome + "/icons/hicolor/";
  // Each icon must exist as SVG under scalable/ and as PNG at 48 and 256 pixels square under the
  // same context folder.
  const auto ExpectIcon = [&](const QString& Context, const QString& Name) {
    SCOPED_TRACE(Name.toStdString());
    EXPECT_TRUE(ReadAll(Hicolor + "scalable/" + Context + "/" + Name + ".svg").startsWith("<?xml"));
    for (const int Size : {48, 256})
      EXPECT_EQ(QImage(Hicolor + QString("%1x%1/").arg(Size) + Context + "/" + Name + ".png").size(),
                QSize(Size, Size));
  };
  ExpectIcon("apps", "lumaretique");
  const QByteArray Package = ReadAll(MimePackageFile());
  for (const char* Type : {"lmi", "lms", "lmv"}) {
    const QString Name = QString("application-vnd.lumaretique.") + Type;
    EXPECT_TRUE(Package.contains(("<icon name=\"" + Name + "\"/>").toUtf8())) << Package.data();
    ExpectIcon("mimetypes", Name);
  }

  // The desktop learnt the types and their icons, where its tools are
  // installed.
  if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
    // globs2 and icons are produced by update-mime-database, so they are checked only where that
    // tool exists.
    EXPECT_TRUE(ReadAll(DataHome + "/mime/globs2").contains("application/vnd.lumaretique.lms:*.lms"));
    EXPECT_TRUE(ReadAll(DataHome + "/mime/icons").contains("application/vnd.lumaretique.lmv:application-vnd.lumaretique.lmv"));
  }
  if (const QString XdgMime = QStandardPaths::findExecutable("xdg-mime"); !XdgMime.isEmpty()) {
    QProcess Query;
    Query.start(XdgMime, {"query", "default", "application/vnd.lumaretique.lmi"});
    ASSERT_TRUE(Query.waitForFinished(60000));
    // The program's own entry must be the default handler for the lmi type.
    EXPECT_EQ(QString::fromUtf8(Query.readAllStandardOutput()).trimmed(), OwnDesktopEntry);
  }
}

// Once lmi is registered, an unforced call returns without rewriting, so the deleted entry stays
// gone; a forced call rewrites it with the new path.
TEST_F(FileAssociationTest, WithoutForceNothingIsDoneOnceLmiIsOurs) {
  RegisterFileTypes(false);
  const QByteArray Package = ReadAll(MimePackageFile());
  ASSERT_TRUE(QFile::remove(DesktopEntryFile()));
  SetFileTypesExeName("/usr/local/bin/lumaretique");

  RegisterFileTypes(false);
  EXPECT_FALSE(QFile::exists(DesktopEntryFile())) << "a second call without force does nothing";

  RegisterFileTypes(true);
  EXPECT_TRUE(ReadAll(DesktopEntryFile()).contains("\nExec=\"/usr/local/bin/lumaretique\" %f\n"));
  // The package does not depend on the executable path, so forcing leaves it byte for byte as
  // before.
  EXPECT_EQ(ReadAll(MimePackageFile()), Package);
}

TEST_F(FileAssociationTest, AnotherProgramsClaimIsOutweighedAndKept) {
  const QByteArray Other = "<?xml version=\"1.0\"?>\n"
                           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                           "  <mime-type type=\"application/x-otherapp-image\"><glob pattern=\"*.lmi\"/></mime-type>\n"
                           "</mime-info>\n";
  WriteFile(DataHome + "/mime/packages/a-otherapp.xml", Other);
  // The foreign package alone decides the type before the program registers.
  EXPECT_EQ(GetExtensionProgID("lmi"), "application/x-otherapp-image");
  EXPECT_FALSE(IsOwnExtension("lmi"));

  RegisterFileTypes(false);
  EXPECT_EQ(GetExtensionProgID("lmi"), "application/vnd.lumaretique.lmi");
  EXPECT_EQ(ReadAll(DataHome + "/mime/packages/a-otherapp.xml"), Other) << "the other program's claim stays";
  ASSERT_TRUE(QFile::remove(MimePackageFile()));
  // The foreign package was only outweighed, not changed, so it answers again once ours is
  // removed.
  EXPECT_EQ(GetExtensionProgID("lmi"), "application/x-otherapp-image") << "and comes back without ours";

  // A damaged package of someone else's is read as far as it goes.
  WriteFile(DataHome + "/mime/packages/b-broken.xml", "<mime-info><mime-type type=\"x/y\"><glob pattern=");
  EXPECT_EQ(GetExtensionProgID("lmi"), "application/x-otherapp-image");
}

TEST_F(FileAssociationTest, MissingDesktopToolsAreSkippedAndTheFilesStillWritten) {
  const QByteArray Path = qgetenv("PATH");
  // An empty PATH hides every desktop tool from RegisterFileTypes; it is restored right after, so
  // the checks below and later cases run with the usual PATH.
  qputenv("PATH", "");
  RegisterFileTypes(true);
  qputenv("PATH", Path);
  EXPECT_TRUE(IsOwnExtension("lmi"));
  EXPECT_TRUE(QFile::exists(DesktopEntryFile()));
  // A missing globs2 shows that the database tool really was skipped, while the package and entry
  // were still written.
  EXPECT_FALSE(QFile::exists(DataHome + "/mime/globs2")) << "no database without its tool";
}

} // namespace
