/*
 * Tests the rules and the slots of the external program plugins. The free functions come first
 * with table-driven cases: path macro expansion, input and output macro replacement, extension
 * lists, swap file choice and description booleans. The fixture then writes description .ini files
 * into a Plugins_64 folder and swaps the process runner for a recorder through SetRunExe, so each
 * filter, import or export run leaves "exe | params [| hidden]" in Runs, and an Effect callback
 * can change files as the program would. Filter success is judged by the image's modification
 * time, import success by the returned swap path, and export success by what happens to the target
 * file. The last test starts real processes through RunExeAndWait.
 */
#include "extensions/ExeModules.h"

#include "platform/IniFile.h"
#include "platform/PrivateFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One table row: the text given to the function and the text it must return.
struct TTextCase {
  const char* Input;
  const char* Expected;
};

TEST(ExeModulesRulesTest, ProgramMacrosExpandOnceWhateverTheirCase) {
  // Pins USERPROFILE so %userprofile% expands to a known folder; it is unset afterwards so no
  // later test sees it.
  qputenv("USERPROFILE", "/home/someone");
  const QString Desc = "/prog/Plugins_64/", Prog = "/prog/";
  // Backslashes become slashes throughout, even in the text after the one replaced macro;
  // %lumaretique% expands to the program folder and %plugins64% to the description folder.
  const TTextCase Cases[] = {
      {"%plugins64%\\filter.exe", "/prog/Plugins_64/filter.exe"},
      {"%PLUGINS64%\\sub\\filter.exe", "/prog/Plugins_64/sub/filter.exe"},
      {"%Plugins64%/filter", "/prog/Plugins_64/filter"},
      {"%plugins64%\\a%plugins64%\\b", "/prog/Plugins_64/a%plugins64%/b"}, // the second stays
      {"%lumaretique%bin/x", "/prog/bin/x"},
      {"%userprofile%/tools/x", "/home/someone/tools/x"},
      {"/usr/bin/filter", "/usr/bin/filter"},
  };
  for (const TTextCase& Case : Cases) EXPECT_EQ(ExpandPluginPath(Case.Input, Desc, Prog), Case.Expected) << Case.Input;
  qunsetenv("USERPROFILE");
}

TEST(ExeModulesRulesTest, InputAndOutputMacrosAreCaseSensitiveAndLongestFirst) {
  // The name has two dots, so %if keeps everything up to the last dot ("photo.raw") and %ie is
  // what follows it, without the dot.
  const QString In = "/img/photo.raw.xyz", Out = "/tmp/swap.png";
  // "%id" must be tried before "%i"; the other way round, "-d %id" would become "-d
  // /img/photo.raw.xyzd".
  const TTextCase Cases[] = {
      {"\"%i\" \"%o\"", "\"/img/photo.raw.xyz\" \"/tmp/swap.png\""},
      {"-d %id -n %if -e %ie", "-d /img/ -n photo.raw -e xyz"},
      {"%od%of.%oe", "/tmp/swap.png"},
      {"%I %O", "%I %O"},
      {"", ""},
  };
  for (const TTextCase& Case : Cases) EXPECT_EQ(ReplaceIOParams(Case.Input, In, Out), Case.Expected) << Case.Input;
  // An empty template gives just the quoted file; in a template, %f is replaced as it stands,
  // unquoted unless quoted there, and the uppercase %F is left alone.
  EXPECT_EQ(FilterCommandLine("", "/t/a b.png"), "\"/t/a b.png\"");
  EXPECT_EQ(FilterCommandLine("-x \"%f\" %F", "/t/a.png"), "-x \"/t/a.png\" %F");
}

TEST(ExeModulesRulesTest, FormatListsMatchTheFirstOccurrenceOfTheLowerCasedExtension) {
  struct TCase {
    const char* List;
    const char* File;
    bool Match;
  } const Cases[] = {
      {".abc;.def", "/x/IMAGE.DEF", true},
      {".abc;.def", "/x/a.abc", true},
      {".jpgx;.jpg", "/x/a.jpg", false}, // its first occurrence starts a longer one
      {".ab", "/x/a.abc", false},
      {".abc", "/x/noext", false},
      {"", "/x/a.abc", false},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(FormatListHasExt(Case.List, Case.File), Case.Match) << Case.List << Case.File;
}

TEST(ExeModulesRulesTest, SwapModesChooseTheKindAndThePlace) {
  // The expected paths are built from the private folder, so it must be known.
  const QString Tmp = UserPrivateFolder();
  ASSERT_FALSE(Tmp.isEmpty());
  // The first three characters are compared to "jpg" without regard to case: "jpgx" gives jpg,
  // while "Jpeg" and "bmp" fall back to png.
  const TTextCase Cases[] = {
      {"", "/LumaretiquePluginSwap.png"},     {"JPG", "/LumaretiquePluginSwap.jpg"},
      {"jpgx", "/LumaretiquePluginSwap.jpg"}, {"Jpeg", "/LumaretiquePluginSwap.png"},
      {"bmp", "/LumaretiquePluginSwap.png"},
  };
  for (const TTextCase& Case : Cases)
    EXPECT_EQ(SwapFilePath(Case.Input, "/d/pic.xyz"), Tmp + Case.Expected) << Case.Input;
  // Text after the fourth character is a path template; %id and %if come from the source
  // "/d/pic.xyz", giving "/d/pic.png".
  EXPECT_EQ(SwapFilePath("png:%id%if.png", "/d/pic.xyz"), "/d/pic.png");
  // Output macros come from the default swap path, so %of gives its base name; no folder macro is
  // used, so the result has no folder.
  EXPECT_EQ(SwapFilePath("jpg?%of-copy.jpg", "/d/pic.xyz"), "LumaretiquePluginSwap-copy.jpg"); // 4th character unread
}

TEST(ExeModulesRulesTest, BooleansAreWordsInAnyCaseElseTheDefault) {
  EXPECT_TRUE(DescriptionBool("TRUE", false));
  EXPECT_TRUE(DescriptionBool("1", false));
  EXPECT_FALSE(DescriptionBool("False", true));
  EXPECT_FALSE(DescriptionBool("0", true));
  // The default here is true, so this passes whether or not "yes" is read as a word; the filter
  // test below gets false from "yes" with a false default.
  EXPECT_TRUE(DescriptionBool("yes", true));
  EXPECT_FALSE(DescriptionBool("", false));
}

// A program folder with description files and program files.
class ExeModulesSlotTest : public ::testing::Test {
protected:
  // Every helper below puts its files in Plugins_64, so the folder must exist before any test body
  // runs.
  void SetUp() override { ASSERT_TRUE(QDir(Dir.path()).mkpath("Plugins_64")); }
  QString Prog() const { return Dir.path() + "/"; }
  QString MakeProgram(const QString& Name) const {
    const QString Path = Prog() + "Plugins_64/" + Name;
    QFile F(Path);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    return Path;
  }
  // All keys go into the LUMARETIQUE_LINK section of the named description file.
  void Describe(const QString& File, const QList<QPair<QString, QString>>& Keys) const {
    TIniFile Ini(Prog() + "Plugins_64/" + File);
    for (const auto& [Key, Value] : Keys) Ini.WriteString("LUMARETIQUE_LINK", Key, Value);
  }
  // Records the runs instead of starting anything; Effect plays the program.
  void Fake(std::function<bool()> Effect = [] { return true; }) {
    // Each call is logged before Effect runs, so Effect can read its own command line from
    // Runs.last(). A later Fake replaces the effect but keeps adding to the same Runs list.
    Modules.SetRunExe([this, Effect](const QString& Exe, const QString& Params, bool Hide) {
      Runs << Exe + " | " + Params + (Hide ? " | hidden" : "");
      return Effect();
    });
  }
  QTemporaryDir Dir;
  // Built with the program folder and a trailing slash; its descriptions are expected in
  // Plugins_64 below it.
  TExeModules Modules{Dir.path() + "/"};
  QStringList Runs;
};

TEST_F(ExeModulesSlotTest, FilterSlotsReadTheirDescriptionWithDefaults) {
  MakeProgram("inv.exe");
  // For the same slot, MyFilter1 is read and MyPlugin1 is not, which is why its caption is never
  // seen.
  Describe("MyFilter1.ini", {{"ExeFilename", "%PLUGINS64%\\inv.exe"}, {"AlphaChannel", "TRUE"}});
  Describe("MyPlugin1.ini", {{"ExeFilename", "%plugins64%\\inv.exe"}, {"Caption", "Never read"}});
  Describe("MyPlugin2.ini", {{"ExeFilename", "%plugins64%\\inv.exe"},
                             {"Caption", QString(60, u'c')},
                             {"About", "Line 1<\\n>Line 2"},
                             {"HideWindow", "1"},
                             {"AlphaChannel", "yes"}});
  Describe("MyFilter3.ini", {{"ExeFilename", "%plugins64%\\missing.exe"}});

  Modules.SetCurrentFilterPlugin(1);
  ASSERT_TRUE(Modules.CurrentFilterPluginAvailable());
  // Without Caption or About keys, the caption is the description's base name and the about text
  // is the program's file name.
  EXPECT_EQ(Modules.CurrentFilterPluginCaption(), "MyFilter1");
  EXPECT_EQ(Modules.CurrentFilterPluginAbout(), "inv.exe");
  EXPECT_TRUE(Modules.CurrentFilterPluginAlpha());
  EXPECT_TRUE(Modules.CurrentFilterPluginVisible());

  Modules.SetCurrentFilterPlugin(2);
  ASSERT_TRUE(Modules.CurrentFilterPluginAvailable());
  // A 60-character caption is cut to 47 characters plus "...", 50 in all.
  EXPECT_EQ(Modules.CurrentFilterPluginCaption(), QString(47, u'c') + "...");
  // The "<\n>" token in About becomes a carriage return.
  EXPECT_EQ(Modules.CurrentFilterPluginAbout(), "Line 1\rLine 2");
  // "yes" is not read as true, so the default of false stands; HideWindow "1" makes the slot not
  // visible.
  EXPECT_FALSE(Modules.CurrentFilterPluginAlpha());
  EXPECT_FALSE(Modules.CurrentFilterPluginVisible());

  // A missing program leaves the slot unusable, and it is read again at the
  // next ask.
  Modules.SetCurrentFilterPlugin(3);
  EXPECT_FALSE(Modules.CurrentFilterPluginAvailable());
  MakeProgram("missing.exe");
  // Availability is worked out again on each ask, so creating the program is enough, without
  // selecting the slot again.
  EXPECT_TRUE(Modules.CurrentFilterPluginAvailable());
  Modules.SetCurrentFilterPlugin(4);
  EXPECT_FALSE(Modules.CurrentFilterPluginAvailable());
}

TEST_F(ExeModulesSlotTest, AFilterThatLeavesTheFileCountsAsCancelled) {
  const QString Exe = MakeProgram("f.exe");
  Describe("MyFilter1.ini", {{"ExeFilename", Exe}, {"ExeParams", "-i \"%f\""}});
  Modules.SetCurrentFilterPlugin(1);
  ASSERT_TRUE(Modules.CurrentFilterPluginAvailable());
  const QString Image = Dir.path() + "/layer.png";
  // Sets the image's modification time Seconds from now; a filter counts as applied only when this
  // time changes.
  const auto Touch = [&](int Seconds) {
    QFile F(Image);
    return F.open(QIODevice::ReadWrite) &&
           F.setFileTime(QDateTime::currentDateTime().addSecs(Seconds), QFileDevice::FileModificationTime);
  };
  // Backdated a minute so that a later Touch(0) is a change the module can see.
  ASSERT_TRUE(Touch(-60));

  Fake();
  // The run happened, as Runs shows, but the file was not touched, so it counts as cancelled; %f
  // is replaced by the image path in the template's own quotes.
  EXPECT_FALSE(Modules.RunCurrentFilterPlugin(Image));
  EXPECT_EQ(Runs.join("\n").toStdString(), (Exe + " | -i \"" + Image + "\"").toStdString());
  Fake([&] { return Touch(0); });
  EXPECT_TRUE(Modules.RunCurrentFilterPlugin(Image));
  Fake([] { return false; }); // not started
  EXPECT_FALSE(Modules.RunCurrentFilterPlugin(Image));
}

TEST_F(ExeModulesSlotTest, ImportSlotsOfferTheirFormatsAndBuildTheirCommandLines) {
  const QString Exe = MakeProgram("imp.exe");
  // 0 stands for no slot, and with no descriptions the mask list is empty.
  EXPECT_EQ(Modules.FindImportPlugin("/d/a.abc"), 0);
  EXPECT_EQ(Modules.ImportPluginMasks(), "");
  Describe("MyImport2.ini", {{"ExeFilename", Exe},
                             {"ImageFormats", ".ABC;.Abd"},
                             {"Caption", "Abc"},
                             {"ExeParams", "-in \"%i\" -out \"%o\""}});
  Describe("MyImport3.ini", {{"ExeFilename", Exe}, {"ImageFormats", ".xyz"}, {"SwapMode", "jpg"}});
  // Asking each slot's availability loads its description; the lists checked below cover slots 2
  // and 3.
  for (int N = 1; N <= ExeModuleSlots; ++N) {
    Modules.SetCurrentImportPlugin(N);
    Modules.CurrentImportPluginAvailable();
  }
  ASSERT_TRUE(Modules.HasImportPlugins());
  // Extensions are lowercased and turned into "*." masks joined by ";"; filters alternate caption
  // and masks, separated by "|", with the base name as the caption when there is none.
  EXPECT_EQ(Modules.ImportPluginMasks(), "*.abc;*.abd;*.xyz");
  EXPECT_EQ(Modules.ImportPluginFilters(), "Abc|*.abc;*.abd|MyImport3|*.xyz");
  Modules.SetCurrentImportPlugin(2);
  // The current caption adds the lowercased format list in parentheses.
  EXPECT_EQ(Modules.CurrentImportPluginCaption(), "Abc (.abc;.abd)");

  EXPECT_EQ(Modules.FindImportPlugin("/d/PIC.ABD"), 2);
  Fake();
  // With no SwapMode, the swap is a png in the private folder; imports run hidden unless
  // HideWindow says otherwise.
  const QString Swap = Modules.ImportWithCurrentPlugin("/d/PIC.ABD");
  EXPECT_EQ(Swap, UserPrivateFolder() + "/LumaretiquePluginSwap.png");
  EXPECT_EQ(Modules.FindImportPlugin("/d/b.xyz"), 3);
  EXPECT_EQ(Modules.ImportWithCurrentPlugin("/d/b.xyz"), UserPrivateFolder() + "/LumaretiquePluginSwap.jpg");
  // Slot 3 has no ExeParams, so it gets the quoted source followed by the quoted swap path.
  EXPECT_EQ(Runs.join("\n").toStdString(),
            (QStringList{Exe + " | -in \"/d/PIC.ABD\" -out \"" + Swap + "\" | hidden",
                         Exe + " | \"/d/b.xyz\" \"" + UserPrivateFolder() + "/LumaretiquePluginSwap.jpg\" | hidden"})
                .join("\n")
                .toStdString());
  Fake([] { return false; });
  // A program that does not start gives an empty path, not the swap name.
  EXPECT_EQ(Modules.ImportWithCurrentPlugin("/d/b.xyz"), "");
  EXPECT_EQ(Modules.FindImportPlugin("/d/b.png"), 0);
}

// The slot routines work on the slot they are given and leave the current
// one as it was.
TEST_F(ExeModulesSlotTest, SlotRoutinesWorkOnTheSlotTheyAreGiven) {
  const QString Exe = MakeProgram("p.exe");
  Describe("MyFilter5.ini", {{"ExeFilename", Exe}});
  Describe("MyImport6.ini", {{"ExeFilename", Exe}, {"ImageFormats", ".abc"}, {"HideWindow", "false"}});
  // Slot 5 has only a filter description, so it has no import; the checks by number leave the
  // current filter slot at nothing.
  EXPECT_FALSE(Modules.FilterPluginAvailable(4));
  EXPECT_TRUE(Modules.FilterPluginAvailable(5));
  EXPECT_FALSE(Modules.ImportPluginAvailable(5));
  EXPECT_TRUE(Modules.ImportPluginAvailable(6));
  EXPECT_TRUE(Modules.HasImportPlugins());
  Modules.SetCurrentFilterPlugin(1);
  EXPECT_FALSE(Modules.CurrentFilterPluginAvailable());

  // An old swap file goes before the program runs; the default command line
  // quotes both files and follows the slot's window choice.
  const QString Swap = UserPrivateFolder() + "/LumaretiquePluginSwap.png";
  QFile Old(Swap);
  ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
  Old.close();
  bool OldGone = false;
  // The effect notes whether the swap file was already gone when the program ran, which shows it
  // is removed before the start.
  Fake([&] { return OldGone = !QFileInfo::exists(Swap); });
  EXPECT_EQ(Modules.ImportWithPlugin(6, "/d/a b.abc"), Swap);
  EXPECT_TRUE(OldGone);
  EXPECT_EQ(Modules.ImportWithPlugin(2, "/d/a.abc"), "") << "a slot not loaded runs nothing";
  // HideWindow "false" drops the hidden flag, and the default command line quotes the space in the
  // source path.
  EXPECT_EQ(Runs, QStringList{Exe + " | \"/d/a b.abc\" \"" + Swap + "\""});

  // A link planted under the swap file's name, in the private folder or in
  // the shared temporary folder, is never written through.
  const QString Victim = Dir.path() + "/victim.png";
  QFile V(Victim);
  ASSERT_TRUE(V.open(QIODevice::WriteOnly));
  V.write("keep");
  V.close();
  const QString Shared = QDir::tempPath() + "/LumaretiquePluginSwap.png";
  // Cleared first so creating the link cannot fail on a leftover from an earlier run.
  QFile::remove(Shared);
  ASSERT_TRUE(QFile::link(Victim, Shared));
  ASSERT_TRUE(QFile::link(Victim, Swap));
  // The fake program opens the swap by name, so the victim keeps "keep" only if the link was gone
  // before the run.
  Fake([&] {
    QFile Out(Swap);
    return Out.open(QIODevice::WriteOnly) && Out.write("swap") == 4;
  });
  EXPECT_EQ(Modules.ImportWithPlugin(6, "/d/a.abc"), Swap);
  EXPECT_FALSE(QFileInfo(Swap).isSymLink());
  ASSERT_TRUE(V.open(QIODevice::ReadOnly));
  EXPECT_EQ(V.readAll(), "keep");
  V.close();
  QFile::remove(Shared);
  QFile::remove(Swap);

  // A filter program gets the file quoted when it has no template, and
  // counts only when it touched the file.
  const QString Image = Dir.path() + "/layer.png";
  QFile File(Image);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  ASSERT_TRUE(File.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
  Runs.clear();
  Fake();
  // RunFilterExe takes the program, the template, the file and the hide flag; nothing touched the
  // file, so this is false.
  EXPECT_FALSE(Modules.RunFilterExe("/bin/f", "", Image, true));
  Fake([&] { return File.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime); });
  // The template puts %f in without quotes, and false for hide leaves the hidden mark out of the
  // log.
  EXPECT_TRUE(Modules.RunFilterExe("/bin/f", "-x %f", Image, false));
  EXPECT_EQ(Runs, (QStringList{"/bin/f | \"" + Image + "\" | hidden", "/bin/f | -x " + Image}));
}

// The program writes the user's target itself, its output macros naming
// that file and folder; an old target stays as it was unless the program
// wrote a new one, and nothing else is left beside it.
TEST_F(ExeModulesSlotTest, AnExportWritesTheTargetAndKeepsTheOldOneUnlessItDid) {
  const QString Exe = MakeProgram("exp.exe");
  // HideWindow "0" is set, yet the run below is still logged as hidden.
  Describe("MyExport1.ini", {{"ExeFilename", Exe}, {"ImageFormats", ".out"}, {"HideWindow", "0"}});
  Describe("MyExport2.ini", {{"ExeFilename", Exe}, {"ImageFormats", ".mac"}, {"ExeParams", "%i %od %of %oe %o"}});
  Modules.SetCurrentExportPlugin(1);
  ASSERT_TRUE(Modules.CurrentExportPluginAvailable());
  ASSERT_EQ(Modules.FindExportPlugin("/d/x.OUT"), 1);
  EXPECT_EQ(Modules.ExportPluginFilters(), "MyExport1|*.out");
  const QString Target = Dir.path() + "/picture.out";
  const auto Content = [&] {
    QFile F(Target);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("(none)");
  };
  // Hidden files are listed too, so any backup or temporary file left beside the target would show
  // up.
  const auto Files = [&] { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden); };
  // Plays a program that writes Text to the file its command line names
  // second.
  const auto Writes = [&](const QByteArray& Text) {
    Fake([&, Text] {
      // Takes the parameters field of this run's log line, splits it as a command line and writes
      // to its second argument, the target.
      QFile Out(QProcess::splitCommand(Runs.last().section(" | ", 1, 1)).value(1));
      return Out.open(QIODevice::WriteOnly) && Out.write(Text) == Text.size();
    });
  };

  Writes("first");
  ASSERT_TRUE(Modules.ExportWithCurrentPlugin("/tmp/swap.png", Target));
  EXPECT_EQ(Runs.last(), Exe + " | \"/tmp/swap.png\" \"" + Target + "\" | hidden"); // exports always run hidden
  EXPECT_EQ(Content(), "first");
  Writes("second");
  ASSERT_TRUE(Modules.ExportWithCurrentPlugin("/tmp/swap.png", Target));
  EXPECT_EQ(Content(), "second");
  // After replacing an existing target, the folder holds only the target itself.
  EXPECT_EQ(Files(), QStringList{"picture.out"});

  Fake(); // writes nothing
  // Returns false when the program writes nothing, and again when it does not start; the old
  // content stays in both cases.
  EXPECT_FALSE(Modules.ExportWithCurrentPlugin("/tmp/swap.png", Target));
  Fake([] { return false; }); // does not start
  EXPECT_FALSE(Modules.ExportWithCurrentPlugin("/tmp/swap.png", Target));
  EXPECT_EQ(Content(), "second");
  EXPECT_EQ(Files(), QStringList{"picture.out"});
  QFile::remove(Target);
  // With no old target and nothing written, the export fails and no file is created.
  EXPECT_FALSE(Modules.ExportWithCurrentPlugin("/tmp/swap.png", Target));
  EXPECT_TRUE(Files().isEmpty());

  Modules.SetCurrentExportPlugin(2);
  ASSERT_TRUE(Modules.CurrentExportPluginAvailable());
  ASSERT_EQ(Modules.FindExportPlugin("/d/x.mac"), 2);
  Fake();
  Modules.ExportWithCurrentPlugin("/tmp/swap.png", Dir.path() + "/photo.mac");
  // %i and %o are replaced unquoted; %od is the target folder with its slash, %of the base name
  // and %oe the extension without its dot.
  EXPECT_EQ(Runs.last(), Exe + " | /tmp/swap.png " + Dir.path() + "/ photo mac " + Dir.path() + "/photo.mac | hidden");
}

TEST(RunExeAndWaitTest, WaitsForTheProgramWhileEventsRun) {
  bool TimerRan = false;
  // The zero-delay timer can fire only if events are processed while the wait goes on.
  QTimer::singleShot(0, [&] { TimerRan = true; });
  EXPECT_TRUE(RunExeAndWait("/bin/sh", "-c \"sleep 1; exit 3\"", false)); // the exit code does not matter
  EXPECT_TRUE(TimerRan);
  // A program that cannot be started gives false.
  EXPECT_FALSE(RunExeAndWait("/nonexistent/program", "", true));
}

} // namespace
