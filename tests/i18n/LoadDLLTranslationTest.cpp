/*
 * Tests the start-up path that looks for language modules in a folder, takes the first one it
 * accepts, writes that module's exported texts over the French defaults and then builds the
 * derived texts from them. The fixture copies prebuilt modules into a temporary folder under
 * chosen names and runs the same three steps as start-up: find, set the loaded flag, derive.
 * Translations are reset after every test, so the texts one module writes never reach the next
 * test.
 */
#include "i18n/LoadDLLTranslation.h"

#include "i18n/LibLang.h"
#include "i18n/TraductionMnu.h"
#include "support/TranslationReset.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LoadDLLTranslationTest : public ::testing::Test {
protected:
  // The translated texts are shared state that outlives a test, so they are reset here and a later
  // test starts from the French defaults.
  void TearDown() override { ResetTranslations(); }
  // A copy of a built module in the program folder under Name.
  void Place(const char* Module, const QString& Name) {
    // QFile::copy does not overwrite an existing file, so each Name must be new within a test. The
    // name is streamed so a failed copy says which one.
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(Module), Dir.filePath(Name))) << Name.toStdString();
  }
  // The start-up sequence: find, flag, derive.
  bool Start(QStringList* Shown = nullptr) {
    // The callback is given each file name the finder tries, in order. With no list it does
    // nothing.
    const bool Loaded = FindTranslationDLL(Dir.path(), [Shown](const QString& Name) {
      if (Shown) *Shown << Name;
    });
    // The flag is set before deriving. With a module the file-date format comes from the locale;
    // without one it stays empty.
    SetTranslationLoaded(Loaded);
    DeriveTranslatedStrings();
    return Loaded;
  }
  QTemporaryDir Dir;
};

TEST_F(LoadDLLTranslationTest, AModuleFillsTheStringsItHasAndTheDerivedOnes) {
  Place(LANG_MODULE_1, QStringLiteral("English.plg"));
  ASSERT_TRUE(Start());
  EXPECT_EQ(Tr(TrId::GetDlgOk), "OK");
  EXPECT_EQ(Tr(TrId::GetDlgCancel), "Cancel") << "a text of the module's own memory";
  EXPECT_EQ(Tr(TrId::GetDlgWarning), "") << "a null answer empties the string";
  // The module fills its whole buffer and writes no end, so the 1000 characters read here are the
  // buffer length the loader passes.
  EXPECT_EQ(Tr(TrId::GetDlgError), QString(1000, u'E')) << "an unended buffer is read no further than its length";
  EXPECT_EQ(Tr(TrId::GetOeMsgErrorOpening), TrDefault(TrId::GetOeMsgErrorOpening))
      << "a format that lost its argument is refused";
  EXPECT_EQ(Tr(TrId::GetDlgYes), "&Oui") << "a missing export keeps the French text";
  // The module's "1" for the print unit is read as a number. A module without that export leaves
  // 0.
  EXPECT_EQ(TrPrintUnit(), 1);

  // Format names join the product prefix to the module's menu word, so "Path" gives "Lumaretique
  // Path".
  EXPECT_EQ(Tr(TrId::SelectionFormatName), "Lumaretique Selection");
  EXPECT_EQ(Tr(TrId::LayeredImageFormatName), "Lumaretique Image") << "the module has no word for it";
  EXPECT_EQ(Tr(TrId::PathFormatName), "Lumaretique Path");
  const QLocale Locale;
  EXPECT_EQ(Tr(TrId::GetTrFmtFileDate),
            Locale.dateFormat(QLocale::ShortFormat) + ' ' + Locale.timeFormat(QLocale::ShortFormat));
  // " Hue : %d°" gives "Hue", the text before the first colon with its blanks trimmed. "Saturation
  // %d%%" has no colon, so its label is empty.
  EXPECT_EQ(Tr(TrId::HueLabel), "Hue");
  EXPECT_EQ(Tr(TrId::SaturationLabel), "") << "no colon";
  EXPECT_EQ(Tr(TrId::GainFormat), "Amount: %d%%");
  EXPECT_EQ(Tr(TrId::NoiseFormat), " : %d");
  EXPECT_EQ(Tr(TrId::WebPaletteCaption), "Web 216 colours, Windows 256") << "only the first of each";
  EXPECT_EQ(Tr(TrId::DateWord), "When");
  EXPECT_EQ(Tr(TrId::ThicknessLabel), "Largeur :");
  EXPECT_EQ(Tr(TrId::PathTransformCaption), "Path (Transform)");
}

TEST_F(LoadDLLTranslationTest, AModuleAnsweringOnlyTheVersionIsAccepted) {
  Place(LANG_MODULE_2, QStringLiteral("Bare.plg"));
  ASSERT_TRUE(Start());
  EXPECT_TRUE(TranslationLoaded());
  EXPECT_EQ(Tr(TrId::GetDlgOk), TrDefault(TrId::GetDlgOk));
  // This key has an empty French default, so without an export it stays empty.
  EXPECT_EQ(Tr(TrId::GetTrBtnOk), "") << "no French default, nothing from the module";
  // With no menu word from the module, this name keeps the prefix and its trailing blank. The
  // selection name keeps its default.
  EXPECT_EQ(Tr(TrId::PathFormatName), "Lumaretique ");
  EXPECT_EQ(Tr(TrId::SelectionFormatName), TrDefault(TrId::SelectionFormatName));
  EXPECT_EQ(Tr(TrId::HueLabel), "Teinte");
  EXPECT_EQ(TrPrintUnit(), 0);
}

TEST_F(LoadDLLTranslationTest, TheFirstAcceptableModuleInNameOrderWins) {
  // "a.plg" answers "2.0 " and is passed over; "B.PLG" sorts before "c.plg"
  // without regard to case; "0.plg" is no library at all.
  QFile NotALibrary(Dir.filePath(QStringLiteral("0.plg")));
  ASSERT_TRUE(NotALibrary.open(QIODevice::WriteOnly));
  NotALibrary.write("not a library");
  NotALibrary.close();
  Place(LANG_MODULE_3, QStringLiteral("a.plg"));
  Place(LANG_MODULE_2, QStringLiteral("B.PLG"));
  Place(LANG_MODULE_1, QStringLiteral("c.plg"));
  Place(LANG_MODULE_1, QStringLiteral("d.plg.txt"));
  QStringList Shown;
  ASSERT_TRUE(Start(&Shown));
  // Names are tried in order up to the first accepted module. "c.plg" is never reached, and
  // "d.plg.txt" is not a candidate.
  EXPECT_EQ(Shown, QStringList({"0.plg", "a.plg", "B.PLG"}));
  // "a.plg" answers "2.0 " and is refused, so its "Never" is never written. "B.PLG" exports no OK
  // text.
  EXPECT_EQ(Tr(TrId::GetDlgOk), TrDefault(TrId::GetDlgOk)) << "neither the refused nor the later module wrote";
}

TEST_F(LoadDLLTranslationTest, WithoutAModuleNothingChanges) {
  // This module's "2.0 " is refused, so the finder reports that nothing was loaded.
  Place(LANG_MODULE_3, QStringLiteral("Almost.plg"));
  EXPECT_FALSE(Start());
  EXPECT_FALSE(TranslationLoaded());
  EXPECT_EQ(Tr(TrId::GetDlgOk), TrDefault(TrId::GetDlgOk));
  EXPECT_EQ(Tr(TrId::GetTrFmtFileDate), "");
  EXPECT_EQ(Tr(TrId::HueLabel), "Teinte");
  // A folder that does not exist gives false. The callback argument is left out here.
  EXPECT_FALSE(FindTranslationDLL(Dir.filePath(QStringLiteral("missing"))));
}

} // namespace
