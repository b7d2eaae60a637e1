/*
 * Builds the preferences dialog. A drop-down with previous and next arrows selects one of ten
 * pages in a stacked widget, and each page comes from its own Build function, in the drop-down's
 * order. Values are loaded on every show: FormShow copies the settings object into the controls,
 * reads the start-up switches straight from the main ini file, and then runs the dependent
 * handlers so enabled states match. OK copies the controls back into the settings, calls
 * OnApplied, then writes all values to the main ini file. Cancel only rejects, leaving both the
 * settings and the file as they were.
 */
#include "app/ui/PrefForm.h"

#include "app/Commun.h"
#include "app/ui/SaveFormatCombo.h"
#include "files/ui/BrowseForFolder.h"
#include "i18n/LibLang.h"
#include "platform/IniFile.h"
#include "platform/Rounding.h"
#include "raster/FoncUtils.h"
#include "ui/ColorEdit.h"
#include "ui/DlgMain.h"
#include "ui/GlyphButtons.h"
#include "ui/MsgDlg.h"
#include "ui/MyUpDown.h"
#include "ui/RadioGroup.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"
#include "ui/VisualStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The drop-down entry standing for the system style. FillSkinCombo always places it first, and
// FormShow relies on that by selecting index 0 for the system style.
const QString TPrefForm::SystemStyleName = QStringLiteral("<Windows>");

namespace {

// Sections of the main ini file. One setting can sit in a different section from its neighbours:
// AutoToneMap and PreserveExif are written to Plugins, while Force16M goes to Params.
const QString Params = QStringLiteral("Params");
const QString Tools = QStringLiteral("Tools");
const QString Plugins = QStringLiteral("Plugins64");
const QString Files = QStringLiteral("Files");
// What ReadStartupSwitches takes for a key that is absent.
const QString Missing = QStringLiteral("ERR!");

// Boolean settings are stored as the strings "1" and "0".
QString Switch(bool On) { return On ? QStringLiteral("1") : QStringLiteral("0"); }

// Sets the object name and returns the same pointer, so a control can be created, named and
// assigned in one expression.
template <class T> T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(QString::fromLatin1(Name));
  return Widget;
}

// The page's layout reparents the box to the page, so the page owns it.
QCheckBox* AddCheck(QVBoxLayout* Page, const char* Name, const QString& Caption) {
  auto* Box = Named(new QCheckBox(Caption), Name);
  Page->addWidget(Box);
  return Box;
}

// A group caption " text " and a label "text :", from the module when one
// is loaded.
QString GroupCaption(TrId Id, const QString& French) { return FormatCaption(TrText(Id, French), 0); }
QString LabelCaption(TrId Id, const QString& French) { return FormatCaption(TrText(Id, French), 2); }

QString RestartNote() {
  return TrText(TrId::GetTrLblNeedRestart, QStringLiteral("Nécessite un redémarrage de Lumaretique"));
}

// Notes, such as the restart notice, are set apart from captions by an underlined font.
QLabel* Note(const QString& Text) {
  auto* Label = new QLabel(Text);
  QFont Underlined = Label->font();
  Underlined.setUnderline(true);
  Label->setFont(Underlined);
  return Label;
}

QComboBox* UnitList(const char* Name, const QStringList& Items) {
  auto* List = Named(new QComboBox, Name);
  List->addItems(Items);
  return List;
}

// The order matters: index 0 is pixels, the only unit that LstUnitGridChange leaves the cell size
// enabled for.
const QStringList ImageUnits{QStringLiteral("pixels"), QStringLiteral("cm"), QStringLiteral("pouces")};

// One folder field with its picker button; a click on either runs Pick.
QHBoxLayout* FolderRow(TSpecialEdit*& Edit, const char* EditName, QToolButton*& Button, const char* ButtonName,
                       QWidget* Owner, const std::function<void()>& Pick) {
  Edit = Named(new TSpecialEdit(Owner), EditName);
  Edit->SetMinimizeText(true);
  Button = Named(new QToolButton(Owner), ButtonName);
  SetupFolderButton(Button, nullptr);
  // The row's layout places it and keeps its size.
  Button->setFixedSize(Button->size());
  // The page is the connection's context object, so the connection ends with the page. A click in
  // the field runs the same Pick as the button.
  QObject::connect(Button, &QToolButton::clicked, Owner, Pick);
  Edit->OnClick = [Pick](QObject*) { Pick(); };
  auto* Row = new QHBoxLayout;
  Row->addWidget(Edit, 1);
  Row->addWidget(Button);
  return Row;
}

} // namespace

TPrefForm::TPrefForm(const TPrefSources& Sources, QWidget* Parent) : TDialogFormEx(Parent), FSources(Sources) {
  setObjectName(QStringLiteral("PrefForm"));
  setWindowTitle(CleanMenuCaption(TrText(TrId::GetTrMnuPreferences, QStringLiteral("Préférences..."))));
  auto* Main = new QVBoxLayout(this);

  auto* Top = new QHBoxLayout;
  // The drop-down's item order must match the page order below, because CmbPrefsChange uses the
  // drop-down index directly as the page index.
  CmbPrefs = Named(new QComboBox(this), "CmbPrefs");
  CmbPrefs->addItems({Tr(TrId::GetTrLblFolders), Tr(TrId::GetTrMnuFile), Tr(TrId::GetTrLblHistory),
                      Tr(TrId::GetTrLblToolsGrid), Tr(TrId::GetTrLblDefaultValues), Tr(TrId::GetTrPlgBar),
                      Tr(TrId::GetTrLbl8bf), Tr(TrId::GetTrMnuOther), Tr(TrId::GetTrLblStartup),
                      Tr(TrId::GetTrMnuStylize)});
  BtnPrev = Named(new TPrevNextButton(this), "BtnPrev");
  BtnPrev->SetStyle(TPNStyle::stLeft);
  BtnNext = Named(new TPrevNextButton(this), "BtnNext");
  BtnNext->SetStyle(TPNStyle::stRight);
  // The arrow buttons take the drop-down's height.
  const int Height = CmbPrefs->sizeHint().height();
  // The arrows are square, as wide as the drop-down is tall.
  BtnPrev->setFixedSize(Height, Height);
  BtnNext->setFixedSize(Height, Height);
  Top->addWidget(CmbPrefs, 1);
  Top->addWidget(BtnPrev);
  Top->addWidget(BtnNext);
  Main->addLayout(Top);

  PageControl = Named(new QStackedWidget(this), "PageControl");
  // Pages are added in the drop-down's order, so the same index names the same page in both.
  for (QWidget* Page : {BuildFolders(), BuildFile(), BuildHistory(), BuildToolsGrid(), BuildDefaults(), BuildModules(),
                        Build8bf(), BuildOther(), BuildStartup(), BuildStyle()})
    PageControl->addWidget(Page);
  Main->addWidget(PageControl, 1);

  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  // As the default button, OK is the one Enter presses.
  BOk = Named(new QPushButton(TrText(TrId::GetTrBtnOk, QStringLiteral("Ok")), this), "BOk");
  BOk->setDefault(true);
  BAnnuler = Named(new QPushButton(TrText(TrId::GetTrBtnCancel, QStringLiteral("Annuler")), this), "BAnnuler");
  Buttons->addWidget(BOk);
  Buttons->addWidget(BAnnuler);
  Main->addLayout(Buttons);

  connect(CmbPrefs, &QComboBox::currentIndexChanged, this, [this] { CmbPrefsChange(); });
  BtnPrev->OnClick = [this](QObject*) { BtnPrevClick(); };
  BtnNext->OnClick = [this](QObject*) { BtnNextClick(); };
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  // Cancel closes without SavePreferences, so no control value is saved.
  connect(BAnnuler, &QPushButton::clicked, this, &QDialog::reject);

  // The module list and the skin list are filled once, here. FormShow later checks items in one
  // and selects a name in the other, so both must exist before the first show.
  FillModuleList();
  FillSkinCombo();
  // The dialog opens on the folders page.
  CmbPrefs->setCurrentIndex(pgFolders);
  PageControl->setCurrentIndex(pgFolders);
}

QWidget* TPrefForm::BuildFolders() {
  auto* Page = new QWidget;
  auto* L = new QVBoxLayout(Page);
  L->addWidget(new QLabel(QStringLiteral("Dossier d'ouverture :")));
  // Each folder gets a field and a picker button. The save row's label is kept in a member so
  // CBUniqueDirClick can grey it out together with its field.
  L->addLayout(FolderRow(EdiDirOuvrir, "EdiDirOuvrir", SBOuvrir, "SBOuvrir", Page, [this] { SBOuvrirClick(); }));
  LblDirEnregistrer = new QLabel(QStringLiteral("Dossier d'enregistrement :"));
  L->addWidget(LblDirEnregistrer);
  L->addLayout(FolderRow(EdiDirEnregistrer, "EdiDirEnregistrer", SBEnregistrer, "SBEnregistrer", Page,
                         [this] { SBEnregistrerClick(); }));
  CBVerrouiller =
      AddCheck(L, "CBVerrouiller", TrText(TrId::GetTrLblLockDir, QStringLiteral("Verrouiller les dossiers")));
  CBUniqueDir =
      AddCheck(L, "CBUniqueDir",
               TrText(TrId::GetTrLblUniqueDir, QStringLiteral("Dossier unique pour l'ouverture et enregistrement")));
  L->addStretch(1);
  // clicked is emitted only on a user's click, not on setChecked. That is why FormShow calls
  // CBUniqueDirClick itself after loading the values.
  connect(CBUniqueDir, &QCheckBox::clicked, this, [this] { CBUniqueDirClick(); });
  return Page;
}

QWidget* TPrefForm::BuildFile() {
  auto* Page = new QWidget;
  auto* L = new QVBoxLayout(Page);
  CB16M = AddCheck(L, "CB16M",
                   TrText(TrId::GetTrLblForce16M, QStringLiteral("Ouvrir les images en 16 millions de couleurs")));
  CBExif =
      AddCheck(L, "CBExif", TrText(TrId::GetTrLblPreserveExif, QStringLiteral("Conserver les informations EXIF/IPTC")));
  CBAutoToneMap = AddCheck(L, "CBAutoToneMap",
                           TrText(TrId::GetTrLblAutoToneMap, QStringLiteral("Tone mapping automatique (HDR/RAW)")));
  CBSaveAsDefault =
      AddCheck(L, "CBSaveAsDefault",
               TrText(TrId::GetTrLblSaveAsDefault, QStringLiteral("Enregistrer avec les options par défaut")));
  auto* Row = new QHBoxLayout;
  CBSaveFormat =
      Named(new QCheckBox(TrText(TrId::GetTrLblDefaultFormat, QStringLiteral("Format par défaut"))), "CBSaveFormat");
  CmbFormat = Named(new QComboBox, "CmbFormat");
  FillSaveFormatCombo(CmbFormat);
  Row->addWidget(CBSaveFormat);
  Row->addWidget(CmbFormat, 1);
  L->addLayout(Row);
  L->addStretch(1);
  // Metadata and tone mapping are the image library's; without it they mean nothing.
  CBAutoToneMap->setEnabled(FSources.FreeImageLoaded);
  CBExif->setEnabled(CBAutoToneMap->isEnabled());
  connect(CBSaveFormat, &QCheckBox::clicked, this, [this] { CBSaveFormatClick(); });
  return Page;
}

QWidget* TPrefForm::BuildHistory() {
  auto* Page = new QWidget;
  auto* L = new QVBoxLayout(Page);
  TBHisto = Named(new TTrackBar(Page), "TBHisto");
  // The history slider runs from 1 to 24. Its start value of 4 holds only until FormShow sets the
  // stored one.
  TBHisto->setRange(1, 24);
  TBHisto->SetPosition(4);
  StyleTrackBar(TBHisto);
  LblHisto = Named(new QLabel, "LblHisto");
  L->addWidget(LblHisto);
  L->addWidget(TBHisto);
  auto* Memory = new QHBoxLayout;
  // Four fixed, boxed labels under the slider; their texts do not change with the slider.
  for (const char* Size : {"1024", "2048", "3072", "4096"}) {
    auto* Panel = new QLabel(QString::fromLatin1(Size));
    Panel->setAlignment(Qt::AlignCenter);
    Panel->setFrameShape(QFrame::Box);
    Memory->addWidget(Panel, 1);
  }
  L->addLayout(Memory);
  auto* MemoryCaption = new QLabel(QStringLiteral("<-- ") +
                                   TrText(TrId::GetTrLblRequiredMemory, QStringLiteral("Mémoire conseillée (Mo)")) +
                                   QStringLiteral(" -->"));
  MemoryCaption->setAlignment(Qt::AlignCenter);
  L->addWidget(MemoryCaption);
  L->addWidget(Note(TrText(TrId::GetTrLblUsedByNextImage, QStringLiteral("Utilisé par la prochaine image ouverte"))));
  L->addStretch(1);
  // Every move rewrites the label through TBHistoChange.
  TBHisto->OnChange = [this](QObject*) { TBHistoChange(); };
  return Page;
}

QWidget* TPrefForm::BuildToolsGrid() {
  auto* Page = new QWidget;
  auto* L = new QVBoxLayout(Page);
  RGPosOutils = Named(new TRadioGroup(Page), "RGPosOutils");
  RGPosOutils->setTitle(GroupCaption(TrId::GetTrLblToolsAlign, QStringLiteral("Alignement de la palette d'outils")));
  // The item order gives the index stored as ToolsAlignment: 0 floating, 1 left, 2 right.
  RGPosOutils->SetItems({TrText(TrId::GetTrLblFloating, QStringLiteral("Flottante")),
                         TrText(TrId::GetTrLblLeft, QStringLiteral("Gauche")),
                         TrText(TrId::GetTrLblRight, QStringLiteral("Droite"))});
  L->addWidget(RGPosOutils);
  auto* Grid = new QGroupBox(GroupCaption(TrId::GetTrMnuGrid, QStringLiteral("Grille")));
  auto* Form = new QFormLayout(Grid);
  LblTailleGrille = new QLabel(LabelCaption(TrId::GetTrLblCellSize, QStringLiteral("Taille des cellules")));
  SETailleGrille = Named(new TSpinEdit2(Grid), "SETailleGrille");
  // The grid's cell size is limited to 1 to 500.
  SETailleGrille->SetMinValue(1);
  SETailleGrille->SetMaxValue(500);
  ColorEditGrid = Named(new TColorEdit(Grid), "ColorEditGrid");
  LstUnitGrid = UnitList("LstUnitGrid", ImageUnits);
  Form->addRow(LblTailleGrille, SETailleGrille);
  Form->addRow(TrText(TrId::GetTrLblColor, QStringLiteral("Couleur :")), ColorEditGrid);
  Form->addRow(LabelCaption(TrId::GetTrLblUnit, QStringLiteral("Unité")), LstUnitGrid);
  L->addWidget(Grid);
  L->addStretch(1);
  // activated fires only on a user's choice; FormShow calls LstUnitGridChange itself.
  connect(LstUnitGrid, &QComboBox::activated, this, [this] { LstUnitGridChange(); });
  return Page;
}

QWidget* TPrefForm::BuildDefaults() {
  auto* Page = new QWidget;
  auto* L = new QVBoxLayout(Page);
  auto* Units = new QGroupBox(GroupCaption(TrId::GetTrLblUnits, QStringLiteral("Unités")));
  auto* Form = new QFormLayout(Units);
  LstUnit = UnitList("LstUnit", ImageUnits);
  LstUnitPrn = UnitList("LstUnitPrn", {QStringLiteral("cm"), QStringLiteral("pouces")});
  Form->addRow(LabelCaption(TrId::GetTrMnuImage, QStringLiteral("Image")), LstUnit);
  Form->addRow(LabelCaption(TrId::GetTrMnuPrint, QStringLiteral("Imprimer")), LstUnitPrn);
  L->addWidget(Units);
  auto* Dialogs = new QGroupBox(GroupCaption(TrId::GetTrLblDialogBox, QStringLiteral("Boites de dialogue")));
  auto* D = new QVBoxLayout(Dialogs);
  CBMemDialogParams =
      AddCheck(D, "CBMemDialogParams", TrText(TrId::GetTrLblMemDlgParams, QStringLiteral("Mémoriser les paramètres")));
  BResetDialog = Named(new QPushButton(TrText(TrId::GetTrBtnReset, QStringLiteral("Réinitialiser"))), "BResetDialog");
  D->addWidget(BResetDialog, 0, Qt::AlignLeft);
  CBAutoReset = AddCheck(D, "CBAutoReset", TrText(TrId::GetTrLblAuto, QStringLiteral("Automatique")));
  // Automatic reset starts checked, until FormShow loads the stored value.
  CBAutoReset->setChecked(true);
  L->addWidget(Dialogs);
  L->addStretch(1);
  // A user's choice in either unit list only raises a flag. FormShow clears both flags at its end,
  // so they tell whether a unit was chosen during the current showing.
  connect(LstUnit, &QComboBox::activated, this, [this] { FlagUnitImage = true; });
  connect(LstUnitPrn, &QComboBox::activated, this, [this] { FlagUnitPrn = true; });
  // The reset button follows the remember-parameters box, which FormShow also syncs through
  // CBMemDialogParamsClick.
  connect(CBMemDialogParams, &QCheckBox::clicked, this, [this] { CBMemDialogParamsClick(); });
  connect(BResetDialog, &QPushButton::clicked, this, [this] { BResetDialogClick(); });
  return Page;
}

QWidget* TPrefForm::BuildModules() {
  auto* Page = new QWidget;
  auto* L = new QVBoxLayout(Page);
  L->addWidget(new QLabel(QStringLiteral("Créer des boutons pour ces modules :")));
  // FillModuleList fills this list with checkable items, one per module in FSources.
  LstPlgPerso = Named(new QListWidget(Page), "LstPlgPerso");
  L->addWidget(LstPlgPerso, 1);
  L->addWidget(Note(RestartNote()));
  return Page;
}

QWidget* TPrefForm::Build8bf() {
  auto* Page = new QWidget;
  auto* L = new QVBoxLayout(Page);
  L->addWidget(new QLabel(LabelCaption(TrId::GetTrLbl8bfDir, QStringLiteral("Dossier des filtres 8BF"))));
  L->addLayout(FolderRow(Edi8bfDir, "Edi8bfDir", SB8bfDir, "SB8bfDir", Page, [this] { SB8bfDirClick(); }));
  L->addWidget(new QLabel(QStringLiteral("Mode :")));
  RB8bfRGB = Named(new QRadioButton(CleanMenuCaption(TrText(TrId::GetTrMnuModeRVB, QStringLiteral("Couleurs RVB")))),
                   "RB8bfRGB");
  // Exactly one of the two is checked by FormShow. SavePreferences stores 1 for RGBA and 0 for
  // RGB.
  RB8bfRGBA =
      Named(new QRadioButton(CleanMenuCaption(TrText(TrId::GetTrMnuModeRGBA, QStringLiteral("RVBA (couche Alpha)")))),
            "RB8bfRGBA");
  L->addWidget(RB8bfRGB);
  L->addWidget(RB8bfRGBA);
  L->addWidget(Note(RestartNote()));
  L->addStretch(1);
  return Page;
}

QWidget* TPrefForm::BuildOther() {
  auto* Page = new QWidget;
  auto* L = new QVBoxLayout(Page);
  CBCursorBig = AddCheck(L, "CBCursorBig",
                         TrText(TrId::GetTrLblCursorBig, QStringLiteral("Curseur taille réelle pour le dessin")));
  CBLayerBounds = AddCheck(L, "CBLayerBounds",
                           TrText(TrId::GetTrLblLayerBounds, QStringLiteral("Afficher les limites du calque actif")));
  // This box is inverted: checked means the ZoomMolette setting is false, both on load and on
  // save.
  CBZoomMolette =
      AddCheck(L, "CBZoomMolette",
               TrText(TrId::GetTrLblDisableZoom, QStringLiteral("Désactiver le zoom avec la molette de la souris")));
  CBDessinAlpha = AddCheck(L, "CBDessinAlpha",
                           TrText(TrId::GetTrLblDrawAlpha, QStringLiteral("Dessiner sur la transparence Alpha")));
  CBAutoSelLayer = AddCheck(L, "CBAutoSelLayer",
                            TrText(TrId::GetTrLblAutoSelLayer, QStringLiteral("Sélection automatique de calque")));
  CBNumCalque = AddCheck(L, "CBNumCalque", TrText(TrId::GetTrLblNumLayer, QStringLiteral("Numérotation des calques")));
  CBExpandLayer = AddCheck(L, "CBExpandLayer",
                           TrText(TrId::GetTrLblAutoExpandLayer, QStringLiteral("Etendre le calque pour le dessin")));
  L->addStretch(1);
  return Page;
}

QWidget* TPrefForm::BuildStartup() {
  auto* Page = new QWidget;
  auto* L = new QVBoxLayout(Page);
  CBPlugins = AddCheck(L, "CBPlugins",
                       TrText(TrId::GetTrLblLoadPlugins, QStringLiteral("Charger les modules externes au démarrage")));
  CBViderListe =
      AddCheck(L, "CBViderListe",
               TrText(TrId::GetTrLblClearRecent, QStringLiteral("Vider l'historique des derniers fichiers ouverts")));
  // This box is inverted too: checked writes SplashScreen as "0", and only a stored "0" checks it.
  CBSplashScreen = AddCheck(L, "CBSplashScreen",
                            TrText(TrId::GetTrLblSplashScreen, QStringLiteral("Désactiver l'écran de démarrage")));
  CBRunMulti =
      AddCheck(L, "CBRunMulti", TrText(TrId::GetTrLblRunMulti, QStringLiteral("Autoriser plusieurs instances")));
  L->addWidget(Note(RestartNote()));
  L->addStretch(1);
  return Page;
}

QWidget* TPrefForm::BuildStyle() {
  auto* Page = new QWidget;
  auto* L = new QVBoxLayout(Page);
  auto* Form = new QFormLayout;
  CBSkins = Named(new QComboBox, "CBSkins");
  SEButtonSize = Named(new TSpinEdit2(Page), "SEButtonSize");
  // The button size ranges from the default height to ToolButtonMaxHeight of that height.
  SEButtonSize->SetMinValue(FSources.DefaultButtonHeight);
  SEButtonSize->SetMaxValue(ToolButtonMaxHeight(FSources.DefaultButtonHeight));
  LblDPI = Named(new QLabel, "LblDPI");
  QFont Bold = LblDPI->font();
  Bold.setBold(true);
  LblDPI->setFont(Bold);
  Form->addRow(TrText(TrId::GetTrLblStyle, QStringLiteral("Style :")), CBSkins);
  Form->addRow(QStringLiteral("Taille des boutons :"), SEButtonSize);
  LblScreenRes = Named(new QLabel(QStringLiteral("Résolution :")), "LblScreenRes");
  Form->addRow(LblScreenRes, LblDPI);
  // The DPI label is filled by FormShow from FSources.ScreenDpi.
  L->addLayout(Form);
  L->addWidget(Note(RestartNote()));
  L->addStretch(1);
  return Page;
}

void TPrefForm::FillSkinCombo() {
  QStringList Names;
  for (const TVisualStyle& Style : RegisteredStyles())
    if (Style.Name != QLatin1String("Windows")) Names << Style.Name;
  Names.sort();
  // The other names are sorted first and SystemStyleName is prepended afterwards, so it always
  // stays at index 0.
  Names.prepend(SystemStyleName);
  CBSkins->addItems(Names);
}

void TPrefForm::FillModuleList() {
  for (const TPrefSources::TModule& Module : FSources.Modules) {
    auto* Item = new QListWidgetItem(Module.Caption, LstPlgPerso);
    // Each item keeps the module's bare file name, without its folder, as user data. This is the
    // value written to, and matched against, the ini's Plugin keys.
    Item->setData(Qt::UserRole, QFileInfo(Module.FileName).fileName());
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    // Items start unchecked; CheckToolbarModules sets their real state on each show.
    Item->setCheckState(Qt::Unchecked);
  }
}

void TPrefForm::CheckToolbarModules(const QStringList& ToolbarList) {
  for (int I = 0; I < LstPlgPerso->count(); ++I) {
    QListWidgetItem* Item = LstPlgPerso->item(I);
    // The match ignores case, so an ini name differing only in letter case still checks its item.
    const bool Listed = ToolbarList.contains(Item->data(Qt::UserRole).toString(), Qt::CaseInsensitive);
    Item->setCheckState(Listed ? Qt::Checked : Qt::Unchecked);
  }
}

QStringList TPrefForm::ReadToolbarModules(const TIniFile& Ini) const {
  QStringList List;
  // Reads the keys Plugin1 up to Plugin followed by MaxModuleButtons. An absent or empty key is
  // skipped, so a gap does not stop the reading.
  for (int I = 1; I <= MaxModuleButtons; ++I) {
    const QString Value = Ini.ReadString(Plugins, QStringLiteral("Plugin%1").arg(I), Missing);
    if (Value != Missing && !Value.isEmpty()) List << Value;
  }
  return List;
}

void TPrefForm::WriteToolbarModules(TIniFile& Ini) const {
  int N = 0;
  // Checked items are written in list order and renumbered from 1 without gaps, up to
  // MaxModuleButtons of them. For example, if items 2 and 5 are checked, they become Plugin1 and
  // Plugin2.
  for (int I = 0; I < LstPlgPerso->count() && N < MaxModuleButtons; ++I) {
    const QListWidgetItem* Item = LstPlgPerso->item(I);
    if (Item->checkState() != Qt::Checked) continue;
    ++N;
    Ini.WriteString(Plugins, QStringLiteral("Plugin%1").arg(N), Item->data(Qt::UserRole).toString());
  }
  // Keys beyond the last one written are deleted. After two modules are written, Plugin3 onward
  // are removed, so a shorter list keeps no stale entries.
  for (int I = N + 1; I <= MaxModuleButtons; ++I) Ini.DeleteKey(Plugins, QStringLiteral("Plugin%1").arg(I));
}

void TPrefForm::ReadStartupSwitches() {
  const TIniFile Ini(FSources.MainIniFile);
  // Any LoadPlugins value other than "0" counts as on, including an absent key that reads Missing.
  // RunMulti is on only for "1", so an absent key reads as off.
  CBPlugins->setChecked(Ini.ReadString(Plugins, QStringLiteral("LoadPlugins"), Missing) != QLatin1String("0"));
  CheckToolbarModules(ReadToolbarModules(Ini));
  CBRunMulti->setChecked(Ini.ReadString(Params, QStringLiteral("RunMulti"), Missing) == QLatin1String("1"));
  // The splash box checks only for a stored "0", because its meaning is inverted.
  CBSplashScreen->setChecked(Ini.ReadString(Params, QStringLiteral("SplashScreen"), Missing) == QLatin1String("0"));
}

void TPrefForm::showEvent(QShowEvent* Event) {
  // FormShow runs before the base show handling, so the controls are filled afresh each time the
  // dialog opens.
  FormShow();
  TDialogFormEx::showEvent(Event);
}

void TPrefForm::FormShow() {
  // Without a settings object, the controls keep their construction defaults and nothing else is
  // read.
  if (!Settings) return;
  const TMainSettings& S = *Settings;
  EdiDirOuvrir->SetText(S.OuvrirDir);
  EdiDirEnregistrer->SetText(S.EnregistrerDir);
  CBVerrouiller->setChecked(S.VerrouillerDir);
  CBUniqueDir->setChecked(S.UniqueDir);
  CB16M->setChecked(S.Force16M);
  CBExif->setChecked(S.PreserveExif);
  CBAutoToneMap->setChecked(S.AutoToneMap);
  CBSaveAsDefault->setChecked(S.SaveDefault);
  // The saved format is used only if it is available and within the drop-down's range. Otherwise
  // the box is unchecked and item 0 is shown.
  const bool Format = IsSaveFormatAvailable(S.SaveFormatIndex) && S.SaveFormatIndex < CmbFormat->count();
  CBSaveFormat->setChecked(Format);
  CmbFormat->setCurrentIndex(Format ? S.SaveFormatIndex : 0);
  TBHisto->SetPosition(S.NbHistoriques);
  RGPosOutils->SetItemIndex(S.ToolsAlignment);
  SETailleGrille->SetValue2(S.TailleGrille);
  ColorEditGrid->SetColor(S.CouleurGrille);
  LstUnitGrid->setCurrentIndex(S.UniteGrille);
  LstUnit->setCurrentIndex(S.UniteDefaut);
  LstUnitPrn->setCurrentIndex(S.UniteDefautPrn);
  CBMemDialogParams->setChecked(S.DialogParams);
  CBAutoReset->setChecked(S.AutoReset);
  Edi8bfDir->SetText(S.PS8bfDir);
  (S.PS8bfMode == 1 ? RB8bfRGBA : RB8bfRGB)->setChecked(true);
  // With no 8bf host, the whole page is disabled, yet its values are still loaded here and saved
  // on OK.
  PageControl->widget(pg8bf)->setEnabled(FSources.HostAvailable8bf);
  CBCursorBig->setChecked(S.UseCursorEx);
  CBLayerBounds->setChecked(S.LimitesCalqueActif);
  CBZoomMolette->setChecked(!S.ZoomMolette);
  CBDessinAlpha->setChecked(S.DessinAlpha);
  CBAutoSelLayer->setChecked(S.SelCalqueAuto);
  CBNumCalque->setChecked(S.NumCalque);
  CBExpandLayer->setChecked(S.AutoExpandLayer);
  CBViderListe->setChecked(S.ViderListeFichiers);
  SEButtonSize->SetValue2(S.ToolButtonHeight);
  // The system style selects index 0. A name that is not found (findText returning -1) also falls
  // back to 0.
  CBSkins->setCurrentIndex(IsSystemStyle() ? 0 : std::max(0, CBSkins->findText(ActiveStyle().Name)));
  const int Dpi = FSources.ScreenDpi;
  // The scale compares the DPI to 96. For example, 144 dpi reads "144 Dpi (150%)".
  LblDPI->setText(QStringLiteral("%1 Dpi (%2%)").arg(Dpi).arg(Round(Dpi / 96.0 * 100)));
  ReadStartupSwitches();
  // The values above were set by code, which does not emit clicked or activated. These calls bring
  // enabled states and labels in line with them. CBUniqueDirClick also copies the open folder into
  // the save folder when the single-folder box is checked.
  CBUniqueDirClick();
  CBSaveFormatClick();
  LstUnitGridChange();
  CBMemDialogParamsClick();
  TBHistoChange();
  BOk->setFocus();
  // The flags are cleared last, after every index change above, so they start false on each
  // showing.
  FlagUnitImage = false;
  FlagUnitPrn = false;
}

void TPrefForm::TBHistoChange() {
  // An image's undo list holds twice the setting.
  LblHisto->setText(
      QString(Tr(TrId::GetTrFmtHistory)).replace(QLatin1String("%d"), QString::number(TBHisto->Position() * 2)));
}

void TPrefForm::CBUniqueDirClick() {
  const bool Separate = !CBUniqueDir->isChecked();
  EdiDirEnregistrer->setEnabled(Separate);
  SBEnregistrer->setEnabled(Separate);
  LblDirEnregistrer->setEnabled(Separate);
  // With a single folder, the save field is disabled and takes the open folder's text.
  if (!Separate) EdiDirEnregistrer->SetText(EdiDirOuvrir->Text());
}

void TPrefForm::CBSaveFormatClick() { CmbFormat->setEnabled(CBSaveFormat->isChecked()); }

void TPrefForm::LstUnitGridChange() {
  // Only pixels (index 0) leave the cell size and its label enabled; cm and pouces grey them out.
  const bool Pixels = LstUnitGrid->currentIndex() == 0;
  LblTailleGrille->setEnabled(Pixels);
  SETailleGrille->setEnabled(Pixels);
}

void TPrefForm::CBMemDialogParamsClick() { BResetDialog->setEnabled(CBMemDialogParams->isChecked()); }

bool TPrefForm::PickFolder(TSpecialEdit* Edit, const QString& Caption) {
  const QString Folder = BrowseForFolder(Caption, Edit->Text());
  // An empty result means the picker was cancelled: the field is left untouched and false is
  // returned.
  if (Folder.isEmpty()) return false;
  Edit->SetText(Folder);
  return true;
}

void TPrefForm::SBOuvrirClick() {
  if (!PickFolder(EdiDirOuvrir, QStringLiteral("Dossier d'ouverture :"))) return;
  // Picking an open folder also turns on the lock box, and the save field follows when one folder
  // is shared.
  CBVerrouiller->setChecked(true);
  if (CBUniqueDir->isChecked()) EdiDirEnregistrer->SetText(EdiDirOuvrir->Text());
}

void TPrefForm::SBEnregistrerClick() {
  if (PickFolder(EdiDirEnregistrer, QStringLiteral("Dossier d'enregistrement :"))) CBVerrouiller->setChecked(true);
}

// The 8bf folder picker does not touch the lock box.
void TPrefForm::SB8bfDirClick() { PickFolder(Edi8bfDir, QStringLiteral("Dossier des filtres 8BF :")); }

void TPrefForm::BResetDialogClick() {
  const QString Question =
      Tr(TrId::GetTrDlgBoxParams) + QLatin1Char('\r') + QLatin1Char('(') + RestartNote() + QLatin1Char(')');
  // Only a Yes removes the dialogs' ini file. The removal happens at once, whether the preferences
  // dialog is then closed with OK or Cancel.
  if (ShowMsgDlg(Question, mdkConfirmation, {mdbYes, mdbNo}) == mrYes) QFile::remove(DialogsIniFile);
}

void TPrefForm::CmbPrefsChange() {
  PageControl->setCurrentIndex(CmbPrefs->currentIndex());
  // Focus moves to the pages only while the dialog is visible; an index change made during
  // construction leaves focus alone.
  if (isVisible()) PageControl->setFocus();
}

void TPrefForm::BtnPrevClick() {
  const int I = CmbPrefs->currentIndex();
  // The arrows wrap around: Previous on the first page goes to the last one. Setting the
  // drop-down's index then switches the page through CmbPrefsChange.
  CmbPrefs->setCurrentIndex(I <= 0 ? PageCount - 1 : I - 1);
}

void TPrefForm::BtnNextClick() {
  const int I = CmbPrefs->currentIndex();
  // Next on the last page wraps to the first.
  CmbPrefs->setCurrentIndex(I >= PageCount - 1 ? 0 : I + 1);
}

void TPrefForm::BOkClick() {
  // The values are saved before accept closes the dialog.
  SavePreferences();
  accept();
}

void TPrefForm::SavePreferences() {
  // Without a settings object, neither the settings nor the ini file is written.
  if (!Settings) return;
  TMainSettings& S = *Settings;
  S.OuvrirDir = EdiDirOuvrir->Text();
  S.EnregistrerDir = EdiDirEnregistrer->Text();
  S.VerrouillerDir = CBVerrouiller->isChecked();
  S.UniqueDir = CBUniqueDir->isChecked();
  S.Force16M = CB16M->isChecked();
  S.AutoToneMap = CBAutoToneMap->isChecked();
  S.PreserveExif = CBExif->isChecked();
  S.SaveDefault = CBSaveAsDefault->isChecked();
  // -1 marks that no default save format is set.
  S.SaveFormatIndex = CBSaveFormat->isChecked() ? CmbFormat->currentIndex() : -1;
  S.ToolsAlignment = RGPosOutils->ItemIndex();
  S.UniteDefaut = LstUnit->currentIndex();
  S.UniteDefautPrn = LstUnitPrn->currentIndex();
  S.DialogParams = CBMemDialogParams->isChecked();
  S.AutoReset = CBAutoReset->isChecked();
  S.TailleGrille = SETailleGrille->Value();
  S.CouleurGrille = ColorEditGrid->Color();
  S.UniteGrille = LstUnitGrid->currentIndex();
  S.NbHistoriques = TBHisto->Position();
  S.ViderListeFichiers = CBViderListe->isChecked();
  S.PS8bfDir = Edi8bfDir->Text();
  S.PS8bfMode = RB8bfRGBA->isChecked() ? 1 : 0;
  S.LimitesCalqueActif = CBLayerBounds->isChecked();
  S.UseCursorEx = CBCursorBig->isChecked();
  S.DessinAlpha = CBDessinAlpha->isChecked();
  S.ZoomMolette = !CBZoomMolette->isChecked();
  S.SelCalqueAuto = CBAutoSelLayer->isChecked();
  S.NumCalque = CBNumCalque->isChecked();
  S.AutoExpandLayer = CBExpandLayer->isChecked();
  // OnApplied runs once every settings field is updated and before any file write. The start-up
  // switches, the module buttons, the skin and the button size are not in the settings object;
  // they go only to the file below.
  if (OnApplied) OnApplied();

  // The file; a write that fails leaves the values already in use.
  TIniFile Ini(FSources.MainIniFile);
  Ini.WriteString(Params, QStringLiteral("Open"), S.OuvrirDir);
  Ini.WriteString(Params, QStringLiteral("Save"), S.EnregistrerDir);
  Ini.WriteString(Params, QStringLiteral("LockDir"), Switch(S.VerrouillerDir));
  Ini.WriteString(Params, QStringLiteral("UniqueDir"), Switch(S.UniqueDir));
  Ini.WriteString(Params, QStringLiteral("Force16M"), Switch(S.Force16M));
  Ini.WriteString(Plugins, QStringLiteral("AutoToneMap"), Switch(S.AutoToneMap));
  Ini.WriteString(Params, QStringLiteral("SaveDefault"), Switch(S.SaveDefault));
  Ini.WriteInteger(Params, QStringLiteral("SaveFormat"), S.SaveFormatIndex);
  Ini.WriteString(Plugins, QStringLiteral("PreserveExif"), Switch(S.PreserveExif));
  Ini.WriteInteger(Tools, QStringLiteral("ToolsAlignment"), S.ToolsAlignment);
  Ini.WriteInteger(Params, QStringLiteral("ImageUnit"), S.UniteDefaut);
  Ini.WriteInteger(Params, QStringLiteral("PrintUnit"), S.UniteDefautPrn);
  Ini.WriteString(Params, QStringLiteral("DialogParams"), Switch(S.DialogParams));
  Ini.WriteString(Params, QStringLiteral("AutoReset"), Switch(S.AutoReset));
  Ini.WriteInteger(Params, QStringLiteral("GridCellSize"), S.TailleGrille);
  Ini.WriteString(Params, QStringLiteral("ColorGrid"), ColorToText(S.CouleurGrille, true));
  Ini.WriteInteger(Params, QStringLiteral("GridUnit"), S.UniteGrille);
  Ini.WriteInteger(Params, QStringLiteral("History"), S.NbHistoriques);
  // LoadPlugins, RunMulti and SplashScreen are read from their boxes directly, not from the
  // settings.
  Ini.WriteString(Plugins, QStringLiteral("LoadPlugins"), Switch(CBPlugins->isChecked()));
  WriteToolbarModules(Ini);
  Ini.WriteString(Files, QStringLiteral("ClearFileListe"), Switch(S.ViderListeFichiers));
  Ini.WriteString(Params, QStringLiteral("RunMulti"), Switch(CBRunMulti->isChecked()));
  // The value is written inverted, so a checked box stores "0", matching ReadStartupSwitches.
  Ini.WriteString(Params, QStringLiteral("SplashScreen"), Switch(!CBSplashScreen->isChecked()));
  Ini.WriteString(Plugins, QStringLiteral("8bfDir64"), S.PS8bfDir);
  // The 8bf mode is stored as the text "0" or "1".
  Ini.WriteString(Plugins, QStringLiteral("8bfMode"), QString::number(S.PS8bfMode));
  Ini.WriteString(Params, QStringLiteral("LayerBounds"), Switch(S.LimitesCalqueActif));
  Ini.WriteString(Params, QStringLiteral("CursorEx"), Switch(S.UseCursorEx));
  Ini.WriteString(Params, QStringLiteral("AlphaDraw"), Switch(S.DessinAlpha));
  Ini.WriteString(Params, QStringLiteral("TrackBallZoom"), Switch(S.ZoomMolette));
  Ini.WriteString(Params, QStringLiteral("AutoSelectLayer"), Switch(S.SelCalqueAuto));
  Ini.WriteString(Params, QStringLiteral("LayerNumber"), Switch(S.NumCalque));
  Ini.WriteString(Params, QStringLiteral("AutoExpandLayer"), Switch(S.AutoExpandLayer));
  // The skin is saved by its shown text, so the system entry writes SystemStyleName.
  Ini.WriteString(Params, QStringLiteral("Skin"), CBSkins->currentText());
  // The DPI written is the one supplied in FSources, not a value from any control.
  Ini.WriteInteger(Params, QStringLiteral("ScreenDpi"), FSources.ScreenDpi);
  Ini.WriteInteger(Params, QStringLiteral("ToolBarButtonSize"), SEButtonSize->Value());
  // The writes above are followed by one UpdateFile call at the end.
  Ini.UpdateFile();
}
