/*
 * Turns one snapshot of the program's state into what each menu and toolbar shows. Each menu rule
 * first sets the general condition All, then lists the items it sets apart, the check marks and
 * the captions; the local Add ANDs an item's own condition with All, so All must be set before any
 * Add. A blocked state short-cuts to a result that only disables everything. ItemName keeps one
 * QString per name literal, so repeated runs reuse the same strings. ToolButtonStates builds a
 * flat list in which every button carries its full condition, and ends it with
 * ClipboardButtonStates.
 */
#include "app/MenuState.h"

#include "app/UndoRules.h"

#include <unordered_map>

namespace {

// Backs CheckItems. Items of one group are ticked one at a time, while an empty group gives the
// item a check of its own. The popups' items form their own groups (PopSelLissage, PopPathMode),
// apart from their menu's.
constexpr TCheckItem CheckItemTable[] = {
    // Image > Mode: the colour mode of the image.
    {"MenuModeIndex", "MenuImageMode"},
    {"MenuModeRGB", "MenuImageMode"},
    {"MenuModeRGBA", "MenuImageMode"},
    // Sélection and its popup.
    {"MenuSelReperes", ""},
    {"MenuSelAnimer", ""},
    {"MenuSelRatio", ""},
    {"PopSelRatio", ""},
    {"MenuSelMode1", "MenuSelMode"},
    {"MenuSelMode2", "MenuSelMode"},
    {"MenuSelRoundRectDivisor1", "MenuSelRoundRectDivisor"},
    {"MenuSelRoundRectDivisor2", "MenuSelRoundRectDivisor"},
    {"MenuSelRoundRectDivisor3", "MenuSelRoundRectDivisor"},
    {"MenuSelAucunLissage", "MenuSelLissage"},
    {"MenuSelLisser", "MenuSelLissage"},
    {"MenuSelContourProgressif", "MenuSelLissage"},
    {"PopSelAucunLissage", "PopSelLissage"},
    {"PopSelLisser", "PopSelLissage"},
    {"PopSelContourProgressif", "PopSelLissage"},
    {"MenuSelRect", "MenuSelForme"},
    {"MenuSelEllipse", "MenuSelForme"},
    {"MenuSelRoundRect", "MenuSelForme"},
    {"MenuSelLosange", "MenuSelForme"},
    {"MenuSelTriangle1", "MenuSelForme"},
    {"MenuSelTriangle2", "MenuSelForme"},
    {"MenuSelTriangle3", "MenuSelForme"},
    {"MenuSelTriangle4", "MenuSelForme"},
    {"MenuSelPolygone", "MenuSelForme"},
    // Affichage.
    {"MenuAffichageBarreFiltres", ""},
    {"MenuAffichageBarrePlugins", ""},
    {"MenuAffichageOutils", ""},
    {"MenuAffichageMaximiser", ""},
    {"MenuCadreOmbre", ""},
    {"MenuAfficherGrille", ""},
    {"MenuAfficherMagnGrille", ""},
    {"MenuAfficherLisser", ""},
    {"MenuAffichageMiniature1", "MenuAffichageMiniature"},
    {"MenuAffichageMiniature2", "MenuAffichageMiniature"},
    {"MenuAffichageMiniature3", "MenuAffichageMiniature"},
    {"MenuAffichageMiniature4", "MenuAffichageMiniature"},
    // Outils.
    {"MenuExplore", ""},
    {"MenuExtensionShell", ""},
    // The layer popup, the distortion frame's and the path's.
    {"PopCalqueVisible", ""},
    {"PopCalqueVerrou", ""},
    {"PopDistorsionRatio", ""},
    {"PopPathAjouter", "PopPathMode"},
    {"PopPathSupprimer", "PopPathMode"},
    {"PopPathModif", "PopPathMode"},
    {"PopPathReset", "PopPathMode"},
    {"PopPathDeplacer", "PopPathMode"},
    {"PopPathClosed", ""},
    {"PopPathBezier", ""},
    {"PopPathSymetric", ""},
    {"PopPathGrid", ""},
    {"PopPathGridMagnet", ""},
};

// The items a rule sets apart only count where the general condition holds.
void Add(TMenuState& M, const char* Name, bool Enabled) { SetApart(M, ItemName(Name), M.All && Enabled); }

// Editable pixels of a layer that filters may change.
bool EditablePixels(const TMenuSnapshot& S) { return S.LayerEditable && S.PixelLayer && !S.BkgTransparent; }

// All stays false and no list is filled, so the menu's items are neither enabled nor checked or
// captioned here; DisableEverything alone turns them off.
TMenuState Blocked() {
  TMenuState M;
  M.DisableEverything = true;
  return M;
}

} // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const TCheckItem> CheckItems() { return CheckItemTable; }

// The cache is keyed by the pointer, not the text: two equal literals at different addresses get
// two entries holding equal strings. References stay valid when the map rehashes, because
// unordered_map nodes do not move.
const QString& ItemName(const char* Name) {
  // By the literal's address: the names are the rules' own constants.
  static std::unordered_map<const char*, QString> Names;
  // try_emplace inserts an empty QString only for a new address; an address seen before returns
  // its stored string.
  const auto [At, New] = Names.try_emplace(Name);
  if (New) {
    try {
      At->second = QString::fromLatin1(Name);
    } catch (...) {
      // When the conversion throws, the empty entry is removed so that a later call tries again
      // instead of returning an empty name.
      Names.erase(At);
      throw;
    }
  }
  return At->second;
}

// Nothing checks for duplicates: a name set apart twice keeps both entries, in call order.
void SetApart(TMenuState& M, const QString& Name, bool Enabled) {
  M.Enabled.emplace_back(Name, Enabled);
}

// For example, an image whose background has a transparent colour is never filterable, whatever
// its layer.
bool Filterable(const TMenuSnapshot& S) { return S.Image && S.Mode16M && !S.DialogueForm && EditablePixels(S); }

// An inverted selection, or an ellipse selection, refuses framing; with no selection at all, only
// the image and 16M terms count.
bool CanFrameImage(const TMenuSnapshot& S) {
  return S.Image && S.Mode16M && (!S.Selection || (!S.SelInverted && S.SelShape == ssRect));
}

// Flag 1 needs framing, 2 forbids an inverted selection, 3 needs a plain selection, 4 a layer mask
// and 5 a stored pattern. Flag 0, and any other value, allows Repeat.
bool RepeatFlagAllows(const TMenuSnapshot& S, int Flag) {
  switch (Flag) {
  case 1:
    return CanFrameImage(S);
  case 2:
    return !(S.Selection && S.SelInverted);
  case 3:
    return S.Selection && !S.SelInverted;
  case 4:
    return S.LayerHasMask;
  case 5:
    return S.PatternStored;
  default:
    return true;
  }
}

// The captions are pushed Fade first, then Repeat, and lines below change them by index (0 and 1),
// so that order must stay.
TMenuState EditionMenuState(const TMenuSnapshot& S, const TMenuCaptions& Captions) {
  if (S.Blocked) return Blocked();
  TMenuState M;
  M.All = S.Image;
  M.Captions.emplace_back(QStringLiteral("MenuAttenuer"), Captions.Fade);
  M.Captions.emplace_back(QStringLiteral("MenuEditionRepeter"), Captions.Repeat);
  // Pasting an image and purging need no image.
  const bool History = S.Image && S.AnyWindowUndo;
  SetApart(M, QStringLiteral("MenuEditionCollerImg"), S.ClipboardImage);
  SetApart(M, QStringLiteral("MenuPurgerClipboard"), S.ClipboardImage);
  SetApart(M, QStringLiteral("MenuPurgerHistorique"), History);
  SetApart(M, QStringLiteral("MenuPurgerMotif"), S.PatternStored);
  SetApart(M, QStringLiteral("MenuEditionPurger"), S.ClipboardImage || History || S.PatternStored);
  Add(M, "MenuEditionUndo", S.HasUndo);
  Add(M, "MenuEditionRedo", S.HasRedo);
  Add(M, "MenuEditionHistoriques", S.HasUndo || S.HasRedo);
  const bool Cut = S.Mode16M && S.LayerEditable && S.PixelLayer && S.Selection;
  Add(M, "MenuEditionCouper", Cut);
  Add(M, "MenuEditionEffacer", Cut);
  Add(M, "MenuEditionCopier", S.PixelLayer && S.LayerVisible);
  Add(M, "MenuEditionCopierFusion", S.LayerCount > 1);
  const bool Paste = S.ClipboardImage && S.Mode16M && !S.BkgTransparent;
  Add(M, "MenuEditionCollerSel", Paste);
  Add(M, "MenuEditionCollageSpecial", Paste);
  Add(M, "MenuEditionAssembler", Paste && S.CurrentIsBackground && S.LayerEditable);
  Add(M, "MenuEditionCollerIn", Paste && S.LayerEditable && S.PixelLayer && S.Selection);
  Add(M, "MenuEditionContourRempl", EditablePixels(S));
  Add(M, "MenuEditionDetourage", S.Mode16M && S.Selection && EditablePixels(S));
  Add(M, "MenuEditionRemplirMotif", S.Mode16M && S.PatternStored && EditablePixels(S));
  Add(M, "MenuEditionMotif", S.PixelLayer && S.LayerVisible);
  // Without an image the rule stops here: Repeat and Fade are not set apart, so they follow All
  // (false) and keep their plain captions.
  if (!S.Image) return M;

  const bool Repeat = S.Mode16M && S.LastFilter && EditablePixels(S) && RepeatFlagAllows(S, S.LastFilterFlag);
  Add(M, "MenuEditionRepeter", Repeat);
  // For example, "Répéter" with the remembered caption "Flou" becomes "Répéter Flou".
  if (S.LastFilter) M.Captions[1].second = Captions.Repeat + QLatin1Char(' ') + S.LastFilterCaption;
  const bool Fade = S.Mode16M && S.HasUndo && !S.UndoNoFade && !S.BkgTransparent && CanFadeKind(S.UndoKind);
  Add(M, "MenuAttenuer", Fade);
  // A fade of a fade keeps its caption.
  if (Fade)
    M.Captions[0].second =
        (S.UndoKind == miAttenuer ? S.UndoCaption : Captions.Fade + QLatin1Char(' ') + S.UndoCaption) +
        QStringLiteral("...");
  return M;
}

// This rule does not test Blocked first: a blocked, dialog-owned or imageless state disables
// everything and also clears the Animer and Reperes ticks.
TMenuState SelectionMenuState(const TMenuSnapshot& S, const QString& ShowCaption, const QString& HideCaption) {
  TMenuState M;
  M.All = S.Image && !S.DialogueForm && !S.Blocked;
  if (!M.All) {
    M.DisableEverything = true;
    M.Checked = {{QStringLiteral("MenuSelAnimer"), false}, {QStringLiteral("MenuSelReperes"), false}};
    return M;
  }
  M.Captions.emplace_back(QStringLiteral("MenuSelSelection"), S.Selection ? HideCaption : ShowCaption);
  Add(M, "MenuSelCalque", S.BkgMask || (!S.CurrentIsBackground && S.PixelLayer && S.LayerVisible));
  for (const char* Name : {"MenuSelDilater", "MenuSelContracter", "MenuSelFrange", "MenuSelTransform",
                           "MenuSelInverser", "MenuSelCentre", "MenuSelCopier", "MenuSelEnregistrer"})
    Add(M, Name, S.Selection);
  Add(M, "MenuSelAdapter", S.Selection && S.SelShape != ssBitmap);
  Add(M, "MenuSelPath", S.Selection && S.SelShape != ssBitmap);
  Add(M, "MenuSelColler", S.ShapeCopied);
  Add(M, "MenuSelLissage", S.Mode16M);
  // Bounds markers are refused only while a bitmap-shaped selection shows; with no selection the
  // item keeps All.
  Add(M, "MenuSelReperes", !(S.Selection && S.SelShape == ssBitmap));
  M.Checked = {{QStringLiteral("MenuSelReperes"), S.SelShowBounds},
               {QStringLiteral("MenuSelAnimer"), S.SelAnimated},
               {QStringLiteral("MenuSelRatio"), S.SelAspectRatio},
               {QStringLiteral("MenuSelMode1"), !S.SelFromCentre},
               {QStringLiteral("MenuSelMode2"), S.SelFromCentre}};
  return M;
}

// Two tiers of conditions: Free (an image without a dialog) for Duplicate, and Base (also an
// unlocked background) for mode, resize, zone and fit. All additionally needs some visible layer.
TMenuState ImageMenuState(const TMenuSnapshot& S) {
  if (S.Blocked) return Blocked();
  TMenuState M;
  const bool Free = S.Image && !S.DialogueForm, Base = Free && !S.BkgLocked;
  // With every layer hidden only the mode, duplicate and size commands stay.
  M.All = Base && S.AnyLayerVisible;
  SetApart(M, QStringLiteral("MenuDupliquer"), Free);
  for (const char* Name : {"MenuImageMode", "MenuImageRedim", "MenuImageZone", "MenuImageAdapter"})
    SetApart(M, ItemName(Name), Base);
  // Derived from two flags. For example, a 16M image without RGBA ticks RGB, disables the RGB item
  // (it is already current) and leaves Index and RGBA enabled.
  const bool Index = !S.Mode16M, Rgb = S.Mode16M && !S.RGBA, Rgba = S.RGBA;
  M.Checked = {{QStringLiteral("MenuModeIndex"), Index},
               {QStringLiteral("MenuModeRGB"), Rgb},
               {QStringLiteral("MenuModeRGBA"), Rgba}};
  SetApart(M, QStringLiteral("MenuModeIndex"), Base && !S.RGBA);
  SetApart(M, QStringLiteral("MenuModeRGB"), Base && !Rgb);
  SetApart(M, QStringLiteral("MenuModeRGBA"), Base && !Rgba);
  // The flips and turns: of the background while it shows, of every layer
  // when there are several.
  for (const char* Name :
       {"MenuImageSymHoriz1", "MenuImageSymVerti1", "MenuImageRot90_1", "MenuImageRot270_1", "MenuImageRot180_1"})
    Add(M, Name, S.BkgVisible);
  for (const char* Name :
       {"MenuImageSymHoriz2", "MenuImageSymVerti2", "MenuImageRot90_2", "MenuImageRot270_2", "MenuImageRot180_2"})
    Add(M, Name, S.LayerCount > 1);
  Add(M, "MenuImageRecadrerAuto", S.BkgVisible);
  Add(M, "MenuImageRecadrer", !S.Selection || (!S.SelInverted && (S.Mode16M || S.SelShape == ssRect)));
  Add(M, "MenuImageEncadrerExt", !S.BkgNeedsTransparency);
  for (const char* Name :
       {"MenuImageOmbrageExt", "MenuImagePerspective", "MenuImageHorizon", "MenuImageCopyright", "MenuImageFisheye"})
    Add(M, Name, S.Mode16M && !S.BkgNeedsTransparency);
  Add(M, "MenuImageCouleurTrans", S.BkgVisible && (S.LayerCount == 1 || S.BkgMask));
  Add(M, "MenuImageTransAuto", !S.RGBA && S.Selection);
  Add(M, "MenuImageMaskTransp", !S.RGBA);
  Add(M, "MenuPluginImage", S.LayerCount == 1 && !S.RGBA);
  return M;
}

// Only the general condition: a blocked state gives All false, without DisableEverything.
TMenuState ReglageMenuState(const TMenuSnapshot& S) {
  TMenuState M;
  M.All = Filterable(S) && !S.Blocked;
  return M;
}

// Each item set apart still needs Filterable, because Add ANDs its condition with All.
TMenuState FiltreMenuState(const TMenuSnapshot& S) {
  TMenuState M;
  M.All = Filterable(S) && !S.Blocked;
  Add(M, "MenuEncadrement", CanFrameImage(S));
  Add(M, "MenuFiltreProgressif", !(S.Selection && S.SelInverted));
  Add(M, "MenuFiltreCtr3D", !(S.Selection && S.SelInverted));
  Add(M, "MenuFiltreOmbre", S.Selection && !S.SelInverted);
  Add(M, "MenuLumaMasque", S.MasksFolderSet);
  return M;
}

// The check marks are set before and apart from All, so they show even without an image. The bar,
// palette, maximize and thumbnail items depend only on the dialog term.
TMenuState AffichageMenuState(const TMenuSnapshot& S) {
  if (S.Blocked) return Blocked();
  TMenuState M;
  M.Checked = {{QStringLiteral("MenuAffichageOutils"), S.ToolPaletteShown},
               {QStringLiteral("MenuCadreOmbre"), S.CadreOmbre},
               {QStringLiteral("MenuAfficherGrille"), S.ShowGrid},
               {QStringLiteral("MenuAfficherMagnGrille"), S.GridAlign}};
  M.All = S.Image && !S.DialogueForm;
  const bool Free = !S.DialogueForm;
  for (const char* Name :
       {"MenuAffichageBarreFiltres", "MenuAffichageOutils", "MenuAffichageMaximiser", "MenuAffichageMiniature"})
    SetApart(M, ItemName(Name), Free);
  SetApart(M, QStringLiteral("MenuAffichageBarrePlugins"), Free && S.ModulesPresent);
  Add(M, "MenuAfficherLisser", !S.RGBA && !S.BkgTransparent);
  Add(M, "MenuZoomAvant", S.ZoomInPossible);
  Add(M, "MenuZoomArriere", S.ZoomOutPossible);
  // Step 7 is real size, so Zoom 100 is disabled once the view is there.
  Add(M, "MenuZoom100", S.ZoomStep != 7);
  return M;
}

// The explorer, automation, settings, tool plug-in and shell-extension items need only no dialog,
// so they stay usable without an image.
TMenuState OutilsMenuState(const TMenuSnapshot& S) {
  if (S.Blocked) return Blocked();
  TMenuState M;
  M.All = S.Image && !S.DialogueForm;
  for (const char* Name : {"MenuExplore", "MenuAutomatisation", "MenuParams", "MenuPluginOutil", "MenuExtensionShell"})
    SetApart(M, ItemName(Name), !S.DialogueForm);
  Add(M, "MenuPapierPeint", S.AnyLayerVisible);
  Add(M, "MenuExportIcone", S.AnyLayerVisible);
  for (const char* Name : {"MenuGestionImage", "MenuNaviguer", "MenuShell"}) Add(M, Name, S.FromFile);
  Add(M, "MenuOuvrirCalque", S.Mode16M && EditablePixels(S));
  return M;
}

// Help is all or nothing, and only blocking turns it off.
TMenuState AideMenuState(const TMenuSnapshot& S) {
  TMenuState M;
  M.All = !S.Blocked;
  return M;
}

// All is true, so each item set apart here depends on its own condition alone.
TMenuState PopFormMenuState(const TMenuSnapshot& S) {
  TMenuState M;
  M.All = true;
  Add(M, "PopFormColler", S.ClipboardImage);
  Add(M, "PopFormFermer", S.ImageWindowCount > 0);
  Add(M, "PopFormReorganiser", S.ImageWindowCount > 0);
  return M;
}

TMenuState PopImgMenuState(const TMenuSnapshot& S) {
  TMenuState M;
  M.All = S.Image;
  // Save, undo and redo read as their toolbar buttons.
  Add(M, "PopImgEnregistrer", S.Modified);
  Add(M, "PopImgUndo", S.HasUndo);
  Add(M, "PopImgRedo", S.HasRedo);
  Add(M, "PopImgCopier", S.PixelLayer && S.LayerVisible);
  Add(M, "PopImgCopierFusion", S.LayerCount > 1);
  Add(M, "PopImgColler", S.ClipboardImage && S.Mode16M && !S.BkgTransparent);
  return M;
}

// Both the caption and the condition of the crop item depend on the current layer. The background
// may also be cropped in a palette mode when the selection is a rectangle, while a layer needs to
// be a visible bitmap.
TMenuState PopSelMenuState(const TMenuSnapshot& S, const QString& CropImage, const QString& CropLayer) {
  TMenuState M;
  M.All = S.Image;
  const bool TrueColour = S.Mode16M, Bitmap = S.LayerVisible && S.PixelLayer, Free = S.LayerEditable,
             Keyed = S.BkgTransparent, Paste = S.ClipboardImage && S.Mode16M;
  Add(M, "PopSelCR", Bitmap && Free && !Keyed);
  Add(M, "PopSelCouper", Free && TrueColour && Bitmap);
  Add(M, "PopSelEffacer", Free && TrueColour && Bitmap);
  Add(M, "PopSelCopier", Bitmap);
  Add(M, "PopSelCopierFusion", S.LayerCount > 1);
  Add(M, "PopSelCollerIn", Free && Paste && Bitmap && !Keyed);
  Add(M, "PopSelTransform", TrueColour && Bitmap && !S.SelInverted);
  Add(M, "PopSelDupliquer", Bitmap && TrueColour && !Keyed);
  Add(M, "PopSelLissage", TrueColour);
  M.Checked.emplace_back(QStringLiteral("PopSelRatio"), S.SelAspectRatio);
  if (S.CurrentIsBackground) {
    M.Captions.emplace_back(QStringLiteral("PopSelRecadrer"), CropImage);
    Add(M, "PopSelRecadrer", Free && !S.SelInverted && (TrueColour || S.SelShape == ssRect));
  } else {
    M.Captions.emplace_back(QStringLiteral("PopSelRecadrer"), CropLayer);
    Add(M, "PopSelRecadrer", Bitmap && Free && !S.SelInverted);
  }
  return M;
}

// There is no general condition: each button's entry is final, which is why most of them repeat
// the Image term.
TNamedStates ToolButtonStates(const TMenuSnapshot& S) {
  TNamedStates B;
  const auto Set = [&B](const char* Name, bool Enabled) { B.emplace_back(ItemName(Name), Enabled); };
  for (const char* Name : {"BtnNew", "BtnOuvrir", "BtnExplore", "BtnAuto", "BtnParams"}) Set(Name, true);
  for (const char* Name : {"BtnEnregistrerSous", "BtnVectorialPath", "BtnSelection", "BtnZoomAuto", "BtnZoomPe"})
    Set(Name, S.Image);
  Set("BtnImprimer", S.Image && S.ImpressionPossible);
  Set("BtnRVB", S.Image && (!S.Mode16M || S.RGBA));
  Set("BtnIndex", S.Image && !S.RGBA && !S.BkgLocked);
  Set("BtnTransparent", S.Image && S.PixelLayer && S.LayerEditable && (S.LayerHasMask || S.LayerCount == 1));
  Set("BtnRedim", S.Image && !S.BkgLocked);
  Set("BtnZone", S.Image && !S.BkgLocked);
  Set("BtnText", S.Image && S.Mode16M && !S.BkgTransparent);
  const bool Filter = S.Image && S.Mode16M && EditablePixels(S);
  for (const char* Name : {"BtnAutoNiv",   "BtnAutoCtr",       "BtnLumMoins", "BtnLumPlus", "BtnColMoins",
                           "BtnColPlus",   "BtnReglage",       "BtnCtrMoins", "BtnCtrPlus", "BtnGamPlus",
                           "BtnGamMoins",  "BtnAntipoussiere", "BtnAdoucir",  "BtnFlou",    "BtnDurcir",
                           "BtnReinforce", "BtnRelief",        "BtnHistog",   "BtnBlancs",  "BtnGris",
                           "BtnSepia",     "BtnPhotoAncienne", "BtnVariante", "BtnDegrade", "BtnLumaMasque"})
    Set(Name, Filter);
  for (const char* Name : {"BtnSymVert", "BtnSymHorz", "BtnRotation90h", "BtnRotation90a"})
    Set(Name, S.Image && S.PixelLayer && S.LayerEditable);
  Set("BtnZoomPlus", S.Image && S.ZoomInPossible);
  Set("BtnZoomMoins", S.Image && S.ZoomOutPossible);
  Set("BtnZoom100", S.Image && S.ZoomStep != 7);
  // Appended last, so the list ends with the clipboard buttons, and the same three rules are used
  // on their own when the clipboard changes.
  for (auto& Button : ClipboardButtonStates(S)) B.push_back(std::move(Button));
  return B;
}

// Pasting as an image needs no image window: it opens a new one.
TNamedStates ClipboardButtonStates(const TMenuSnapshot& S) {
  return {{QStringLiteral("BtnCopier"), S.Image && S.PixelLayer && S.LayerVisible},
          {QStringLiteral("BtnCollerSel"), S.Image && S.ClipboardMask && !S.BkgTransparent},
          {QStringLiteral("BtnCollerImg"), S.ClipboardImage}};
}
