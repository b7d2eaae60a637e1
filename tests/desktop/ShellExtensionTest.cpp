/*
 * Tests the registration of the program as a file manager thumbnailer and its -thumbnail
 * command-line mode. The first test drives the shell extension menu item: the entry file it
 * writes, its removal, the error when the entry's folder cannot be made, and how the
 * Params/ExtensionShell value in the main ini file carries the choice into the next start. The
 * second test runs the built executable as a separate process with no display and checks either
 * the size of the PNG it writes or a failing exit with no file left behind.
 */
#include "DesktopFixture.h"

#include "app/ShellExtension.h"

#include <QImage>
#include <QProcess>

namespace {

class ShellExtensionTest : public DesktopFixture {};

TEST_F(ShellExtensionTest, TheMenuItemRegistersAndUnregistersTheThumbnailer) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  QAction* Item = nullptr;
  {
    // The first start registers it on its own.
    const auto Form = Start();
    Item = Form->MenuItem("MenuExtensionShell");
    // From the first start, the item and its separator are shown, and the item is checked because
    // the start registered the thumbnailer.
    EXPECT_TRUE(Item->isVisible());
    EXPECT_TRUE(Form->MenuItem("SepExtensionShell")->isVisible());
    EXPECT_TRUE(Item->isChecked());
    QFile Entry(ThumbnailerEntryFile());
    ASSERT_TRUE(Entry.open(QIODevice::ReadOnly));
    const QString Text = QString::fromUtf8(Entry.readAll());
    // The Exec line runs the application with -thumbnail, followed by the thumbnailer placeholders
    // for input file, output file and size.
    EXPECT_TRUE(Text.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\" -thumbnail %i %o %s\n"))
        << Text.toStdString();
    // The three document types are listed, each ended by ';'.
    EXPECT_TRUE(Text.contains("MimeType=application/vnd.lumaretique.lmi;application/vnd.lumaretique.lms;"
                              "application/vnd.lumaretique.lmv;\n"));

    // Unchecking deletes the entry file; checking again writes it back.
    TriggerItem(*Form, Item, "MenuExtensionShell");
    EXPECT_FALSE(Item->isChecked());
    EXPECT_FALSE(QFile::exists(ThumbnailerEntryFile()));
    TriggerItem(*Form, Item, "MenuExtensionShell");
    EXPECT_TRUE(Item->isChecked());
    EXPECT_TRUE(ShellExtRegistered());

    // A folder that cannot be made: the error, and the mark stays.
    TriggerItem(*Form, Item, "MenuExtensionShell");
    const QString Folder = QFileInfo(ThumbnailerEntryFile()).absolutePath();
    ASSERT_TRUE(QDir(Folder).removeRecursively());
    QFile Blocker(Folder);
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
    Blocker.close();
    TriggerItem(*Form, Item, "MenuExtensionShell");
    EXPECT_EQ(Messages.Shown, QStringList{"Fichier de données invalide !"});
    EXPECT_FALSE(Item->isChecked());
    // With the blocking file gone, registration succeeds again.
    ASSERT_TRUE(QFile::remove(Folder));
    TriggerItem(*Form, Item, "MenuExtensionShell");
    EXPECT_TRUE(ShellExtRegistered());
  }
  // Accepted once: "1" is kept, and the user's unregistering lasts.
  EXPECT_EQ(TIniFile(State.MainIniFile).ReadString("Params", "ExtensionShell", ""), "1");
  // With 0 the registration is removed outside the window; because the ini already holds "1", the
  // next start does not register again and shows the item unchecked.
  ASSERT_TRUE(CallShellExtServer(0));
  {
    const auto Form = Start();
    EXPECT_FALSE(Form->MenuItem("MenuExtensionShell")->isChecked());
    EXPECT_FALSE(QFile::exists(ThumbnailerEntryFile()));
  }
  EXPECT_EQ(TIniFile(State.MainIniFile).ReadString("Params", "ExtensionShell", ""), "1");
}

// The thumbnail mode as a file manager runs it, with no display at all.
int RunThumbnailer(const QString& Input, const QString& Output, int Size) {
  // The display variables are removed so the child cannot reach a display and must work without
  // one; its error channel is forwarded to the test output.
  QProcess Process;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.remove("DISPLAY");
  Env.remove("WAYLAND_DISPLAY");
  Env.remove("QT_QPA_PLATFORM");
  Process.setProcessEnvironment(Env);
  Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Process.start(LUMA_EXECUTABLE, {"-thumbnail", Input, Output, QString::number(Size)});
  // Returns -1 when the child runs past two minutes or crashes, and its exit code otherwise.
  if (!Process.waitForFinished(120000)) return -1;
  return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
}

TEST_F(ShellExtensionTest, TheThumbnailModeWritesAPngThatFitsTheSize) {
  // A 300 x 150 document with one extra layer: fitted into 128 it gives 128 x 64, into 64 it gives
  // 64 x 32.
  const QString Lmi = Path("layers.lmi");
  {
    TMyImageLayered Doc;
    Doc.AddBackground(300, 150, clWhite, "#0");
    Doc.AddLayer(100, 50, clRed, {20, 20}, 100, "Rouge");
    Doc.SaveToFile(Lmi);
  }
  const QString Corpus = LUMA_FUZZ_CORPUS;
  struct TCase {
    QString Input;
    int Size, Width, Height;
  };
  for (const TCase& C : {TCase{Lmi, 128, 128, 64},
                         TCase{Lmi, 64, 64, 32},
                         TCase{Corpus + "/lms_read/ok-polygon.lms", 128, 128, 105},
                         // Smaller than asked: never enlarged.
                         TCase{Corpus + "/lmv_read/ok-bezier-closed.lmv", 128, 31, 31}}) {
    SCOPED_TRACE(C.Input.toStdString());
    const QString Output = Path("thumbnail.png");
    // The previous case's PNG is removed so a stale file cannot pass the size check.
    QFile::remove(Output);
    ASSERT_EQ(RunThumbnailer(C.Input, Output, C.Size), 0);
    QImage Png;
    ASSERT_TRUE(Png.load(Output, "PNG"));
    EXPECT_EQ(Png.size(), QSize(C.Width, C.Height));
  }
  // Damaged inputs must fail and leave no PNG behind.
  for (const QString& Broken :
       {Corpus + "/lmi_read/thumbnail_length_past_end.lmi", Corpus + "/lms_read/bad-binary-truncated.lms"}) {
    SCOPED_TRACE(Broken.toStdString());
    const QString Output = Path("broken.png");
    EXPECT_NE(RunThumbnailer(Broken, Output, 128), 0);
    EXPECT_FALSE(QFile::exists(Output));
  }
  // A size of 0 is refused in the same way.
  EXPECT_NE(RunThumbnailer(Lmi, Path("no-size.png"), 0), 0);
  EXPECT_FALSE(QFile::exists(Path("no-size.png")));
}

} // namespace
