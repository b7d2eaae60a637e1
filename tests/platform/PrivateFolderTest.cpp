#include "platform/PrivateFolder.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

// The private folder's place follows XDG_RUNTIME_DIR and TMPDIR, set to
// folders of the test's for its duration.
class PrivateFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(Runtime()));
    ASSERT_TRUE(QDir().mkpath(Temp()));
    QFile::setPermissions(Runtime(), OwnerOnly);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime()));
    qputenv("TMPDIR", QFile::encodeName(Temp()));
  }
  void TearDown() override {
    qputenv("XDG_RUNTIME_DIR", OldRuntime);
    qputenv("TMPDIR", OldTemp);
  }
  QString Runtime() const { return Dir.filePath("run"); }
  QString Temp() const { return Dir.filePath("tmp"); }
  QString TempPrivate() const { return QDir(Temp()).canonicalPath() + "/lumaretique-" + QString::number(getuid()); }

  QTemporaryDir Dir;
  const QByteArray OldRuntime = qgetenv("XDG_RUNTIME_DIR"), OldTemp = qgetenv("TMPDIR");
};

TEST_F(PrivateFolderTest, TheRuntimeFolderHoldsItMadeOnlyForTheUser) {
  const QString Folder = UserPrivateFolder();
  EXPECT_EQ(Folder.toStdString(), (Runtime() + "/lumaretique").toStdString());
  const QFileInfo Info(Folder);
  EXPECT_TRUE(Info.isDir());
  EXPECT_FALSE(Info.isSymLink());
  EXPECT_EQ(Info.ownerId(), getuid());
  EXPECT_EQ(Info.permissions(), OwnerOnly);
}

// A runtime folder that is a link, or whose "lumaretique" is a link or open
// to others, is never used: the temporary folder's private folder serves.
TEST_F(PrivateFolderTest, ALinkedOrOpenRuntimeFolderGivesWayToTheTemporaryFolder) {
  QTemporaryDir Target;
  ASSERT_TRUE(QDir().rmdir(Runtime()));
  ASSERT_TRUE(QFile::link(Target.path(), Runtime()));
  EXPECT_EQ(UserPrivateFolder().toStdString(), TempPrivate().toStdString());
  EXPECT_TRUE(QDir(Target.path()).isEmpty()) << "nothing made through the link";

  ASSERT_TRUE(QFile::remove(Runtime()));
  ASSERT_TRUE(QDir().mkpath(Runtime()));
  QFile::setPermissions(Runtime(), OwnerOnly);
  ASSERT_TRUE(QFile::link(Target.path(), Runtime() + "/lumaretique"));
  EXPECT_EQ(UserPrivateFolder().toStdString(), TempPrivate().toStdString());
  EXPECT_TRUE(QDir(Target.path()).isEmpty());

  ASSERT_TRUE(QFile::remove(Runtime() + "/lumaretique"));
  ASSERT_TRUE(QDir().mkpath(Runtime() + "/lumaretique"));
  QFile::setPermissions(Runtime() + "/lumaretique", OwnerOnly | QFile::ReadGroup | QFile::ExeGroup);
  EXPECT_EQ(UserPrivateFolder().toStdString(), TempPrivate().toStdString());
  EXPECT_EQ(QFileInfo(TempPrivate()).permissions(), OwnerOnly);
}

// In the shared temporary folder a name taken beforehand (a link, a folder
// open to others) is refused and left as it was: no private folder then.
TEST_F(PrivateFolderTest, ANameTakenInTheTemporaryFolderIsRefusedAndLeftAlone) {
  QTemporaryDir Target;
  ASSERT_TRUE(QFile::link(Target.path(), TempPrivate()));
  EXPECT_FALSE(MakePrivateFolder(TempPrivate()));
  EXPECT_EQ(PrivateFolderIn(QDir(Temp()).canonicalPath()), QString());
  EXPECT_TRUE(QFileInfo(TempPrivate()).isSymLink());
  EXPECT_EQ(QFileInfo(Target.path()).permissions(), OwnerOnly);

  ASSERT_TRUE(QFile::remove(TempPrivate()));
  ASSERT_TRUE(QDir().mkdir(TempPrivate()));
  const QFile::Permissions Open = OwnerOnly | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  ASSERT_TRUE(QFile::setPermissions(TempPrivate(), Open));
  EXPECT_FALSE(MakePrivateFolder(TempPrivate()));
  EXPECT_EQ(QFileInfo(TempPrivate()).permissions(), Open);
  EXPECT_EQ(PrivateFolderIn(QString()), QString()) << "never a folder at the root";
}

// A link planted under a scratch file's name is removed, not followed.
TEST_F(PrivateFolderTest, AScratchFileNameIsFreedOfAPlantedLink) {
  QTemporaryDir Elsewhere;
  const QString Victim = Elsewhere.filePath("victim");
  PutFile(Victim, "keep");
  const QString Planted = UserPrivateFolder() + "/scratch.jpg";
  ASSERT_TRUE(QFile::link(Victim, Planted));
  const QString File = PrivateScratchFile("scratch.jpg");
  EXPECT_EQ(File, Planted);
  EXPECT_FALSE(QFileInfo::exists(File));
  EXPECT_FALSE(QFileInfo(File).isSymLink());
  EXPECT_EQ(FileBytes(Victim), "keep");
}

// A runtime folder too deep for a socket's path: the temporary folder's
// private folder holds the socket.
TEST_F(PrivateFolderTest, ASocketTooLongForTheRuntimeFolderGoesToTheTemporaryFolder) {
  EXPECT_EQ(PrivateSocketFolder("gate.socket").toStdString(), (Runtime() + "/lumaretique").toStdString());
  const QString Deep = Dir.filePath(QString(150, u'r'));
  ASSERT_TRUE(QDir().mkpath(Deep));
  QFile::setPermissions(Deep, OwnerOnly);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Deep));
  EXPECT_EQ(PrivateSocketFolder("gate.socket").toStdString(), TempPrivate().toStdString());
}

// Qt listens on a socket whose path has 106 bytes at most (the address's
// 108 less a zero at each end): a socket of exactly that many bytes stays in
// the runtime folder, one byte more goes to the temporary folder.
TEST_F(PrivateFolderTest, ASocketPathAtTheLimitStaysAndOneByteMoreMoves) {
  // A runtime folder deeper than the temporary one, so that the longer name
  // still fits there.
  const QString Deeper = Dir.filePath("runtime-deeper");
  ASSERT_TRUE(QDir().mkpath(Deeper));
  QFile::setPermissions(Deeper, OwnerOnly);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Deeper));
  const QString Folder = Deeper + "/lumaretique";
  const qsizetype Room = 106 - QFile::encodeName(Folder + "/").size();
  ASSERT_GT(Room, 0);
  const QString AtLimit(Room, u's'), OneOver(Room + 1, u's');
  EXPECT_EQ(PrivateSocketFolder(AtLimit).toStdString(), Folder.toStdString());
  EXPECT_EQ(PrivateSocketFolder(OneOver).toStdString(), TempPrivate().toStdString());
  QLocalServer Server;
  EXPECT_TRUE(Server.listen(Folder + "/" + AtLimit)) << Server.errorString().toStdString();
  Server.close();
  EXPECT_FALSE(Server.listen(Folder + "/" + OneOver));
}

// A relative runtime folder is ignored, as the rule for it says: it would
// follow the working folder.
TEST_F(PrivateFolderTest, ARelativeRuntimeFolderIsIgnored) {
  const QString Working = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  for (const char* Relative : {"run", "./run"}) {
    qputenv("XDG_RUNTIME_DIR", Relative);
    EXPECT_EQ(UserPrivateFolder().toStdString(), TempPrivate().toStdString()) << Relative;
  }
  QDir::setCurrent(Working);
  EXPECT_FALSE(QFileInfo::exists(Runtime() + "/lumaretique"));
}

// The folder a message names when there is none: the temporary folder's,
// as the environment names it even when it is missing.
TEST_F(PrivateFolderTest, TheFallbackFolderIsTheTemporaryFolders) {
  EXPECT_EQ(FallbackPrivateFolder().toStdString(), TempPrivate().toStdString());
  qputenv("TMPDIR", QFile::encodeName(Dir.filePath("missing")));
  EXPECT_EQ(FallbackPrivateFolder().toStdString(),
            (Dir.filePath("missing") + "/lumaretique-" + QString::number(getuid())).toStdString());
}

} // namespace
