/*
 * Checks that starting the main form registers the program's file types: Start rewrites the
 * desktop entry with an Exec line for this executable, graphics categories and the PNG type, and
 * "lmi" counts as its own extension.
 */
#include "MainFormFixture.h"

#include "files/FileAssociation.h"

#include <QCoreApplication>
#include <QFile>

namespace {

class MainFormFileTypesTest : public MainFormFixture {};

TEST_F(MainFormFileTypesTest, EveryStartRegistersTheOwnTypesForThisProgram) {
  // Removing the entry first means the checks below can only pass if this start wrote it, not an
  // earlier run.
  QFile::remove(DesktopEntryFile());
  const auto Form = Start();
  EXPECT_TRUE(IsOwnExtension("lmi"));
  QFile Entry(DesktopEntryFile());
  ASSERT_TRUE(Entry.open(QIODevice::ReadOnly));
  const QByteArray Text = Entry.readAll();
  EXPECT_TRUE(Text.contains(("\nExec=\"" + QCoreApplication::applicationFilePath() + "\" %f\n").toUtf8()));
  // A launcher the desktop's application menus list.
  EXPECT_FALSE(Text.contains("NoDisplay")) << Text.data();
  EXPECT_TRUE(Text.contains("\nCategories=Graphics;RasterGraphics;2DGraphics;\n")) << Text.data();
  EXPECT_TRUE(Text.contains(";image/png;")) << Text.data();
}

} // namespace
