// The release program under a limit on its address space near what it
// needs, on an X server of its own and driven by real key presses: its
// start opens pictures until memory runs out, each refusal said by a
// message, and what is left unused then is the interface's margin; the
// print dialog, the file dialogs of Open and Save As and the image browser
// still open, and the program goes on to a clean close. The libraries under
// the windows do not fail gracefully, so this holds only because the
// program's own pixels are refused while the interface still has its room.
// Several pictures of 12 megapixels fit at each cap: when each thread had a
// heap of its own, the heaps' reservations took most of the room (none of
// them opened at 1280 MB, three at 1536 MB).
#include "app/EditorProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QString Xdotool(const QStringList& Args) {
  QProcess Tool;
  Tool.start(QStringLiteral("xdotool"), Args);
  if (!Tool.waitForFinished(int(WaitTimeout.count()))) return {};
  return QString::fromLocal8Bit(Tool.readAllStandardOutput()).trimmed();
}

// The ids of the program's windows on screen.
QStringList Windows(qint64 Pid) {
  return Xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(Pid), "--name", ""})
      .split(u'\n', Qt::SkipEmptyParts);
}

QString Title(const QString& Window) { return Xdotool({"getwindowname", Window}); }

// A key pressed in Window, focused first as a click would.
void KeyIn(const QString& Window, const QString& Key) {
  Xdotool({"windowfocus", "--sync", Window, "key", "--clearmodifiers", Key});
}

// The address space the process maps now (VmSize), 0 when unknown.
int64_t MappedBytes(qint64 Pid) {
  QFile Status(QStringLiteral("/proc/%1/status").arg(Pid));
  if (!Status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& Line : Status.readAll().split('\n'))
    if (Line.startsWith("VmSize:")) return Line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
  return 0;
}

} // namespace

TEST(MemoryCapDialogs, EveryDialogOpensOnceMemoryRanOut) {
#ifndef LUMA_RELEASE_PROGRAM
  GTEST_SKIP() << "no release program named (LUMA_RELEASE_PROGRAM, which make test sets)";
#else
  QTemporaryDir Home;
  // A picture that opens (its pixels under a megabyte each), and more of
  // 4000 x 3000 (36 MB each) than fit: some open before memory runs out.
  const QString Small = Home.filePath("small.png"), Big = Home.filePath("big.png");
  for (const auto& [Path, Size] : {std::pair{Small, QSize(500, 500)}, std::pair{Big, QSize(4000, 3000)}}) {
    QImage Picture(Size, QImage::Format_RGB32);
    Picture.fill(qRgb(200, 30, 40));
    ASSERT_TRUE(Picture.save(Path));
  }
  // Files of their own: a file opened twice is refused for that. More than
  // fit at 1536 MB (17 there, the interface keeping what it was measured to
  // need).
  constexpr int BigCount = 24;
  QStringList Args{Small};
  for (int I = 1; I <= BigCount; ++I) {
    Args << Home.filePath(QStringLiteral("big%1.png").arg(I));
    ASSERT_TRUE(QFile::copy(Big, Args.last()));
  }
  QProcessEnvironment Extra;
  Extra.insert("QT_QPA_PLATFORM", "xcb");
  for (const int CapMB : {1280, 1536}) {
    SCOPED_TRACE(CapMB);
    // No splash: the only second window is a message.
    const QString ConfigHome = Home.filePath(QString::number(CapMB));
    ASSERT_TRUE(QDir().mkpath(ConfigHome + "/Lumaretique 11"));
    QFile Ini(ConfigHome + "/Lumaretique 11/Lumaretique.ini");
    ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
    Ini.write("[Params]\r\nSplashScreen=0\r\n");
    Ini.close();
    const int64_t Cap = int64_t(CapMB) << 20;
    TEditorProcess Editor(ConfigHome, Args, {}, Extra, QStringLiteral(LUMA_RELEASE_PROGRAM), Cap);
    const qint64 Pid = Editor.Pid();
    // Each picture that does not fit is said by a message, a second window,
    // answered here. It is the window made last (X numbers a client's
    // windows upwards), focused before the key: a key sent as it appears
    // could reach the main window. The next one may follow at once, so the
    // wait is for this window to go.
    int Messages = 0;
    ASSERT_TRUE(Editor.WaitReady([&] {
      QStringList Shown = Windows(Pid);
      if (Shown.size() < 2) return;
      std::sort(Shown.begin(), Shown.end(),
                [](const QString& A, const QString& B) { return A.toULongLong() < B.toULongLong(); });
      const QString Message = Shown.last();
      ++Messages;
      KeyIn(Message, "Return");
      WaitUntil([&] { return !Windows(Pid).contains(Message) || !Editor.Running(); });
    })) << Editor.Errors();
    EXPECT_GE(Messages, 1) << "memory never ran out";
    EXPECT_GE(BigCount - Messages, 5) << "too few pictures fit";
    // What the refusals leave is the interface's margin (64 MB) and at most
    // the blocks of the one picture that did not fit; no more goes unused.
    EXPECT_LT(Cap - MappedBytes(Pid), int64_t(160) << 20) << "address space left unused";
    const QStringList Before = Windows(Pid);
    ASSERT_EQ(Before.size(), 1);
    // The image browser (a panel of the main window), then each dialog: it
    // opens over the main window (the print dialog's title names the
    // picture), and closes by Escape.
    KeyIn(Before[0], "F4");
    const struct {
      const char* Key;
      const char* Title;
    } Dialogs[] = {{"ctrl+p", "Imprimer - "}, {"ctrl+o", "Ouvrir"}, {"ctrl+shift+s", "Enregistrer sous"}};
    for (const auto& Dialog : Dialogs) {
      SCOPED_TRACE(Dialog.Key);
      KeyIn(Before[0], Dialog.Key);
      ASSERT_TRUE(WaitUntil([&] { return Windows(Pid).size() == 2 || !Editor.Running(); }));
      ASSERT_TRUE(Editor.Running()) << Editor.Errors();
      QStringList Shown = Windows(Pid);
      Shown.removeAll(Before[0]);
      ASSERT_EQ(Shown.size(), 1);
      EXPECT_TRUE(Title(Shown[0]).startsWith(QString::fromUtf8(Dialog.Title))) << Title(Shown[0]).toStdString();
      KeyIn(Shown[0], "Escape");
      ASSERT_TRUE(WaitUntil([&] { return Windows(Pid) == Before || !Editor.Running(); }));
      ASSERT_TRUE(Editor.Running()) << Editor.Errors();
    }
    ASSERT_TRUE(Editor.CloseBySignal());
    EXPECT_TRUE(Editor.ExitedNormally()) << Editor.Errors();
  }
#endif
}
