/*
 * Checks the utility routines: menu caption cleaning and splitting, count words and their
 * translations, ellipsis, range-clamped number parsing, byte sizes and colours as text, file names
 * and sizes, the user's folders, moving to the trash, starting programs, size fitting, integer and
 * floating geometry, and the program-folder macro. Tests that change the environment, the default
 * locale, the working folder or the translations restore them before returning. Data-driven cases
 * list the input and the expected output side by side, so each row is a worked example of the
 * routine's rule.
 */
#include "raster/FoncUtils.h"
#include "i18n/LibLang.h"
#include "support/Printers.h"
#include "support/TranslationReset.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <numbers>

// Lets gtest print a QString in failure messages as quoted text rather than raw bytes.
static void PrintTo(const QString& S, std::ostream* Out) { *Out << '"' << S.toStdString() << '"'; }

namespace {

// Sets environment variables for one test and puts them back.
class TEnvOverride {
public:
  void Set(const char* Name, const QByteArray& Value) {
    // Each call saves the earlier value and whether the name was set at all. Name is kept as a
    // pointer, so it must outlive the object, as string literals do.
    Saved.push_back({Name, qgetenv(Name), qEnvironmentVariableIsSet(Name)});
    qputenv(Name, Value);
  }
  ~TEnvOverride() {
    // Restoring in reverse order means a name set twice ends at the value saved first, its state
    // before the test.
    for (auto It = Saved.rbegin(); It != Saved.rend(); ++It)
      if (It->WasSet)
        qputenv(It->Name, It->Value);
      else
        qunsetenv(It->Name);
  }

private:
  struct TSaved {
    const char* Name;
    QByteArray Value;
    bool WasSet;
  };
  std::vector<TSaved> Saved;
};

QString ExecutableFolder() {
  // The symlink /proc/self/exe leads to the running program. Its folder is returned with a
  // trailing slash, as the folder routines return theirs.
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath() + u'/';
}

void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile F(Path);
  // A failed open ends only this helper. The calling test goes on.
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Bytes);
}

TEST(FoncUtils, MenuCaptions) {
  struct Case {
    const char16_t *In, *Out;
  };
  // Only one ending is stripped, and before trimming: " Taille : " keeps its colon, and
  // "Enregistrer sous...:" loses the colon but keeps the dots.
  for (const Case& C : {Case{u"&Ouvrir...", u"Ouvrir"}, Case{u"Taille :", u"Taille"}, Case{u" Taille : ", u"Taille :"},
                        Case{u"A&&B", u"A&B"}, Case{u"", u""}, Case{u"&Fichier", u"Fichier"},
                        Case{u"Enregistrer sous...:", u"Enregistrer sous..."}})
    EXPECT_EQ(CleanMenuCaption(QString::fromUtf16(C.In)), QString::fromUtf16(C.Out));
  // Each control character becomes one space, so "\r\n" gives two.
  EXPECT_EQ(ControlCharsToSpaces(QStringLiteral("a\tb\r\nc\x1f")), QStringLiteral("a b  c "));
  EXPECT_EQ(EscapeAmpersands(QStringLiteral("A&B&&C")), QStringLiteral("A&&B&&&&C"));
  // With true the match ignores case and only the first hit goes: "AB" is removed and the later
  // "ab" stays. With false only the exact "ab" matches.
  EXPECT_EQ(RemoveSubstring(QStringLiteral("ab"), QStringLiteral("xABxab"), true), QStringLiteral("xxab"));
  EXPECT_EQ(RemoveSubstring(QStringLiteral("ab"), QStringLiteral("xABxab"), false), QStringLiteral("xABx"));
  EXPECT_EQ(RemoveSubstring(QStringLiteral("zz"), QStringLiteral("xABxab"), false), QStringLiteral("xABxab"));
}

// A module's caption "name|command" as the menus and the toolbar split it.
TEST(FoncUtils, SplitCaptionHint) {
  struct TCase {
    QString Text, Caption, Hint;
  };
  // 41 characters. Cutting to 32 leaves "&" and 31 x, and cleaning drops the "&".
  const QString Long = "&" + QString(40, 'x');
  const TCase Cases[] = {
      {"Mon module|&Flou...", "Mon module", "&Flou..."},
      {"Sans barre...", "Sans barre", "Sans barre..."},
      {"|Au début", "Au début", "Au début"},
      {"A|", "A", ""},
      {"Deux|barres|ici", "Deux", "barres|ici"},
      // Cut to 32 before cleaning; the hint keeps its accelerator.
      {Long, QString(31, 'x'), Long.left(32)},
      {" &Nom :|&Cmd", "Nom", "&Cmd"},
  };
  for (const TCase& C : Cases) {
    // Both outputs start as "old" to show that every case overwrites them.
    QString Caption = "old", Hint = "old";
    SplitCaptionHint(C.Text, Caption, Hint);
    EXPECT_EQ(Caption, C.Caption) << C.Text.toStdString();
    EXPECT_EQ(Hint, C.Hint) << C.Text.toStdString();
  }
}

// Plural above one only, in lower case, from the translatable words.
TEST(FoncUtils, CountWords) {
  struct TCase {
    int64_t Count;
    const char *Image, *Pixel;
  };
  for (const TCase& C : {TCase{-1, "image", "pixel"}, TCase{0, "image", "pixel"}, TCase{1, "image", "pixel"},
                         TCase{2, "images", "pixels"}, TCase{5000000000LL, "images", "pixels"}}) {
    EXPECT_EQ(ImageCountWord(C.Count), C.Image) << C.Count;
    EXPECT_EQ(PixelCountWord(C.Count), C.Pixel) << C.Count;
  }
  ASSERT_TRUE(SetTranslation(TrId::GetTrLblPictures, QStringLiteral("Pictures")));
  ASSERT_TRUE(SetTranslation(TrId::GetTrLblPixel, QStringLiteral("Dot")));
  // The translated words are lowered: "Pictures" gives "pictures".
  EXPECT_EQ(ImageCountWord(3), "pictures");
  EXPECT_EQ(PixelCountWord(1), "dot");
  // Later tests expect the built-in words again.
  ResetTranslations();
}

TEST(FoncUtils, Ellipsis) {
  struct Case {
    const char* Text;
    int N;
    const char *End, *Middle;
  };
  for (const Case& C :
       {Case{"abcdefghij", 6, "abc...", "a...hij"}, Case{"abcdefghij", 10, "abcdefghij", "abcdefghij"},
        Case{"abcdefghijklmnopqrst", 10, "abcdefg...", "abc...pqrst"}, Case{"abcd", 2, "...", "..."},
        Case{"abcd", 0, "...", "..."}, Case{"abcd", -5, "...", "..."}, Case{"abcd", 3, "...", "...d"}}) {
    // EllipsisEnd keeps N - 3 characters before "...". Any N of 2 or below, negative included,
    // gives "..." alone, and text no longer than N is returned unchanged.
    EXPECT_EQ(EllipsisEnd(QString::fromLatin1(C.Text), C.N), QString::fromLatin1(C.End)) << C.Text << " " << C.N;
    EXPECT_EQ(EllipsisMiddle(QString::fromLatin1(C.Text), C.N), QString::fromLatin1(C.Middle)) << C.Text << " " << C.N;
  }
  // The tail holds at most 999 characters.
  const QString Long(3000, u'x');
  // 999 + 999 + 3 = 2001, the requested length.
  EXPECT_EQ(EllipsisMiddle(Long, 2001).size(), 999 + 999 + 3);
}

TEST(FoncUtils, ClampedNumbers) {
  struct Case {
    const char* Text;
    int Default, Min, Max, Result;
  };
  // The default is clamped as well ("abc" with default 5 and maximum 3 gives 3), while an
  // out-of-range number is clamped ("-7" gives 0). Hex may use "$" or "0x", and blanks around the
  // number are allowed. Text that does not fit in an int ("99999999999"), a fraction, or a sign
  // apart from the digits gives the default.
  for (const Case& C : {Case{"abc", 5, 0, 3, 3}, Case{"-7", 0, 0, 10, 0}, Case{"42", 0, 0, 100, 42},
                        Case{" 12 ", 0, 0, 100, 12}, Case{"$1F", 0, 0, 100, 31}, Case{"0x10", 0, 0, 100, 16},
                        Case{"-$10", 0, -100, 100, -16}, Case{"99999999999", 7, 0, INT_MAX, 7}, Case{"", -1, -5, 5, -1},
                        Case{"1.5", 9, 0, 100, 9}, Case{"+8", 0, 0, 9, 8}, Case{"- 8", 3, 0, 9, 3}}) {
    EXPECT_EQ(StrToIntRange(QString::fromLatin1(C.Text), C.Default, C.Min, C.Max), C.Result) << C.Text;
  }
  const QLocale Saved;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // Under a French default locale the decimal separator is a comma, so "2.5" is rejected and the
  // default 1 comes back.
  EXPECT_DOUBLE_EQ(StrToFloatRange(QStringLiteral("2,5"), 0, 0, 10), 2.5);
  EXPECT_DOUBLE_EQ(StrToFloatRange(QStringLiteral("2.5"), 1, 0, 10), 1);
  EXPECT_DOUBLE_EQ(StrToFloatRange(QStringLiteral("25"), 1, 0, 10), 10);
  // Rejected text falls back to the default, and the default -3 is then clamped to 0. "inf" is
  // rejected as well.
  EXPECT_DOUBLE_EQ(StrToFloatRange(QStringLiteral("x"), -3, 0, 10), 0);
  EXPECT_DOUBLE_EQ(StrToFloatRange(QStringLiteral("inf"), 4, 0, 10), 4);
  QLocale::setDefault(QLocale::c());
  EXPECT_DOUBLE_EQ(StrToFloatRange(QStringLiteral("2.5"), 1, 0, 10), 2.5);
  // The locale saved at the start of the test is put back.
  QLocale::setDefault(Saved);
}

TEST(FoncUtils, FormatByteSize) {
  const QLocale Saved;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  struct Case {
    int64_t Size;
    bool Whole;
    const char* Text;
  };
  // Whole sizes round ties to even: 1536 and 2560 give "2 Ko", 3584 gives "4 Ko". 1048575 is still
  // below one Mo, so it shows as 1024 Ko. Five trillion stays in Go with a French comma.
  for (const Case& C :
       {Case{0, true, "0 octet"}, Case{1, true, "1 octet"}, Case{2, true, "2 octets"}, Case{1023, true, "1023 octets"},
        Case{1536, true, "2 Ko"}, Case{1536, false, "1,50 Ko"}, Case{1048575, true, "1024 Ko"},
        Case{1048576, true, "1 Mo"}, Case{2560, true, "2 Ko"}, Case{3584, true, "4 Ko"},
        Case{5368709120LL, true, "5 Go"}, Case{5000000000000LL, false, "4656,61 Go"}}) {
    EXPECT_EQ(FormatByteSize(C.Size, C.Whole), QString::fromUtf8(C.Text)) << C.Size;
  }
  // The unit words are the translatable ones.
  ASSERT_TRUE(SetTranslation(TrId::GetDlgKb, QStringLiteral("KB")));
  EXPECT_EQ(FormatByteSize(2048, true), QStringLiteral("2 KB"));
  ResetTranslations();
  QLocale::setDefault(Saved);
}

TEST(FoncUtils, ColoursAsText) {
  EXPECT_EQ(ColorToText(clRed, true), QStringLiteral("#FF0000"));
  EXPECT_EQ(ColorToText(clRed, false), QStringLiteral("$0000FF"));
  EXPECT_EQ(ColorToText(RGB(0x12, 0xAB, 0x0C), true), QStringLiteral("#12AB0C"));
  // A system colour is written as the RGB value it stands for.
  EXPECT_EQ(ColorToText(clWindow, false), ColorToText(ColorToRGB(clWindow), false));
  struct Case {
    const char* Text;
    TColor Default;
    bool Html;
    TColor Result;
  };
  // With Html the digits read RRGGBB and "#" may be left out. Without it they read BBGGRR after
  // either "$" or "#". Named colours match in any case. Too few or too many digits, or a non-hex
  // digit, give the default.
  for (const Case& C :
       {Case{"#ff0000", 0, true, clRed}, Case{"$0000FF", 0, false, clRed}, Case{"#0000FF", 0, false, clRed},
        Case{"FF0000", 0, true, clRed}, Case{"#ff00", 7, true, 7}, Case{"", 7, true, 7}, Case{"#GG0000", 7, true, 7},
        Case{"clRed", 7, true, clRed}, Case{"CLBTNFACE", 7, false, clBtnFace}, Case{"clNone", 7, false, clNone},
        Case{"#12AB0C", 0, true, RGB(0x12, 0xAB, 0x0C)}, Case{"#12AB0C1", 5, true, 5}}) {
    EXPECT_EQ(TextToColor(QString::fromLatin1(C.Text), C.Default, C.Html), C.Result) << C.Text;
  }
  for (TColor Color : {clRed, RGB(1, 2, 3), clWhite, clBlack})
    for (bool Html : {false, true}) EXPECT_EQ(TextToColor(ColorToText(Color, Html), -1, Html), Color);
}

TEST(FoncUtils, FileNames) {
  EXPECT_EQ(ChangeFileFolder(QStringLiteral("/a/b/c.png"), QStringLiteral("/x")), QStringLiteral("/x/c.png"));
  EXPECT_EQ(ChangeFileFolder(QStringLiteral("/a/b/c.png"), QStringLiteral("/x/")), QStringLiteral("/x/c.png"));
  // An empty folder leaves the bare file name, and an empty file name stays empty.
  EXPECT_EQ(ChangeFileFolder(QStringLiteral("/a/b/c.png"), QString()), QStringLiteral("c.png"));
  EXPECT_EQ(ChangeFileFolder(QString(), QStringLiteral("/x")), QString());
  EXPECT_EQ(AddPathDelimiter(QStringLiteral("/a")), QStringLiteral("/a/"));
  EXPECT_EQ(AddPathDelimiter(QStringLiteral("/a/")), QStringLiteral("/a/"));
  // Only the last extension goes, and a dot in a folder name is ignored.
  EXPECT_EQ(FileNameWithoutExt(QStringLiteral("/a.d/b.tar.gz")), QStringLiteral("b.tar"));
  EXPECT_EQ(FileNameWithoutExt(QStringLiteral("/a.d/readme")), QStringLiteral("readme"));
}

TEST(FoncUtils, FileSizeOf) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Name = Dir.filePath(QStringLiteral("f.bin"));
  WriteFile(Name, QByteArray(1234, 'x'));
  EXPECT_EQ(FileSizeOf(Name), 1234);
  // A missing file and a folder both give -1.
  EXPECT_EQ(FileSizeOf(Dir.filePath(QStringLiteral("missing"))), -1);
  EXPECT_EQ(FileSizeOf(Dir.path()), -1);
  // A named pipe is not opened (that would wait for a writer for ever).
  const QString Pipe = Dir.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
  // The routine must refuse a pipe without opening it, or the test would hang.
  EXPECT_EQ(FileSizeOf(Pipe), -1);
  // Beyond 2 GB: a sparse file costs no disk space.
  const QString Big = Dir.filePath(QStringLiteral("big.bin"));
  {
    QFile F(Big);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    ASSERT_TRUE(F.resize(int64_t(5) << 30));
  }
  // Five GiB checks that the size is not cut to 32 bits.
  EXPECT_EQ(FileSizeOf(Big), int64_t(5) << 30);
}

TEST(FoncUtils, Folders) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  TEnvOverride Env;
  Env.Set("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("cfg")).toUtf8());
  Env.Set("HOME", Dir.path().toUtf8());
  const QString Expected = Dir.filePath(QStringLiteral("cfg/Lumaretique/"));
  // The name is appended under XDG_CONFIG_HOME with a trailing slash, and the folder is created.
  EXPECT_EQ(UserDataFolder(QStringLiteral("Lumaretique")), Expected);
  EXPECT_TRUE(QFileInfo(Expected).isDir());
  // A folder that cannot be made: the program's folder.
  WriteFile(Dir.filePath(QStringLiteral("file")), "x");
  // The config path now runs through a regular file, so the folder cannot be made and the
  // program's folder is used instead.
  Env.Set("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("file/cfg")).toUtf8());
  EXPECT_EQ(UserDataFolder(QStringLiteral("Lumaretique")), ExecutableFolder());

  // HOME has no Documents folder yet, so the program's folder is returned. Once it exists, it is
  // returned with a trailing slash.
  EXPECT_EQ(DocumentsFolder(), ExecutableFolder());
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Documents")));
  EXPECT_EQ(DocumentsFolder(), Dir.filePath(QStringLiteral("Documents/")));
}

TEST(FoncUtils, DeleteToRecycleBin) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  TEnvOverride Env;
  Env.Set("HOME", Dir.path().toUtf8());
  Env.Set("XDG_DATA_HOME", Dir.filePath(QStringLiteral("data")).toUtf8());
  const QString Name = Dir.filePath(QStringLiteral("image.png"));
  WriteFile(Name, "pixels");
  EXPECT_TRUE(DeleteToRecycleBin(Name, false));
  EXPECT_FALSE(QFileInfo::exists(Name));
  // The trash lives under XDG_DATA_HOME, and the file keeps its name in files/.
  EXPECT_TRUE(QFileInfo::exists(Dir.filePath(QStringLiteral("data/Trash/files/image.png"))));
  // The file is gone already, so a second call fails. So does an empty name.
  EXPECT_FALSE(DeleteToRecycleBin(Name, true));
  EXPECT_FALSE(DeleteToRecycleBin(QString(), false));

  // No trash folder can be made: the file stays where it was.
  WriteFile(Name, "pixels");
  WriteFile(Dir.filePath(QStringLiteral("plain")), "x");
  // XDG_DATA_HOME now runs through a regular file, so no trash folder can be made.
  Env.Set("XDG_DATA_HOME", Dir.filePath(QStringLiteral("plain/data")).toUtf8());
  const QString SavedCurrent = QDir::currentPath();
  // The working folder is moved to Dir, so an info file written under a relative path would show
  // up where the last check looks.
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  EXPECT_FALSE(DeleteToRecycleBin(Name, false));
  QDir::setCurrent(SavedCurrent);
  EXPECT_TRUE(QFileInfo::exists(Name));
  EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("info/image.png.trashinfo"))));
}

TEST(FoncUtils, ShellOpenStartsAProgramWithItsParameters) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Script = Dir.filePath(QStringLiteral("run.sh"));
  const QString Out = Dir.filePath(QStringLiteral("out.txt"));
  // The script writes its arguments, each followed by "|", to a temporary file and renames it, so
  // Out appears only once complete.
  WriteFile(Script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"" + Out.toUtf8() + "\"\n");
  QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Double quotes keep "two words" as one argument.
  ASSERT_TRUE(ShellOpen(Script, QStringLiteral("one \"two words\"")));
  // The test waits for Out to appear rather than reading it at once.
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(Out); }));
  QFile F(Out);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  EXPECT_EQ(F.readAll(), QByteArray("one|two words|"));
  EXPECT_FALSE(ShellOpen(Dir.filePath(QStringLiteral("missing.png")), QString()));
  EXPECT_FALSE(ShellOpen(QString(), QString()));
  // A missing document, an empty name and an unknown program all answer false.
  EXPECT_FALSE(ShellOpen(QStringLiteral("no-such-program-here"), QString()));
}

TEST(FoncUtils, FitSize) {
  struct Case {
    int W, H, MaxW, MaxH, OutW, OutH;
  };
  // Both sides scale by one factor and truncate: 3 by 1 into 100 gives 100 by 33, and 1000 by 3
  // into 10 gives 10 by 0. A zero width or a zero limit leaves the size as it was.
  for (const Case& C :
       {Case{100, 50, 400, 400, 400, 200}, Case{0, 50, 400, 400, 0, 50}, Case{100, 50, 0, 400, 100, 50},
        Case{800, 600, 400, 400, 400, 300}, Case{3, 1, 100, 100, 100, 33}, Case{1000, 3, 10, 10, 10, 0}}) {
    int W = C.W, H = C.H;
    FitSize(W, H, C.MaxW, C.MaxH);
    EXPECT_EQ(W, C.OutW) << C.W << "x" << C.H;
    EXPECT_EQ(H, C.OutH) << C.W << "x" << C.H;
  }
  EXPECT_TRUE(PointsEqual({1, 2}, {1, 2}));
  EXPECT_FALSE(PointsEqual({1, 2}, {2, 1}));
}

// The routine the distance used to be: twelve Newton steps in 32 bits.
int TwelveStepDistance(int X1, int Y1, int X2, int Y2) {
  // The squared distance is held in int, so this reference only serves for short distances.
  const int S = (X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1);
  // Starting from (S + 1) / 2, each step averages R and S / R. For S = 25: 13, 7, 5, 5.
  int R = (S + 1) / 2;
  for (int I = 0; I < 12; ++I)
    if (R > 0) R = (R + S / R) / 2;
  return R;
}

TEST(FoncUtils, IntDistanceKeepsShortDistances) {
  // Distances up to 1000, where twelve steps always settled.
  for (int DX = 0; DX <= 1000; ++DX)
    for (int DY = 0; DY <= DX && DX * DX + DY * DY <= 1000 * 1000; DY += 7)
      ASSERT_EQ(IntDistance(0, 0, DX, DY), TwelveStepDistance(0, 0, DX, DY)) << DX << "," << DY;
  struct Case {
    int X1, Y1, X2, Y2, D;
  };
  // Results are whole numbers: (1, 1) gives 1 from S = 2, and (1, 2) gives 2 from S = 5.
  for (const Case& C : {Case{0, 0, 3, 4, 5}, Case{0, 0, 0, 0, 0}, Case{0, 0, 1, 1, 1}, Case{0, 0, 1, 2, 2},
                        Case{0, 0, 3, 0, 3}, Case{5, 5, 2, 1, 5}}) {
    EXPECT_EQ(IntDistance(C.X1, C.Y1, C.X2, C.Y2), C.D);
  }
}

TEST(FoncUtils, IntDistanceIsExactFarAway) {
  struct Case {
    int X1, Y1, X2, Y2, D;
  };
  // The squares overflow 32 bits here. INT_MIN to INT_MAX spans 2^32 - 1, which is capped at
  // INT_MAX. For 46341 on both axes S lies between 65536 and 65537 squared, so the answer is
  // 65536.
  for (const Case& C :
       {Case{0, 0, 2000, 0, 2000}, Case{0, 0, 3000, 0, 3000}, Case{0, 0, 10000, 0, 10000},
        Case{0, 0, 30000, 40000, 50000}, Case{-20000, 0, 20000, 0, 40000}, Case{0, 0, 46341, 46341, 65536},
        Case{INT_MIN, 0, INT_MAX, 0, INT_MAX}, Case{0, INT_MIN, 0, 0, INT_MAX},
        Case{0, 0, 1500000000, 1500000000, 2121320343}, Case{0, 0, 1600000000, 1600000000, INT_MAX}}) {
    EXPECT_EQ(IntDistance(C.X1, C.Y1, C.X2, C.Y2), C.D) << C.X2 << "," << C.Y2;
  }
  // Elsewhere the floor of the root (or k where S = k * k - 1), against a
  // reference root on random pairs of every magnitude.
  uint64_t Seed = 12345;
  const auto Next = [&Seed](int64_t Limit) {
    // A 64-bit linear congruential step. The high bits, taken after the shift, feed the modulo.
    Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((Seed >> 33) % static_cast<uint64_t>(Limit));
  };
  for (int64_t Limit : {int64_t(2000), int64_t(100000), int64_t(50000000), int64_t(1500000000)})
    for (int I = 0; I < 2000; ++I) {
      const int DX = Next(Limit), DY = Next(Limit);
      const uint64_t S = uint64_t(DX) * DX + uint64_t(DY) * DY;
      // The long double root is only a first guess. The two loops move it to the exact floor of
      // the root of S.
      uint64_t Root = static_cast<uint64_t>(std::sqrt(static_cast<long double>(S)));
      while (Root * Root > S) --Root;
      while ((Root + 1) * (Root + 1) <= S) ++Root;
      // When S is one below a square, either neighbour is accepted: S = 24 may give 4 or 5.
      const bool EitherRoot = (Root + 1) * (Root + 1) - 1 == S;
      const int Expected = Root > uint64_t(INT_MAX) ? INT_MAX : static_cast<int>(Root);
      const int D = IntDistance(0, 0, DX, DY);
      ASSERT_TRUE(D == Expected || (EitherRoot && D == Expected + 1)) << DX << "," << DY << ": " << D;
      // Swapping the points and negating DY leaves the squared distance, and so the answer,
      // unchanged.
      ASSERT_EQ(IntDistance(DX, 0, 0, -DY), D) << DX << "," << DY;
    }
}

TEST(FoncUtils, DistanceToSegmentIncludesItsEnds) {
  struct Case {
    int PX, PY, AX, AY, BX, BY;
    double D;
  };
  // A point past an end measures to that end: (100, 0) is 90 from (10, 0), and (-3, 4) is 5 from
  // (0, 0). A segment of one point gives the plain distance.
  for (const Case& C : {Case{100, 0, 0, 0, 10, 0, 90}, Case{5, 3, 0, 0, 10, 0, 3}, Case{-3, 4, 0, 0, 10, 0, 5},
                        Case{0, 20, 0, 0, 0, 10, 10}, Case{4, 5, 0, 0, 0, 10, 4}, Case{3, 4, 0, 0, 0, 0, 5},
                        Case{0, 10, 0, 0, 10, 10, std::sqrt(50.0)}, Case{20, 20, 0, 0, 10, 10, std::sqrt(200.0)},
                        Case{-3, -4, 0, 0, 10, 10, 5}}) {
    EXPECT_DOUBLE_EQ(DistanceToSegment(C.PX, C.PY, C.AX, C.AY, C.BX, C.BY), C.D)
        << C.PX << "," << C.PY << " to " << C.AX << "," << C.AY << "-" << C.BX << "," << C.BY;
  }
  EXPECT_DOUBLE_EQ(FloatDistance(1, 1, 4, 5), 5);
}

TEST(FoncUtils, LineIntersection) {
  double X = -1, Y = -1;
  ASSERT_TRUE(LineIntersection(0, 0, 10, 10, 0, 10, 10, 0, X, Y));
  EXPECT_DOUBLE_EQ(X, 5);
  EXPECT_DOUBLE_EQ(Y, 5);
  // A vertical first line.
  ASSERT_TRUE(LineIntersection(3, 0, 3, 10, 0, 1, 10, 6, X, Y));
  EXPECT_DOUBLE_EQ(X, 3);
  EXPECT_DOUBLE_EQ(Y, 2.5);
  // A vertical second line.
  ASSERT_TRUE(LineIntersection(0, 1, 10, 6, 3, 0, 3, 10, X, Y));
  EXPECT_DOUBLE_EQ(X, 3);
  EXPECT_DOUBLE_EQ(Y, 2.5);
  // Parallel and coincident lines: none, X and Y untouched.
  X = Y = 42;
  EXPECT_FALSE(LineIntersection(0, 0, 10, 10, 0, 1, 10, 11, X, Y));
  EXPECT_FALSE(LineIntersection(0, 0, 10, 10, 1, 1, 2, 2, X, Y));
  // Two vertical lines are parallel as well, and X and Y are left as they were.
  EXPECT_FALSE(LineIntersection(2, 0, 2, 10, 5, 0, 5, 3, X, Y));
  EXPECT_EQ(X, 42);
  EXPECT_EQ(Y, 42);
}

TEST(FoncUtils, AngleBetweenLines) {
  constexpr double Pi = std::numbers::pi;
  // Y is taken upwards: (0, 0)-(0, -1) points up, at pi / 2.
  EXPECT_DOUBLE_EQ(AngleBetweenLines({0, 0}, {1, 0}, {0, 0}, {0, -1}), Pi / 2);
  EXPECT_DOUBLE_EQ(AngleBetweenLines({0, 0}, {0, -1}, {0, 0}, {1, 0}), -Pi / 2);
  // Each direction's angle lies in [0, 2 pi), and the result is the second minus the first: down
  // is 3 pi / 2, so right to down gives 3 pi / 2, and up to right gives 0 - pi / 2.
  EXPECT_DOUBLE_EQ(AngleBetweenLines({0, 0}, {1, 0}, {0, 0}, {0, 1}), 3 * Pi / 2);
  EXPECT_DOUBLE_EQ(AngleBetweenLines({0, 0}, {1, 0}, {0, 0}, {-1, 0}), Pi);
  // Parallel lines give 0 wherever they lie.
  EXPECT_DOUBLE_EQ(AngleBetweenLines({5, 5}, {6, 6}, {0, 0}, {1, 1}), 0);
}

TEST(FoncUtils, BisectorPoint) {
  struct Case {
    TPoint V, A, B, Result;
  };
  for (const Case& C : {Case{{0, 0}, {10, 0}, {0, 10}, {5, 5}},
                        // A farther: brought back to B's distance (10) first.
                        Case{{0, 0}, {20, 0}, {0, 10}, {5, 5}},
                        // B farther: brought back to A's distance.
                        Case{{0, 0}, {0, 4}, {8, 0}, {2, 2}},
                        // A at the vertex: the midpoint of the vertex and B.
                        Case{{2, 2}, {2, 2}, {12, 8}, {7, 5}}, Case{{2, 2}, {12, 8}, {2, 2}, {7, 5}},
                        Case{{0, 0}, {-6, 0}, {0, -6}, {-3, -3}}}) {
    EXPECT_EQ(BisectorPoint(C.V, C.A, C.B), C.Result) << C.A.X << "," << C.A.Y << " " << C.B.X << "," << C.B.Y;
  }
}

} // namespace

// The folder macro stands for the program folder only where a path begins
// with it; expanding gives the path back.
TEST(FoncUtils, FolderMacro) {
  const QString Dir = QStringLiteral("/opt/luma/");
  // The folder is replaced only when the path starts with it and it ends at a slash. "/opt/lumax"
  // and a path that merely contains it stay as they are, and an empty folder encodes nothing.
  EXPECT_EQ(EncodeFolderMacro("/opt/luma/Patterns/a.png", Dir), "%lmsdir%/Patterns/a.png");
  EXPECT_EQ(EncodeFolderMacro("/opt/lumax/a.png", Dir), "/opt/lumax/a.png");
  EXPECT_EQ(EncodeFolderMacro("/home/opt/luma/a.png", Dir), "/home/opt/luma/a.png");
  EXPECT_EQ(EncodeFolderMacro("/opt/luma/a.png", ""), "/opt/luma/a.png");
  // The macro is matched in any case.
  EXPECT_EQ(ExpandFolderMacro("%LMSDIR%/Patterns/a.png", Dir), "/opt/luma/Patterns/a.png");
  // A folder given without its trailing slash encodes the same way, so expanding gives the path
  // back.
  EXPECT_EQ(ExpandFolderMacro(EncodeFolderMacro("/opt/luma/b.bmp", "/opt/luma"), Dir), "/opt/luma/b.bmp");
}
