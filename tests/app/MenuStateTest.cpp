/*
 * Tests the functions that turn a TMenuSnapshot of the editor's state into a TMenuState for one
 * menu (what is enabled, the captions, the check marks), and ToolButtonStates for the toolbar
 * buttons. Each test starts from PlainImage or from an empty snapshot, which means no image,
 * changes a few fields and reads single items through the helpers. Enabled repeats the rule a menu
 * applies: DisableEverything wins, then a named entry, then the general All flag.
 */
#include "app/MenuState.h"

#include <gtest/gtest.h>

namespace {

// A 24-bit one-layer image with a visible, editable bitmap background.
TMenuSnapshot PlainImage() {
  TMenuSnapshot S;
  // Every field not set here keeps the default of a value-initialised snapshot.
  S.Image = S.Mode16M = S.LayerEditable = S.PixelLayer = S.LayerVisible = true;
  S.CurrentIsBackground = S.AnyLayerVisible = S.BkgVisible = true;
  S.LayerCount = 1;
  S.ImageWindowCount = 1;
  return S;
}

// The state of one item: the general condition unless the rule names it.
bool Enabled(const TMenuState& M, const QString& Name) {
  // DisableEverything overrides both All and every named entry.
  if (M.DisableEverything) return false;
  bool Result = M.All;
  // The loop does not stop at a match, so when a name appears more than once, the last entry wins.
  for (const auto& [N, E] : M.Enabled)
    if (N == Name) Result = E;
  return Result;
}

QString Caption(const TMenuState& M, const QString& Name) {
  for (const auto& [N, C] : M.Captions)
    if (N == Name) return C;
  // An empty string means the state sets no caption for this item.
  return {};
}

bool Checked(const TMenuState& M, const QString& Name) {
  for (const auto& [N, C] : M.Checked)
    if (N == Name) return C;
  // An item that is not listed counts as unchecked.
  return false;
}

bool Button(const TMenuSnapshot& S, const QString& Name) {
  for (const auto& [N, E] : ToolButtonStates(S))
    if (N == Name) return E;
  // A missing button fails the test instead of reading as disabled, so a renamed button is
  // noticed.
  ADD_FAILURE() << "no button " << Name.toStdString();
  return false;
}

// Default captions, which are the French texts, such as "Atténuer".
const TMenuCaptions Captions;

} // namespace

// The filter and adjust menus and the filter bar on a table of states.
TEST(MenuState, FiltersNeedAnEditable16MPixelLayerOnAnOpaqueBackground) {
  struct TCase {
    const char* What;
    void (*Change)(TMenuSnapshot&);
    bool Filters;
  };
  // Each case changes one condition of the plain image; Filters says whether the blur filter and
  // the brightness adjustment are enabled.
  const TCase Cases[] = {
      {"plain image", [](TMenuSnapshot&) {}, true},
      {"no image", [](TMenuSnapshot& S) { S = TMenuSnapshot(); }, false},
      {"256 colours", [](TMenuSnapshot& S) { S.Mode16M = false; }, false},
      {"text layer current", [](TMenuSnapshot& S) { S.PixelLayer = false; }, false},
      {"locked layer", [](TMenuSnapshot& S) { S.LayerEditable = false; }, false},
      {"transparent background", [](TMenuSnapshot& S) { S.BkgTransparent = true; }, false},
      {"RGBA", [](TMenuSnapshot& S) { S.RGBA = S.BkgMask = true; }, true},
      {"dialogue form", [](TMenuSnapshot& S) { S.DialogueForm = S.Blocked = true; }, false},
      {"vertex mode", [](TMenuSnapshot& S) { S.Blocked = true; }, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TMenuSnapshot S = PlainImage();
    C.Change(S);
    EXPECT_EQ(Enabled(FiltreMenuState(S), "MenuFiltreFlou"), C.Filters);
    // The adjust menu follows the same condition as the filter menu in every case.
    EXPECT_EQ(Enabled(ReglageMenuState(S), "MenuReglageLum"), C.Filters);
    // The buttons leave the dialogue to the command's own permission.
    EXPECT_EQ(Button(S, "BtnFlou"), C.Filters || std::string(C.What) == "dialogue form" ||
                                        std::string(C.What) == "vertex mode");
  }
  // No button of the bars follows the dialogue or the modes.
  TMenuSnapshot Locked = PlainImage();
  Locked.DialogueForm = Locked.Blocked = true;
  // The whole list of buttons is compared, so no button may depend on DialogueForm or Blocked.
  EXPECT_EQ(ToolButtonStates(Locked), ToolButtonStates(PlainImage()));
}

TEST(MenuState, EditMenuWithoutImageOffersOnlyPastingAndPurging) {
  TMenuSnapshot S;
  TMenuState M = EditionMenuState(S, Captions);
  EXPECT_FALSE(Enabled(M, "MenuEditionUndo"));
  EXPECT_FALSE(Enabled(M, "MenuEditionCopier"));
  EXPECT_FALSE(Enabled(M, "MenuEditionCollerImg"));
  // Without an undo record, the fade item has its bare caption.
  EXPECT_EQ(Caption(M, "MenuAttenuer"), QString::fromUtf8("Atténuer"));
  S.ClipboardImage = true;
  M = EditionMenuState(S, Captions);
  EXPECT_TRUE(Enabled(M, "MenuEditionCollerImg"));
  // Purging needs no image, and neither does pasting an image from the clipboard.
  EXPECT_TRUE(Enabled(M, "MenuEditionPurger"));
  EXPECT_FALSE(Enabled(M, "MenuEditionRepeter"));
  // The toolbar keeps only what needs no image.
  EXPECT_FALSE(Button(S, "BtnEnregistrerSous"));
  EXPECT_FALSE(Button(S, "BtnZoomPlus"));
}

TEST(MenuState, AfterABlurRepeatAndFadeNameIt) {
  TMenuSnapshot S = PlainImage();
  S.HasUndo = true;
  S.UndoCaption = "Flou";
  S.UndoKind = 7; // miFiltre
  S.LastFilter = true;
  S.LastFilterCaption = "Flou";
  TMenuState M = EditionMenuState(S, Captions);
  EXPECT_TRUE(Enabled(M, "MenuEditionRepeter"));
  // The caption is "Répéter " followed by LastFilterCaption.
  EXPECT_EQ(Caption(M, "MenuEditionRepeter"), QString::fromUtf8("Répéter Flou"));
  EXPECT_TRUE(Enabled(M, "MenuAttenuer"));
  // The caption is "Atténuer ", then UndoCaption, then "...".
  EXPECT_EQ(Caption(M, "MenuAttenuer"), QString::fromUtf8("Atténuer Flou..."));
  EXPECT_TRUE(Enabled(M, "MenuEditionUndo"));
  EXPECT_FALSE(Enabled(M, "MenuEditionRedo"));

  // A fade of a fade keeps the record's own caption.
  S.UndoKind = 23;
  // With this kind, the undo caption already holds the prefix and is used as it stands, with only
  // "..." added, not prefixed again.
  S.UndoCaption = QString::fromUtf8("Atténuer Flou");
  EXPECT_EQ(Caption(EditionMenuState(S, Captions), "MenuAttenuer"), QString::fromUtf8("Atténuer Flou..."));
  // A change that cannot be faded, a layer move, a 256-colour image.
  S.UndoKind = 7;
  // UndoNoFade disables fading even for a filter record.
  S.UndoNoFade = true;
  EXPECT_FALSE(Enabled(EditionMenuState(S, Captions), "MenuAttenuer"));
  S.UndoNoFade = false;
  S.UndoKind = 11;
  // With kind 11, fading is disabled and the caption goes back to the bare text.
  M = EditionMenuState(S, Captions);
  EXPECT_FALSE(Enabled(M, "MenuAttenuer"));
  EXPECT_EQ(Caption(M, "MenuAttenuer"), QString::fromUtf8("Atténuer"));
  S.Mode16M = false;
  // A 256-colour image disables Repeat as well.
  EXPECT_FALSE(Enabled(EditionMenuState(S, Captions), "MenuEditionRepeter"));
  // Blocked: nothing, not even Undo.
  S = PlainImage();
  S.HasUndo = true;
  // Blocked disables Undo even though an undo record exists.
  S.Blocked = true;
  EXPECT_FALSE(Enabled(EditionMenuState(S, Captions), "MenuEditionUndo"));
}

TEST(MenuState, RepeatFollowsItsRememberedCondition) {
  TMenuSnapshot S = PlainImage();
  S.LastFilter = true;
  struct TCase {
    int Flag;
    bool Selection, Inverted, Mask, Pattern;
    TMyShape Shape;
    bool Allowed;
  };
  // The cases show what each remembered flag needs: 0 needs nothing; 1 is refused with an ellipse
  // or an inverted selection; 2 is refused with a selection and allowed without one; 3 needs a
  // selection; 4 needs a layer mask; 5 needs a stored pattern.
  const TCase Cases[] = {
      {0, true, true, false, false, ssEllipse, true},  {1, false, false, false, false, ssRect, true},
      {1, true, false, false, false, ssEllipse, false}, {1, true, true, false, false, ssRect, false},
      {2, true, true, false, false, ssRect, false},     {2, false, true, false, false, ssRect, true},
      {3, false, false, false, false, ssRect, false},   {3, true, false, false, false, ssRect, true},
      {4, false, false, false, false, ssRect, false},   {4, false, false, true, false, ssRect, true},
      {5, false, false, false, false, ssRect, false},   {5, false, false, false, true, ssRect, true},
  };
  for (const TCase& C : Cases) {
    // Every field that a case uses is set again in each iteration, so values from one case never
    // carry over to the next.
    S.LastFilterFlag = C.Flag;
    S.Selection = C.Selection;
    S.SelInverted = C.Inverted;
    S.LayerHasMask = C.Mask;
    S.PatternStored = C.Pattern;
    S.SelShape = C.Shape;
    EXPECT_EQ(Enabled(EditionMenuState(S, Captions), "MenuEditionRepeter"), C.Allowed) << C.Flag;
  }
}

TEST(MenuState, ImageMenuFollowsTheColourModeAndVisibleLayers) {
  TMenuSnapshot S = PlainImage();
  S.Mode16M = false; // 256 colours
  TMenuState M = ImageMenuState(S);
  EXPECT_TRUE(Checked(M, "MenuModeIndex"));
  EXPECT_FALSE(Checked(M, "MenuModeRGB"));
  // Converting to RGB stays available in 256 colours, while the perspective command needs 16M
  // colours.
  EXPECT_TRUE(Enabled(M, "MenuModeRGB"));
  EXPECT_FALSE(Enabled(M, "MenuImagePerspective"));
  S.Mode16M = true;
  S.AnyLayerVisible = false;
  M = ImageMenuState(S);
  // Every item but the mode, duplicate and size commands, also those no
  // rule names apart.
  for (const char* Name : {"MenuImageRecadrerAuto", "MenuImageDecaler", "MenuImageTransform", "MenuImageRotLibre"})
    EXPECT_FALSE(Enabled(M, Name)) << Name;
  for (const char* Name :
       {"MenuImageMode", "MenuModeIndex", "MenuDupliquer", "MenuImageRedim", "MenuImageZone", "MenuImageAdapter"})
    EXPECT_TRUE(Enabled(M, Name)) << Name;
  S.AnyLayerVisible = true;
  S.BkgLocked = true;
  M = ImageMenuState(S);
  // A locked background blocks resizing but not duplicating.
  EXPECT_FALSE(Enabled(M, "MenuImageRedim"));
  EXPECT_TRUE(Enabled(M, "MenuDupliquer"));
  // Flips and turns: of the background while it shows, of every layer with
  // several.
  S.BkgLocked = false;
  M = ImageMenuState(S);
  // The _1 and _2 items are alternatives: with a visible background and one layer only the first
  // is on, and with a hidden background and two layers only the second.
  EXPECT_TRUE(Enabled(M, "MenuImageRot90_1"));
  EXPECT_FALSE(Enabled(M, "MenuImageRot90_2"));
  S.BkgVisible = false;
  S.LayerCount = 2;
  M = ImageMenuState(S);
  EXPECT_FALSE(Enabled(M, "MenuImageSymHoriz1"));
  EXPECT_TRUE(Enabled(M, "MenuImageSymHoriz2"));
}

TEST(MenuState, SelectionMenuCaptionsAndNeeds) {
  TMenuSnapshot S = PlainImage();
  TMenuState M = SelectionMenuState(S, "Afficher", "Masquer");
  // The caption is one of the two given texts: the first while there is no selection.
  EXPECT_EQ(Caption(M, "MenuSelSelection"), "Afficher");
  EXPECT_FALSE(Enabled(M, "MenuSelInverser"));
  EXPECT_TRUE(Enabled(M, "MenuSelTout"));
  S.Selection = true;
  S.SelShape = ssBitmap;
  S.SelAnimated = true;
  M = SelectionMenuState(S, "Afficher", "Masquer");
  EXPECT_EQ(Caption(M, "MenuSelSelection"), "Masquer");
  EXPECT_TRUE(Enabled(M, "MenuSelInverser"));
  // A bitmap selection disables the proportions and guide items.
  EXPECT_FALSE(Enabled(M, "MenuSelAdapter"));
  EXPECT_FALSE(Enabled(M, "MenuSelReperes"));
  EXPECT_TRUE(Checked(M, "MenuSelAnimer"));
  S.DialogueForm = true;
  M = SelectionMenuState(S, "Afficher", "Masquer");
  EXPECT_FALSE(Enabled(M, "MenuSelTout"));
  // A dialogue form disables Select All and also clears the Animate check.
  EXPECT_FALSE(Checked(M, "MenuSelAnimer"));
}

TEST(MenuState, ViewMenuZoomItemsFollowTheSteps) {
  TMenuSnapshot S = PlainImage();
  S.ZoomInPossible = false; // at 1600 %
  S.ZoomOutPossible = true;
  S.ZoomStep = 15;
  TMenuState M = AffichageMenuState(S);
  // Zoom in follows ZoomInPossible, and so does the zoom-in button.
  EXPECT_FALSE(Enabled(M, "MenuZoomAvant"));
  EXPECT_TRUE(Enabled(M, "MenuZoomArriere"));
  EXPECT_TRUE(Enabled(M, "MenuZoom100"));
  EXPECT_FALSE(Button(S, "BtnZoomPlus"));
  S.ZoomStep = 7;
  // The 100% item is on at step 15 and off at step 7 here.
  EXPECT_FALSE(Enabled(AffichageMenuState(S), "MenuZoom100"));
  // Without an image the toolbars and the palette can still be shown.
  const TMenuSnapshot None;
  M = AffichageMenuState(None);
  EXPECT_TRUE(Enabled(M, "MenuAffichageBarreFiltres"));
  EXPECT_FALSE(Enabled(M, "MenuZoomAvant"));
  // Without an image, the toolbar items stay on except the plugin bar item, while the zoom items
  // are off.
  EXPECT_FALSE(Enabled(M, "MenuAffichageBarrePlugins"));
}

TEST(MenuState, PopupsEnableWhatTheImageAndTheClipboardAllow) {
  TMenuSnapshot None;
  TMenuState M = PopFormMenuState(None);
  EXPECT_FALSE(Enabled(M, "PopFormColler"));
  EXPECT_FALSE(Enabled(M, "PopFormFermer"));
  EXPECT_TRUE(Enabled(M, "PopFormNouveau"));
  None.ClipboardImage = true;
  // Pasting into the form needs only an image on the clipboard, not an open image.
  EXPECT_TRUE(Enabled(PopFormMenuState(None), "PopFormColler"));
  EXPECT_TRUE(Enabled(PopFormMenuState(PlainImage()), "PopFormReorganiser"));

  TMenuSnapshot S = PlainImage();
  S.ClipboardImage = true;
  M = PopImgMenuState(S);
  EXPECT_TRUE(Enabled(M, "PopImgColler"));
  // Copying the merged image needs more than one layer, and saving needs a modified image.
  EXPECT_FALSE(Enabled(M, "PopImgCopierFusion"));
  EXPECT_FALSE(Enabled(M, "PopImgEnregistrer"));
  EXPECT_FALSE(Enabled(M, "PopImgUndo"));
  S.BkgTransparent = true; // a keyed background takes no paste
  S.Modified = S.HasUndo = true;
  M = PopImgMenuState(S);
  // The transparent background disables pasting even with an image on the clipboard.
  EXPECT_FALSE(Enabled(M, "PopImgColler"));
  EXPECT_TRUE(Enabled(M, "PopImgEnregistrer"));
  EXPECT_TRUE(Enabled(M, "PopImgUndo"));
  S = PlainImage();
  S.PixelLayer = false; // a text layer is current
  S.LayerCount = 2;
  M = PopImgMenuState(S);
  EXPECT_FALSE(Enabled(M, "PopImgCopier"));
  // A text layer cannot be copied, while a merged copy of two layers can.
  EXPECT_TRUE(Enabled(M, "PopImgCopierFusion"));
}

TEST(MenuState, SelectionPopupFollowsTheColoursLayerAndSelection) {
  // The two texts are the crop captions; which one shows follows CurrentIsBackground.
  const auto Sel = [](const TMenuSnapshot& S) { return PopSelMenuState(S, "Recadrer l'image", "Recadrer le calque"); };
  TMenuSnapshot S = PlainImage();
  S.Selection = true;
  TMenuState M = Sel(S);
  for (const char* Name : {"PopSelCR", "PopSelCouper", "PopSelEffacer", "PopSelCopier", "PopSelTransform",
                           "PopSelDupliquer", "PopSelLissage", "PopSelRecadrer"})
    EXPECT_TRUE(Enabled(M, Name)) << Name;
  EXPECT_EQ(Caption(M, "PopSelRecadrer"), "Recadrer l'image");

  // 256 colours.
  S.Mode16M = false;
  M = Sel(S);
  for (const char* Name : {"PopSelCouper", "PopSelEffacer", "PopSelTransform", "PopSelDupliquer", "PopSelLissage"})
    EXPECT_FALSE(Enabled(M, Name)) << Name;
  EXPECT_TRUE(Enabled(M, "PopSelCopier"));
  EXPECT_TRUE(Enabled(M, "PopSelRecadrer")); // a plain rectangle
  S.SelShape = ssEllipse;
  // Cropping in 256 colours is allowed only for a rectangular selection.
  EXPECT_FALSE(Enabled(Sel(S), "PopSelRecadrer"));

  // A locked layer above the background with an inverted selection.
  S = PlainImage();
  S.Selection = S.SelInverted = true;
  S.CurrentIsBackground = false;
  S.LayerEditable = false;
  S.LayerCount = 2;
  M = Sel(S);
  EXPECT_EQ(Caption(M, "PopSelRecadrer"), "Recadrer le calque");
  // The locked layer disables cropping, cutting and transforming, but not copying.
  EXPECT_FALSE(Enabled(M, "PopSelRecadrer"));
  EXPECT_FALSE(Enabled(M, "PopSelCouper"));
  EXPECT_FALSE(Enabled(M, "PopSelTransform"));
  EXPECT_TRUE(Enabled(M, "PopSelCopier"));
  EXPECT_TRUE(Enabled(M, "PopSelCopierFusion"));
  S.BkgTransparent = true;
  S.LayerEditable = true;
  S.ClipboardImage = true;
  M = Sel(S);
  // A transparent background disables pasting into the selection, duplicating it and PopSelCR,
  // even on an editable layer.
  EXPECT_FALSE(Enabled(M, "PopSelCollerIn"));
  EXPECT_FALSE(Enabled(M, "PopSelDupliquer"));
  EXPECT_FALSE(Enabled(M, "PopSelCR"));
}
