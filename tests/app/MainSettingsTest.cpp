/*
 * Tests reading and writing the main settings ini: DefaultMainSettings builds the values from a
 * TSettingsEnvironment, LoadSettings overlays a file on them, and SaveSettings writes them back.
 * The fixture gives each test a temporary directory, a fixed 1600×900 work area, 96 dpi and a
 * button height of 26, so every expected number can be traced from these. Load always starts from
 * the defaults, so a key that is missing or unreadable leaves the default value. WriteIni
 * truncates the file, so each write fully replaces the previous content.
 */
#include "app/MainSettings.h"
#include "raster/FoncUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>

namespace {

class MainSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The program folder is the temporary directory with a trailing slash.
    Env.ProgramDir = Dir.path() + "/";
    Env.WorkArea = QRect(0, 0, 1600, 900);
    Env.ScreenDpi = 96;
    Env.DefaultButtonHeight = 26;
    // The ini lives in the temporary directory, which QTemporaryDir removes when the fixture ends.
    IniName = Dir.path() + "/Lumaretique.ini";
  }
  void WriteIni(const QString& Text) {
    QFile File(IniName);
    // An ASSERT inside a void helper leaves only the helper, not the test that called it.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Text.toUtf8());
  }
  TMainSettings Load() {
    // Defaults first, then the file, the same order the program uses.
    TMainSettings S = DefaultMainSettings(Env);
    LoadSettings(IniName, Env, S);
    return S;
  }
  QString ReadIni() {
    QFile File(IniName);
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    return QString::fromUtf8(File.readAll());
  }

  QTemporaryDir Dir;
  TSettingsEnvironment Env;
  QString IniName;
};

} // namespace

TEST_F(MainSettingsTest, FirstStartWithoutFileGivesTheDefaults) {
  const TMainSettings S = Load();
  // Taken from the work area: origin (10, 10), size 1480 by 850.
  EXPECT_EQ(S.WindowRect, QRect(10, 10, 1600 - 120, 900 - 50));
  EXPECT_FALSE(S.Maximize);
  EXPECT_TRUE(S.FilterBar);
  EXPECT_TRUE(S.ToolsPalette);
  EXPECT_FALSE(S.Explorer);
  EXPECT_EQ(S.ToolsAlignment, 2);
  EXPECT_EQ(S.NbHistoriques, 12);
  EXPECT_EQ(S.TailleGrille, 20);
  EXPECT_EQ(S.CouleurGrille, clSilver);
  EXPECT_EQ(S.ThumbSize, 1);
  EXPECT_EQ(S.SaveFormatIndex, -1);
  EXPECT_TRUE(S.Force16M);
  EXPECT_TRUE(S.CadreOmbre);
  // Without a saved size, the button height is the environment's default, 26.
  EXPECT_EQ(S.ToolButtonHeight, 26);
  EXPECT_EQ(S.OuvrirDir, PicturesFolder());
  EXPECT_EQ(S.EnregistrerDir, PicturesFolder());
  EXPECT_TRUE(S.ListeFichiers.isEmpty());
}

// Each case writes one ini and checks the loaded values. The results show the rules: History is
// kept in 1..24 (0 gives 1, 99 gives 24, text keeps 12); GridCellSize in 1..500; the three units
// in 0..2; ThumbSize up to 3; SaveFormat is not clamped. A switch turns off only for "0" and on
// only for "1", so "false" or "yes" keeps the default.
TEST_F(MainSettingsTest, IntegersAreClampedAndSwitchesNeedTheirExactText) {
  struct TCase {
    const char* Ini;
    std::function<void(const TMainSettings&)> Check;
  };
  const TCase Cases[] = {
      {"[Params]\nHistory=0\n", [](const TMainSettings& S) { EXPECT_EQ(S.NbHistoriques, 1); }},
      {"[Params]\nHistory=99\n", [](const TMainSettings& S) { EXPECT_EQ(S.NbHistoriques, 24); }},
      {"[Params]\nHistory=abc\n", [](const TMainSettings& S) { EXPECT_EQ(S.NbHistoriques, 12); }},
      {"[Params]\nGridCellSize=0\n", [](const TMainSettings& S) { EXPECT_EQ(S.TailleGrille, 1); }},
      {"[Params]\nGridCellSize=900\n", [](const TMainSettings& S) { EXPECT_EQ(S.TailleGrille, 500); }},
      {"[Params]\nImageUnit=7\nPrintUnit=-3\nGridUnit=5\nThumbSize=9\n",
       [](const TMainSettings& S) {
         EXPECT_EQ(S.UniteDefaut, 2);
         EXPECT_EQ(S.UniteDefautPrn, 0);
         EXPECT_EQ(S.UniteGrille, 2);
         EXPECT_EQ(S.ThumbSize, 3);
       }},
      {"[Params]\nSaveFormat=-7\n", [](const TMainSettings& S) { EXPECT_EQ(S.SaveFormatIndex, -7); }},
      {"[Params]\nForce16M=false\n", [](const TMainSettings& S) { EXPECT_TRUE(S.Force16M); }},
      {"[Params]\nForce16M=0\nBorderShadow=0\n",
       [](const TMainSettings& S) {
         EXPECT_FALSE(S.Force16M);
         EXPECT_FALSE(S.CadreOmbre);
       }},
      {"[Params]\nAntialias=yes\nMaximizeImgWin=1\n",
       [](const TMainSettings& S) {
         EXPECT_FALSE(S.Antialias);
         EXPECT_TRUE(S.MaximizeImgWin);
       }},
      {"[Tools]\nFilterBar=0\n", [](const TMainSettings& S) { EXPECT_FALSE(S.FilterBar); }},
      {"[Tools]\nFilterBar=yes\nToolsAlignment=5\n",
       [](const TMainSettings& S) {
         EXPECT_FALSE(S.FilterBar);
         EXPECT_EQ(S.ToolsAlignment, 2);
       }},
      {"[Tools]\nToolsAlignment=-1\nExplorer=1\n",
       [](const TMainSettings& S) {
         EXPECT_EQ(S.ToolsAlignment, 0);
         EXPECT_TRUE(S.Explorer);
       }},
      {"[Params]\nColorGrid=#FF0000\n", [](const TMainSettings& S) { EXPECT_EQ(S.CouleurGrille, 0x0000FFu); }},
      {"[Params]\nColorGrid=nonsense\n", [](const TMainSettings& S) { EXPECT_EQ(S.CouleurGrille, clSilver); }},
      {"[Params]\nScreenDpi=96\nToolBarButtonSize=200\n",
       [](const TMainSettings& S) { EXPECT_EQ(S.ToolButtonHeight, 39); }}, // 1.5 x 26
      {"[Params]\nScreenDpi=96\nToolBarButtonSize=10\n",
       [](const TMainSettings& S) { EXPECT_EQ(S.ToolButtonHeight, 26); }},
      {"[Params]\nScreenDpi=120\nToolBarButtonSize=30\n",
       [](const TMainSettings& S) { EXPECT_EQ(S.ToolButtonHeight, 26); }}, // another resolution
      {"[Plugins64]\nLoadPlugins=0\nPlugin1=a.lml\n",
       [](const TMainSettings& S) {
         EXPECT_FALSE(S.ChargerPlugins);
         EXPECT_TRUE(S.PluginButtons.isEmpty());
       }},
      {"[Plugins64]\nPlugin1=a.lml\nPlugin2=\nPlugin3=c.lml\n8bfMode=1\n",
       [](const TMainSettings& S) {
         EXPECT_EQ(S.PluginButtons, QStringList({"a.lml", "c.lml"}));
         EXPECT_EQ(S.PS8bfMode, 1);
       }},
  };
  for (const TCase& C : Cases) {
    // Names the ini text in any failure from this iteration.
    SCOPED_TRACE(C.Ini);
    WriteIni(QString::fromLatin1(C.Ini));
    // A fresh Load for each case, so values from one case never carry over to the next.
    C.Check(Load());
  }
}

TEST_F(MainSettingsTest, FoldersMustExistAndUniqueDirSkipsSave) {
  const QString Open = Dir.path() + "/open";
  const QString Save = Dir.path() + "/save";
  ASSERT_TRUE(QDir().mkpath(Open));
  ASSERT_TRUE(QDir().mkpath(Save));
  // Both folders exist, so they are taken as written, without a trailing slash.
  WriteIni("[Params]\nOpen=" + Open + "\nSave=" + Save + "\n");
  TMainSettings S = Load();
  EXPECT_EQ(S.OuvrirDir, Open);
  EXPECT_EQ(S.EnregistrerDir, Save);
  // With UniqueDir set, the saved Save key is ignored and the save folder follows the open folder.
  WriteIni("[Params]\nUniqueDir=1\nOpen=" + Open + "\nSave=" + Save + "\n");
  S = Load();
  EXPECT_EQ(S.EnregistrerDir, Open);
  // A folder that does not exist falls back to the pictures folder.
  WriteIni("[Params]\nOpen=" + Dir.path() + "/missing\n");
  EXPECT_EQ(Load().OuvrirDir, PicturesFolder());
}

TEST_F(MainSettingsTest, TheFirstFoldersAreThePicturesFolderElseHome) {
  // A home of the test's own, with its folders named in the usual file.
  const QByteArray OldHome = qgetenv("HOME"), OldConfig = qgetenv("XDG_CONFIG_HOME");
  const QString Home = Dir.path() + "/home";
  ASSERT_TRUE(QDir().mkpath(Home + "/.config"));
  qputenv("HOME", Home.toUtf8());
  // XDG_CONFIG_HOME points into the test's home, so the lookup of the pictures folder does not
  // read the real user's configuration.
  qputenv("XDG_CONFIG_HOME", (Home + "/.config").toUtf8());
  // With no Pictures folder, the default is the home folder itself, with a trailing slash.
  EXPECT_EQ(DefaultMainSettings(Env).OuvrirDir, Home + "/") << "no pictures folder yet";
  ASSERT_TRUE(QDir().mkpath(Home + "/Pictures"));
  const TMainSettings S = DefaultMainSettings(Env);
  EXPECT_EQ(S.OuvrirDir, Home + "/Pictures/");
  EXPECT_EQ(S.EnregistrerDir, Home + "/Pictures/");
  // The real environment is put back so later tests in the process see the real home.
  qputenv("HOME", OldHome);
  qputenv("XDG_CONFIG_HOME", OldConfig);
}

TEST_F(MainSettingsTest, WindowRectangleIsMovedIntoTheWorkArea) {
  WriteIni("[Position]\nX=1500\nY=-40\nW=400\nH=300\n");
  // The window is moved, not resized: X 1500 plus width 400 passes 1600, so X becomes 1200; Y -40
  // becomes 0.
  EXPECT_EQ(Load().WindowRect, QRect(1200, 0, 400, 300));
  WriteIni("[Position]\nX=5\nY=5\nW=3000\nH=300\n");
  // A width of 3000 is cut to the work area's 1600, which puts X at 0.
  EXPECT_EQ(Load().WindowRect, QRect(0, 5, 1600, 300));
  // No size, or a negative one: the default window, not an empty one.
  WriteIni("");
  const QRect Default = Load().WindowRect;
  EXPECT_GT(Default.width(), 0);
  for (const char* Text : {"[Position]\nX=0\nY=0\nW=0\nH=300\n", "[Position]\nX=20\nY=30\nW=400\nH=-5\n"}) {
    WriteIni(Text);
    // Zero width or negative height falls back to the same rectangle as an empty file.
    EXPECT_EQ(Load().WindowRect, Default) << Text;
  }
}

TEST_F(MainSettingsTest, RecentFilesSkipMissingOnesAndSaveDeletesTheRest) {
  QStringList Existing;
  for (int I = 0; I < 8; ++I) {
    Existing << Dir.path() + QStringLiteral("/img%1.png").arg(I);
    QFile File(Existing.last());
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  }
  QString Ini = "[Files]\n";
  for (int I = 1; I <= 12; ++I)
    Ini += QStringLiteral("File%1=%2\n").arg(I).arg(I <= 8 ? Existing[I - 1] : Dir.path() + "/gone.png");
  WriteIni(Ini);
  TMainSettings S = Load();
  ASSERT_EQ(S.ListeFichiers, Existing);

  // Seven recent files at exit: File8 .. File12 leave the file.
  S.ListeFichiers = Existing.mid(0, 7);
  // Saving seven entries must remove the keys the file already holds beyond File7, not leave them
  // stale.
  SaveSettings(IniName, S);
  const QString Text = ReadIni();
  EXPECT_TRUE(Text.contains("File7=" + Existing[6]));
  for (int I = 8; I <= 12; ++I) EXPECT_FALSE(Text.contains(QStringLiteral("File%1=").arg(I))) << I;

  WriteIni("[Files]\nClearFileListe=1\nFile1=" + Existing[0] + "\n");
  // ClearFileListe=1 empties the list even though File1 names an existing file.
  EXPECT_TRUE(Load().ListeFichiers.isEmpty());
}

TEST_F(MainSettingsTest, SavedValuesReadBack) {
  TMainSettings S = DefaultMainSettings(Env);
  S.WindowRect = QRect(50, 60, 700, 500);
  S.FilterBar = false;
  S.Explorer = true;
  S.ThumbSize = 3;
  S.Antialias = true;
  S.CadreOmbre = false;
  SaveSettings(IniName, S);
  const TMainSettings R = Load();
  EXPECT_EQ(R.WindowRect, S.WindowRect);
  EXPECT_FALSE(R.FilterBar);
  EXPECT_TRUE(R.Explorer);
  EXPECT_EQ(R.ThumbSize, 3);
  EXPECT_TRUE(R.Antialias);
  EXPECT_FALSE(R.CadreOmbre);
  // The switches are written as 0 or 1, the same texts the loader accepts.
  EXPECT_TRUE(ReadIni().contains("Maximize=0"));

  // A maximised window keeps its last normal place in the file.
  S.Maximize = true;
  S.WindowRect = QRect(1, 2, 3, 4);
  // The rectangle passed while maximised is not read back; Load returns the one saved earlier.
  SaveSettings(IniName, S);
  const TMainSettings M = Load();
  EXPECT_TRUE(M.Maximize);
  EXPECT_EQ(M.WindowRect, QRect(50, 60, 700, 500));

  // Locked folders are not written.
  S.VerrouillerDir = true;
  S.OuvrirDir = "/nowhere-else";
  SaveSettings(IniName, S);
  // With VerrouillerDir set, the open folder is not written, so the new path never reaches the
  // file.
  EXPECT_FALSE(ReadIni().contains("/nowhere-else"));
}
