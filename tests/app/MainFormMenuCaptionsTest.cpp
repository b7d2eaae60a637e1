// The menus a user walks: every item of the command tables stands where its
// table puts it and reads as the table writes it, submenus included; the
// popups hold their items in order; the titles made from the captions
// (undo steps, Repeat, dialogs, the icon dialog's colour box) follow them;
// and a language module recaptions every group wherever its items stand,
// with the toolbar hints built from the final captions.
#include "MainFormFixture.h"

#include "document/MyImageLayered.h"
#include "document/Undo.h"
#include "files/ui/Icon.h"
#include "filters/ui/ColorForms.h"
#include "support/ImageCompare.h"
#include "support/TranslationReset.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

struct TPlace {
  const char* Path; // captions from the menu bar joined by " > ", or a popup's name
  const char* Item;
  const char* Caption;
};

// The items as the command tables name and place them.
const TPlace Places[] = {
    // File.
    {"Fichier", "MenuFichierNouveau", "Nouveau..."},
    {"Fichier", "MenuFichierOuvrir", "Ouvrir..."},
    {"Fichier", "MenuFichierRetablir", "Rétablir"},
    {"Fichier", "MenuFichierRecents", "Fichiers récents"},
    {"Fichier", "MenuFichierEnregistrer", "Enregistrer"},
    {"Fichier", "MenuFichierEnregistrerSous", "Enregistrer sous..."},
    {"Fichier", "MenuFichierEnregistrerDans", "Enregistrer dans"},
    {"Fichier", "MenuFichierFermer", "Fermer"},
    {"Fichier", "MenuFichierImprimer", "Imprimer..."},
    {"Fichier", "MenuFichierInfos", "Propriétés de l'image"},
    {"Fichier", "MenuFichierQuiter", "Quitter"},
    {"Fichier", "MenuTwain", "Importation Twain"},
    {"Fichier", "MenuPluginImport", "Importation"},
    {"Fichier", "MenuPluginExport", "Exportation"},
    {"Fichier > Enregistrer dans", "MenuEnregistrerDansImage", "Le dossier de l'image en cours..."},
    {"Fichier > Enregistrer dans", "MenuEnregistrerDansMasques", "Le dossier des masques..."},
    {"Fichier > Enregistrer dans", "MenuEnregistrerDansMotifs", "Le dossier des motifs..."},
    {"Fichier > Enregistrer dans", "MenuEnregistrerDansTextures", "Le dossier des textures..."},
    {"Fichier > Enregistrer dans", "MenuEnregistrerDansPNG", "Le dossier data des PNG..."},
    {"Fichier > Importation Twain", "MenuTwainNumeriser", "Numériser une image..."},
    {"Fichier > Importation Twain", "MenuTwainExternal", "Numériser avec..."},
    // Edit.
    {"Edition", "MenuEditionRepeter", "Répéter"},
    {"Edition", "MenuAttenuer", "Atténuer"},
    {"Edition", "MenuEditionUndo", "Défaire"},
    {"Edition", "MenuEditionRedo", "Refaire"},
    {"Edition", "MenuEditionCouper", "Couper"},
    {"Edition", "MenuEditionCopier", "Copier"},
    {"Edition", "MenuEditionCopierFusion", "Copier avec fusion"},
    {"Edition", "MenuEditionCollerSel", "Coller"},
    {"Edition", "MenuEditionEffacer", "Effacer"},
    {"Edition", "MenuEditionCollerImg", "Coller en tant qu'image"},
    {"Edition", "MenuEditionCollageSpecial", "Collage spécial"},
    {"Edition", "MenuEditionContourRempl", "Contour et remplissage..."},
    {"Edition", "MenuEditionDetourage", "Détourage optimisé..."},
    {"Edition", "MenuEditionMotif", "Utiliser comme motif"},
    {"Edition", "MenuEditionRemplirMotif", "Remplir avec le motif"},
    {"Edition", "MenuEditionPurger", "Purger"},
    {"Edition > Collage spécial", "MenuEditionAssembler", "Assembler le collage..."},
    {"Edition > Collage spécial", "MenuEditionCollerIn", "Coller dedans"},
    {"Edition > Collage spécial > Coller dedans", "MenuEditionCollerIn1", "Centrer"},
    {"Edition > Collage spécial > Coller dedans", "MenuEditionCollerIn2", "Ajuster la taille"},
    // The captioning table puts the two mask pastes in a submenu of their own.
    {"Edition > Collage spécial > Coller avec un masque", "MenuEditionCollageMasque1", "Image et masque associés"},
    {"Edition > Collage spécial > Coller avec un masque", "MenuEditionCollageMasque2", "Masque"},
    {"Edition > Purger", "MenuPurgerHistorique", "Historiques"},
    {"Edition > Purger", "MenuPurgerClipboard", "Presse-papiers"},
    {"Edition > Purger", "MenuPurgerMotif", "Motif"},
    // Image.
    {"Image", "MenuDupliquer", "Dupliquer"},
    {"Image", "MenuImageMode", "Mode"},
    {"Image", "MenuImageTransform", "Transformation"},
    {"Image", "MenuImageRedim", "Taille de l'image..."},
    {"Image", "MenuImageZone", "Taille de la zone de travail..."},
    {"Image", "MenuImageAdapter", "Adapter l'image..."},
    {"Image", "MenuImageDecaler", "Décaler..."},
    {"Image", "MenuImageRecadrer", "Recadrer"},
    {"Image", "MenuImageRecadrerAuto", "Recadrage automatique"},
    {"Image", "MenuImageCouleurTrans", "Couleur de transparence..."},
    {"Image", "MenuImageTransAuto", "Transparence automatique"},
    {"Image", "MenuImageMaskTransp", "Masque de transparence..."},
    {"Image", "MenuImagePerspective", "Correction de perspective..."},
    {"Image", "MenuImageHorizon", "Correction de ligne d'horizon..."},
    {"Image", "MenuImageFisheye", "Correction de l'effet grand angle..."},
    {"Image", "MenuImageEncadrerExt", "Encadrement extérieur..."},
    {"Image", "MenuImageOmbrageExt", "Ombre extérieure..."},
    {"Image", "MenuImageCopyright", "Copyright..."},
    {"Image", "MenuPluginImage", "Module externe"},
    {"Image > Mode", "MenuModeRGB", "Couleurs RVB"},
    {"Image > Mode", "MenuModeIndex", "Couleurs indexées..."},
    {"Image > Mode", "MenuModeRGBA", "RVBA (couche Alpha)"},
    {"Image > Transformation", "MenuImageSymHoriz", "Symétrie verticale"},
    {"Image > Transformation", "MenuImageSymVerti", "Symétrie horizontale"},
    {"Image > Transformation", "MenuImageRot90", "Rotation 90° horaire"},
    {"Image > Transformation", "MenuImageRot270", "Rotation 90° antihoraire"},
    {"Image > Transformation", "MenuImageRot180", "Rotation 180°"},
    {"Image > Transformation", "MenuImageRotLibre", "Rotation paramétrée..."},
    {"Image > Transformation", "MenuImageIncliner", "Incliner..."},
    {"Image > Transformation", "MenuImageTrapeze", "Trapèze / Perspective..."},
    {"Image > Transformation", "MenuImageSpirale", "Spirale..."},
    {"Image > Transformation", "MenuImageCourbe", "Courbe..."},
    {"Image > Transformation > Symétrie verticale", "MenuImageSymHoriz1", "Fond"},
    {"Image > Transformation > Symétrie verticale", "MenuImageSymHoriz2", "Tous les calques"},
    {"Image > Transformation > Symétrie horizontale", "MenuImageSymVerti1", "Fond"},
    {"Image > Transformation > Symétrie horizontale", "MenuImageSymVerti2", "Tous les calques"},
    {"Image > Transformation > Rotation 90° horaire", "MenuImageRot90_1", "Fond"},
    {"Image > Transformation > Rotation 90° horaire", "MenuImageRot90_2", "Tous les calques"},
    {"Image > Transformation > Rotation 90° antihoraire", "MenuImageRot270_1", "Fond"},
    {"Image > Transformation > Rotation 90° antihoraire", "MenuImageRot270_2", "Tous les calques"},
    {"Image > Transformation > Rotation 180°", "MenuImageRot180_1", "Fond"},
    {"Image > Transformation > Rotation 180°", "MenuImageRot180_2", "Tous les calques"},
    {"Image > Transparence automatique", "MenuImageTransAutoExt", "Région extérieure à la sélection"},
    {"Image > Transparence automatique", "MenuImageTransAutoIn", "Région intérieure à la sélection"},
    // Layer: the items other tables place there.
    {"Calque", "MenuCalqueNouveau", "Nouveau"},
    {"Calque > Transformation", "MenuCalqueTransformTrapeze", "Trapèze / Perspective..."},
    {"Calque > Transformation", "MenuCalqueTransformSpirale", "Spirale..."},
    {"Calque > Transformation", "MenuCalqueTransformCourbe", "Courbe..."},
    {"Calque > Transparence", "MenuEditionCollageAlpha", "Coller en tant que couche Alpha"},
    {"Calque > Transparence", "MenuCalqueCropTrans", "Rogner les bords transparents"},
    // Selection.
    {"Sélection", "MenuSelSelection", "Afficher la sélection"},
    {"Sélection", "MenuSelTout", "Tout sélectionner"},
    {"Sélection", "MenuSelCalque", "Sélectionner le calque"},
    {"Sélection", "MenuSelAdapter", "Adapter le rapport"},
    {"Sélection", "MenuSelColler", "Coller la forme"},
    {"Sélection", "MenuSelLissage", "Lissage"},
    {"Sélection", "MenuSelReperes", "Cadre de délimitation"},
    {"Sélection", "MenuSelTransform", "Transformation"},
    {"Sélection > Transformation", "MenuTransformSymHoriz", "Symétrie verticale"},
    {"Sélection > Transformation", "MenuTransformSymVerti", "Symétrie horizontale"},
    {"Sélection > Transformation", "MenuTransform90h", "Rotation 90° horaire"},
    {"Sélection > Transformation", "MenuTransform90a", "Rotation 90° antihoraire"},
    {"Sélection > Transformation", "MenuTransform180", "Rotation 180°"},
    {"Sélection > Options > Mode", "MenuSelMode1", "Normal"},
    {"Sélection > Options > Mode", "MenuSelMode2", "Dilater"},
    // Adjust.
    {"Réglage", "MenuReglagePerso", "Personnalisé..."},
    {"Réglage", "MenuReglageLum", "Luminosité..."},
    {"Réglage", "MenuReglageCtr", "Contraste..."},
    {"Réglage", "MenuReglageTS", "Teinte / Saturation..."},
    {"Réglage", "MenuReglageRGB", "Balance des couleurs..."},
    {"Réglage", "MenuReglageGamma", "Correction gamma..."},
    {"Réglage", "MenuReglageHistog", "Histogramme..."},
    {"Réglage", "MenuReglageBlancs", "Balance des blancs..."},
    {"Réglage", "MenuReglageCourbes", "Courbes..."},
    {"Réglage", "MenuReglageNiveaux", "Niveaux..."},
    {"Réglage", "MenuReglageTons", "Tons sombres / Tons clairs..."},
    {"Réglage", "MenuReglageEgalisation", "Egalisation automatique"},
    {"Réglage", "MenuReglageNivAuto", "Niveaux automatiques"},
    {"Réglage", "MenuReglageCtrAuto", "Contraste automatique"},
    {"Réglage", "MenuReglageTonsSombres", "Renforcer les tons sombres"},
    {"Réglage", "MenuReglageTonsClairs", "Renforcer les tons clairs"},
    {"Réglage", "MenuReglageRemplacer", "Remplacer une couleur..."},
    {"Réglage", "MenuReglageRemplacer2", "Remplacer une gamme..."},
    {"Réglage", "MenuReglageBichromie", "Bichromie..."},
    {"Réglage", "MenuReglageNegatif", "Négatif"},
    // Filter: its submenus, then their items.
    {"Filtre", "MenuAttenuation", "Atténuation"},
    {"Filtre", "MenuRenforcement", "Netteté"},
    {"Filtre", "MenuBruit", "Bruit"},
    {"Filtre", "MenuRelief", "Relief"},
    {"Filtre", "MenuDessin", "Artistique"},
    {"Filtre", "MenuOptique", "Effet d'optique"},
    {"Filtre", "MenuDeformation", "Déformation"},
    {"Filtre", "MenuEsthetique", "Esthétique"},
    {"Filtre", "MenuFiltreVieillir", "Vieillir"},
    {"Filtre", "MenuAplatir", "Aplatir"},
    {"Filtre", "MenuTrace", "Contours"},
    {"Filtre", "MenuCouleur", "Couleur"},
    {"Filtre", "MenuAutre", "Divers"},
    {"Filtre", "MenuEncadrement", "Encadrement"},
    {"Filtre", "MenuTexture", "Texture"},
    {"Filtre", "MenuLumaMasque", "LumaMasque..."},
    {"Filtre", "MenuLumaPng", "LumaPNG..."},
    {"Filtre", "MenuRTouch", "R-Touch..."},
    {"Filtre", "MenuPluginFiltre", "Module externe"},
    {"Filtre", "MenuFiltre8bf", "8BF"},
    {"Filtre", "MenuLumaBridge", "LumaBridge..."},
    {"Filtre > Atténuation", "MenuFiltreAdoucir", "Adoucir"},
    {"Filtre > Atténuation", "MenuFiltreFlou", "Flou"},
    {"Filtre > Atténuation", "MenuFiltreLisser", "Lisser"},
    {"Filtre > Atténuation", "MenuFiltreFlouPlus", "Plus flou..."},
    {"Filtre > Netteté", "MenuFiltreContoursNet", "Contours plus nets"},
    {"Filtre > Netteté", "MenuFiltreDurcir", "Plus net"},
    {"Filtre > Netteté", "MenuFiltreDurcirPlus", "Encore plus net..."},
    {"Filtre > Netteté", "MenuFiltreRenforcement", "Renforcement..."},
    {"Filtre > Netteté", "MenuFiltreMicroCtr", "Micro contraste..."},
    {"Filtre > Bruit", "MenuFiltreFlouInt", "Flou intérieur"},
    {"Filtre > Bruit", "MenuFiltreBruit", "Ajouter du bruit..."},
    {"Filtre > Bruit", "MenuFiltreAntipoussiere", "Antipoussière..."},
    {"Filtre > Relief", "MenuFiltreRelief1", "Relief adouci"},
    {"Filtre > Relief", "MenuFiltreRelief2", "Relief"},
    {"Filtre > Relief", "MenuFiltreRelief3", "Plus de relief..."},
    {"Filtre > Artistique", "MenuFiltreContoursEncres", "Contours encrés"},
    {"Filtre > Artistique", "MenuFiltrePointillisme", "Pointillisme..."},
    {"Filtre > Artistique", "MenuFiltreHuile", "Peinture à l'huile..."},
    {"Filtre > Artistique", "MenuFiltreSpatule", "Couteau à palette..."},
    {"Filtre > Artistique", "MenuFiltreAquarelle", "Aquarelle..."},
    {"Filtre > Artistique", "MenuFiltrePastel", "Pastels..."},
    {"Filtre > Artistique", "MenuFiltreBD", "Bande dessinée..."},
    {"Filtre > Artistique", "MenuFiltreCrayons", "Crayons de couleur..."},
    {"Filtre > Artistique", "MenuFiltreCrayonNoir", "Crayon noir..."},
    {"Filtre > Artistique", "MenuFiltreFusain", "Fusain / Sanguine..."},
    {"Filtre > Artistique", "MenuFiltreEncre", "Encre de Chine..."},
    {"Filtre > Artistique", "MenuFiltreArographe", "Aérographe..."},
    {"Filtre > Artistique", "MenuFiltreEtaler", "Etalement..."},
    {"Filtre > Artistique", "MenuFiltreCristalliser", "Cristallisation..."},
    {"Filtre > Effet d'optique", "MenuFiltreBrume", "Brume"},
    {"Filtre > Effet d'optique", "MenuFiltreFlouArt", "Flou artistique"},
    {"Filtre > Effet d'optique", "MenuFiltreFragmenter", "Fragmentation"},
    {"Filtre > Effet d'optique", "MenuFiltreFlouGauss", "Flou gaussien..."},
    {"Filtre > Effet d'optique", "MenuFiltreMouvement", "Flou de mouvement..."},
    {"Filtre > Effet d'optique", "MenuFiltreFlouRadial", "Flou radial..."},
    {"Filtre > Effet d'optique", "MenuFiltreFlouCirculaire", "Flou circulaire..."},
    {"Filtre > Effet d'optique > Brume", "MenuFiltreBrume2", "Blanche"},
    {"Filtre > Effet d'optique > Brume", "MenuFiltreBrume1", "Noire"},
    {"Filtre > Déformation", "MenuFiltreEllipse", "Ellipse"},
    {"Filtre > Déformation", "MenuFiltreVerre", "Verre"},
    {"Filtre > Déformation", "MenuFiltreReflet", "Reflet dans l'eau"},
    {"Filtre > Déformation", "MenuFiltreTrapeze", "Trapèze / Perspective..."},
    {"Filtre > Déformation", "MenuFiltreSphere", "Sphérisation / Lentille..."},
    {"Filtre > Déformation", "MenuFiltreSpirale", "Spirale..."},
    {"Filtre > Déformation", "MenuFiltreOnde", "Ondulation..."},
    {"Filtre > Déformation", "MenuFiltreCourbe", "Courbe..."},
    {"Filtre > Esthétique", "MenuFiltreDiffusion", "Diffusion"},
    {"Filtre > Esthétique", "MenuFiltreCarreaux", "Carreaux..."},
    {"Filtre > Esthétique", "MenuFiltrePuzzle", "Puzzle..."},
    {"Filtre > Esthétique", "MenuFiltreMosaique", "Mosaïque..."},
    {"Filtre > Esthétique", "MenuFiltreCroix", "Point de croix..."},
    {"Filtre > Esthétique", "MenuFiltreLignes", "Lignes de balayage"},
    {"Filtre > Esthétique", "MenuFiltreProgressif", "Contour progressif..."},
    {"Filtre > Esthétique", "MenuFiltreOmbre", "Ombre portée..."},
    {"Filtre > Esthétique", "MenuFiltreCtr3D", "Contour 3D..."},
    {"Filtre > Esthétique > Lignes de balayage", "MenuLignes1", "Lignes noires"},
    {"Filtre > Esthétique > Lignes de balayage", "MenuLignes2", "Lignes blanches"},
    {"Filtre > Vieillir", "MenuFiltreVieillir1", "Noir et blanc"},
    {"Filtre > Vieillir", "MenuFiltreVieillir2", "Sépia"},
    {"Filtre > Vieillir", "MenuFiltreVieillir3", "Photo ancienne"},
    {"Filtre > Aplatir", "MenuFiltrePapier", "Papier gaufré"},
    {"Filtre > Aplatir", "MenuFiltrePhotocopie", "Photocopie"},
    {"Filtre > Aplatir", "MenuFiltrePlatre", "Plâtre"},
    {"Filtre > Aplatir", "MenuFiltreEstampage", "Estampage..."},
    {"Filtre > Contours", "MenuFiltreContoursCouleurs", "Contours en couleur"},
    {"Filtre > Contours", "MenuFiltreContours", "Contours noirs"},
    {"Filtre > Contours", "MenuFiltreCraie", "Craie blanche"},
    {"Filtre > Couleur", "MenuFiltreTeinteSepia", "Sépia"},
    {"Filtre > Couleur", "MenuFiltreSaturer", "Raviver les couleurs"},
    {"Filtre > Couleur", "MenuFiltreDesaturer", "Ternir les couleurs"},
    {"Filtre > Couleur", "MenuFiltreNuit", "Effet nuit"},
    {"Filtre > Couleur", "MenuFiltreSoleil", "Effet coucher de soleil"},
    {"Filtre > Couleur", "MenuColoriser", "Coloriser"},
    {"Filtre > Couleur", "MenuFiltreDegrade", "Dégradé..."},
    {"Filtre > Couleur", "MenuFiltreFiltre", "Filtre coloré..."},
    {"Filtre > Couleur", "MenuFiltreDesaturation", "Désaturation partielle..."},
    // The adjust handlers that the Filter menu shows.
    {"Filtre > Couleur", "MenuReglageGris", "Niveaux de gris..."},
    {"Filtre > Couleur", "MenuReglagePosteriser", "Postériser..."},
    {"Filtre > Couleur", "MenuReglageInversionRVB", "Inversion RVB..."},
    {"Filtre > Couleur", "MenuFiltreVariante", "Variation de teinte..."},
    {"Filtre > Divers", "MenuReglageTramage", "Tramage"},
    {"Filtre > Couleur > Coloriser", "MenuFiltreTeinteBleu", "Bleu"},
    {"Filtre > Couleur > Coloriser", "MenuFiltreTeinteVert", "Vert"},
    {"Filtre > Couleur > Coloriser", "MenuFiltreTeinteRouge", "Rouge"},
    {"Filtre > Couleur > Coloriser", "MenuFiltreTeinteViolet", "Violet"},
    {"Filtre > Couleur > Coloriser", "MenuFiltreTeinteJaune", "Jaune"},
    {"Filtre > Divers", "MenuFiltrePerso", "Personnalisé..."},
    {"Filtre > Divers", "MenuFiltreMinimum", "Minimum..."},
    {"Filtre > Divers", "MenuFiltreMaximum", "Maximum..."},
    {"Filtre > Divers", "MenuFiltrePassHaut", "Passe-haut..."},
    {"Filtre > Divers", "MenuFiltreQuadrillage", "Quadrillage..."},
    {"Filtre > Divers", "MenuFiltreMasqueRadial", "Masque radial..."},
    {"Filtre > Encadrement", "MenuEncadrementEncadrer", "Cadre simple..."},
    {"Filtre > Encadrement", "MenuEncadrementDiapositive", "Diapositive..."},
    {"Filtre > Encadrement", "MenuEncadrementBouton3D", "Bouton 3D..."},
    {"Filtre > Encadrement", "MenuEncadrementRelief", "Bords en relief..."},
    {"Filtre > Texture", "MenuTextureCraquelure", "Craquelure"},
    {"Filtre > Texture", "MenuTextureMaillageFin", "Maillage fin"},
    {"Filtre > Texture", "MenuTextureMailleLarge", "Maillage large"},
    {"Filtre > Texture", "MenuTextureToile", "Vieille toile"},
    {"Filtre > Texture", "MenuTexturePapier", "Papier à grain "},
    {"Filtre > Texture", "MenuTextureGres", "Grès"},
    {"Filtre > Texture", "MenuTextureZebre", "Peau de zèbre"},
    {"Filtre > Texture", "MenuTextureGrille", "Grille"},
    {"Filtre > Texture", "MenuTextureZigzag", "Zigzag"},
    {"Filtre > Texture", "MenuTexture12", "1 pixel sur 2"},
    {"Filtre > Texture", "MenuTextureAutre", "Autre..."},
    // View.
    {"Affichage", "MenuAfficherLisser", "Lisser"},
    // Tools.
    {"Outils", "MenuExplore", "Explorateur d'images"},
    {"Outils", "MenuAutomatisation", "Automatisation..."},
    {"Outils", "MenuPapierPeint", "Définir comme papier peint"},
    {"Outils", "MenuExportIcone", "Exportation en icône..."},
    {"Outils", "MenuGifAnim", "Gif animé..."},
    {"Outils", "MenuGestionImage", "Gestionnaire d'images"},
    {"Outils", "MenuNaviguer", "Naviguer dans le dossier"},
    {"Outils", "MenuShell", "Ouvrir avec le programme associé"},
    {"Outils", "MenuOuvrirCalque", "Ouvrir le calque"},
    {"Outils", "MenuPluginOutil", "Module externe"},
    {"Outils > Définir comme papier peint", "MenuPapierPeintCentrer", "Centrer"},
    {"Outils > Définir comme papier peint", "MenuPapierPeintMosaique", "Mosaïque"},
    {"Outils > Définir comme papier peint", "MenuPapierPeintAjuster", "Ajuster à l'écran"},
    {"Outils > Gestionnaire d'images", "MenuRenommerImage", "Renommer l'image..."},
    {"Outils > Gestionnaire d'images", "MenuDeplacerImage", "Déplacer l'image vers..."},
    {"Outils > Gestionnaire d'images", "MenuCopierImage", "Copier l'image vers..."},
    {"Outils > Gestionnaire d'images", "MenuSupprimerImage", "Supprimer l'image"},
    {"Outils > Naviguer dans le dossier", "MenuNaviguerPremier", "Première image"},
    {"Outils > Naviguer dans le dossier", "MenuNaviguerPrecedent", "Image précédente"},
    {"Outils > Naviguer dans le dossier", "MenuNaviguerSuivant", "Image suivante"},
    {"Outils > Naviguer dans le dossier", "MenuNaviguerDernier", "Dernière image"},
    {"Outils > Ouvrir le calque", "MenuOuvrirCalqueAvec1", "Ouvrir le calque"},
    {"Outils > Ouvrir le calque", "MenuOuvrirCalqueAvec2", "Ouvrir le calque avec..."},
    // Help.
    {"?", "MenuPluginAPropos", "A propos du module"},
    // The popups' submenus.
    {"PopSel > Coller dedans", "PopSelCollerIn1", "Centrer"},
    {"PopSel > Coller dedans", "PopSelCollerIn2", "Ajuster la taille"},
    {"PopSel > Lissage", "PopSelAucunLissage", "Aucun"},
    {"PopSel > Lissage", "PopSelLisser", "Lisser"},
    {"PopSel > Lissage", "PopSelContourProgressif", "Contour progressif"},
};

// The popups' items in their order (clones and run-time items included).
const std::pair<const char*, std::vector<const char*>> Popups[] = {
    {"PopImg",
     {"Enregistrer", "Enregistrer sous...", "Fermer", "Copier", "Copier avec fusion", "Coller", "Tout sélectionner",
      "Forme de la sélection", "Taille de l'image...", "Taille de la zone de travail...", "Adapter l'image...",
      "Défaire", "Refaire"}},
    {"PopSel",
     {"Contour et remplissage...", "Recadrer", "Couper", "Copier", "Copier avec fusion", "Coller dedans", "Effacer",
      "Changer la forme", "Inverser la sélection", "Paramétrage manuel...", "Transformation", "Dupliquer", "Lissage",
      "Conserver les proportions", "Masquer la sélection"}},
    {"PopForm",
     {"Nouveau...", "Ouvrir...", "Coller en tant qu'image", "Fermer tout", "Réorganiser tout",
      "Numériser une image..."}},
    {"PopTortion", {"Valider", "Conserver les proportions", "Annuler"}},
    {"PopCalque",
     {"Visible", "Verrou", "Renommer le calque...", "Options...", "Paramétrage manuel...", "Redimensionner le calque",
      "Distorsion", "Transformation paramétrée...", "Editer la couche Alpha", "Coller en tant que couche Alpha",
      "Convertir le texte en calque image", "Fusionner l'ombre", "Fusionner avec le calque inférieur", "Ordre",
      "Dupliquer", "Supprimer"}},
    {"PopPath",
     {"Ajouter", "Supprimer", "Modifier", "Réinitialiser", "Déplacer tous les points", "Fermer la boucle",
      "Mode Bézier", "Points de contrôle symétriques", "Grille de repérage", "Magnétisme de la grille",
      "Réinitialiser tous les points", "Lisser tous les points", "Transformation", "Contour et remplissage...",
      "Transformer en sélection", "Nouveau", "Ouvrir...", "Enregistrer sous...", "Fermer"}},
};

// The menu at Path, walked by its captions from the menu bar (or from the
// popup it names first); nullptr when a step is missing.
QMenu* MenuAt(TMainForm& Form, const QString& Path) {
  const QStringList Steps = Path.split(QStringLiteral(" > "));
  QMenu* Menu = Steps[0].startsWith(QStringLiteral("Pop")) ? Form.MenuNamed(Steps[0]) : nullptr;
  const QList<QAction*> Top = Form.menuBar()->actions();
  for (int I = Menu ? 1 : 0; I < Steps.size(); ++I) {
    const QList<QAction*> Items = I == 0 ? Top : Menu->actions();
    Menu = nullptr;
    for (QAction* A : Items)
      if (A->menu() && A->text() == Steps[I]) Menu = A->menu();
    if (!Menu) return nullptr;
  }
  return Menu;
}

QStringList Captions(const QMenu* Menu) {
  QStringList Result;
  for (const QAction* A : Menu->actions())
    if (!A->isSeparator()) Result << A->text();
  return Result;
}

class MainFormMenuCaptionsTest : public MainFormFixture {};

} // namespace

TEST_F(MainFormMenuCaptionsTest, EveryItemStandsAndReadsWhereItsTablePutsIt) {
  const auto Form = Start();
  for (const TPlace& P : Places) {
    const QMenu* Menu = MenuAt(*Form, QString::fromUtf8(P.Path));
    ASSERT_NE(Menu, nullptr) << P.Path;
    const QAction* Item = nullptr;
    for (QAction* A : Menu->actions())
      if (A->objectName() == QLatin1String(P.Item)) Item = A;
    ASSERT_NE(Item, nullptr) << P.Item << " is not in " << P.Path;
    EXPECT_EQ(Item->text(), QString::fromUtf8(P.Caption)) << P.Item;
  }
  // The adjust handlers the Filter menu shows are no longer in Réglage.
  const QMenu* Reglage = MenuAt(*Form, QString::fromUtf8("Réglage"));
  for (const char* Name : {"MenuReglageGris", "MenuReglagePosteriser", "MenuReglageInversionRVB", "MenuReglageTramage"})
    EXPECT_FALSE(Reglage->actions().contains(Form->MenuItem(Name))) << Name;
  EXPECT_FALSE(MenuAt(*Form, QString::fromUtf8("Edition > Collage spécial"))
                   ->actions()
                   .contains(Form->MenuItem("MenuEditionCollageAlpha")));

  for (const auto& [Popup, Items] : Popups) {
    QStringList Expected;
    for (const char* Caption : Items) Expected << QString::fromUtf8(Caption);
    EXPECT_EQ(Captions(Form->MenuNamed(Popup)), Expected) << Popup;
  }
  EXPECT_EQ(Captions(Form->MenuNamed("PopZoom")).value(0), "<Auto>");

  // The File menu's short-cuts.
  const std::pair<const char*, const char*> Keys[] = {{"MenuFichierNouveau", "Ctrl+N"},
                                                      {"MenuFichierOuvrir", "Ctrl+O"},
                                                      {"MenuFichierRetablir", "Ctrl+R"},
                                                      {"MenuFichierEnregistrer", "Ctrl+S"},
                                                      {"MenuFichierFermer", "Ctrl+W"},
                                                      {"MenuFichierImprimer", "Ctrl+P"},
                                                      {"MenuFichierEnregistrerSous", "Ctrl+Shift+S"},
                                                      {"MenuFichierInfos", "Ctrl+J"},
                                                      {"MenuFichierQuiter", "Ctrl+Q"}};
  for (const auto& [Name, Key] : Keys) EXPECT_EQ(Form->MenuItem(Name)->shortcut(), QKeySequence(Key)) << Name;
}

// Titles are the cleaned captions: the undo step and the Repeat and fade
// items of a direct filter, a dialog's title and its undo step, and the icon
// dialog's colour box.
TEST_F(MainFormMenuCaptionsTest, TitlesFollowTheCaptions) {
  const auto Form = Start();
  TMyImageLayered Doc;
  Doc.AddBackground(40, 30, clWhite, "#0");
  FillRandom(Doc.Layers()[0].Bitmap(), 3);
  Form->NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
  ASSERT_TRUE(Form->UneImage());

  TriggerItem(*Form, Form->MenuItem("MenuFiltreSaturer"), "MenuFiltreSaturer");
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->Caption, "Raviver les couleurs");
  Form->RefreshMenuStates();
  EXPECT_EQ(Form->MenuItem("MenuEditionRepeter")->text(), "Répéter Raviver les couleurs");
  EXPECT_EQ(Form->MenuItem("MenuAttenuer")->text(), "Atténuer Raviver les couleurs...");

  TriggerItem(*Form, Form->MenuItem("MenuTexturePapier"), "MenuTexturePapier");
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->Caption, "Papier à grain") << "the trailing blank is trimmed";

  // An adjust dialog opened from its new place keeps its handler and takes
  // its title from the caption.
  TriggerItem(*Form, Form->MenuItem("MenuReglageInversionRVB"), "MenuReglageInversionRVB");
  auto* Swap = Form->findChild<TSwapRGBForm*>();
  ASSERT_NE(Swap, nullptr);
  ASSERT_TRUE(WaitUntil([Swap] { return Swap->isVisible(); }));
  EXPECT_EQ(Swap->windowTitle(), "Inversion RVB");
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->Caption, "Inversion RVB");
  Swap->close();
  ASSERT_TRUE(WaitUntil([Swap] { return !Swap->isVisible(); }));

  // The icon dialog's colour box is captioned by Image > Mode > "Couleurs RVB".
  TriggerItem(*Form, Form->MenuItem("MenuExportIcone"), "MenuExportIcone");
  auto* Icon = Form->findChild<TIconForm*>();
  ASSERT_NE(Icon, nullptr);
  ASSERT_TRUE(WaitUntil([Icon] { return Icon->isVisible(); }));
  EXPECT_EQ(Icon->cb16M->text(), "Couleurs RVB");
  Icon->close();
  ASSERT_TRUE(WaitUntil([Icon] { return !Icon->isVisible(); }));
}

// A module that answers every key with "@" before its French text (or the
// key's name): each caption routine recaptions its rows wherever they stand,
// and the toolbar hints are built from the final captions and strings.
TEST_F(MainFormMenuCaptionsTest, ALanguageModuleRecaptionsEveryGroupAndTheHintsFollow) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(LUMA_LANG_MODULE_ALL), Path("All.plg")));
  struct TReset {
    ~TReset() { ResetTranslations(); }
  } Reset;
  TMainForm Form(State);
  ASSERT_TRUE(TranslationLoaded());
  const std::pair<const char*, const char*> Cases[] = {
      {"MenuReglageGris", "@GetTrMnuGrayscale..."}, // an adjust row under Filtre > Couleur
      {"MenuReglageTramage", "@GetTrMnuDithering"},
      {"MenuReglageLum", "@Luminosité..."}, // the words before the colon, through the dialog form
      {"MenuReglageTons", "@Tons sombres / @Tons clairs..."},
      {"MenuTexte", "@GetTrMnuText..."}, // a row captioned again by the image routine
      {"MenuEditionCollageAlpha", "@GetTrMnuPasteAsAlpha"},
      {"PopPathModif", "@GetTrMnuEdit"},
      {"MenuFiltre8bf", "8BF"},
      {"MenuRTouch", "R-Touch..."}, // no row of a routine names it
  };
  for (const auto& [Name, Caption] : Cases) EXPECT_EQ(Form.MenuItem(Name)->text(), QString::fromUtf8(Caption)) << Name;
  const auto Hint = [&Form](int Bar, const char* Name) {
    return Form.ToolBar(Bar)->findChild<QAction*>(Name)->toolTip();
  };
  EXPECT_EQ(Hint(1, "BtnNew"), "@Nouveau [" + QKeySequence("Ctrl+N").toString(QKeySequence::NativeText) + "]");
  EXPECT_EQ(Hint(3, "BtnLumMoins"), QString::fromUtf8("@Luminosité  (-)")) << "the blank before the colon stays";
  EXPECT_EQ(Hint(3, "BtnGris"), "@GetTrMnuGrayscale");
  EXPECT_EQ(Hint(2, "BtnZoomPlus"), "@GetTrMnuZoomIn [+]");
}
