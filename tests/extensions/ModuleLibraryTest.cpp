// The module libraries without a window: the scan of a module folder with
// good, broken and foreign libraries, the caption split, the toolbar
// choice, the enabling rule, the host record filled by level, and what the
// loaded module is told (its language, the clicks of the image).
#include "extensions/ModuleLibrary.h"
#include "i18n/LibLang.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Creates the parent folders first, such as Sous/Dossier, then copies a prebuilt test library
// given by a TEST_MODULE_n path.
void CopyModule(const char* Built, const QString& Path) {
  QDir().mkpath(QFileInfo(Path).absolutePath());
  ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(Built), Path)) << Path.toStdString();
}

QStringList Captions(const std::vector<TPluginItem>& Items) {
  QStringList C;
  for (const TPluginItem& I : Items) C << I.Caption;
  return C;
}

} // namespace

TEST(ModuleLibrary, ScanRegistersModulesOfFolderAndSubfoldersSortedAndLeavesTheBrokenOnesOut) {
  QTemporaryDir Dir;
  const QString F = Dir.path() + "/";
  CopyModule(TEST_MODULE_1, F + "Filtre.lml");
  CopyModule(TEST_MODULE_2, F + "Outil.lml");
  CopyModule(TEST_MODULE_3, F + "Sous/Dossier/Import.lml");
  CopyModule(TEST_MODULE_14, F + "Plein.lml");
  CopyModule(TEST_MODULE_10, F + "SansExecute.lml");
  CopyModule(TEST_MODULE_11, F + "Refuse.lml");
  CopyModule(TEST_MODULE_12, F + "SansEntete.lml");
  CopyModule(TEST_MODULE_13, F + "Inconnu.lml");
  // The two foreign libraries are skipped by their exact names only.
  CopyModule(TEST_MODULE_1, F + "8bf_64.lml");
  CopyModule(TEST_MODULE_1, F + "FreeImage_64.lml");
  // Differing from the skipped name only in case, this copy is loaded and gives the second "Module
  // de test" caption.
  CopyModule(TEST_MODULE_1, F + "Sous/8BF_64.lml");
  {
    // A file with the module extension that is not a library.
    QFile Fake(F + "Faux.lml");
    ASSERT_TRUE(Fake.open(QIODevice::WriteOnly));
    Fake.write("not a library");
  }
  TModuleLibrary Library;
  QStringList Shown;
  // The callback gets the base name of each file tried, including the ones that fail.
  const std::vector<TPluginItem> Items = ScanModuleFolder(Library, Dir.path(), [&](const QString& N) { Shown << N; });
  // The scan leaves no module loaded.
  EXPECT_FALSE(Library.IsModuleLoaded());
  EXPECT_FALSE(Shown.contains("8bf_64.lml"));
  EXPECT_FALSE(Shown.contains("FreeImage_64.lml"));
  // Items are sorted by caption; the 64-character caption of Plein.lml comes first.
  EXPECT_EQ(Captions(Items), (QStringList{QString(64, 'C'), "Import de test|Importer du vert",
                                                "Module de test|&Inverser...", "Module de test|&Inverser...",
                                                "Outil de test"}));
  // The broken ones were tried, and are simply not there.
  for (const char* Broken : {"Faux.lml", "SansEntete.lml", "SansExecute.lml", "Refuse.lml", "Inconnu.lml"})
    EXPECT_TRUE(Shown.contains(Broken)) << Broken;

  // The root Filtre.lml sorts ahead of the subfolder copy that has the same caption.
  const TPluginItem& Filter = Items[2];
  EXPECT_EQ(Filter.FileName, F + "Filtre.lml");
  EXPECT_EQ(Filter.Version, "Version 2.5 beta");
  EXPECT_EQ(Filter.Author, "(c) Tom & Jerry");
  EXPECT_EQ(Filter.Comment, "Inverse les couleurs");
  EXPECT_EQ(Filter.PluginType, ptFilter);
  ASSERT_EQ(Filter.Glyph.size(), QSize(19, 19));
  EXPECT_EQ(Filter.Glyph.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(Filter.Glyph.pixel(18, 18)), 0) << "the colour at (18, 18) is transparent";
  EXPECT_TRUE(Items[4].Glyph.isNull());
  // Texts that fill their fields are read to the field's end, no further.
  EXPECT_EQ(Items[0].Version, QString(64, '9'));
  EXPECT_EQ(Items[0].Comment, QString(256, 'c'));
}

TEST(ModuleLibrary, AnEmptyOrMissingFolderGivesNothing) {
  TModuleLibrary Library;
  QTemporaryDir Dir;
  EXPECT_TRUE(ScanModuleFolder(Library, Dir.path()).empty());
  // A missing folder also gives an empty list rather than an error.
  EXPECT_TRUE(ScanModuleFolder(Library, Dir.path() + "/none").empty());
}

TEST(ModuleLibrary, ToolbarTakesTheListedModulesUpToTwenty) {
  std::vector<TPluginItem> Items(25);
  for (int I = 0; I < 25; ++I) Items[I].FileName = QString("/m/mod%1.lml").arg(I);
  // With no list, the toolbar takes the first twenty items in item order.
  const std::vector<int> All = ModuleToolbarIndexes(Items, {});
  ASSERT_EQ(All.size(), 20u);
  EXPECT_EQ(All.front(), 0);
  EXPECT_EQ(All.back(), 19);
  // Names are matched case-insensitively against the file name alone; unknown names are dropped,
  // and an index past twenty such as 24 is kept.
  EXPECT_EQ(ModuleToolbarIndexes(Items, {"MOD3.LML", "autre.lml", "mod24.lml"}), (std::vector<int>{3, 24}));
  // A list that matches nothing gives no buttons rather than the default twenty.
  EXPECT_TRUE(ModuleToolbarIndexes(Items, {"autre.lml"}).empty());
}

TEST(ModuleLibrary, EnablingRuleByKindAndFlags) {
  // An open single-layer image in 16M mode, with a free background and a free current layer and a
  // file name.
  TModuleEnableState Open;
  Open.ImageOpen = true;
  Open.Mode16M = true;
  Open.ImageWindows = 1;
  Open.LayerCount = 1;
  Open.BackgroundFree = true;
  Open.CurrentLayerFree = true;
  Open.FileName = "/img/photo.JPG";
  // The default state, with no image open.
  const TModuleEnableState None;
  struct TCase {
    int32_t Type, Flags;
    TModuleEnableState State;
    std::function<void(TModuleEnableState&)> Change;
    bool Enabled;
  };
  const TCase Cases[] = {
      {ptFilter, 0, Open, {}, true},
      {ptFilter, 0, None, {}, false},
      {ptFilter, 0, Open, [](TModuleEnableState& S) { S.Mode16M = false; }, false},
      {ptFilter, 0, Open, [](TModuleEnableState& S) { S.CurrentLayerFree = false; }, false},
      {ptImage, 0, Open, [](TModuleEnableState& S) { S.LayerCount = 2; }, false},
      {ptImage, 0, Open, [](TModuleEnableState& S) { S.BackgroundFree = false; }, false},
      {ptExport, 0, None, {}, false},
      {ptImport, 0, None, {}, true},
      {ptTool, 0x40, None, {}, false},
      {ptTool, 0x1, None, {}, true}, // only 0x40 is read without an image
      {ptTool, 0x40, Open, {}, true},
      {ptTool, 0x2, Open, {}, false},
      {ptTool, 0x3, Open, {}, true}, // 0x2 only counts when 0x1 is clear
      {ptTool, 0x10, Open, {}, false},
      {ptTool, 0x20, Open, {}, true},
      {ptTool, 0x80, Open, {}, false},
      {ptTool, 0x200, Open, {}, true},
      {ptTool, 0x100, Open, {}, false},
      {ptTool, 0x800, Open, [](TModuleEnableState& S) { S.RGBA = true; }, false},
      {ptTool, 0x10000, Open, {}, true},
      {ptTool, 0x40000, Open, {}, false},
      {ptTool, 0x400000, Open, [](TModuleEnableState& S) { S.HasMetadata = true; }, true},
  };
  // Each case copies its state and applies its Change, if it has one, before the check.
  for (const TCase& C : Cases) {
    TModuleEnableState S = C.State;
    if (C.Change) C.Change(S);
    EXPECT_EQ(ModuleAvailable(C.Type, C.Flags, S), C.Enabled) << "type " << C.Type << " flags " << std::hex << C.Flags;
  }
}

TEST(ModuleLibrary, HostRecordIsWrittenUpToItsLevelOnly) {
  TPluginStruct Source;
  std::memset(&Source, 0x11, sizeof Source);
  const auto Written = [&Source](int32_t Level) {
    TPluginStruct Rec;
    // Rec starts as 0xAB and Source as 0x11, so each byte of W shows whether FillHostRecord copied
    // it.
    std::memset(&Rec, 0xAB, sizeof Rec);
    FillHostRecord(&Rec, Level, Source);
    const auto* B = reinterpret_cast<const uint8_t*>(&Rec);
    std::vector<bool> W(sizeof Rec);
    for (size_t I = 0; I < sizeof Rec; ++I) W[I] = B[I] == 0x11;
    return W;
  };
  const auto Range = [](const std::vector<bool>& W, size_t From, size_t To, bool Value) {
    for (size_t I = From; I < To; ++I)
      if (W[I] != Value) return false;
    return true;
  };
  // Levels -3, 0 and 1 all write the same bytes, 0 to 52 and 56 to 272, and skip bytes 52 to 56.
  for (const int32_t Level : {-3, 0, 1}) {
    const auto W = Written(Level);
    EXPECT_TRUE(Range(W, 0, 52, true) && Range(W, 52, 56, false) && Range(W, 56, 272, true)) << Level;
    EXPECT_TRUE(Range(W, 272, 456, false)) << Level;
  }
  const auto W3 = Written(3);
  // Level 3 also writes bytes 272 to 368, but nothing after them.
  EXPECT_TRUE(Range(W3, 272, 368, true) && Range(W3, 368, 456, false));
  const auto W9 = Written(9);
  // Level 9 writes 376 to 456 as well, but bytes 368 to 376 stay unwritten.
  EXPECT_TRUE(Range(W9, 56, 368, true) && Range(W9, 368, 376, false) && Range(W9, 376, 456, true));
}

TEST(ModuleLibrary, TheLoadedModuleIsToldTheLanguageAndTheClicks) {
  QTemporaryDir Dir;
  const QString FilterPath = Dir.filePath("Filtre.lml"), ToolPath = Dir.filePath("Outil.lml");
  CopyModule(TEST_MODULE_1, FilterPath);
  CopyModule(TEST_MODULE_2, ToolPath);
  // The test holds the libraries too, so their state outlives the host's load.
  TDynamicLibrary FilterSide, ToolSide;
  ASSERT_TRUE(FilterSide.Load(FilterPath) && ToolSide.Load(ToolPath));
  TModuleLibrary Library;
  ASSERT_TRUE(Library.LoadModule(FilterPath));
  // TestLanguage returns the language code, with the language name starting four characters
  // further on.
  const char16_t* Language = FilterSide.Function<const char16_t* (*)()>("TestLanguage")();
  EXPECT_EQ(QString::fromUtf16(Language), Tr(TrId::GetTrCode));
  EXPECT_EQ(QString::fromUtf16(Language + 4), Tr(TrId::GetTrLanguage));
  // The filter takes no clicks: nothing happens.
  Library.ForwardPointClick({1, 2}, 0);
  Library.ForwardColorPick(0x123456);

  ASSERT_TRUE(Library.LoadModule(ToolPath));
  // The tool records this click; the click after unloading does not reach it, so TestPoints
  // returns a count of one.
  Library.ForwardPointClick({5, 7}, 1);
  Library.UnloadModule();
  Library.ForwardPointClick({9, 9}, 0);
  TPluginPoint Points[8];
  int32_t Buttons[8];
  ASSERT_EQ(ToolSide.Function<int32_t (*)(TPluginPoint*, int32_t*)>("TestPoints")(Points, Buttons), 1);
  EXPECT_EQ(Points[0].X, 5);
  EXPECT_EQ(Points[0].Y, 7);
  EXPECT_EQ(Buttons[0], 1);
}
