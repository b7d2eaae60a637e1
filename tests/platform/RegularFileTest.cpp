#include "platform/RegularFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
  } catch (const ENotRegularFile& E) {
    EXPECT_NE(std::string(E.what()).find(QFile::encodeName(Pipe).toStdString()), std::string::npos);
  }
}

} // namespace
