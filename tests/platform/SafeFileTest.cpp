#include "platform/SafeFile.h"
#include "platform/RegularFile.h"
#include "support/FileBytes.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList Entries(const QTemporaryDir& Dir) {
  return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(SafeFile, NothingAppearsBeforeTheCommit) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("a.bin");
  {
    TSafeFile F(Name);
    F.Write("hello ", 6);
    const std::string Big(200000, 'x'); // larger than the buffer
    F.Write(Big.data(), Big.size());
    EXPECT_EQ(F.Written(), 200006);
    EXPECT_TRUE(Entries(Dir).isEmpty());
    F.Commit();
  }
  EXPECT_EQ(Entries(Dir), QStringList{"a.bin"});
  EXPECT_EQ(FileBytes(Name).size(), 200006);
  EXPECT_TRUE(FileBytes(Name).startsWith("hello xxx"));
}

TEST(SafeFile, AnAbandonedWriteLeavesTheOldFileWhole) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("keep.txt");
  PutFile(Name, "old content");
  try {
    TSafeFile F(Name);
    F.Write("new", 3);
    throw std::runtime_error("the writer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(FileBytes(Name), "old content");
  EXPECT_EQ(Entries(Dir), QStringList{"keep.txt"});
}

TEST(SafeFile, AKilledWriterLeavesNoTemporaryFile) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("k.txt");
  PutFile(Name, "before");
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    TSafeFile F(Name);
    F.Write(std::string(100000, 'z').data(), 100000);
    raise(SIGKILL);
    _exit(0);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  ASSERT_TRUE(WIFSIGNALED(Status));
  EXPECT_EQ(FileBytes(Name), "before");
  EXPECT_EQ(Entries(Dir), QStringList{"k.txt"});
}

TEST(SafeFile, KeepsPermissionsAndWritesThroughLinks) {
  QTemporaryDir Dir;
  const QString Target = Dir.filePath("target.txt");
  PutFile(Target, "x");
  ::chmod(QFile::encodeName(Target).constData(), 0640);
  const QString Link = Dir.filePath("link.txt");
  ASSERT_TRUE(QFile::link(Target, Link));
  TSafeFile F(Link);
  F.Write("through", 7);
  F.Commit();
  EXPECT_EQ(FileBytes(Target), "through");
  EXPECT_TRUE(QFileInfo(Link).isSymLink());
  struct stat St;
  ASSERT_EQ(::stat(QFile::encodeName(Target).constData(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);
}

// The reason Save failed for; the message names Name with it.
QString SaveFailure(const QString& Name, const std::function<void()>& Save) {
  try {
    Save();
  } catch (const ESafeFileError& E) {
    EXPECT_EQ(QString::fromUtf8(E.what()),
              QString::fromUtf8("Impossible d'enregistrer le fichier \"%1\" !\r%2").arg(Name, E.Reason()));
    return E.Reason();
  }
  return QStringLiteral("<saved>");
}

TEST(SafeFile, AFolderThatDoesNotExistIsAnError) {
  QTemporaryDir Dir;
  const QString Missing = Dir.filePath("no/such/file");
  EXPECT_EQ(SaveFailure(Missing, [&] { TSafeFile F(Missing); }),
            QString::fromUtf8("Le fichier ou le dossier n'existe pas."));
  EXPECT_THROW(TSafeFile(Dir.path()), ESafeFileError);
}

// What a save must never replace nor write into: a named pipe (whose reader
// would take the bytes), a socket, a device and a folder, named directly or
// at the end of links. Each is refused before anything is written, nothing
// is left behind, and each stays what it was, links included.
TEST(SafeFile, OnlyARegularFileIsReplaced) {
  QTemporaryDir Dir;
  const QString Pipe = Dir.filePath("pipe.png"), Socket = Dir.filePath("socket.png"), Folder = Dir.filePath("folder");
  MakePipe(Pipe);
  MakeSocketFile(Socket);
  ASSERT_TRUE(QDir().mkdir(Folder));
  QStringList Names = {Pipe, Socket, Folder};
  for (const QString& End : {Pipe, Socket, Folder, QStringLiteral("/dev/null")}) {
    const QString Link = Dir.filePath("to-" + QFileInfo(End).fileName() + ".png");
    ASSERT_TRUE(QFile::link(End, Link));
    Names << Link;
  }
  const QString Chain = Dir.filePath("chain.png");
  ASSERT_TRUE(QFile::link(Dir.filePath("to-null.png"), Chain));
  Names << Chain;

  const QStringList Before = Entries(Dir);
  for (const QString& Name : Names) {
    SCOPED_TRACE(Name.toStdString());
    const QString End = QFileInfo(Name).canonicalFilePath();
    const TNodeIdentity Node = NodeIdentity(Name), EndNode = NodeIdentity(End);
    EXPECT_EQ(SaveFailure(Name, [&] { TSafeFile F(Name); }), NotRegularFileReason(TFileUse::Write));
    bool Patched = true;
    try {
      Patched = PatchFileHead(Name, 1, [](std::vector<uint8_t>&) { return true; });
    } catch (const ESafeFileError& E) {
      Patched = false;
      EXPECT_EQ(E.Reason(), NotRegularFileReason(TFileUse::Write));
    }
    EXPECT_FALSE(Patched);
    EXPECT_EQ(NodeIdentity(Name), Node);
    EXPECT_EQ(NodeIdentity(End), EndNode);
  }
  EXPECT_TRUE(S_ISCHR(NodeIdentity("/dev/null").Mode));
  EXPECT_EQ(Entries(Dir), Before);
}

// What takes the target's name while a save runs is not replaced either.
TEST(SafeFile, ASpecialFilePutAtTheTargetDuringTheSaveIsNotReplaced) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("late.png");
  {
    TSafeFile F(Name);
    F.Write("new", 3);
    MakePipe(Name);
    EXPECT_EQ(SaveFailure(Name, [&] { F.Commit(); }), NotRegularFileReason(TFileUse::Write));
  }
  EXPECT_TRUE(S_ISFIFO(NodeIdentity(Name).Mode));
  EXPECT_EQ(Entries(Dir), QStringList{"late.png"});
}

// A link that leads nowhere becomes the file, as a missing name would:
// nothing is created where it pointed, which may be anywhere.
TEST(SafeFile, ALinkThatLeadsNowhereIsReplacedByTheFile) {
  QTemporaryDir Dir;
  ASSERT_TRUE(QDir(Dir.path()).mkdir("elsewhere"));
  const QString Link = Dir.filePath("ln.png"), Gone = Dir.filePath("elsewhere/gone.png");
  ASSERT_TRUE(QFile::link(Gone, Link));
  TSafeFile F(Link);
  F.Write("new", 3);
  F.Commit();
  EXPECT_FALSE(QFileInfo(Link).isSymLink());
  EXPECT_EQ(FileBytes(Link), "new");
  EXPECT_FALSE(QFileInfo::exists(Gone));
  EXPECT_TRUE(QDir(Dir.filePath("elsewhere")).isEmpty());
}

TEST(SafeFile, AReadOnlyFileIsNeverReplaced) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("locked.bin");
  PutFile(Name, "old");
  EXPECT_EQ(ReadOnlyReason(Name), QString());
  EXPECT_EQ(ReadOnlyReason(Dir.filePath("missing.bin")), QString());
  EXPECT_EQ(ReadOnlyReason(Dir.path()), QString());
  const QString ReadOnlyFile = QString::fromUtf8("Le fichier est en lecture seule.");
  const QString ReadOnlySystem = QString::fromUtf8("Le système de fichiers est en lecture seule.");
  // The system's answer to the write check (EROFS stands for a file on a
  // read-only file system, which a test cannot mount), and the file's mode.
  // A file without any write bit is refused even for the superuser, whose
  // renames the folder would otherwise allow; a read-only file system is
  // named as such whatever the file's mode.
  const struct {
    int AccessError;
    mode_t Mode;
    QString Reason;
  } Cases[] = {
      {0, 0444, ReadOnlyFile},
      {EACCES, 0644, ReadOnlyFile},
      {EROFS, 0644, ReadOnlySystem},
      {EROFS, 0444, ReadOnlySystem},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "error " << Case.AccessError << ", mode " << std::oct << Case.Mode);
    ::chmod(QFile::encodeName(Name).constData(), Case.Mode);
    SetSafeFileAccessError(Case.AccessError);
    EXPECT_EQ(ReadOnlyReason(Name), Case.Reason);
    try {
      TSafeFile File{Name};
      ADD_FAILURE() << "a safe file over a file that may not be replaced";
    } catch (const ESafeFileError& E) {
      EXPECT_EQ(E.Reason(), Case.Reason);
      EXPECT_EQ(QString::fromUtf8(E.what()), "Impossible d'enregistrer le fichier \"" + Name + "\" !\r" + Case.Reason);
    }
    EXPECT_THROW(PatchFileHead(Name, 1, [](std::vector<uint8_t>& Head) { return !Head.empty(); }), ESafeFileError);
    SetSafeFileAccessError(0);
    EXPECT_EQ(FileBytes(Name), "old");
    EXPECT_EQ(Entries(Dir), QStringList{"locked.bin"});
  }
}

TEST(SafeFile, AWriteLimitFailsLikeAFullDisk) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("full.bin");
  PutFile(Name, "old");
  SetSafeFileWriteLimit(1000);
  const std::string Big(300000, 'x');
  try {
    TSafeFile F(Name);
    F.Write("small", 5);
    F.Write(Big.data(), Big.size());
    F.Commit();
    ADD_FAILURE() << "the write past the limit succeeded";
  } catch (const ESafeFileError& E) {
    EXPECT_EQ(E.Reason(), QString::fromUtf8("Le disque est plein.")) << E.what();
  }
  // Below the limit a file is written whole.
  {
    TSafeFile F(Dir.filePath("small.bin"));
    F.Write("fits", 4);
    F.Commit();
  }
  SetSafeFileWriteLimit(-1);
  EXPECT_EQ(FileBytes(Name), "old");
  EXPECT_EQ(FileBytes(Dir.filePath("small.bin")), "fits");
  EXPECT_EQ(Entries(Dir), (QStringList{"full.bin", "small.bin"}));
}

TEST(SafeFile, PatchFileHead) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("p.bin");
  PutFile(Name, "0123456789" + QByteArray(3000000, 'r'));
  EXPECT_TRUE(PatchFileHead(Name, 4, [](std::vector<uint8_t>& Head) {
    EXPECT_EQ(Head, (std::vector<uint8_t>{'0', '1', '2', '3'}));
    Head[1] = 'A';
    return true;
  }));
  const QByteArray After = FileBytes(Name);
  EXPECT_EQ(After.left(10), "0A23456789");
  EXPECT_EQ(After.size(), 3000010);
  EXPECT_FALSE(PatchFileHead(Name, 4, [](std::vector<uint8_t>& Head) {
    Head[0] = 'Z';
    return false;
  }));
  EXPECT_EQ(FileBytes(Name).left(2), "0A");
  EXPECT_FALSE(PatchFileHead(Dir.filePath("missing"), 4, [](std::vector<uint8_t>&) { return true; }));
  EXPECT_EQ(Entries(Dir), QStringList{"p.bin"});
}

// Forces the hidden named temporary file for its lifetime.
struct TNamedTemporaries {
  TNamedTemporaries() { SetSafeFileUnnamedAllowed(false); }
  ~TNamedTemporaries() { SetSafeFileUnnamedAllowed(true); }
};

// A layered file's start: what a leftover of the layered save holds.
const QByteArray PassContent = QByteArray(SafeFilePassSignature) + "\x03 rest of the file";

TEST(SafeFile, TheNamedFallbackHidesItsFileAndRemovesItOnFailure) {
  TNamedTemporaries Named;
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("n.bin");
  PutFile(Name, "old");
  {
    TSafeFile F(Name);
    F.Write("new", 3);
    const QStringList During = Entries(Dir);
    ASSERT_EQ(During.size(), 2);
    EXPECT_TRUE(QRegularExpression("^\\.n\\.bin\\.[0-9a-f]{12}\\.tmp$").match(During[0]).hasMatch())
        << During[0].toStdString();
    EXPECT_EQ(FileBytes(F.ReadBackName()), "new");
  }
  EXPECT_EQ(FileBytes(Name), "old");
  EXPECT_EQ(Entries(Dir), QStringList{"n.bin"});
  TSafeFile F(Name);
  F.Write("new", 3);
  F.Commit();
  EXPECT_EQ(FileBytes(Name), "new");
  EXPECT_EQ(Entries(Dir), QStringList{"n.bin"});
}

// The layered save's way: written and read back unseen, then passed through
// its visible name just before the rename; a file already at that name is
// never replaced.
TEST(SafeFile, APassNameIsTakenOnlyAtTheCommitAndNeverReplacesAFile) {
  for (const bool Unnamed : {true, false}) {
    SCOPED_TRACE(Unnamed ? "unnamed" : "named");
    SetSafeFileUnnamedAllowed(Unnamed);
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("p.lmi"), Pass = Dir.filePath("p.lmtmp");
    PutFile(Name, "old");
    {
      TSafeFile F(Name, Pass);
      F.Write(PassContent.data(), size_t(PassContent.size()));
      EXPECT_EQ(FileBytes(F.ReadBackName()), PassContent);
      EXPECT_FALSE(QFile::exists(Pass));
      F.Commit();
    }
    EXPECT_EQ(FileBytes(Name), PassContent);
    EXPECT_EQ(Entries(Dir), QStringList{"p.lmi"});

    PutFile(Pass, "the user's own file");
    {
      TSafeFile F(Name, Pass);
      F.Write("new", 3);
      EXPECT_THROW(F.Commit(), ESafeFileError);
    }
    EXPECT_EQ(FileBytes(Name), PassContent);
    EXPECT_EQ(FileBytes(Pass), "the user's own file");
    EXPECT_EQ(Entries(Dir), (QStringList{"p.lmi", "p.lmtmp"}));
  }
  SetSafeFileUnnamedAllowed(true);
}

// The commit of a copy to a new name: the file appears with the mode asked,
// and a name taken during the write (a file, a link that leads nowhere)
// stays as it is, with nothing else left in the folder.
TEST(SafeFile, ACommitAsNewNeverReplacesANameTakenMeanwhile) {
  for (const bool Unnamed : {true, false}) {
    SCOPED_TRACE(Unnamed ? "unnamed" : "named");
    SetSafeFileUnnamedAllowed(Unnamed);
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("c.png");
    {
      TSafeFile F(Name);
      F.SetMode(0640);
      F.Write("copy", 4);
      F.CommitAsNew();
    }
    EXPECT_EQ(FileBytes(Name), "copy");
    struct stat St {};
    ASSERT_EQ(::stat(QFile::encodeName(Name).constData(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0640u);
    for (const bool Link : {false, true}) {
      SCOPED_TRACE(Link ? "link" : "file");
      const QString Taken = Dir.filePath("t.png");
      TSafeFile F(Taken);
      F.Write("copy", 4);
      if (Link)
        ASSERT_TRUE(QFile::link(Dir.filePath("nowhere"), Taken));
      else
        PutFile(Taken, "the user's own file");
      EXPECT_THROW(F.CommitAsNew(), ESafeFileError);
      EXPECT_EQ(QFileInfo(Taken).isSymLink(), Link);
      if (!Link) {
        EXPECT_EQ(FileBytes(Taken), "the user's own file");
      }
      EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                (QStringList{"c.png", "t.png"}));
      QFile::remove(Taken);
    }
  }
  SetSafeFileUnnamedAllowed(true);
}

// What killed saves left is removed by the next save in the folder: only
// names of our patterns, only regular files whose lock no live save holds,
// and a visible temporary name only when the file starts as ours.
TEST(SafeFile, TheNextSaveRemovesLeftoversAndNothingElse) {
  QTemporaryDir Dir;
  const QString Target = Dir.filePath("t.bin");
  PutFile(Target, "old");
  // A killed save of the fallback leaves its hidden file.
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    SetSafeFileUnnamedAllowed(false);
    TSafeFile F(Target);
    F.Write("partial", 7);
    raise(SIGKILL);
    _exit(0);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  ASSERT_TRUE(WIFSIGNALED(Status));
  ASSERT_EQ(Entries(Dir).size(), 2);
  PutFile(Dir.filePath(".other.png.0123456789ab.tmp"), "left");
  PutFile(Dir.filePath("left.lmtmp"), PassContent);
  const QStringList Foreign = {".a.0123456789AB.tmp", ".a.012345678.tmp", ".b.0123456789ab.tmp.bak",
                               "0123456789ab.tmp",    "mine.lmtmp",       "mine.lmtmp.txt"};
  for (const QString& Name : Foreign) PutFile(Dir.filePath(Name), Name == "mine.lmtmp" ? "not a layered file" : "x");
  ASSERT_TRUE(QDir(Dir.path()).mkdir(".folder.0123456789ab.tmp"));
  ASSERT_TRUE(QFile::link(Dir.filePath("left.lmtmp"), Dir.filePath("link.lmtmp")));
  // A file of ours that a live save still holds stays.
  const QString Held = Dir.filePath(".held.0123456789ab.tmp");
  PutFile(Held, "in use");
  const int HeldFd = ::open(QFile::encodeName(Held).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(HeldFd, 0);
  ASSERT_EQ(::flock(HeldFd, LOCK_EX), 0);

  TSafeFile F(Dir.filePath("u.bin"));
  F.Write("u", 1);
  F.Commit();
  ::close(HeldFd);
  QStringList Expected = Foreign;
  Expected << "t.bin"
           << "u.bin"
           << ".held.0123456789ab.tmp"
           << "link.lmtmp";
  Expected.sort();
  EXPECT_EQ(Entries(Dir), Expected);
  EXPECT_TRUE(QFileInfo(Dir.filePath(".folder.0123456789ab.tmp")).isDir());
  EXPECT_EQ(FileBytes(Target), "old");
}

TEST(SafeFile, ATargetWithTheTemporaryExtensionIsNotCleanedAway) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("own.lmtmp");
  PutFile(Name, PassContent);
  {
    TSafeFile F(Name);
    EXPECT_EQ(FileBytes(Name), PassContent);
    F.Write("new", 3);
    F.Commit();
  }
  EXPECT_EQ(FileBytes(Name), "new");
}

} // namespace

// A save killed while its temporary file has a name leaves that file; the
// record of such folders lets the next start remove it, although nothing is
// saved into that folder again, and leaves the user's files alone.
TEST(SafeFile, TheNextStartRemovesWhatAKilledSaveLeft) {
  TNamedTemporaries Named;
  QTemporaryDir Dir, Config;
  const QString Record = Config.filePath("SaveFolders.lst");
  SetSafeFileRecord(Record);
  const QString Name = Dir.filePath("k.txt");
  PutFile(Name, "before");
  PutFile(Dir.filePath(".mine.tmp"), "the user's");
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    TSafeFile F(Name);
    F.Write("half", 4);
    raise(SIGKILL);
    _exit(0);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  ASSERT_TRUE(WIFSIGNALED(Status));
  ASSERT_EQ(Entries(Dir).size(), 3u) << Entries(Dir).join(' ').toStdString();
  // A new session: the record is read once and emptied.
  SetSafeFileRecord(Record);
  RemoveKilledSaveLeftovers();
  EXPECT_EQ(Entries(Dir), (QStringList{".mine.tmp", "k.txt"}));
  EXPECT_EQ(FileBytes(Name), "before");
  EXPECT_EQ(FileBytes(Record), "");
  SetSafeFileRecord(QString());
}
