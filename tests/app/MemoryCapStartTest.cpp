// The real program started under a limit on its address space, as a user
// may start it (prlimit, a shell's ulimit -v, a container's limit). With
// too little room for its main window, the start ends with one line on
// stderr and a failure code, never by a signal, whether the room runs out
// before the window is made or during its first paint; with room enough it
// starts and closes as usual. The line says memory ran short, in French.
//
// The release program runs these starts: under the address sanitizer a
// process cannot run under such a limit (the sanitizer maps terabytes of
// shadow). `make test` builds it and names it (LUMA_RELEASE_PROGRAM).
#include "EditorProcess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Standard error less the start-up's own messages, which the watching
// process asks for.
QStringList OwnLines(const std::string& Errors) {
  QStringList Lines;
  for (const QString& Line : QString::fromStdString(Errors).split(u'\n', Qt::SkipEmptyParts))
    if (!Line.startsWith("lumaretique.startup: ")) Lines << Line;
  return Lines;
}

} // namespace

TEST(MemoryCapStart, EveryCapStartsTheProgramOrEndsItWithOneLine) {
#ifndef LUMA_RELEASE_PROGRAM
  GTEST_SKIP() << "no release program named (LUMA_RELEASE_PROGRAM, which make test sets)";
#else
  // From below what the program maps before its window to what it needs
  // for a start with room to spare, through the edge where the start stops
  // refusing (about 410 MB, its threads sharing the C library's heaps).
  int Refused = 0, Started = 0;
  for (const int CapMB : {150, 250, 350, 380, 400, 420, 450, 500, 600, 800}) {
    SCOPED_TRACE(CapMB);
    QTemporaryDir Home;
    TEditorProcess Editor(Home.path(), {}, {}, {}, QStringLiteral(LUMA_RELEASE_PROGRAM), int64_t(CapMB) << 20);
    if (Editor.WaitReady()) {
      ++Started;
      ASSERT_TRUE(Editor.CloseBySignal());
      EXPECT_TRUE(Editor.ExitedNormally()) << Editor.Errors();
      EXPECT_EQ(Editor.ExitCode(), 0) << Editor.Errors();
      continue;
    }
    ++Refused;
    ASSERT_TRUE(Editor.WaitEnded()) << Editor.Errors();
    EXPECT_TRUE(Editor.ExitedNormally()) << Editor.Errors();
    EXPECT_EQ(Editor.ExitCode(), 1) << Editor.Errors();
    const QStringList Lines = OwnLines(Editor.Errors());
    ASSERT_EQ(Lines.size(), 1) << Editor.Errors();
    // In French, as every other text of the program.
    EXPECT_EQ(Lines[0].toStdString(), "lumaretique : Mémoire insuffisante.") << Editor.Errors();
  }
  // Both ends were met: the lowest caps refuse, the highest starts.
  EXPECT_GE(Refused, 1);
  EXPECT_GE(Started, 1);
#endif
}
