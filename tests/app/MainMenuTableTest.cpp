/*
 * Checks the static main-menu table: per-group counts of non-separator rows, unique names with
 * existing parents, French captions, captions from the language module, where separators stand,
 * the tags that handlers read, and the order of popup items. Entry finds a row by name, and
 * Children and Names list a menu's rows in table order, so every check reads the same table that
 * MainMenuEntries returns. The translation test changes shared translation state and puts the
 * defaults back at its end, so the other tests see the untranslated captions.
 */
#include "app/MainMenuTable.h"

#include <QSet>
#include <QStringList>

#include <vector>

#include <gtest/gtest.h>

TEST(MainMenuTable, EveryCaptionGroupIsComplete) {
  // Rows per caption routine: file, edit, layer, selection, image, adjust,
  // filter, tools, view, window, help, popups. The filter menu has the 124
  // items its routine captions and "R-Touch...", the edit menu the 28 of its
  // routine and "Image et masque associés", the same in every language.
  const int Expected[mgCount] = {23, 29, 62, 56, 46, 25, 125, 31, 19, 6, 6, 82};
  // Zero-initialised, one counter per group; E.Group indexes this array directly, so every row's
  // group must be below mgCount.
  int Counts[mgCount] = {};
  // Separators are left out, so adding or moving a separator never changes these counts.
  for (const TMenuEntry& E : MainMenuEntries())
    if (!IsSeparator(E)) ++Counts[E.Group];
  // The streamed group index names the failing group, because the array holds bare numbers in
  // group order.
  for (int G = 0; G < mgCount; ++G) EXPECT_EQ(Counts[G], Expected[G]) << "group " << G;
}

TEST(MainMenuTable, NamesAreUniqueAndParentsExist) {
  // Seeded with the top and popup menu names so that rows whose parent is a top menu or a popup
  // find it.
  QSet<QString> Names;
  for (const char* Top : TopMenuNames()) Names.insert(QString::fromLatin1(Top));
  for (const char* Pop : PopupMenuNames()) Names.insert(QString::fromLatin1(Pop));
  for (const TMenuEntry& E : MainMenuEntries()) {
    // An Again row reuses a name given earlier instead of declaring one, so the name must already
    // be known and is not inserted again.
    if (E.Again) {
      EXPECT_TRUE(Names.contains(QString::fromLatin1(E.Name))) << E.Name;
      continue;
    }
    // Only rows with a non-empty parent must be new names; a row with an empty parent may repeat a
    // top menu name that was seeded above.
    if (*E.Parent) {
      EXPECT_FALSE(Names.contains(QString::fromLatin1(E.Name))) << E.Name;
    }
    Names.insert(QString::fromLatin1(E.Name));
  }
  // A second pass, after every name is collected, so a parent declared later in the table than its
  // children still counts as existing.
  for (const TMenuEntry& E : MainMenuEntries())
    if (*E.Parent) {
      EXPECT_TRUE(Names.contains(QString::fromLatin1(E.Parent))) << E.Name << " in " << E.Parent;
    }
}

namespace {

const TMenuEntry& Entry(const char* Name) {
  for (const TMenuEntry& E : MainMenuEntries())
    if (QLatin1String(E.Name) == QLatin1String(Name)) return E;
  // An unknown name throws, and gtest reports the thrown name as a failure of the running test.
  throw std::runtime_error(Name);
}

} // namespace

TEST(MainMenuTable, FrenchCaptions) {
  const std::pair<const char*, const char*> Cases[] = {
      {"MenuFichier", "Fichier"},
      {"MenuSelection", "Sélection"},
      {"MenuAide", "?"},
      {"MenuFichierOuvrir", "Ouvrir..."},
      {"MenuReglageLum", "Luminosité..."},
      {"MenuReglageTons", "Tons sombres / Tons clairs..."},
      {"MenuZoomPe", "Plein écran / Diaporama"},
      {"MenuFiltreCtr3D", "Contour 3D..."},
      {"MenuFiltre8bf", "8BF"},
      {"PopFormNouveau", "Nouveau..."},
      {"PopZoomAuto", "<Auto>"},
      {"PopCalqueVerrou", "Verrou"},
      {"MenuImageRotLibre", "Rotation paramétrée..."},
      {"MenuEditionAssembler", "Assembler le collage..."},
      {"MenuPluginImage", "Module externe"},
      {"MenuPluginFiltre", "Module externe"},
      {"MenuPluginOutil", "Module externe"},
      {"MenuPluginImport", "Importation"},
      {"MenuPluginExport", "Exportation"},
      {"MenuSelPath", "Tracé vectoriel (Transformation)..."},
  };
  // Captions are stored as UTF-16, and the expected texts are UTF-8 literals, so both sides are
  // converted to QString before comparing.
  for (const auto& [Name, Caption] : Cases)
    EXPECT_EQ(QString::fromUtf16(Entry(Name).Caption), QString::fromUtf8(Caption)) << Name;
  // The crossed pairs stay as they are named.
  EXPECT_EQ(Entry("MenuSelTriangle2").Key1, static_cast<int>(TrId::GetTrMnuSelTriangle3));
  EXPECT_EQ(Entry("MenuImageSymHoriz").Key1, static_cast<int>(TrId::GetTrMnuSymVert));
}

TEST(MainMenuTable, TranslatedCaptionsFollowTheLanguageModule) {
  // SetTranslation reports success; the ASSERT stops the test before any caption is compared if
  // the id is not accepted.
  ASSERT_TRUE(SetTranslation(TrId::GetTrFmtBrightness, QStringLiteral("brightness: %d%%")));
  ASSERT_TRUE(SetTranslation(TrId::GetTrMnuOpen, QStringLiteral("&open")));
  // The brightness item does not show the format whole: from "brightness: %d%%" it gives
  // "Brightness...", capitalised and ending in an ellipsis.
  EXPECT_EQ(TranslatedCaption(Entry("MenuReglageLum")), "Brightness...");
  // The "&" of "&open" is dropped, the first letter is capitalised and "..." is added, which gives
  // "Open...".
  EXPECT_EQ(TranslatedCaption(Entry("MenuFichierOuvrir")), "Open...");
  // The tones item keeps its French caption while these translations are set.
  EXPECT_EQ(TranslatedCaption(Entry("MenuReglageTons")), QString::fromUtf8("Tons sombres / Tons clairs..."));
  EXPECT_EQ(TranslatedCaption(Entry("MenuFiltre8bf")), "8BF");
  // A plain entry keeps the accelerator "&" the module gives it (Alt+F).
  ASSERT_TRUE(SetTranslation(TrId::GetTrMnuFile, QStringLiteral("&File")));
  // Unlike the items above, the top File menu keeps the module's text unchanged.
  EXPECT_EQ(TranslatedCaption(Entry("MenuFichier")), "&File");
  // Puts back the default texts so later tests in the same process see untranslated captions;
  // these lines are not reached if an ASSERT above fails.
  SetTranslation(TrId::GetTrFmtBrightness, TrDefault(TrId::GetTrFmtBrightness));
  SetTranslation(TrId::GetTrMnuOpen, TrDefault(TrId::GetTrMnuOpen));
  SetTranslation(TrId::GetTrMnuFile, TrDefault(TrId::GetTrMnuFile));
}

namespace {

// The rows of one menu in order (items added at run time excluded).
std::vector<const TMenuEntry*> Children(const char* Parent) {
  std::vector<const TMenuEntry*> Result;
  for (const TMenuEntry& E : MainMenuEntries())
    if (!E.Again && QLatin1String(E.Parent) == QLatin1String(Parent)) Result.push_back(&E);
  return Result;
}

QStringList Names(const std::vector<const TMenuEntry*>& Rows, bool WithSeparators) {
  QStringList Result;
  for (const TMenuEntry* E : Rows)
    if (WithSeparators || !IsSeparator(*E)) Result << QString::fromLatin1(E->Name);
  return Result;
}

} // namespace

TEST(MainMenuTable, SeparatorsOnlyStandBetweenItems) {
  QSet<QString> Parents;
  // Every menu that owns at least one row, top menus and popups included.
  for (const TMenuEntry& E : MainMenuEntries())
    if (*E.Parent) Parents.insert(QString::fromLatin1(E.Parent));
  // Menus that the program completes at run time may end on a separator.
  const QSet<QString> OpenEnded = {"PopImg", "PopZoom", "MenuFenetre", "MenuCalqueNouveau"};
  int Separators = 0;
  for (const QString& Parent : Parents) {
    // The Latin-1 buffer lives only for this statement; Children keeps pointers into the table,
    // not into the buffer.
    const auto Rows = Children(Parent.toLatin1().constData());
    // Previous is the last row shown before the current one; rows that start hidden do not update
    // it, so a visible separator right after a hidden one is checked against the item before both.
    const TMenuEntry* Previous = nullptr;
    for (size_t I = 0; I < Rows.size(); ++I) {
      const TMenuEntry& E = *Rows[I];
      if (!IsSeparator(E)) {
        Previous = &E;
        continue;
      }
      ++Separators;
      // Separators carry no tag and no translation key (TrNoneValue).
      EXPECT_EQ(E.Tag, 0) << E.Name;
      EXPECT_EQ(E.Key1, TrNoneValue) << E.Name;
      // Separators that start hidden are exempt from the placement checks, because the program
      // shows them only together with their item.
      if (StartsHidden(E)) continue;
      // A null Previous means the separator would open the menu.
      EXPECT_NE(Previous, nullptr) << E.Name << " opens " << Parent.toStdString();
      if (Previous) {
        // Two visible separators in a row fail here.
        EXPECT_FALSE(IsSeparator(*Previous)) << E.Name;
      }
      // Only the menus in OpenEnded may end on a separator.
      if (I + 1 == Rows.size()) {
        EXPECT_TRUE(OpenEnded.contains(Parent)) << E.Name << " ends " << Parent.toStdString();
      }
      Previous = &E;
    }
  }
  // A lower bound, so the test fails if IsSeparator matched almost nothing and the loop above
  // checked nearly no rows.
  EXPECT_GT(Separators, 60);
  // The separators the program shows and hides, each at its place.
  const auto Tools = Names(Children("MenuOutils"), true);
  // indexOf gives -1 for a missing name: if the separator is absent, 0 must equal the item's
  // index, so the check fails unless the item is first, and it fails when both are absent (0
  // against -1).
  EXPECT_EQ(Tools.indexOf("SepExtensionShell") + 1, Tools.indexOf("MenuExtensionShell"));
  const auto Filters = Names(Children("MenuFiltre"), true);
  EXPECT_EQ(Filters.indexOf("SepLumaBridge") + 1, Filters.indexOf("MenuLumaBridge"));
  EXPECT_EQ(Names(Children("MenuFenetre"), true).last(), "ImgSep");
  EXPECT_EQ(Names(Children("MenuCalqueNouveau"), true).last(), "MenuSepPluginCalqueNew");
  // With separators, PopZoom holds only its auto item and that item's separator.
  EXPECT_EQ(Names(Children("PopZoom"), true), QStringList({"PopZoomAuto", "SepPopZoomAuto"}));
  for (const char* Name : {"SepExtensionShell", "SepLumaBridge", "ImgSep", "MenuSepPluginCalqueNew"})
    EXPECT_TRUE(StartsHidden(Entry(Name))) << Name;
  // An ordinary separator starts shown, which tells apart the rule that StartsHidden applies.
  EXPECT_FALSE(StartsHidden(Entry("SepFichierRecents")));
}

TEST(MainMenuTable, TagsTheHandlersRead) {
  const std::pair<const char*, int> Cases[] = {
      // Save in: the folder by tag.
      {"MenuEnregistrerDansImage", 0},
      {"MenuEnregistrerDansMasques", 1},
      {"MenuEnregistrerDansPNG", 4},
      // Paste into: centre or fit.
      {"MenuEditionCollerIn1", 0},
      {"MenuEditionCollerIn2", 1},
      {"PopSelCollerIn2", 1},
      // Selection transformations 0..4, layer transformations 1..5.
      {"MenuTransformSymHoriz", 0},
      {"MenuTransformSymVerti", 1},
      {"MenuTransform90h", 2},
      {"MenuTransform180", 4},
      {"MenuCalqueSymHoriz", 1},
      {"MenuCalqueSymVert", 2},
      {"MenuCalque90h", 3},
      {"MenuCalque90a", 4},
      {"MenuCalque180", 5},
      // Layer distortion modes.
      {"MenuCalqueTransformEchelle", 0},
      {"MenuCalqueTransformDistort", 1},
      {"PopCalqueRedim", 0},
      {"PopCalqueDistort", 1},
      // Selection shapes: the shape ordinals.
      {"MenuSelRect", 0},
      {"MenuSelEllipse", 1},
      {"MenuSelRoundRect", 2},
      {"MenuSelLosange", 9},
      {"MenuSelPolygone", 10},
      // Rounded corners: the divisor; smoothing: the mode.
      {"MenuSelRoundRectDivisor1", 4},
      {"MenuSelRoundRectDivisor2", 3},
      {"MenuSelRoundRectDivisor3", 2},
      {"MenuSelAucunLissage", 0},
      {"MenuSelContourProgressif", 2},
      {"PopSelLisser", 1},
      // Proportions (the square is told by its name).
      {"MenuSelAdapter1", 0},
      {"MenuSelAdapter4", 3},
      {"MenuSelAdapterEcran", 4},
      // Current-file actions and neighbour files.
      {"MenuShell", 0},
      {"MenuCopierImage", 1},
      {"MenuDeplacerImage", 2},
      {"MenuRenommerImage", 3},
      {"MenuSupprimerImage", 4},
      {"MenuNaviguerPremier", 0},
      {"MenuNaviguerDernier", 3},
      // Layer thumbnails: hidden, sizes, names only.
      {"MenuAffichageMiniature1", 0},
      {"MenuAffichageMiniature2", 80},
      {"MenuAffichageMiniature3", 120},
      {"MenuAffichageMiniature4", -1},
      // Path modes.
      {"PopPathAjouter", 1},
      {"PopPathDeplacer", 5},
  };
  // Each tag is compared by name, so reordering the table does not affect these checks.
  for (const auto& [Name, Tag] : Cases) EXPECT_EQ(Entry(Name).Tag, Tag) << Name;
  // The four triangles carry four distinct triangle ordinals.
  QSet<int> Triangles;
  for (const char* Name : {"MenuSelTriangle1", "MenuSelTriangle2", "MenuSelTriangle3", "MenuSelTriangle4"})
    Triangles.insert(Entry(Name).Tag);
  // A set comparison: any order passes, but a repeated ordinal shrinks the set and fails.
  EXPECT_EQ(Triangles, QSet<int>({5, 6, 7, 8}));
}

TEST(MainMenuTable, PopupItemsStandInTheirOrder) {
  // Separators are dropped, so only the order of the items is fixed.
  EXPECT_EQ(Names(Children("PopTortion"), false),
            QStringList({"PopDistorsionValider", "PopDistorsionRatio", "PopDistorsionAnnuler"}));
  EXPECT_EQ(Names(Children("PopSel"), false),
            QStringList({"PopSelCR", "PopSelRecadrer", "PopSelCouper", "PopSelCopier", "PopSelCopierFusion",
                         "PopSelCollerIn", "PopSelEffacer", "PopSelForme", "PopSelInvert", "PopSelParams",
                         "PopSelTransform", "PopSelDupliquer", "PopSelLissage", "PopSelRatio", "PopSelMasquer"}));
  EXPECT_EQ(Names(Children("PopCalque"), false),
            QStringList({"PopCalqueVisible", "PopCalqueVerrou", "PopCalqueRenommer", "PopCalqueOptions",
                         "PopCalqueParams", "PopCalqueRedim", "PopCalqueDistort", "PopCalqueTransformParams",
                         "PopCalqueEditAlpha", "PopEditionCollageAlpha", "PopCalqueTxtToCalque", "PopCalqueFusionOmbre",
                         "PopCalqueFusionPrev", "PopCalqueOrdre", "PopCalqueDupliquer", "PopCalqueSupprimer"}));
  const auto Path = Names(Children("PopPath"), false);
  // mid(0, 5) takes the first five items; PopPath is checked only at its start, around its grid
  // item and at its end.
  EXPECT_EQ(Path.mid(0, 5),
            QStringList({"PopPathAjouter", "PopPathSupprimer", "PopPathModif", "PopPathReset", "PopPathDeplacer"}));
  // PopPathResetAll must come directly after PopPathGridMagnet.
  EXPECT_EQ(Path.indexOf("PopPathGridMagnet") + 1, Path.indexOf("PopPathResetAll"));
  EXPECT_EQ(Path.last(), "PopPathFermer");
}
