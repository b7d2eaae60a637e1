#include "platform/RegularFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A regular file, and a link to one, are read and keep their name; what is
// missing is no error of its kind; a pipe (whose blocking open would wait
// for a writer for ever) and a folder are refused at once.
TEST(RegularFileTest, OnlyARegularFileIsOpened) {
  QTemporaryDir Dir;
  const QString File = Dir.filePath("picture.png"), Link = Dir.filePath("link.png");
  PutFile(File, "bytes");
  ASSERT_TRUE(QFile::link(File, Link));
  for (const QString& Name : {File, Link}) {
    TRegularFile Opened(Name);
    ASSERT_TRUE(Opened.OpenToRead());
    EXPECT_EQ(Opened.readAll(), "bytes");
    EXPECT_EQ(Opened.fileName(), Name);
    EXPECT_NO_THROW(CheckRegularFile(Name));
  }
  const QString Missing = Dir.filePath("missing.png");
  EXPECT_FALSE(TRegularFile(Missing).OpenToRead());
  EXPECT_NO_THROW(CheckRegularFile(Missing));

  const QString Pipe = Dir.filePath("pipe.png"), Folder = Dir.filePath("folder.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkdir(Folder));
  for (const QString& Name : {Pipe, Folder}) {
    SCOPED_TRACE(Name.toStdString());
    TRegularFile Refused(Name);
    EXPECT_THROW(Refused.OpenToRead(), ENotRegularFile);
    EXPECT_FALSE(Refused.isOpen());
    EXPECT_FALSE(TRegularFile(Name).TryOpenToRead());
    EXPECT_THROW(CheckRegularFile(Name), ENotRegularFile);
  }
  try {
    CheckRegularFile(Pipe);
    ADD_FAILURE() << "a pipe passed";
  } catch (const ENotRegularFile& E) {
    EXPECT_EQ(QString::fromUtf8(E.what()), FileNotReadText(Pipe, NotRegularFileReason(TFileUse::ReadImage)));
    EXPECT_TRUE(QString::fromUtf8(E.what()).startsWith(QString::fromUtf8("Impossible de lire le fichier \"") + Pipe));
  }
}

// A file that cannot be opened says why, in the interface's language: the
// open's own reason, not an unknown error.
TEST(RegularFileTest, AFailedOpenKeepsTheSystemsReason) {
  QTemporaryDir Dir;
  const QString File = Dir.filePath("file.lmc");
  PutFile(File, "bytes");
  const struct {
    QString Name;
    const char* Reason;
  } Cases[] = {
      {Dir.filePath("missing.lmc"), "Le fichier ou le dossier n'existe pas."},
      {File + "/inside.lmc", "Un élément du chemin n'est pas un dossier."},
  };
  for (const auto& Case : Cases) {
    TRegularFile Opened(Case.Name);
    EXPECT_FALSE(Opened.OpenToRead());
    EXPECT_EQ(Opened.errorString(), QString::fromUtf8(Case.Reason)) << Case.Name.toStdString();
  }
  // Without the permission to read (which the superuser always has).
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), 0200), 0);
    TRegularFile Locked(File);
    EXPECT_FALSE(Locked.OpenToRead());
    EXPECT_EQ(Locked.errorString(), QString::fromUtf8("L'accès est refusé."));
  }
}

} // namespace
