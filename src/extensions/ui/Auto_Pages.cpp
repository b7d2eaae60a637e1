// The batch dialog's pages: the controls of each tab, built once by the
// constructor, and their connections.
#include "extensions/ui/Auto.h"

#include "dialogs/ui/AnchorBar.h"
#include "dialogs/ui/Copyright.h"
#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/TubeDlg.h"
#include "files/FreeImageProvider.h"
#include "i18n/Format.h"
#include "raster/FoncUtils.h"
#include "ui/ColorEdit.h"
#include "ui/CompUtils.h"
#include "ui/ControlTag.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Folder and pattern edits keep a saved value only while it exists.
constexpr int TagExistingFile = -772;
// Each path edit is given one of these two tags by NewPathEdit: the source and export folder edits
// take the folder tag, and the background pattern edit takes the file tag.
constexpr int TagExistingFolder = -773;

// Each helper creates a child of Parent and passes it through Named, which returns the widget it
// is given, so creating, naming and returning fit in one expression.
QCheckBox* NewCheck(QWidget* Parent, const char* Name, const QString& Caption) {
  return Named(new QCheckBox(Caption, Parent), Name);
}

QLabel* NewLabel(QWidget* Parent, const char* Name, const QString& Caption) {
  return Named(new QLabel(Caption, Parent), Name);
}

// The range is set before the value, so the starting value is applied against the final bounds.
// For example, the width 800 is given within 10..10000. Picture is the display format: "0" shows
// whole numbers and "0.00" shows two decimals.
TFloatSpinEdit* NewFloatSpin(QWidget* Parent, const char* Name, double Min, double Max, double Value,
                             const QString& Picture) {
  auto* S = Named(new TFloatSpinEdit(Parent), Name);
  S->SetMinValue(Min);
  S->SetMaxValue(Max);
  S->SetFormat(Picture);
  S->SetValue2(Value);
  return S;
}

TColorEdit* NewColor(QWidget* Parent, const char* Name, TColor Color) {
  auto* E = Named(new TColorEdit(Parent), Name);
  E->SetColor(Color);
  return E;
}

// The icon comes from Parent's style, so Parent must not be null. Auto-raise draws the button flat
// until the mouse passes over it.
QToolButton* NewGlyphButton(QWidget* Parent, const char* Name, QStyle::StandardPixmap Glyph) {
  auto* B = Named(new QToolButton(Parent), Name);
  B->setIcon(Parent->style()->standardIcon(Glyph));
  B->setAutoRaise(true);
  return B;
}

// Minimized text shortens a long path to fit the edit. The tag is stored on the control with
// SetControlTag.
TSpecialEdit* NewPathEdit(QWidget* Parent, const char* Name, int Tag) {
  auto* E = Named(new TSpecialEdit(Parent), Name);
  E->SetMinimizeText(true);
  SetControlTag(E, Tag);
  return E;
}

// An edit with its chooser button at its right.
QWidget* WithButton(QWidget* Edit, QToolButton* Button, QToolButton* Second = nullptr) {
  auto* Row = new QWidget(Edit->parentWidget());
  auto* L = new QHBoxLayout(Row);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(1);
  // The row is created first from the edit's parent, and only then is the edit reparented into it.
  // Reversing these steps would leave the row under the wrong parent.
  Edit->setParent(Row);
  Edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  Row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  Button->setParent(Row);
  L->addWidget(Edit, 1);
  L->addWidget(Button);
  if (Second) {
    Second->setParent(Row);
    L->addWidget(Second);
  }
  return Row;
}

// The four "Couche :" lists.
QComboBox* NewChannelList(QWidget* Parent, const char* Name) {
  // Gives seven entries in this order: all channels at index 0, then red, green, blue, cyan,
  // magenta and yellow at indexes 1 to 6.
  auto* C = Named(new QComboBox(Parent), Name);
  C->addItems({Tr(TrId::GetTrLblChannelAlls), Tr(TrId::GetTrLblChannelRed), Tr(TrId::GetTrLblChannelGreen),
               Tr(TrId::GetTrLblChannelBlue), Tr(TrId::GetTrLblChannelCyan), Tr(TrId::GetTrLblChannelMagenta),
               Tr(TrId::GetTrLblChannelYellow)});
  return C;
}

} // namespace

// Builds a two-column grid. The picture list sits in column 0 and spans rows 1 to 9, with the
// custom-selection box below it. Column 1 stacks the source folder, filter, export folder, export
// format, the quality or colour block and the sequence row. Only column 1 takes extra width.
void TAutoForm::BuildFilesPage() {
  QWidget* P = TshFichiers;
  auto* G = new QGridLayout(P);
  G->addWidget(NewLabel(P, "Label6", FormatCaption(Tr(TrId::GetTrLblPictures), 2)), 0, 0);
  FileListBox = Named(new QListWidget(P), "FileListBox");
  // Mouse events on a list arrive at its viewport, not at the list widget itself. The filter is
  // therefore installed on the viewport so that this form's eventFilter sees the clicks.
  FileListBox->viewport()->installEventFilter(this);
  G->addWidget(FileListBox, 1, 0, 9, 1);
  CBSelPerso =
      NewCheck(P, "CBSelPerso", TrText(TrId::GetTrLblCustomSelection, QStringLiteral("Sélection personnalisée")));
  G->addWidget(CBSelPerso, 10, 0);

  LblDirSrc = NewLabel(P, "LblDirSrc", TrText(TrId::GetTrLblSourceDir, QStringLiteral("Dossier source :")));
  EdiDirSrc = NewPathEdit(P, "EdiDirSrc", TagExistingFolder);
  SBSrc = NewGlyphButton(P, "SBSrc", QStyle::SP_DirOpenIcon);
  G->addWidget(LblDirSrc, 0, 1);
  G->addWidget(WithButton(EdiDirSrc, SBSrc), 1, 1);
  LblFormatSrc = NewLabel(P, "LblFormatSrc", TrText(TrId::GetTrLblSourceFormat, QStringLiteral("Format source :")));
  CmbFilter = Named(new QComboBox(P), "CmbFilter");
  SBFiltre = NewGlyphButton(P, "SBFiltre", QStyle::SP_FileDialogDetailedView);
  G->addWidget(LblFormatSrc, 2, 1);
  G->addWidget(WithButton(CmbFilter, SBFiltre), 3, 1);
  LblDirExport = NewLabel(P, "LblDirExport", TrText(TrId::GetTrLblOutputDir, QStringLiteral("Dossier d'export :")));
  EdiDossierExport = NewPathEdit(P, "EdiDossierExport", TagExistingFolder);
  SBExport = NewGlyphButton(P, "SBExport", QStyle::SP_DirOpenIcon);
  G->addWidget(LblDirExport, 4, 1);
  G->addWidget(WithButton(EdiDossierExport, SBExport), 5, 1);
  LblFormatExport =
      NewLabel(P, "LblFormatExport", TrText(TrId::GetTrLblOutputFormat, QStringLiteral("Format d'export :")));
  CmbExportFormat = Named(new QComboBox(P), "CmbExportFormat");
  // JPEG is index 0, followed by PNG, BMP and GIF. TIFF is appended last, as index 4, and only
  // when FreeImage is loaded.
  CmbExportFormat->addItems({QStringLiteral("JPEG (*.jpg)"), QStringLiteral("PNG (*.png)"),
                             QStringLiteral("Bitmap (*.bmp)"), QStringLiteral("GIF (*.gif)")});
  if (IsFreeImageLoaded()) CmbExportFormat->addItem(QStringLiteral("TIFF (*.tif)"));
  G->addWidget(LblFormatExport, 6, 1);
  G->addWidget(CmbExportFormat, 7, 1);

  // The quality bar and the colour list share one place.
  auto* Quality = new QGridLayout;
  LblQual1 = NewLabel(P, "LblQual1", TrText(TrId::GetTrlLblCompressLow, QStringLiteral("Qualité inférieure")));
  LblQual2 = NewLabel(P, "LblQual2", TrText(TrId::GetTrlLblCompressHigh, QStringLiteral("Qualité supérieure")));
  // The quality bar runs from 10 to 100 and starts at 90. Page Up and Page Down move it by 10.
  TrbCompress = NewTrackBar(P, "TrbCompress", 10, 100, 10, 90);
  TrbCompress->setPageStep(10);
  // Starts empty. RefreshValueLabels fills it each time the bar moves.
  LblCompress = NewLabel(P, "LblCompress", QString());
  Quality->addWidget(LblQual1, 0, 0);
  Quality->addWidget(TrbCompress, 0, 1);
  Quality->addWidget(LblQual2, 0, 2);
  Quality->addWidget(LblCompress, 0, 3);
  LblNbCouleurs =
      NewLabel(P, "LblNbCouleurs", TrText(TrId::GetTrLblColorCount, QStringLiteral("Nombre de couleurs :")));
  CmbNbCouleurs = Named(new QComboBox(P), "CmbNbCouleurs");
  // Index 0 asks for the maximum number of colours. Indexes 1 and 2 give 256 and 16 colours, and
  // indexes 3 and 4 give the two black-and-white modes, duotone and dithered.
  CmbNbCouleurs->addItems({TrText(TrId::GetTrLblMaxColors, QStringLiteral("Nombre maximum de couleurs")),
                           TrText(TrId::GetTrLblColor256, QStringLiteral("256 couleurs")),
                           TrText(TrId::GetTrLblColor16, QStringLiteral("16 couleurs")),
                           TrText(TrId::GetTrLblMonoDuotone, QStringLiteral("Noir et Blanc (2 couleurs, bichromie)")),
                           TrText(TrId::GetTrLblMonoDithering, QStringLiteral("Noir et Blanc (2 couleurs, tramage)"))});
  Quality->addWidget(LblNbCouleurs, 1, 0);
  Quality->addWidget(CmbNbCouleurs, 1, 1, 1, 3);
  G->addLayout(Quality, 8, 1);

  auto* Sequence = new QHBoxLayout;
  ChkSequence =
      NewCheck(P, "ChkSequence", CleanMenuCaption(TrText(TrId::GetTrLblSequence, QStringLiteral("Séquence"))));
  EdiSequence = Named(new QLineEdit(QStringLiteral("Image"), P), "EdiSequence");
  // The example label starts empty and takes the rest of the sequence row (stretch 1). The name
  // edit starts with the text "Image".
  LblExemple = NewLabel(P, "LblExemple", QString());
  Sequence->addWidget(ChkSequence);
  Sequence->addWidget(EdiSequence);
  Sequence->addWidget(LblExemple, 1);
  G->addLayout(Sequence, 9, 1);
  G->setColumnStretch(1, 1);

  // Clicking in the path edit opens the same folder chooser as its button, and the same applies to
  // the export pair below.
  EdiDirSrc->OnClick = [this](QObject*) { SBSrcClick(); };
  connect(SBSrc, &QToolButton::clicked, this, [this] { SBSrcClick(); });
  EdiDossierExport->OnClick = [this](QObject*) { SBExportClick(); };
  connect(SBExport, &QToolButton::clicked, this, [this] { SBExportClick(); });
  connect(SBFiltre, &QToolButton::clicked, this, [this] { SetupSourceFilter(true); });
  // While Updating is set, as the form writes its controls, a change of filter does not refill the
  // file list. Outside that, every change of filter rebuilds the list from the mask.
  connect(CmbFilter, &QComboBox::currentIndexChanged, this, [this] {
    if (!Updating) FillFileList();
  });
  connect(CBSelPerso, &QCheckBox::toggled, this, [this] { CBSelPersoClick(); });
  connect(CmbExportFormat, &QComboBox::currentIndexChanged, this, [this] { CmbExportFormatChange(); });
  connect(TrbCompress, &QSlider::valueChanged, this, [this] { RefreshValueLabels(); });
  connect(EdiSequence, &QLineEdit::textChanged, this, [this] { EdiSequenceChange(); });
  connect(ChkSequence, &QCheckBox::toggled, this, [this] { ChkSequenceClick(); });
}

// Builds one four-column grid with four blocks: resizing in rows 0 to 2, the frame in rows 3 to 5,
// the canvas in rows 6 to 10 and DPI in row 11. The stretch on row 12 keeps the blocks packed at
// the top.
void TAutoForm::BuildImagePage() {
  QWidget* P = TshImage;
  auto* G = new QGridLayout(P);
  ChkRedim = NewCheck(P, "ChkRedim", TrText(TrId::GetTrMnuImageSize, QStringLiteral("Taille de l'image")));
  LblLargeurImage = NewLabel(P, "LblLargeurImage", TrText(TrId::GetTrLblWidth, QStringLiteral("Largeur :")));
  LblHauteurImage = NewLabel(P, "LblHauteurImage", TrText(TrId::GetTrLblHeight, QStringLiteral("Hauteur :")));
  LblUniteImage = NewLabel(P, "LblUniteImage", TrText(TrId::GetTrLblUnit, QStringLiteral("Unité :")));
  // Both size edits take 10 to 10000 and start at 800 × 600 with no decimals. CmbUnite switches
  // the edits between pixels and percent.
  SELargeurImage = NewFloatSpin(P, "SELargeurImage", 10, 10000, 800, QStringLiteral("0"));
  SEHauteurImage = NewFloatSpin(P, "SEHauteurImage", 10, 10000, 600, QStringLiteral("0"));
  CmbUnite = Named(new QComboBox(P), "CmbUnite");
  CmbUnite->addItems(
      {TrText(TrId::GetTrLblPixels, QStringLiteral("pixels")), TrText(TrId::GetTrLblPct, QStringLiteral("%"))});
  ChkRedimProportions = NewCheck(P, "ChkRedimProportions",
                                 TrText(TrId::GetTrLblAspectRation, QStringLiteral("Conserver les proportions")));
  // Keeping the proportions and optimising start checked. Resizing itself starts off until
  // ChkRedim is ticked.
  ChkRedimProportions->setChecked(true);
  ChkRedimOptimiser = NewCheck(P, "ChkRedimOptimiser", TrText(TrId::GetTrLblOptimize, QStringLiteral("Optimiser")));
  ChkRedimOptimiser->setChecked(true);
  G->addWidget(ChkRedim, 0, 0, 1, 4);
  G->addWidget(LblLargeurImage, 1, 0);
  G->addWidget(SELargeurImage, 1, 1);
  G->addWidget(LblHauteurImage, 1, 2);
  G->addWidget(SEHauteurImage, 1, 3);
  G->addWidget(LblUniteImage, 2, 0);
  G->addWidget(CmbUnite, 2, 1);
  G->addWidget(ChkRedimProportions, 2, 2);
  G->addWidget(ChkRedimOptimiser, 2, 3);

  ChkCadre = NewCheck(P, "ChkCadre", TrText(TrId::GetTrMnuFrame, QStringLiteral("Encadrement")));
  LblCouleurCadre = NewLabel(P, "LblCouleurCadre", TrText(TrId::GetTrLblColor, QStringLiteral("Couleur :")));
  ColorEditCadre = NewColor(P, "ColorEditCadre", clWhite);
  LblLargeurCadre = NewLabel(P, "LblLargeurCadre", TrText(TrId::GetTrLblWidth, QStringLiteral("Largeur :")));
  // The frame width runs from 1 to 500 and starts at 15. The frame colour starts white.
  SELargeurCadre = NewSpinEdit2(P, "SELargeurCadre", 1, 500, 15);
  ChkExterieur = NewCheck(P, "ChkExterieur", TrText(TrId::GetTrLblOutside, QStringLiteral("Extérieur")));
  G->addWidget(ChkCadre, 3, 0, 1, 4);
  G->addWidget(LblCouleurCadre, 4, 0);
  G->addWidget(ColorEditCadre, 4, 1);
  G->addWidget(LblLargeurCadre, 4, 2);
  G->addWidget(SELargeurCadre, 4, 3);
  G->addWidget(ChkExterieur, 5, 1);

  ChkZoneTravail =
      NewCheck(P, "ChkZoneTravail", TrText(TrId::GetTrMnuCanvasSize, QStringLiteral("Taille de la zone de travail")));
  LblLargeurZone = NewLabel(P, "LblLargeurZone", TrText(TrId::GetTrLblWidth, QStringLiteral("Largeur :")));
  LblHauteurZone = NewLabel(P, "LblHauteurZone", TrText(TrId::GetTrLblHeight, QStringLiteral("Hauteur :")));
  // The canvas width and height run from 0 to 10000 and both start at 0.
  SELargeurZone = NewSpinEdit2(P, "SELargeurZone", 0, 10000, 0);
  SEHauteurZone = NewSpinEdit2(P, "SEHauteurZone", 0, 10000, 0);
  LblCouleurFond = NewLabel(P, "LblCouleurFond", TrText(TrId::GetTrLblBkg, QStringLiteral("Fond :")));
  ColorEditFond = NewColor(P, "ColorEditFond", clWhite);
  LblMotif = NewLabel(P, "LblMotif", TrText(TrId::GetTrLblBkgPattern, QStringLiteral("Motif de fond :")));
  EdiMotif = NewPathEdit(P, "EdiMotif", TagExistingFile);
  SBMotif = NewGlyphButton(P, "SBMotif", QStyle::SP_DialogOpenButton);
  // The second button clears the pattern edit, as its handler below shows.
  SBMotif2 = NewGlyphButton(P, "SBMotif2", QStyle::SP_DialogDiscardButton);
  LblPosition = NewLabel(P, "LblPosition", FormatCaption(Tr(TrId::GetTrLblPosition), 2));
  Anchors = Named(new TAnchorBar(P), "Anchors");
  ChkOmbre = NewCheck(P, "ChkOmbre", TrText(TrId::GetTrMnuDropShadow, QStringLiteral("Ombre portée")));
  // The shadow width runs from 5 to 50 and starts at 7. The shadow box and this edit are
  // top-aligned in the anchor row so they line up with the bar's first line.
  SELargeurOmbre = NewSpinEdit2(P, "SELargeurOmbre", 5, 50, 7);
  G->addWidget(ChkZoneTravail, 6, 0, 1, 4);
  G->addWidget(LblLargeurZone, 7, 0);
  G->addWidget(SELargeurZone, 7, 1);
  G->addWidget(LblHauteurZone, 7, 2);
  G->addWidget(SEHauteurZone, 7, 3);
  G->addWidget(LblCouleurFond, 8, 0);
  G->addWidget(ColorEditFond, 8, 1);
  G->addWidget(LblMotif, 9, 0);
  G->addWidget(WithButton(EdiMotif, SBMotif, SBMotif2), 9, 1, 1, 3);
  G->addWidget(LblPosition, 10, 0);
  G->addWidget(Anchors, 10, 1, Qt::AlignLeft);
  G->addWidget(ChkOmbre, 10, 2, Qt::AlignTop);
  G->addWidget(SELargeurOmbre, 10, 3, Qt::AlignTop);

  ChkDpi = NewCheck(P, "ChkDpi", TrText(TrId::GetTrLblForceDPI, QStringLiteral("Forcer DPI")));
  // Forced DPI runs from 10 to 20000, starts at 96 and shows two decimals.
  SEDpi = NewFloatSpin(P, "SEDpi", 10, 20000, 96, QStringLiteral("0.00"));
  G->addWidget(ChkDpi, 11, 0, 1, 2);
  G->addWidget(SEDpi, 11, 2);
  G->setRowStretch(12, 1);

  connect(ChkRedim, &QCheckBox::toggled, this, [this] { ChkRedimClick(); });
  connect(CmbUnite, &QComboBox::currentIndexChanged, this, [this] { CmbUniteChange(); });
  // Each size edit passes itself to SizeEditChange. One handler therefore serves both edits and
  // can tell which side the user changed.
  SELargeurImage->OnChange = [this](QObject*) { SizeEditChange(SELargeurImage); };
  SEHauteurImage->OnChange = [this](QObject*) { SizeEditChange(SEHauteurImage); };
  connect(ChkCadre, &QCheckBox::toggled, this, [this] { ChkCadreClick(); });
  connect(ChkZoneTravail, &QCheckBox::toggled, this, [this] { ChkZoneTravailClick(); });
  // The shadow box shares the canvas handler because the shadow belongs to the canvas block.
  connect(ChkOmbre, &QCheckBox::toggled, this, [this] { ChkZoneTravailClick(); });
  // The pattern path comes from the host's chooser. An empty answer, such as a cancelled dialog,
  // leaves the current pattern in place.
  connect(SBMotif, &QToolButton::clicked, this, [this] {
    const QString File = FHost.SelectPatternFile();
    if (!File.isEmpty()) EdiMotif->SetText(File);
  });
  // Clicking the edit presses SBMotif, so the click goes through the same clicked handler as the
  // button.
  EdiMotif->OnClick = [this](QObject*) { SBMotif->click(); };
  connect(SBMotif2, &QToolButton::clicked, this, [this] { EdiMotif->SetText(QString()); });
  connect(ChkDpi, &QCheckBox::toggled, this, [this] { ChkDpiClick(); });
}

// Add builds one two-row block for each setting. A value label spans the first row. Below it sit
// the bar, a channel caption and the channel list. Row advances by 2, so the four blocks fill rows
// 0 to 7 and row 8 takes the spare height.
void TAutoForm::BuildAdjustPage() {
  QWidget* P = TshReglages;
  auto* G = new QGridLayout(P);
  int Row = 0;
  const auto Add = [&](TTrackBar*& Bar, QLabel*& Label, QComboBox*& List, const char* BarName, const char* LabelName,
                       const char* ChannelLabel, const char* ListName, int Min, int Max, int Page, int Pos) {
    Label = NewLabel(P, LabelName, QString());
    Bar = NewTrackBar(P, BarName, Min, Max, Page, Pos);
    Bar->setPageStep(Page);
    List = NewChannelList(P, ListName);
    G->addWidget(Label, Row, 0, 1, 2);
    G->addWidget(Bar, Row + 1, 0);
    // The channel captions take the object names Label1 to Label4, in block order.
    G->addWidget(NewLabel(P, ChannelLabel, Tr(TrId::GetTrLblChannel)), Row + 1, 1);
    G->addWidget(List, Row + 1, 2);
    connect(Bar, &QSlider::valueChanged, this, [this] { RefreshValueLabels(); });
    Row += 2;
  };
  // Brightness, contrast and saturation each run from -100 to 100, start at 0 and page by 10.
  Add(TrbLuminosite, LblLuminosite, CmbCoucheLum, "TrbLuminosite", "LblLuminosite", "Label1", "CmbCoucheLum", -100, 100,
      10, 0);
  Add(TrbContraste, LblContraste, CmbCoucheCtr, "TrbContraste", "LblContraste", "Label2", "CmbCoucheCtr", -100, 100, 10,
      0);
  Add(TrbSaturation, LblSaturation, CmbCoucheSat, "TrbSaturation", "LblSaturation", "Label3", "CmbCoucheSat", -100, 100,
      10, 0);
  // Gamma runs from 1 to 30, starts at 10 and pages by 1.
  Add(TrbGamma, LblGamma, CmbCoucheGam, "TrbGamma", "LblGamma", "Label4", "CmbCoucheGam", 1, 30, 1, 10);
  G->setColumnStretch(0, 1);
  G->setRowStretch(Row, 1);
}

void TAutoForm::BuildFiltersPage() {
  QWidget* P = TshFiltres;
  auto* G = new QGridLayout(P);
  // Each entry holds a reference to its member pointer, so the loop below assigns the form's
  // fields directly. French is the fallback caption, read as UTF-8.
  const struct {
    QCheckBox*& Box;
    const char* Name;
    TrId Id;
    const char* French;
  } Boxes[] = {{ChkAdoucir, "ChkAdoucir", TrId::GetTrMnuSoften, "Adoucir"},
               {ChkFlouInt, "ChkFlouInt", TrId::GetTrMnuEdgePreservBlur, "Flou intérieur"},
               {ChkFlou, "ChkFlou", TrId::GetTrMnuBlur, "Flou"},
               {ChkContoursNet, "ChkContoursNet", TrId::GetTrMnuSharpenEdges, "Contours plus nets"},
               {ChkDurcir, "ChkDurcir", TrId::GetTrMnuSharpen, "Plus net"},
               {ChkRelief, "ChkRelief", TrId::GetTrMnuRelief, "Relief"},
               {ChkNegatif, "ChkNegatif", TrId::GetTrMnuNegative, "Négatif"},
               {ChkBruit, "ChkBruit", TrId::GetTrMnuAddNoise, "Ajouter du bruit"},
               {ChkScanlines, "ChkScanlines", TrId::GetTrMnuScanlines, "Lignes de balayage"},
               {ChkAutoLevels, "ChkAutoLevels", TrId::GetTrMnuAutoLevels, "Niveaux automatiques"},
               {ChkAutoCtr, "ChkAutoCtr", TrId::GetTrMnuAutoCtr, "Contraste automatique"},
               {ChkSepia, "ChkSepia", TrId::GetTrMnuSepia, "Sépia"}};
  int I = 0;
  for (const auto& B : Boxes) {
    B.Box = NewCheck(P, B.Name, CleanMenuCaption(TrText(B.Id, QString::fromUtf8(B.French))));
    // The twelve boxes fill two columns of six, placed top to bottom. For example, ChkBruit at
    // index 7 lands in row 7 % 6 = 1 and column 7 / 6 = 1. The coloured filter therefore starts at
    // row 6, just below them.
    G->addWidget(B.Box, I % 6, I / 6);
    ++I;
  }
  ChkFiltre =
      NewCheck(P, "ChkFiltre", CleanMenuCaption(TrText(TrId::GetTrMnuColoredLayer, QStringLiteral("Filtre coloré"))));
  ColorEditFiltre = NewColor(P, "ColorEditFiltre", 0x000080);
  LblOpaciteFiltre = NewLabel(P, "LblOpaciteFiltre", QString());
  // The opacity bar runs from 0 to 100 and starts at 30. Its page step is set to 5 after creation,
  // so Page Up and Page Down move it by 5.
  TrbOpaciteFiltre = NewTrackBar(P, "TrbOpaciteFiltre", 0, 100, 10, 30);
  TrbOpaciteFiltre->setPageStep(5);
  ChkInverser =
      NewCheck(P, "ChkInverser", CleanMenuCaption(TrText(TrId::GetTrMnuSelInvert, QStringLiteral("Inverser"))));
  G->addWidget(ChkFiltre, 6, 0);
  G->addWidget(ColorEditFiltre, 6, 1);
  G->addWidget(LblOpaciteFiltre, 7, 0);
  G->addWidget(TrbOpaciteFiltre, 8, 0);
  G->addWidget(ChkInverser, 8, 1);
  G->setRowStretch(9, 1);
  connect(ChkFiltre, &QCheckBox::toggled, this, [this] { ChkFiltreClick(); });
  connect(TrbOpaciteFiltre, &QSlider::valueChanged, this, [this] { RefreshValueLabels(); });
}

void TAutoForm::BuildTransformPage() {
  QWidget* P = TshTransform;
  auto* G = new QGridLayout(P);
  ChkRotation = NewCheck(P, "ChkRotation", CleanMenuCaption(TrText(TrId::GetTrMnuRotate, QStringLiteral("Rotation"))));
  ChkSymetrie =
      NewCheck(P, "ChkSymetrie", CleanMenuCaption(TrText(TrId::GetTrLblSymmetry, QStringLiteral("Symétrie"))));
  // Radio buttons that share a parent would otherwise all exclude one another. Putting them in two
  // button groups, which are exclusive by default in Qt, makes the rotation and flip choices
  // independent.
  const auto Radio = [P](const char* Name, TrId Id, const char* French, QButtonGroup* Group) {
    auto* R = Named(new QRadioButton(CleanMenuCaption(TrText(Id, QString::fromUtf8(French))), P), Name);
    Group->addButton(R);
    return R;
  };
  auto* Rotations = new QButtonGroup(P);
  auto* Flips = new QButtonGroup(P);
  RdbRotation1 = Radio("RdbRotation1", TrId::GetTrMnuRotate90cw, "Rotation 90° horaire", Rotations);
  RdbRotation2 = Radio("RdbRotation2", TrId::GetTrMnuRotate90ccw, "Rotation 90° antihoraire", Rotations);
  RdbRotation3 = Radio("RdbRotation3", TrId::GetTrMnuRotate180, "Rotation 180°", Rotations);
  RdbSymetrie1 = Radio("RdbSymetrie1", TrId::GetTrMnuSymVert, "Symétrie verticale", Flips);
  RdbSymetrie2 = Radio("RdbSymetrie2", TrId::GetTrMnuSymHorz, "Symétrie horizontale", Flips);
  // One button in each group starts checked, so a choice exists as soon as the group's box is
  // ticked.
  RdbRotation1->setChecked(true);
  RdbSymetrie1->setChecked(true);
  G->addWidget(ChkRotation, 0, 0);
  G->addWidget(RdbRotation1, 1, 0);
  G->addWidget(RdbRotation2, 2, 0);
  G->addWidget(RdbRotation3, 3, 0);
  G->addWidget(ChkSymetrie, 0, 1);
  G->addWidget(RdbSymetrie1, 1, 1);
  G->addWidget(RdbSymetrie2, 2, 1);
  G->setRowStretch(4, 1);
  connect(ChkRotation, &QCheckBox::toggled, this, [this] { ChkRotationClick(); });
  connect(ChkSymetrie, &QCheckBox::toggled, this, [this] { ChkSymetrieClick(); });
}

void TAutoForm::BuildPanelPages() {
  // Place is generic over the panel type. It calls SetAsPanel through a member-function pointer so
  // the same layout code serves both panel classes. Each page gets its check box on top and a
  // holder that takes the rest of the height. The holder's minimum size is the panel's size hint
  // plus 16 in width and 2 in height.
  const auto Place = [](QWidget* Page, QCheckBox* Box, auto* Panel, auto SetAsPanel) {
    auto* L = new QVBoxLayout(Page);
    L->addWidget(Box);
    auto* Holder = new QWidget(Page);
    L->addWidget(Holder, 1);
    (Panel->*SetAsPanel)(Holder, 8, 1);
    Holder->setMinimumSize(Panel->sizeHint() + QSize(16, 2));
  };
  ChkTube = NewCheck(TshTube, "ChkTube", CleanMenuCaption(TrText(TrId::GetTrMnuLumaPNG, QStringLiteral("LumaPNG"))));
  // Both panels are created with this form as their Qt parent, so they are deleted along with the
  // form.
  TubeForm = new TTubeForm(this);
  Place(TshTube, ChkTube, TubeForm, &TTubeForm::SetAsPanel);
  ChkCopyright = NewCheck(TshCopyright, "ChkCopyright",
                          CleanMenuCaption(TrText(TrId::GetTrLblCopyright, QStringLiteral("Copyright"))));
  CopyrightForm = new TCopyrightForm(this);
  Place(TshCopyright, ChkCopyright, CopyrightForm, &TCopyrightForm::SetAsPanel);
  connect(ChkTube, &QCheckBox::toggled, this, [this] { ChkTubeClick(); });
  connect(ChkCopyright, &QCheckBox::toggled, this, [this] { ChkCopyrightClick(); });
}

// Builds the report area as a read-only, unwrapped text box over a button row. The settings button
// sits alone on the left, and the stretch pushes Ok and Close to the right.
void TAutoForm::BuildActionPage() {
  QWidget* P = TshActions;
  auto* L = new QVBoxLayout(P);
  MemRapport = Named(new QPlainTextEdit(P), "MemRapport");
  MemRapport->setReadOnly(true);
  MemRapport->setLineWrapMode(QPlainTextEdit::NoWrap);
  L->addWidget(MemRapport, 1);
  auto* Buttons = new QHBoxLayout;
  BtnParams =
      Named(new QPushButton(TrText(TrId::GetTrBtnSaveSettings, QStringLiteral("Enregistrer les paramètres")), P),
            "BtnParams");
  BtnAction = Named(new QPushButton(TrText(TrId::GetTrBtnOk, QStringLiteral("Ok")), P), "BtnAction");
  BtnFermer = Named(new QPushButton(QStringLiteral("Fermer"), P), "BtnFermer");
  // The button is created with "Fermer", and that text then serves as the fallback when its
  // translated caption is set.
  BtnFermer->setText(TrText(TrId::GetTrBtnCancel, BtnFermer->text()));
  Buttons->addWidget(BtnParams);
  Buttons->addStretch(1);
  Buttons->addWidget(BtnAction);
  Buttons->addWidget(BtnFermer);
  L->addLayout(Buttons);
  connect(BtnAction, &QPushButton::clicked, this, [this] { BtnActionClick(); });
  connect(BtnParams, &QPushButton::clicked, this, [this] { BtnParamsClick(); });
  // Closing goes straight to QWidget::close, with none of this form's handlers in between.
  connect(BtnFermer, &QPushButton::clicked, this, &QWidget::close);
}
