/*
 * Checks the file-name tests and the open and save filter strings built from the known extensions,
 * with and without the fake image library bound through TScopedFakeFreeImage. A filter is a
 * bar-separated run of description and mask-list pairs, the masks joined by semicolons; the tests
 * compare whole strings, positions of entries in them and how often the built strings are rebuilt.
 * The extra filters, extra masks and translations set by a test stay in force between calls, so
 * the fixture clears them after each test and no test sees another's strings.
 */
#include "files/BmpExtOE.h"

#include "FakeFreeImage.h"
#include "i18n/LibLang.h"
#include "support/TranslationReset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The open masks expected when no image library is bound; two tests build their expected strings
// around it.
const QString DefaultOpenMasks = "*.lmi;*.wmf;*.emf;*.bmp;*.rle;*.jpg;*.jpeg;*.jpe;*.png;*.gif";

// The fake library's formats written out the slow way.
QString FakeMasks(int Fif) {
  // A fresh fake is made for each call only to ask it for the comma-separated extensions of format
  // Fif, which become masks such as "*.tif;*.tiff", the first one without a leading semicolon.
  TFakeFreeImage Fake;
  QString Masks;
  for (const QString& Ext : Fake.FormatExtensionList(Fif).split(',')) Masks += (Masks.isEmpty() ? "*." : ";*.") + Ext;
  return Masks;
}
// One entry as the built filters are expected to show format Fif: the description "Format N", a
// bar, then its masks.
QString FakeEntry(int Fif) { return QStringLiteral("Format %1|").arg(Fif) + FakeMasks(Fif); }

class BmpExtOE : public ::testing::Test {
protected:
  // The three extra strings and the translations are kept by the code under test between calls, so
  // each is put back here after every test.
  void TearDown() override {
    SetExtraOpenFilter("");
    SetExtraSaveFilter("");
    SetExtraOpenMasks("");
    ResetTranslations();
  }
};

} // namespace

TEST_F(BmpExtOE, ExtensionTestsUseTheLowerCasedExtension) {
  // Each case pairs a file-name tester with one name it must accept and one it must refuse.
  struct Case {
    bool (*Test)(const QString&);
    const char* Yes;
    const char* No;
  };
  // Upper- and mixed-case extensions must pass, while a near extension (".jpgx", ".giff",
  // ".tifff"), a bare word with no dot such as "jpg" or "wmf", or a longer suffix like ".png.bak"
  // must not; HasNoExtension looks at the last path part only, so the dot in "dir.d" does not
  // count.
  for (const Case& C : {Case{IsJpegFile, "/a/b.JPEG", "b.jpgx"},
                        Case{IsJpegFile, "b.jpe", "jpg"},
                        Case{IsPngFile, "x.PnG", "x.png.bak"},
                        Case{IsBmpImageFile, "x.bmp", "x.rle"},
                        Case{IsRleFile, "x.RLE", "x.bmp"},
                        Case{IsGifFile, "x.gif", "x.giff"},
                        Case{IsLmiFile, "x.lmi", "x.lms"},
                        Case{IsLmsFile, "x.LMS", "x.lmi"},
                        Case{IsLmvFile, "x.lmv", "x.lmi"},
                        Case{IsIcoFile, "x.ico", "x.cur"},
                        Case{IsMetafileFile, "x.EMF", "x.emz"},
                        Case{IsMetafileFile, "x.wmf", "wmf"},
                        Case{IsTiffFile, "x.tiff", "x.tifff"},
                        Case{IsTiffFile, "x.TIF", "x.ti"},
                        Case{IsTargaFile, "x.targa", "x.trg"},
                        Case{IsTargaFile, "x.TGA", "x.tg"},
                        Case{IsWebpImageFile, "x.webp", "x.web"},
                        Case{IsPlatformPictureFile, "x.ico", "x.png"},
                        Case{IsPlatformPictureFile, "x.WMF", "x.gif"},
                        Case{HasNoExtension, "dir.d/file", "a.b"},
                        Case{IsRleOrTargaFile, "x.rle", "x.tif"},
                        Case{SupportsIndexedColors, "x.TIFF", "x.gif"},
                        Case{KeepsLayers, "x.LMI", "x.png"},
                        Case{KeepsTransparentColor, "x.gif", "x.bmp"}}) {
    // The name is streamed into the failure message so the failing case can be told apart.
    EXPECT_TRUE(C.Test(QString::fromUtf8(C.Yes))) << C.Yes;
    EXPECT_FALSE(C.Test(QString::fromUtf8(C.No))) << C.No;
  }
  // Only the last suffix counts, returned lower-cased with its dot; a dot in a folder name yields
  // no extension.
  EXPECT_EQ(LowerFileExt("/x.y/Name.Tar.GZ"), ".gz");
  EXPECT_EQ(LowerFileExt("/x.y/Name"), "");
}

// GIF has alpha only when the second argument allows it, while BMP has it even with false; TIFF
// and Targa gain alpha once the fake library is bound, and JPEG does not.
TEST_F(BmpExtOE, AlphaCapabilityDependsOnGifAcceptanceAndFreeImage) {
  EXPECT_FALSE(SupportsAlphaChannel("a.gif", false));
  EXPECT_TRUE(SupportsAlphaChannel("a.gif", true));
  EXPECT_TRUE(SupportsAlphaChannel("a.BMP", false));
  EXPECT_FALSE(SupportsAlphaChannel("a.tif", false));
  EXPECT_FALSE(IsFreeImageAlphaFormat("a.webp"));
  TScopedFakeFreeImage FreeImage;
  EXPECT_TRUE(SupportsAlphaChannel("a.tif", false));
  EXPECT_TRUE(IsFreeImageAlphaFormat("a.targa"));
  EXPECT_FALSE(IsFreeImageAlphaFormat("a.jpg"));
}

// Without the library the open filter starts with the all-images entry built on the default masks
// and ends with icons, which the save filter leaves out.
TEST_F(BmpExtOE, FiltersWithoutFreeImage) {
  EXPECT_EQ(GetOpenMasks(), DefaultOpenMasks);
  EXPECT_EQ(GetOpenFilter(), "Toutes les images|" + DefaultOpenMasks +
                                 "|Lumaretique Image|*.lmi|Windows Metafile|*.wmf;*.emf|Bitmap|*.bmp|RLE|*.rle"
                                 "|JPEG|*.jpg;*.jpeg;*.jpe|PNG|*.png|GIF|*.gif|Icône|*.ico");
  EXPECT_EQ(GetSaveFilter(), "Lumaretique Image|*.lmi|Bitmap|*.bmp|JPEG|*.jpg;*.jpeg;*.jpe|PNG|*.png|GIF|*.gif");
  // FilterIndexOfFile counts entries from 1 (GIF is the fifth save entry), matches the extension
  // whatever its case, and gives 0 when no entry has it.
  EXPECT_EQ(FilterIndexOfFile("a.gif", GetSaveFilter()), 5);
  EXPECT_EQ(FilterIndexOfFile("a.GIF", GetSaveFilter()), 5);
  EXPECT_EQ(FilterIndexOfFile("a.tga", GetSaveFilter()), 0);
  EXPECT_EQ(FilterIndexOfFile("a.jpe", GetOpenFilter()), 1); // the all-images entry comes first
  EXPECT_TRUE(IsSavableImageFile("a.Lmi"));
  EXPECT_FALSE(IsSavableImageFile("a.ico"));
  EXPECT_EQ(MakeFilterEntry("", "RLE"), "RLE|*.rle");
  EXPECT_EQ(MakeFilterEntry("Run length", "rle"), "Run length|*.rle");
}

TEST_F(BmpExtOE, FiltersWithFreeImage) {
  TScopedFakeFreeImage FreeImage;
  QString AllMasks, AllEntries;
  // Formats 0 to 36 of the fake, in that order, make up the expected open masks and open entries.
  for (int Fif = 0; Fif < 37; ++Fif) {
    AllMasks += (Fif ? ";" : "") + FakeMasks(Fif);
    AllEntries += (Fif ? "|" : "") + FakeEntry(Fif);
  }
  EXPECT_EQ(FifMaskList(fifTiff), "*.tif;*.tiff");
  // ".rle", which the editor writes, is opened too.
  EXPECT_EQ(GetOpenMasks(), "*.lmi;*.wmf;*.emf;" + AllMasks + ";*.rle");
  // With the library bound, the all-images entry takes "*.*" instead of a mask list.
  EXPECT_EQ(GetOpenFilter(), "Toutes les images|*.*|Lumaretique Image|*.lmi|Windows Metafile|*.wmf;*.emf|" +
                                 AllEntries + "|RLE|*.rle");
  // The save filter holds a chosen subset of the fake's formats in a fixed order, with RLE placed
  // among them.
  EXPECT_EQ(GetSaveFilter(), "Lumaretique Image|*.lmi|" + FakeEntry(0) + "|" + FakeEntry(2) + "|" + FakeEntry(13) +
                                 "|" + FakeEntry(25) + "|RLE|*.rle|" + FakeEntry(17) + "|" + FakeEntry(18) + "|" +
                                 FakeEntry(36) + "|" + FakeEntry(31) + "|" + FakeEntry(35) + "|" + FakeEntry(23));
  // Counting from 1: LMI, formats 0, 2, 13 and 25, RLE at 6, then format 17 at 7, so ".tga" falls
  // in format 17's entry.
  EXPECT_EQ(FilterIndexOfFile("a.TGA", GetSaveFilter()), 7);
  EXPECT_EQ(FilterIndexOfFile("a.rle", GetSaveFilter()), 6);
  EXPECT_TRUE(IsJpegFile("a.jpe"));
  EXPECT_TRUE(IsSavableImageFile("a.webp"));
}

// A format the bound library cannot write is not offered for saving.
TEST_F(BmpExtOE, SaveFilterLeavesOutFormatsTheLibraryCannotWrite) {
  TScopedFakeFreeImage FreeImage;
  // With these two formats marked unwritable on the fake, they leave the save filter and
  // IsSavableImageFile but stay in the open masks.
  FreeImage.Fake.Unwritable = {fifJxr, fifXpm};
  EXPECT_FALSE(GetSaveFilter().contains("jxr")) << GetSaveFilter().toStdString();
  EXPECT_FALSE(GetSaveFilter().contains("xpm"));
  EXPECT_FALSE(IsSavableImageFile("a.jxr"));
  EXPECT_TRUE(IsSavableImageFile("a.jp2"));
  EXPECT_TRUE(GetOpenMasks().contains("*.jxr")); // still read
}

// The open filter is rebuilt when the library goes and when a translation changes: leaving the
// scope gives back the earlier string exactly, and the new names show up in the first and last
// entries.
TEST_F(BmpExtOE, FiltersFollowTheLibraryAndTheTranslation) {
  const QString Before = GetOpenFilter();
  {
    TScopedFakeFreeImage FreeImage;
    EXPECT_TRUE(GetOpenFilter().contains("|*.*|"));
  }
  EXPECT_EQ(GetOpenFilter(), Before);
  ASSERT_TRUE(SetTranslation(TrId::GetOeAll, "All pictures"));
  ASSERT_TRUE(SetTranslation(TrId::GetFltIconFile, "Icon"));
  EXPECT_TRUE(GetOpenFilter().startsWith("All pictures|*.lmi;"));
  EXPECT_TRUE(GetOpenFilter().endsWith("|Icon|*.ico"));
}

TEST_F(BmpExtOE, ExtraStringsAreAppendedAndDropOnlyTheirCache) {
  TScopedFakeFreeImage FreeImage;
  // Taken before any extra is set, so each extra must land at the very end of its string.
  const QString Open = GetOpenFilter(), Save = GetSaveFilter(), Masks = GetOpenMasks();
  SetExtraOpenFilter("Module|*.mod");
  SetExtraSaveFilter("Module out|*.mot");
  SetExtraOpenMasks("*.mod");
  EXPECT_EQ(GetOpenFilter(), Open + "|Module|*.mod");
  EXPECT_EQ(GetSaveFilter(), Save + "|Module out|*.mot");
  EXPECT_EQ(GetOpenMasks(), Masks + ";*.mod");
  // Twelve save entries with the library plus the extra one make ".mot" the 13th.
  EXPECT_EQ(FilterIndexOfFile("x.mot", GetSaveFilter()), 13);

  // Zeroed so the checks below count only the description lookups made from here on.
  FreeImage.Fake.DescriptionCalls = 0;
  SetExtraOpenFilter("Module|*.mod"); // the same text keeps the built filter
  GetOpenFilter();
  EXPECT_EQ(FreeImage.Fake.DescriptionCalls, 0);
  SetExtraOpenFilter("Other|*.oth");
  EXPECT_EQ(GetOpenFilter(), Open + "|Other|*.oth");
  // A new text rebuilds the open filter, asking for 37 descriptions, as many as the formats 0 to
  // 36 it lists.
  EXPECT_EQ(FreeImage.Fake.DescriptionCalls, 37);
  GetSaveFilter(); // untouched by the open filter's change
  EXPECT_EQ(FreeImage.Fake.DescriptionCalls, 37);
}

// Extra open masks also join the all-images entry when no library is bound, right after the
// default masks.
TEST_F(BmpExtOE, OpenMasksWithoutFreeImageFeedTheOpenFilter) {
  SetExtraOpenMasks("*.mod");
  EXPECT_TRUE(GetOpenFilter().startsWith("Toutes les images|" + DefaultOpenMasks + ";*.mod|"));
}

TEST_F(BmpExtOE, MaskListsAndDialogItems) {
  // MaskListHasExt accepts the extension with a dot or as a mask, but compares case exactly and
  // needs the whole extension.
  EXPECT_TRUE(MaskListHasExt(".jpeg", "*.jpg;*.jpeg;*.jpe"));
  EXPECT_TRUE(MaskListHasExt("*.jpe", "*.jpg;*.jpeg;*.jpe"));
  EXPECT_FALSE(MaskListHasExt(".JPEG", "*.jpg;*.jpeg;*.jpe"));
  EXPECT_FALSE(MaskListHasExt(".jp", "*.jpg;*.jpeg;*.jpe"));
  // FileMatchesMasks and FileMatchesFilterEntry ignore case; an entry is read description first,
  // masks second, so a reversed entry matches nothing.
  EXPECT_TRUE(FileMatchesMasks("/p/X.JPEG", "*.jpg;*.jpeg"));
  EXPECT_TRUE(FileMatchesFilterEntry("x.Jpe", "JPEG|*.jpg;*.jpeg;*.jpe"));
  EXPECT_FALSE(FileMatchesFilterEntry("x.jpe", "*.jpe|JPEG"));

  TFileTypeItems Items;
  // Pairs are read in order, and a trailing description with no masks is dropped.
  FilterToFileTypes(Items, "A|*.a|B|*.b;*.bb|C");
  ASSERT_EQ(Items, (TFileTypeItems{{"A", "*.a"}, {"B", "*.b;*.bb"}}));
  // A second call appends to the items rather than replacing them, giving three.
  FilterToFileTypes(Items, "D|*.d");
  EXPECT_EQ(Items.size(), 3u);
  // Indices count from 1: entry 2 is B, whose first mask gives ".b"; 0 and 4 are out of range and
  // give an empty string.
  EXPECT_EQ(FilterEntryDefaultExt(Items, 2), ".b");
  EXPECT_EQ(FilterEntryDefaultExt(Items, 4), "");
  EXPECT_EQ(FilterEntryDefaultExt(Items, 0), "");
  // The match ignores case and counts from 1; a name without an extension or with an unknown one
  // gives 0.
  EXPECT_EQ(FileTypeIndexOf("x.BB", Items), 2);
  EXPECT_EQ(FileTypeIndexOf("x.d", Items), 3);
  EXPECT_EQ(FileTypeIndexOf("x", Items), 0);
  EXPECT_EQ(FileTypeIndexOf("x.c", Items), 0);

  TFileTypeItems Save;
  FilterToFileTypes(Save, GetSaveFilter());
  // Without the library JPEG is the third save entry, and its default extension comes from its
  // first mask.
  EXPECT_EQ(FilterEntryDefaultExt(Save, 3), ".jpg");
}

TEST_F(BmpExtOE, OpenableFilesExistAndMayHaveToMatchTheMasks) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  // Empty files serve here, since an empty "pic.JPG" must still count as openable.
  for (const char* Name : {"pic.JPG", "pic.xyz", "noext"}) {
    QFile F(Dir.filePath(Name));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.png"));
  // The second argument makes the masks count: an unknown extension passes only without it, while
  // a name with no extension, a folder or a missing path fails either way.
  EXPECT_TRUE(IsOpenableImageFile(Dir.filePath("pic.JPG"), true));
  EXPECT_TRUE(IsOpenableImageFile(Dir.filePath("pic.xyz"), false));
  EXPECT_FALSE(IsOpenableImageFile(Dir.filePath("pic.xyz"), true));
  EXPECT_FALSE(IsOpenableImageFile(Dir.filePath("noext"), false));
  EXPECT_FALSE(IsOpenableImageFile(Dir.filePath("folder.png"), false));
  EXPECT_FALSE(IsOpenableImageFile(Dir.filePath("missing.png"), false));
  // A pipe goes on to the load, which refuses it with its reason.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Dir.filePath("pipe.png")).constData(), 0600), 0);
  EXPECT_TRUE(IsOpenableImageFile(Dir.filePath("pipe.png"), true));
}
