#include "platform/FileTransfer.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct TAcrossFileSystems {
  TAcrossFileSystems(int RemoveError = 0, int64_t Limit = -1) {
    SetFileMoveErrors(EXDEV, RemoveError);
    SetSafeFileWriteLimit(Limit);
  }
  ~TAcrossFileSystems() {
    SetFileMoveErrors(0, 0);
    SetSafeFileWriteLimit(-1);
  }
};

QStringList Entries(const QString& Folder) {
  return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Onto a full disk elsewhere, a copy and a move leave the source whole and
// nothing in the target's folder, with the target named in the message.
TEST(FileTransfer, AFullDiskElsewhereLeavesTheSourceAndNothingThere) {
  QTemporaryDir Dir;
  ASSERT_TRUE(QDir(Dir.path()).mkdir("dest"));
  const QString From = Dir.filePath("a.png"), To = Dir.filePath("dest/a.png");
  const QByteArray Content(300000, 'p');
  PutFile(From, Content);
  for (const bool Unnamed : {true, false}) {
    SetSafeFileUnnamedAllowed(Unnamed);
    for (const bool Move : {false, true}) {
      SCOPED_TRACE(std::string(Move ? "move" : "copy") + (Unnamed ? ", unnamed" : ", named"));
      TAcrossFileSystems Full(0, 70000);
      try {
        Move ? MoveToNewFile(From, To) : CopyToNewFile(From, To);
        ADD_FAILURE() << "no failure";
      } catch (const ESafeFileError& E) {
        EXPECT_EQ(QString::fromUtf8(E.what()),
                  "Impossible d'enregistrer le fichier \"" + To + "\" !\rLe disque est plein.");
      }
      EXPECT_EQ(FileBytes(From), Content);
      EXPECT_EQ(Entries(Dir.filePath("dest")), QStringList());
    }
  }
  SetSafeFileUnnamedAllowed(true);
}

// A whole copy takes the bytes, the permissions and, for a move, the date;
// only then is the source removed. A source that cannot be removed is said,
// both files kept.
TEST(FileTransfer, AMoveAcrossRemovesTheSourceOnlyAfterAWholeCopy) {
  QTemporaryDir Dir;
  const QString From = Dir.filePath("a.png"), To = Dir.filePath("b.png"), Back = Dir.filePath("c.png");
  PutFile(From, "picture bytes");
  ASSERT_EQ(::chmod(QFile::encodeName(From).constData(), 0640), 0);
  const struct timespec Old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(From).constData(), Old, 0), 0);
  {
    TAcrossFileSystems Across;
    MoveToNewFile(From, To);
  }
  EXPECT_FALSE(QFile::exists(From));
  EXPECT_EQ(FileBytes(To), "picture bytes");
  struct stat St {};
  ASSERT_EQ(::stat(QFile::encodeName(To).constData(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);
  EXPECT_EQ(St.st_mtim.tv_sec, 1000000000);

  TAcrossFileSystems Kept(EACCES);
  try {
    MoveToNewFile(To, Back);
    ADD_FAILURE() << "no failure";
  } catch (const EMoveSourceKept& E) {
    EXPECT_EQ(QString::fromUtf8(E.what()), "L'image a été copiée dans \"" + Back + "\", mais le fichier \"" + To +
                                               "\" n'a pu être supprimé.\rL'accès est refusé.");
  }
  EXPECT_EQ(FileBytes(To), "picture bytes");
  EXPECT_EQ(FileBytes(Back), "picture bytes");
  // Never onto an existing name, across or not.
  for (const int Rename : {0, EXDEV}) {
    SetFileMoveErrors(Rename, 0);
    EXPECT_THROW(MoveToNewFile(To, Back), ESafeFileError);
    EXPECT_THROW(CopyToNewFile(To, Back), ESafeFileError);
  }
  EXPECT_EQ(Entries(Dir.path()), (QStringList{"b.png", "c.png"}));
}

} // namespace
