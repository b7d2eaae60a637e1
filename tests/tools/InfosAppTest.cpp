// The version strings of a program, read from the desktop entry that names
// it in the applications folders of the test's own home.
#include "tools/InfosApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// A desktop entry in the user's applications folder, removed afterwards.
class TEntryFile {
public:
  TEntryFile(const QString& Name, const QByteArray& Text) {
    const QString Folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(Folder);
    FPath = QDir(Folder).filePath(Name);
    QFile File(FPath);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Text);
  }
  ~TEntryFile() { QFile::remove(FPath); }

private:
  QString FPath;
};

struct TProgramCase {
  const char* Entry;   // the main group's lines after its header
  const char* Program; // the file asked about
  const char* Description;
  const char* InternalName;
};

class VersionInfoOfProgram : public ::testing::TestWithParam<TProgramCase> {};

TEST_P(VersionInfoOfProgram, ComesFromTheEntryThatNamesIt) {
  const TProgramCase& C = GetParam();
  TEntryFile Entry(QStringLiteral("probe.desktop"), QByteArray("[Desktop Entry]\nType=Application\n") + C.Entry +
                                                        "\n[Desktop Action New]\nName=Nouvelle fenêtre\nExec=other\n");
  const TVersionInfo Info(QString::fromUtf8(C.Program));
  EXPECT_EQ(Info.FileDescription(), QString::fromUtf8(C.Description));
  EXPECT_EQ(Info.ProductName(), QString::fromUtf8(C.Description));
  EXPECT_EQ(Info.InternalName(), QString::fromUtf8(C.InternalName));
  const bool Found = *C.Description != 0;
  EXPECT_EQ(Info.OriginalFilename(), Found ? QFileInfo(QString::fromUtf8(C.Program)).fileName() : QString());
  EXPECT_EQ(Info.Comments(), Found ? QStringLiteral("Caractères spéciaux") : QString());
  // An entry holds none of these.
  for (const QString& S :
       {Info.CompanyName(), Info.FileVersion(), Info.ProductVersion(), Info.LegalCopyright(), Info.LegalTrademarks()})
    EXPECT_EQ(S, QString());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, VersionInfoOfProgram,
    ::testing::Values(
        // A bare name matches the program's file name wherever it lies; the
        // first of two names counts.
        TProgramCase{"Name=Table\nName[de]=Zeichen\nName=Autre\nComment=Caractères spéciaux\nExec=lumaprobe %U",
                     "/somewhere/bin/lumaprobe", "Table", "lumaprobe"},
        // A quoted path with a space, and arguments after it.
        TProgramCase{"Name=Table\nComment=Caractères spéciaux\nExec=\"/opt/luma probe/lumaprobe\" --new",
                     "/opt/luma probe/lumaprobe", "Table", "/opt/luma probe/lumaprobe"},
        // TryExec names the program when Exec starts another one.
        TProgramCase{"Name=Table\nComment=Caractères spéciaux\nTryExec=lumaprobe\nExec=env A=1 lumaprobe",
                     "/usr/bin/lumaprobe", "Table", "lumaprobe"},
        // Another absolute path, or another name, is another program.
        TProgramCase{"Name=Table\nExec=/usr/bin/lumaprobe", "/opt/bin/lumaprobe", "", ""},
        TProgramCase{"Name=Table\nExec=lumaprobe", "/usr/bin/lumaprobe-extra", "", ""}));

TEST(VersionInfo, AProgramWithoutAnEntryOrAFileWithoutTheMainGroupHasNoStrings) {
  TEntryFile Entry(QStringLiteral("broken.desktop"), "[Other Group]\nName=Table\nExec=lumabroken\n");
  for (const char* Program : {"/usr/bin/lumabroken", "/usr/bin/lumanoentry", ""}) {
    const TVersionInfo Info(QString::fromLatin1(Program));
    EXPECT_EQ(Info.FileDescription(), QString()) << Program;
    EXPECT_EQ(Info.InternalName(), QString()) << Program;
  }
}

} // namespace
