// The single-instance gate with real processes: a later start hands its
// files to the first instance and ends; a killed first instance leaves a
// gate that the next start takes over; RunMulti keeps every start apart.
#include "EditorProcess.h"
#include "LaterStart.h"
#include "app/OneInstance.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

class SingleInstance : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* Name : {"a.png", "b.png", "c.png", "d.png"}) {
      QImage Image(24, 16, QImage::Format_RGB32);
      Image.fill(qRgb(200, 40, 10));
      ASSERT_TRUE(Image.save(Home.filePath(Name), "PNG"));
    }
  }
  QString File(const char* Name) const { return Home.filePath(Name); }
  QString IniFile() const { return Home.path() + "/Lumaretique 11/Lumaretique.ini"; }
  // The recent files the last instance to save wrote, newest first.
  QStringList Recent() const {
    TIniFile Ini(IniFile());
    QStringList Files;
    for (int I = 1; I <= 12; ++I)
      if (const QString F = Ini.ReadString("Files", "File" + QString::number(I), ""); !F.isEmpty()) Files << F;
    return Files;
  }
  // A later start: it ends by itself, with status 0 (one that found no
  // first instance to answer would run on its own and not end).
  void HandsOver(const QStringList& Args) {
    TEditorProcess Later(Home.path(), Args, Home.path());
    ASSERT_TRUE(Later.WaitEnded()) << Later.Errors();
    EXPECT_TRUE(Later.ExitedNormally());
    EXPECT_EQ(Later.ExitCode(), 0) << Later.Errors();
  }

  QTemporaryDir Home;
};

// A runtime folder of 150 characters under Parent, only its owner's: far
// too long for a local socket's path.
QString LongRuntimeFolder(const QString& Parent) {
  const QString Folder = Parent + '/' + QString(150 - Parent.size() - 1, u'r');
  QDir().mkpath(Folder);
  QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return Folder;
}

// Qt listens on a local socket whose path has at most 106 bytes.
constexpr int MaxSocketPath = 106;

} // namespace

// Relative names are made absolute against the later start's folder; the
// later start writes no settings file (its own, named by -ini:, stays absent).
TEST_F(SingleInstance, LaterStartHandsItsFilesToTheFirst) {
  TEditorProcess First(Home.path(), {File("a.png")});
  ASSERT_TRUE(First.WaitReady()) << First.Errors();
  const QString OwnIni = Home.path() + "/later.ini";
  HandsOver({"b.png", "-ini:" + OwnIni, File("c.png")});
  EXPECT_FALSE(QFile::exists(OwnIni));
  ASSERT_TRUE(First.Running());
  ASSERT_TRUE(First.CloseBySignal());
  EXPECT_EQ(Recent(), (QStringList{File("c.png"), File("b.png"), File("a.png")}));
}

TEST_F(SingleInstance, KilledFirstInstanceIsTakenOver) {
  {
    TEditorProcess Killed(Home.path());
    ASSERT_TRUE(Killed.WaitReady()) << Killed.Errors();
    Killed.KillHard();
  }
  TEditorProcess Next(Home.path(), {File("a.png")});
  ASSERT_TRUE(Next.WaitReady()) << Next.Errors();
  // Only a start that took the dead gate over answers the next one.
  HandsOver({File("b.png"), File("c.png")});
  ASSERT_TRUE(Next.CloseBySignal());
  EXPECT_EQ(Recent(), (QStringList{File("c.png"), File("b.png"), File("a.png")}));
}

// Starts at the same instant elect one first instance, which gets every file.
TEST_F(SingleInstance, SimultaneousStartsElectOneFirst) {
  std::vector<std::unique_ptr<TEditorProcess>> Starts;
  for (const char* Name : {"a.png", "b.png", "c.png", "d.png"})
    Starts.push_back(std::make_unique<TEditorProcess>(Home.path(), QStringList{File(Name)}));
  const auto Ended = [&] {
    return std::count_if(Starts.begin(), Starts.end(), [](const auto& S) { return !S->Running(); });
  };
  ASSERT_TRUE(WaitUntil([&] { return Ended() == 3; }));
  TEditorProcess* Remaining = nullptr;
  for (auto& Start : Starts) {
    if (Start->Running()) {
      Remaining = Start.get();
      continue;
    }
    EXPECT_TRUE(Start->WaitEnded());
    EXPECT_EQ(Start->ExitCode(), 0) << Start->Errors();
  }
  ASSERT_NE(Remaining, nullptr);
  ASSERT_TRUE(Remaining->WaitReady()) << Remaining->Errors();
  ASSERT_TRUE(Remaining->CloseBySignal());
  QStringList Files = Recent();
  Files.sort();
  EXPECT_EQ(Files, (QStringList{File("a.png"), File("b.png"), File("c.png"), File("d.png")}));
}

// With RunMulti every start runs, and each writes the settings as it ends:
// the last one to exit has the last word.
TEST_F(SingleInstance, RunMultiKeepsStartsApartAndTheLastToExitWrites) {
  QDir().mkpath(Home.path() + "/Lumaretique 11");
  TIniFile(IniFile()).WriteString("Params", "RunMulti", "1");
  TEditorProcess First(Home.path(), {File("a.png")});
  ASSERT_TRUE(First.WaitReady()) << First.Errors();
  TEditorProcess Second(Home.path(), {File("b.png")});
  ASSERT_TRUE(Second.WaitReady()) << Second.Errors();
  ASSERT_TRUE(First.CloseBySignal());
  EXPECT_EQ(Recent(), QStringList{File("a.png")});
  ASSERT_TRUE(Second.CloseBySignal());
  EXPECT_EQ(Second.ExitCode(), 0) << Second.Errors();
  EXPECT_EQ(Recent(), QStringList{File("b.png")});
}

// A later start that comes while the first is still starting: the first
// keeps it and opens its files once its own are open; none is lost and the
// first does not crash.
TEST_F(SingleInstance, ALaterStartDuringTheFirstsStartUpIsKept) {
  TEditorProcess First(Home.path(), {File("a.png")});
  // As soon as the first one's gate exists, before its window is whole.
  ASSERT_TRUE(WaitUntil([&] {
    return !QDir(Home.path() + "/run/lumaretique").entryList({"lumaretique-*.socket"}, QDir::System).isEmpty() ||
           !First.Running();
  }));
  {
    TEditorProcess Later(Home.path(), {File("b.png")});
    ASSERT_TRUE(Later.WaitEnded()) << Later.Errors();
    EXPECT_EQ(Later.ExitCode(), 0) << Later.Errors();
  }
  ASSERT_TRUE(First.WaitReady()) << First.Errors();
  ASSERT_TRUE(First.CloseBySignal());
  EXPECT_TRUE(First.ExitedNormally()) << First.Errors();
  EXPECT_EQ(Recent(), (QStringList{File("b.png"), File("a.png")}));
}

// Where the runtime folder is too long for a local socket, the two starts
// still meet and hand over.
TEST_F(SingleInstance, ALongRuntimeFolderStillHandsOver) {
  QProcessEnvironment Env;
  Env.insert("XDG_RUNTIME_DIR", LongRuntimeFolder(Home.path()));
  ASSERT_EQ(Env.value("XDG_RUNTIME_DIR").size(), 150);
  TEditorProcess First(Home.path(), {File("a.png")}, {}, Env);
  ASSERT_TRUE(First.WaitReady()) << First.Errors();
  {
    TEditorProcess Later(Home.path(), {File("b.png")}, {}, Env);
    ASSERT_TRUE(Later.WaitEnded()) << Later.Errors();
    EXPECT_EQ(Later.ExitCode(), 0) << Later.Errors();
  }
  ASSERT_TRUE(First.CloseBySignal());
  EXPECT_EQ(First.Errors().find("lumaretique.gate"), std::string::npos) << First.Errors();
  EXPECT_EQ(Recent(), (QStringList{File("b.png"), File("a.png")}));
}

// A start on another display, or in another login session, is a first
// instance of its own there: it shows its own window. (Wayland displays
// here: an X display would have the bus started through it.)
TEST_F(SingleInstance, AStartOnAnotherDisplayRunsItsOwnWindow) {
  const auto On = [](const char* Display, const char* Session) {
    QProcessEnvironment Env;
    Env.insert("WAYLAND_DISPLAY", Display);
    Env.insert("XDG_SESSION_ID", Session);
    return Env;
  };
  TEditorProcess First(Home.path(), {File("a.png")}, {}, On("wayland-71", "1"));
  ASSERT_TRUE(First.WaitReady()) << First.Errors();
  TEditorProcess OtherDisplay(Home.path(), {File("b.png")}, {}, On("wayland-72", "1"));
  ASSERT_TRUE(OtherDisplay.WaitReady()) << OtherDisplay.Errors();
  TEditorProcess OtherSession(Home.path(), {File("c.png")}, {}, On("wayland-71", "2"));
  ASSERT_TRUE(OtherSession.WaitReady()) << OtherSession.Errors();
  {
    TEditorProcess Later(Home.path(), {File("d.png")}, {}, On("wayland-71", "1"));
    ASSERT_TRUE(Later.WaitEnded()) << Later.Errors();
    EXPECT_EQ(Later.ExitCode(), 0) << Later.Errors();
  }
  for (TEditorProcess* P : {&OtherDisplay, &OtherSession, &First}) ASSERT_TRUE(P->CloseBySignal());
  EXPECT_EQ(Recent(), (QStringList{File("d.png"), File("a.png")}));
}

// An X display is one display whatever screen is named; Wayland's name wins
// over an X display (XWayland sets both).
TEST(DisplayKey, NamesTheDisplayAndTheSession) {
  const QByteArray Saved[] = {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_ID")};
  const auto Key = [](const char* X, const char* Wayland, const char* Session) {
    qputenv("DISPLAY", X);
    qputenv("WAYLAND_DISPLAY", Wayland);
    qputenv("XDG_SESSION_ID", Session);
    return TOneInstance::DisplayKey();
  };
  EXPECT_EQ(Key(":1", "", ""), Key(":1.0", "", ""));
  EXPECT_EQ(Key("host:10.0", "", ""), Key("host:10", "", ""));
  EXPECT_NE(Key(":1", "", ""), Key(":2", "", ""));
  EXPECT_NE(Key(":1", "", "3"), Key(":1", "", "4"));
  EXPECT_EQ(Key(":0", "wayland-0", ""), Key(":1", "wayland-0", ""));
  EXPECT_NE(Key(":0", "wayland-0", ""), Key(":0", "wayland-1", ""));
  const char* Names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_ID"};
  for (int I = 0; I < 3; ++I) Saved[I].isNull() ? qunsetenv(Names[I]) : qputenv(Names[I], Saved[I]);
}

// With a runtime folder of 150 characters the gate's lock and socket lie
// together in a private folder of the user's whose path a socket can hold,
// and a later start's message arrives there.
TEST(SingleInstanceGate, ARuntimeFolderTooLongForASocketMovesTheGate) {
  QTemporaryDir Dir;
  const QByteArray Saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(LongRuntimeFolder(Dir.path())));
  {
    TOneInstance Gate;
    QList<QStringList> Received;
    Gate.FOnInstanceStarted = [&](QObject*, const QStringList& P) { Received << P; };
    ASSERT_TRUE(Gate.Init({}));
    ASSERT_TRUE(Gate.IsFirstInstance());
    Gate.SetReceiverReady();

    const QString Socket = TOneInstance::ServerName();
    EXPECT_LE(QFile::encodeName(Socket).size(), MaxSocketPath) << Socket.toStdString();
    const QFileInfo Folder(QFileInfo(Socket).path());
    EXPECT_EQ(QFileInfo(TOneInstance::LockFileName()).path(), Folder.filePath());
    EXPECT_TRUE(QFileInfo::exists(TOneInstance::LockFileName()));
    EXPECT_FALSE(Folder.isSymLink());
    EXPECT_EQ(Folder.ownerId(), ::getuid());
    EXPECT_EQ(Folder.permissions() & 0x0077, QFileDevice::Permissions()) << "others may enter";

    QLocalSocket Later;
    Later.connectToServer(Socket);
    ASSERT_TRUE(Later.waitForConnected(5000)) << Later.errorString().toStdString();
    Later.write(EncodeHandOff({"/a.png", "-tempfile"}));
    Later.flush();
    ASSERT_TRUE(WaitUntil([&] { return !Received.isEmpty(); }));
    EXPECT_EQ(Received, QList<QStringList>{QStringList({"/a.png", "-tempfile"})});
  }
  qputenv("XDG_RUNTIME_DIR", Saved);
}

// A gate whose socket's path in the runtime folder has exactly as many bytes
// as Qt listens on stays there; one byte more, and it moves to the temporary
// folder. Either way it listens: a start never runs without its gate.
TEST(SingleInstanceGate, ASocketPathAtTheLimitStaysAndOneByteMoreMoves) {
  QTemporaryDir Dir;
  const QByteArray Saved = qgetenv("XDG_RUNTIME_DIR");
  // "/lumaretique/", then the gate's name: "lumaretique-", 16 digits, ".socket".
  constexpr int Below = 13 + 12 + 16 + 7;
  for (const int Over : {0, 1}) {
    SCOPED_TRACE(Over);
    const QString Runtime = Dir.filePath(QString::number(Over)) + '/';
    const QString Folder = Runtime + QString(MaxSocketPath + Over - Below - int(Runtime.size()), u'r');
    ASSERT_TRUE(QDir().mkpath(Folder));
    QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Folder));
    TOneInstance Gate;
    ASSERT_TRUE(Gate.Init({}));
    ASSERT_TRUE(Gate.IsFirstInstance());
    const QString Socket = TOneInstance::ServerName();
    EXPECT_EQ(Socket.startsWith(Folder + "/lumaretique/"), Over == 0) << Socket.toStdString();
    if (Over == 0) EXPECT_EQ(QFile::encodeName(Socket).size(), MaxSocketPath);
    QLocalSocket Later;
    Later.connectToServer(Socket);
    EXPECT_TRUE(Later.waitForConnected(5000)) << Later.errorString().toStdString();
  }
  qputenv("XDG_RUNTIME_DIR", Saved);
}

// A hand-off passed on un-minimises the application's window first when
// FShowOnNewInstance is set (its default), and leaves it alone when not; the
// parameters reach FOnInstanceStarted, the gate as sender, either way.
TEST(SingleInstanceGate, AHandOffRestoresTheApplicationUnlessAskedNotTo) {
  for (const bool Show : {true, false}) {
    SCOPED_TRACE(Show);
    QWidget Window;
    Window.showMinimized();
    ASSERT_TRUE(WaitUntil([&] { return Window.isMinimized(); }));
    TOneInstance Gate;
    EXPECT_TRUE(Gate.FShowOnNewInstance);
    Gate.FShowOnNewInstance = Show;
    QList<QStringList> Received;
    const QObject* Sender = nullptr;
    Gate.FOnInstanceStarted = [&](QObject* From, const QStringList& P) {
      Sender = From;
      Received << P;
    };
    ASSERT_TRUE(Gate.Init({}));
    ASSERT_TRUE(Gate.IsFirstInstance());
    Gate.SetReceiverReady();
    QLocalSocket Later;
    Later.connectToServer(TOneInstance::ServerName());
    ASSERT_TRUE(Later.waitForConnected(5000)) << Later.errorString().toStdString();
    Later.write(EncodeHandOff({"/a.png"}));
    Later.flush();
    ASSERT_TRUE(WaitUntil([&] { return !Received.isEmpty(); }));
    EXPECT_EQ(Received, QList<QStringList>{QStringList({"/a.png"})});
    EXPECT_EQ(Sender, &Gate);
    if (Show) {
      EXPECT_TRUE(WaitUntil([&] { return !Window.isMinimized(); }));
    } else {
      EXPECT_TRUE(Window.isMinimized());
    }
  }
}

// The hand-off message is checked before anything is allocated.
TEST(HandOffMessage, RoundTripAndHostileBytes) {
  QStringList Params;
  const QStringList Sent{"/tmp/é x.png", "-tempfile", ""};
  EXPECT_EQ(DecodeHandOff(EncodeHandOff(Sent), Params), THandOffParse::Complete);
  EXPECT_EQ(Params, Sent);
  const QByteArray Whole = EncodeHandOff(Sent);
  EXPECT_EQ(DecodeHandOff(Whole.left(Whole.size() - 1), Params), THandOffParse::Incomplete);
  EXPECT_EQ(DecodeHandOff(Whole + "x", Params), THandOffParse::Invalid);
  EXPECT_EQ(DecodeHandOff(QByteArray::fromHex("7fffffff"), Params), THandOffParse::Invalid); // count
  EXPECT_EQ(DecodeHandOff(QByteArray::fromHex("00000001ffffffff"), Params), THandOffParse::Invalid); // length
  // 25 parameters: the first 20 are sent.
  QStringList Many;
  for (int I = 0; I < 25; ++I) Many << QString::number(I);
  EXPECT_EQ(DecodeHandOff(EncodeHandOff(Many), Params), THandOffParse::Complete);
  EXPECT_EQ(Params, Many.mid(0, 20));
}

namespace {

// Whether the gate closed Later's connection without a word (a refused
// start); false when it acknowledged.
bool RefusedUnanswered(QLocalSocket& Later) {
  EXPECT_TRUE(WaitUntil([&] { return Later.bytesAvailable() > 0 || Later.state() != QLocalSocket::ConnectedState; }));
  return Later.state() != QLocalSocket::ConnectedState && Later.bytesAvailable() == 0;
}

} // namespace

// Memory that runs out on the listener's thread as a hand-off is passed on,
// as it comes or as a held one is released: that start is refused without
// an acknowledgement (so it runs its files itself), the failure is written
// to stderr, the first instance goes on, and its gate takes the next start.
TEST(SingleInstanceGate, AHandOffTheListenerCannotTakeIsRefusedAndTheGateGoesOn) {
  TOneInstance Gate;
  QList<QStringList> Received;
  Gate.FOnInstanceStarted = [&](QObject*, const QStringList& P) { Received << P; };
  ASSERT_TRUE(Gate.Init({}));
  ASSERT_TRUE(Gate.IsFirstInstance());
  Gate.SetReceiverReady();
  testing::internal::CaptureStderr();
  {
    const TGateAcceptFailure Failing;
    const std::unique_ptr<QLocalSocket> Later = SendLaterStart({"/a.png"});
    EXPECT_TRUE(RefusedUnanswered(*Later));
    Gate.SetClosing(true);
    const std::unique_ptr<QLocalSocket> Held = SendLaterStart({"/b.png"});
    ASSERT_TRUE(WaitUntil([&] { return Gate.HeldStarts() == 1; }));
    Gate.SetClosing(false);
    EXPECT_TRUE(RefusedUnanswered(*Held));
    EXPECT_EQ(Gate.HeldStarts(), 0);
  }
  const std::string Written = testing::internal::GetCapturedStderr();
  EXPECT_NE(Written.find("a later start's hand-off was refused: std::bad_alloc"), std::string::npos) << Written;
  QCoreApplication::processEvents();
  EXPECT_TRUE(Received.isEmpty());

  const std::unique_ptr<QLocalSocket> Next = SendLaterStart({"/c.png"});
  EXPECT_FALSE(RefusedUnanswered(*Next));
  EXPECT_EQ(Next->read(1), QByteArray("k"));
  ASSERT_TRUE(WaitUntil([&] { return !Received.isEmpty(); }));
  EXPECT_EQ(Received, QList<QStringList>{QStringList({"/c.png"})});
}
