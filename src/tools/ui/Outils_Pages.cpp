// The option pages of the tool palette, one per tool, with their controls,
// defaults and handlers.
#include "tools/ui/Outils.h"

#include "document/Pattern.h"
#include "tools/BrushPictures.h"
#include "tools/FiltresOutils24.h"
#include "tools/ui/ToolGlyphs.h"
#include "ui/CompUtils.h"
#include "ui/ControlTag.h"
#include "ui/DrawnToolButton.h"
#include "ui/GlyphButtons.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/ToolbarImages.h"
#include "ui/TrackBar.h"
#include "ui/UtilsDPI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <string_view>

namespace {

// Side lengths in pixels. Only the tool glyphs are scaled by DPI, in AssignToolBarImages.
constexpr int BrushIconSide = 20;
constexpr int ToolGlyphSide = 22;
constexpr int SelectionGlyphSide = 22;

// The picture of brush button I (its image index), black on white,
// centred, reduced to the button.
QIcon BrushButtonIcon(int I) {
  TBitmap Picture;
  ImgBrush(I, Picture);
  QPixmap Icon(BrushIconSide, BrushIconSide);
  Icon.fill(Qt::white);
  QPainter P(&Icon);
  QImage Image = Picture.QImageView();
  // Only images wider than 18 pixels are shrunk, which leaves a pixel of margin on each side. For
  // example, a 32-pixel brush becomes at most 18 by 18 and is drawn at offset (20 - 18) / 2 = 1.
  if (Image.width() > BrushIconSide - 2)
    Image = Image.scaled(BrushIconSide - 2, BrushIconSide - 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  P.drawImage((BrushIconSide - Image.width()) / 2, (BrushIconSide - Image.height()) / 2, Image);
  return QIcon(Icon);
}

// PopRadius's aboutToShow handler reads these texts as numbers to hide the presets an edit cannot
// take.
const QStringList RadiusPresets = {"3", "5", "7", "10", "15", "20", "30", "50",
                                   "70", "100", "150", "200", "300", "400", "600", "800"};
const QStringList AlphaPresets = {"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"};
const QStringList TolerancePresets = {"0", "3", "7", "12", "30", "50", "100"};
const QStringList ScalePresets = {"25%  (1:4)", "33%  (1:3)",  "50%  (1:2)",  "66% (2:3)",
                                  "75% (3:4)",  "100%  (1:1)", "150%  (3:2)", "200%  (2:1)"};

// The cast relies on every page, and PnlGomme too, having been given a QVBoxLayout.
QVBoxLayout* PageLayout(QWidget* Page) { return static_cast<QVBoxLayout*>(Page->layout()); }

// A label above a control, named so that enabling can follow the control.
void AddCaption(QWidget* Page, const char* LabelName, const QString& Caption) {
  // An empty caption makes no label at all. SERBrush, for example, has no "LblSERBrush".
  if (Caption.isEmpty()) return;
  auto* Label = new QLabel(Caption, Page);
  if (LabelName) Label->setObjectName(QString::fromLatin1(LabelName));
  PageLayout(Page)->addWidget(Label);
}

// A check box or radio button of a page; the keyboard stays with the image.
template <class TButton>
TButton* AddTwoState(QWidget* Page, const char* Name, const QString& Caption, bool Checked) {
  auto* Button = new TButton(Caption, Page);
  Button->setObjectName(QString::fromLatin1(Name));
  Button->setChecked(Checked);
  // Buttons refuse focus so keystrokes keep going to the image.
  Button->setFocusPolicy(Qt::NoFocus);
  // As wide as its caption: a click beside the caption of a widened page
  // ticks nothing, so the box does not reach there.
  Button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  PageLayout(Page)->addWidget(Button);
  return Button;
}

} // namespace

QWidget* TOutilsForm::NewPage(TOptionPage Page) {
  static const char* const Names[OptionPageCount] = {
      "pgSel",   "pgPipette", "pgLigne",   "pgRemplir",  "pgDessin", "pgDessin2", "pgGoutte", "pgScroll", "pgAero",
      "pgTampon", "pgMagic",  "pgDoigt",   "pgCalque",   "pgRetouche", "pgDeform", "pgArt",    "PgNoz"};
  auto* Widget = new QWidget;
  // Names is indexed by the TOptionPage value, so its order must follow that enumeration.
  Widget->setObjectName(QString::fromLatin1(Names[Page]));
  auto* Layout = new QVBoxLayout(Widget);
  Layout->setContentsMargins(2, 2, 2, 2);
  Layout->setSpacing(2);
  // QStackedWidget appends a widget whose index is out of range, so pages must be made in index
  // order to end up at their index.
  FNbkOptions->insertWidget(Page, Widget);
  return Widget;
}

QMenu* TOutilsForm::NewMenu(const char* Name, const QStringList& Items, const QList<int>& Tags) {
  auto* Menu = new QMenu(this);
  Menu->setObjectName(QString::fromLatin1(Name));
  for (int I = 0; I < Items.size(); ++I) {
    if (Items[I] == QLatin1String("-")) {
      Menu->addSeparator();
      continue;
    }
    QAction* Item = Menu->addAction(Items[I]);
    // Without an explicit tag, an item's tag is its position in Items, counting separators.
    SetControlTag(Item, I < Tags.size() ? Tags[I] : I);
  }
  return Menu;
}

TSpinEdit2* TOutilsForm::AddSpin(QWidget* Page, const char* Name, const QString& Caption, int Min, int Max,
                                 int Default, QMenu* Presets) {
  // The label is named after the edit's name with "Lbl" before it.
  AddCaption(Page, (QByteArray("Lbl") + Name).constData(), Caption);
  // The label is added before the spin, so it sits above the spin in the page's vertical layout.
  auto* Spin = NewSpinEdit2(Page, Name, Min, Max, Default);
  // The default is also the value an emptied field takes back.
  Spin->SetTag(Default);
  if (Presets) {
    Spin->SetDropDownMenu(Presets);
    Spin->SetShowDropButton(true);
    // Picking a preset runs SESelectItem, which gives the keyboard back to the image.
    Spin->OnSelectItem = [this](QObject* Sender, bool) { SESelectItem(Sender); };
  }
  PageLayout(Page)->addWidget(Spin);
  return Spin;
}

TTrackBar* TOutilsForm::AddSlider(QWidget* Page, const char* Name, const QString& Caption, int Min, int Max,
                                  int Default) {
  // The label is named after the slider's name with "Lbl" before it.
  const QByteArray LabelName = QByteArray("Lbl") + Name;
  // For example, "TBDessin" gets the label "LblTBDessin", which CreateBrushPage later renames.
  AddCaption(Page, LabelName.constData(), Caption);
  auto* Slider = new TTrackBar(Page);
  Slider->setObjectName(QString::fromLatin1(Name));
  Slider->setOrientation(Qt::Horizontal);
  Slider->setRange(Min, Max);
  Slider->SetPosition(Default);
  Slider->setFocusPolicy(Qt::NoFocus);
  PageLayout(Page)->addWidget(Slider);
  return Slider;
}

// The label starts empty and is filled elsewhere; MajOptionsCalques, for instance, writes the
// layer name into it.
QLabel* TOutilsForm::AddUnderlinedLabel(QWidget* Page, const char* Name) {
  auto* Label = new QLabel(Page);
  Label->setObjectName(QString::fromLatin1(Name));
  QFont Underlined = Label->font();
  Underlined.setUnderline(true);
  Label->setFont(Underlined);
  PageLayout(Page)->addWidget(Label);
  return Label;
}

QCheckBox* TOutilsForm::AddCheck(QWidget* Page, const char* Name, const QString& Caption, bool Checked) {
  return AddTwoState<QCheckBox>(Page, Name, Caption, Checked);
}

QRadioButton* TOutilsForm::AddRadio(QWidget* Page, const char* Name, const QString& Caption, bool Checked) {
  return AddTwoState<QRadioButton>(Page, Name, Caption, Checked);
}

TSpecialEdit* TOutilsForm::AddChoice(QWidget* Page, const char* Name, const QString& Caption, QMenu* Menu,
                                     int Index) {
  // The caption label is unnamed. A caller that needs to enable it must find and name it, as
  // CreateLayerPage does.
  AddCaption(Page, nullptr, Caption);
  auto* Edit = new TSpecialEdit(Page);
  Edit->setObjectName(QString::fromLatin1(Name));
  Edit->SetDropDownMenu(Menu);
  Edit->SetShowButton(true);
  Edit->SetMinimizeText(true);
  Edit->SetItemIndex(Index);
  // Choosing an item gives the keyboard back to the image, the same way spin presets do.
  Edit->OnSelectItem = [this](QObject* Sender, bool) { SESelectItem(Sender); };
  PageLayout(Page)->addWidget(Edit);
  return Edit;
}

void TOutilsForm::AssignToolBarImages() {
  // The tool glyphs follow the screen's DPI. The selection and brush icons keep fixed sizes.
  const int ToolSide = ScaleByDPI(ToolGlyphSide);
  for (TToolId Id = 0; Id < ToolCount; ++Id) {
    FToolButtons[size_t(Id)]->setIcon(ToolGlyph(Id, ToolSide));
    FToolButtons[size_t(Id)]->setIconSize(QSize(ToolSide, ToolSide));
  }
  for (int I = 0; I < FSelButtons.size(); ++I) FSelButtons[I]->setIcon(SelectionGlyph(I, SelectionGlyphSide));
  for (QToolButton* Button : std::as_const(FBrushButtons)) {
    // ImageIndex was stored on each button by CreateBrushPage, and it picks the brush picture.
    Button->setIcon(BrushButtonIcon(Button->property("ImageIndex").toInt()));
    Button->setIconSize(QSize(BrushIconSide, BrushIconSide));
  }
}

void TOutilsForm::SESelectItem(QObject*) {
  // A preset chosen: the keys go back to the image.
  ResetFocus();
}

// The pages in the order of their index: a page is inserted at its index,
// which must not be beyond those made before it.
void TOutilsForm::CreateOptionPages() {
  // The preset menus come first because the page builders look them up by name with
  // Control<QMenu>.
  CreatePresetMenus();
  CreateSelectionPage();
  CreatePipettePage();
  CreateLinePage();
  CreateFillPage();
  CreateBrushPage();
  CreateListPages();
  CreateDropPage();
  CreateScrollPage();
  CreateAirbrushPage();
  CreateStampPage();
  CreateMagicPage();
  CreateFingerPage();
  CreateLayerPage();
  CreateRetouchPage();
  CreateDeformPage();
  CreateArtPage();

  // The stretch goes in after every control, so each page's controls stay packed at the top.
  for (int I = 0; I < OptionPageCount; ++I) PageLayout(FNbkOptions->widget(I))->addStretch(1);
  // Every radius edit and line width follows the brush-outline cursor.
  for (const char* Name : {"SERGoutte", "SERAero", "SERTampon", "SERDoigt", "SERRetouche", "SERDeform", "SERArt"})
    Control<TSpinEdit2>(Name)->OnChange = [this](QObject*) { MajCureseurExData(); };
}

// The presets shared by the pages' edits, found by name.
void TOutilsForm::CreatePresetMenus() {
  QMenu* PopRadius = NewMenu("PopRadius", RadiusPresets);
  NewMenu("PopAlpha", AlphaPresets);
  NewMenu("PopTolerance", TolerancePresets);
  NewMenu("PopTaille", ScalePresets); // found by name by the scale edits
  // The radius presets the deform radius (from 20) and the edits limited to
  // 200 cannot take are hidden while their menu is open.
  connect(PopRadius, &QMenu::aboutToShow, this, [PopRadius] {
    // If the menu has no owner, Name is empty and every preset stays visible.
    const QObject* Owner = PopupComponent(PopRadius);
    const QString Name = Owner ? Owner->objectName() : QString();
    const bool Deform = Name == QLatin1String("SERDeform");
    const bool Small = QStringList{"SERGoutte", "SERDoigt", "SERRetouche", "SELineWidth"}.contains(Name);
    for (QAction* Item : PopRadius->actions()) {
      const int Value = Item->text().toInt();
      // For example, under SERGoutte the presets 300 to 800 are hidden. Under SERDeform the
      // presets 3 to 15 are hidden, matching that edit's minimum of 20.
      Item->setVisible(!(Deform && Value < 20) && !(Small && Value > 200));
    }
  });
}

void TOutilsForm::CreatePipettePage() {
  QWidget* Page = NewPage(pgPipette);
  // The three colour labels start empty and are filled outside this page builder.
  for (const char* Name : {"LblR", "LblV", "LblB"}) {
    auto* Label = new QLabel(Page);
    Label->setObjectName(QString::fromLatin1(Name));
    PageLayout(Page)->addWidget(Label);
  }
  auto* Html = new QLineEdit(Page);
  Html->setObjectName(QStringLiteral("EdiHTML"));
  Html->setMaxLength(7);
  connect(Html, &QLineEdit::editingFinished, this, [this] { ValidateEdiHTML(); });
  PageLayout(Page)->addWidget(Html);
}

void TOutilsForm::CreateLinePage() {
  QMenu* PopRadius = Control<QMenu>("PopRadius");
  QMenu* PopAlpha = Control<QMenu>("PopAlpha");
  QWidget* Page = NewPage(pgLigne);
  // The width goes to the services straight away, and the brush-outline cursor follows it.
  AddSpin(Page, "SELineWidth", QStringLiteral("Epaisseur"), 1, 200, 2, PopRadius)->OnChange = [this](QObject*) {
    FServices.SetLineWidth(Control<TSpinEdit2>("SELineWidth")->Value());
    MajCureseurExData();
  };
  AddSpin(Page, "SELineOpacite", QStringLiteral("Opacité"), 10, 100, 100, PopAlpha);
  AddCheck(Page, "CBLisserLigne", QStringLiteral("Lisser"), true);
  QCheckBox* Arrow2 =
      AddArrowCheck(Page, "CBFleche2", "ImgFleche2", TButtonPicture::ArrowEnd, QStringLiteral("Flèche à la fin"));
  QCheckBox* Arrow1 = AddArrowCheck(Page, "CBFleche1", "ImgFleche1", TButtonPicture::ArrowBoth,
                                    QStringLiteral("Flèches aux deux bouts"));
  // Ticking one arrow box clears the other.
  connect(Arrow2, &QCheckBox::clicked, this, [Arrow1](bool On) { if (On) Arrow1->setChecked(false); });
  connect(Arrow1, &QCheckBox::clicked, this, [Arrow2](bool On) { if (On) Arrow2->setChecked(false); });
  AddCaption(Page, "LblCBLineStyle", QStringLiteral("Style"));
  auto* LineStyle = new QComboBox(Page);
  LineStyle->setObjectName(QStringLiteral("CBLineStyle"));
  // The shared pen-style list: the two plain lines, then the line brushes'
  // styles, each drawn as a sample.
  InitPenStyleCombo(LineStyle, true);
  // Its items show samples, not their key texts: those set no width.
  LineStyle->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  LineStyle->setMinimumContentsLength(1);
  LineStyle->setFocusPolicy(Qt::NoFocus);
  connect(LineStyle, &QComboBox::currentIndexChanged, this, [this] { CBLineStyleChange(); });
  PageLayout(Page)->addWidget(LineStyle);
}

QCheckBox* TOutilsForm::AddArrowCheck(QWidget* Page, const char* Name, const char* PictureName, TButtonPicture Picture,
                                      const QString& Caption) {
  // A box without caption and the picture of its arrows beside it; a click
  // on the picture ticks the box as a click on a caption would.
  auto* Row = new QWidget(Page);
  auto* Layout = new QHBoxLayout(Row);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(2);
  auto* Box = new QCheckBox(Row);
  // The box has no visible caption; the tooltip and accessible name carry the caption instead.
  Box->setObjectName(QString::fromLatin1(Name));
  Box->setFocusPolicy(Qt::NoFocus);
  Box->setAccessibleName(Caption);
  Box->setToolTip(Caption);
  auto* Image = new QToolButton(Row);
  Image->setObjectName(QString::fromLatin1(PictureName));
  Image->setAutoRaise(true);
  Image->setFocusPolicy(Qt::NoFocus);
  SetButtonPicture(Image, Picture, Caption);
  // click() toggles the box and emits clicked, so the exclusion handlers in CreateLinePage run for
  // picture clicks too.
  connect(Image, &QToolButton::clicked, Box, &QCheckBox::click);
  Layout->addWidget(Box);
  Layout->addWidget(Image);
  Layout->addStretch(1);
  PageLayout(Page)->addWidget(Row);
  return Box;
}

void TOutilsForm::CreateFillPage() {
  QMenu* PopTolerance = Control<QMenu>("PopTolerance");
  QMenu* PopAlpha = Control<QMenu>("PopAlpha");
  QWidget* Page = NewPage(pgRemplir);
  AddSpin(Page, "SEFillTolerance", QStringLiteral("Tolérance"), 0, 100, 30, PopTolerance);
  AddSpin(Page, "SEFillOpacite", QStringLiteral("Opacité"), 10, 100, 100, PopAlpha);
  QCheckBox* FillMotif = AddCheck(Page, "CBMotifRemplir", QStringLiteral("Motif"), false);
  // PatternBoxClick may untick the box again if no pattern can be loaded.
  connect(FillMotif, &QCheckBox::clicked, this, [this, FillMotif] { PatternBoxClick(FillMotif); });
  // Number 2 suffixes the bar's button names, for example "TBOpenPattern2".
  AddPatternBar(Page, "ToolBarPattern2", 2);
}

void TOutilsForm::CreateDropPage() {
  QMenu* PopRadius = Control<QMenu>("PopRadius");
  QWidget* Page = NewPage(pgGoutte);
  // The maximum of 200 matches the "Small" names that PopRadius's filter limits to 200.
  AddSpin(Page, "SERGoutte", QStringLiteral("Rayon"), 1, 200, 10, PopRadius);
  AddSlider(Page, "TBGoutte", QStringLiteral("Pression"), 1, 10, 6);
}

void TOutilsForm::CreateScrollPage() {
  QWidget* Page = NewPage(pgScroll);
  // Radio buttons that share a parent are mutually exclusive in Qt, so these three form one group.
  AddRadio(Page, "RBScrollFluide", QStringLiteral("Précis"), false);
  AddRadio(Page, "RBScrollMoyen", QStringLiteral("Moyen"), true);
  AddRadio(Page, "RBScrollSacade", QStringLiteral("Saccadé"), false);
}

void TOutilsForm::CreateAirbrushPage() {
  QMenu* PopRadius = Control<QMenu>("PopRadius");
  QWidget* Page = NewPage(pgAero);
  AddSpin(Page, "SERAero", QStringLiteral("Rayon"), 1, 400, 20, PopRadius);
  AddSlider(Page, "TBPressionAero", QStringLiteral("Pression"), 1, 10, 6);
  AddSlider(Page, "TBDispersionAero", QStringLiteral("Dispersion"), 0, 10, 4);
  AddCheck(Page, "CBAeroGrad", QStringLiteral("Arc-en-ciel"), false);
}

void TOutilsForm::CreateStampPage() {
  QMenu* PopRadius = Control<QMenu>("PopRadius");
  QWidget* Page = NewPage(pgTampon);
  AddSpin(Page, "SERTampon", QStringLiteral("Rayon"), 1, 400, 20, PopRadius);
  AddSlider(Page, "TBTampon", QStringLiteral("Pression"), 1, 10, 10);
  AddSlider(Page, "TBBrushStep3", QStringLiteral("Pas"), 0, 10, 1);
  for (const auto& [Name, Caption] : {std::pair{"CBTamponFixe", "Fixe"}, std::pair{"CBTamponPrecis", "Précis"},
                                      std::pair{"CBTamponDiffuse", "Diffusion"}, std::pair{"CBTamponMotif", "Motif"}})
    connect(AddCheck(Page, Name, QString::fromUtf8(Caption), false), &QCheckBox::clicked, this, [this, Name = Name] {
      if (Name == std::string_view("CBTamponMotif")) PatternBoxClick(Control<QCheckBox>(Name));
      CBTamponClick();
    });
  AddPatternBar(Page, "ToolBarPattern", 1);
  // A pattern emptied elsewhere unticks both pattern boxes.
  CurrentPattern().OnClear = [this] {
    for (const char* Name : {"CBTamponMotif", "CBMotifRemplir"}) Control<QCheckBox>(Name)->setChecked(false);
    for (const char* Name : {"ToolBarPattern", "ToolBarPattern2"}) Control<QWidget>(Name)->hide();
  };
}

void TOutilsForm::CreateMagicPage() {
  QMenu* PopTolerance = Control<QMenu>("PopTolerance");
  QWidget* Page = NewPage(pgMagic);
  AddSpin(Page, "EdiMagicTolerance", QStringLiteral("Tolérance"), 0, 100, 30, PopTolerance);
  AddCheck(Page, "CBMagicCouleur", QStringLiteral("Couleur"), false);
}

void TOutilsForm::CreateFingerPage() {
  QMenu* PopRadius = Control<QMenu>("PopRadius");
  QWidget* Page = NewPage(pgDoigt);
  AddSpin(Page, "SERDoigt", QStringLiteral("Rayon"), 1, 200, 10, PopRadius);
  AddSlider(Page, "TBDoigt", QStringLiteral("Pression"), 1, 10, 6);
}

void TOutilsForm::CreateRetouchPage() {
  QMenu* PopRadius = Control<QMenu>("PopRadius");
  QWidget* Page = NewPage(pgRetouche);
  QMenu* PopRetouche = NewMenu("PopRetouche", {"(-) Gamma", "(+) Gamma", "-", "(-) Couleur", "(+) Couleur", "-",
                                               "(-) Netteté", "(+) Netteté", "-", "Oeil rouge", "-", "Gomme magique"});
  // The handler is attached after the initial index is set, so PnlGomme starts hidden through the
  // hide call below.
  AddChoice(Page, "EdiRetouche", QString(), PopRetouche, 6)->OnChange = [this](QObject*) { EdiRetoucheChange(); };
  AddSpin(Page, "SERRetouche", QStringLiteral("Rayon"), 1, 200, 10, PopRadius);
  AddSlider(Page, "TBRetouche", QStringLiteral("Pression"), 1, 10, 7);
  // A QVBoxLayout is needed here because AddRadio and AddCheck reach this panel through
  // PageLayout's cast.
  auto* PnlGomme = new QWidget(Page);
  PnlGomme->setObjectName(QStringLiteral("PnlGomme"));
  PnlGomme->setLayout(new QVBoxLayout);
  PnlGomme->layout()->setContentsMargins(0, 0, 0, 0);
  // These radios share PnlGomme as their parent, so they form a group separate from the page's
  // other radio buttons.
  AddRadio(PnlGomme, "RBRadial", QStringLiteral("Radial"), true);
  AddRadio(PnlGomme, "RBHoriz", QStringLiteral("Horizontal"), false);
  AddRadio(PnlGomme, "RBVerti", QStringLiteral("Vertical"), false);
  AddCheck(PnlGomme, "CBLisserGomme", QStringLiteral("Lisser"), true);
  PageLayout(Page)->addWidget(PnlGomme);
  PnlGomme->hide();
}

void TOutilsForm::CreateDeformPage() {
  QMenu* PopRadius = Control<QMenu>("PopRadius");
  QWidget* Page = NewPage(pgDeform);
  AddRadio(Page, "RBDeform1", QStringLiteral("Spirale"), false);
  AddRadio(Page, "RBDeform2", QStringLiteral("Zoom"), true);
  AddRadio(Page, "RBDeform3", QStringLiteral("Dilater"), false);
  AddRadio(Page, "RBDeform4", QStringLiteral("Contracter"), false);
  // The minimum of 20 matches the radius presets hidden for SERDeform.
  AddSpin(Page, "SERDeform", QStringLiteral("Rayon"), 20, 400, 60, PopRadius);
  AddSlider(Page, "TBDeform", QStringLiteral("Pression"), 1, 10, 10);
}

void TOutilsForm::CreateArtPage() {
  QMenu* PopRadius = Control<QMenu>("PopRadius");
  QWidget* Page = NewPage(pgArt);
  QMenu* PopArt = NewMenu("PopArt", {"Pointillisme", "Aérographe", "Etalement", "Peinture", "Couteau", "Aquarelle",
                                     "Pastels", "Verre", "Teinte", "Gris", "Sépia", "Bichromie"});
  // The art mode only updates its own hint here.
  AddChoice(Page, "EdiArtMode", QString(), PopArt, 0)->OnChange = [this](QObject* Sender) {
    UpdateEdiHint(static_cast<TSpecialEdit*>(Sender));
  };
  AddSpin(Page, "SERArt", QStringLiteral("Rayon"), 3, 400, 20, PopRadius);
  AddSlider(Page, "TBArt", QStringLiteral("Pression"), 1, 10, 10);
}

void TOutilsForm::CreateSelectionPage() {
  QWidget* Page = NewPage(pgSel);
  auto* Bar = new QWidget(Page);
  Bar->setObjectName(QStringLiteral("TlbSel"));
  auto* Grid = new QGridLayout(Bar);
  Grid->setContentsMargins(0, 0, 0, 0);
  Grid->setSpacing(0);
  // Their hints come from the menu items doing the same (TranslateToolsWindow).
  struct TSelButton {
    const char* Name;
    int Tag;
  };
  // A button whose name is in TBSelClick's command table uses that command, and its tag goes
  // unused. Every other button sends its tag to ChangerForme.
  static const TSelButton Buttons[] = {{"TB0", 0},  {"TB1", 1},  {"TB2", 2},  {"TB3", 9},  {"TB4", 5},
                                       {"TB10", 6}, {"TB5", 10}, {"TB6", 11}, {"TB7", 0},  {"TB8", 10},
                                       {"TB11", 0}, {"TB9", 0},  {"TB12", 0}, {"TB13", 0}, {"TB14", 0}};
  for (const TSelButton& Row : Buttons) {
    auto* Button = new TDrawnToolButton(TDrawnToolButton::TLook::Frame, Bar);
    Button->setObjectName(QString::fromLatin1(Row.Name));
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::NoFocus);
    SetControlTag(Button, Row.Tag);
    // The grid has three columns, filled row by row: the fifteen buttons make five rows.
    // FSelButtons keeps the same order, which AssignToolBarImages uses as the glyph index.
    Grid->addWidget(Button, FSelButtons.size() / 3, FSelButtons.size() % 3);
    FSelButtons << Button;
    connect(Button, &QToolButton::clicked, this, [this, Button] { TBSelClick(Button); });
  }
  PageLayout(Page)->addWidget(Bar);
  AddCheck(Page, "CBContour", QStringLiteral("Contour"), false);
  AddCheck(Page, "CBRemplir", QStringLiteral("Remplir"), false);
}

void TOutilsForm::TBSelClick(QToolButton* Sender) {
  const QString Name = Sender->objectName();
  static const QHash<QString, TPaletteSelCommand> Commands = {
      {"TB7", TPaletteSelCommand::LoadShape},   {"TB12", TPaletteSelCommand::Invert},
      {"TB13", TPaletteSelCommand::Centre},     {"TB14", TPaletteSelCommand::ManualParameters},
      {"TB8", TPaletteSelCommand::RatioSquare}, {"TB11", TPaletteSelCommand::Ratio43},
      {"TB9", TPaletteSelCommand::Ratio32}};
  if (Commands.contains(Name)) {
    FServices.SelectionCommand(Commands.value(Name));
  } else {
    const int Tag = ControlTag(Sender);
    // Tags above 10 are capped at 10 and set the second argument. For example, TB6 (tag 11) calls
    // ChangerForme(10, true), TB5 (tag 10) calls (10, false) and TB3 (tag 9) calls (9, false).
    FServices.ChangerForme(std::min(Tag, 10), Tag > 10);
  }
  // The button takes no focus, but focus is reset anyway so the keys go back to the image.
  ResetFocus();
}

void TOutilsForm::CreateBrushPage() {
  QWidget* Page = NewPage(pgDessin);
  auto* Bar = new QWidget(Page);
  Bar->setObjectName(QStringLiteral("TlbDessin"));
  auto* Grid = new QGridLayout(Bar);
  Grid->setContentsMargins(0, 0, 0, 0);
  Grid->setSpacing(0);
  // The computed brushes (round, soft round, square, slashes, triangle) and
  // the glyph brushes; the tag gives the outline cursor of the glyphs.
  static const int Tags[15] = {0, 0, 0, 0, 0, 0, 101, 103, 7, 7, 11, 15, 103, 105, 109};
  // Five columns give three rows of brushes.
  for (int I = 0; I < 15; ++I) {
    auto* Button = new TDrawnToolButton(TDrawnToolButton::TLook::Frame, Bar);
    Button->setObjectName(QStringLiteral("ToolButton%1").arg(I + 1));
    Button->setCheckable(true);
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setToolTip(QString::number(I + 1));
    SetControlTag(Button, Tags[I]);
    Button->setProperty("ImageIndex", I);
    Grid->addWidget(Button, I / 5, I % 5);
    FBrushButtons << Button;
    connect(Button, &QToolButton::clicked, this, [this, Button] { BtnBrushClick(Button); });
  }
  // The first brush starts as the chosen one. BtnBrushClick keeps exactly one button checked by
  // hand.
  FBrushButtons.first()->setChecked(true);
  PageLayout(Page)->addWidget(Bar);
  QMenu* PopRadius = Control<QMenu>("PopRadius");
  // With an empty caption, no label is made for SERBrush.
  AddSpin(Page, "SERBrush", QString(), 3, 800, 10, PopRadius)->OnChange = [this](QObject*) { MajCureseurExData(); };
  AddSlider(Page, "TBDessin", QStringLiteral("Pression"), 1, 10, 10);
  // The renamed labels are the names that EdiDessinModeChange enables and disables.
  Control<QWidget>("LblTBDessin")->setObjectName(QStringLiteral("Label19"));
  AddSlider(Page, "TBBrushStep2", QStringLiteral("Pas"), 0, 10, 1);
  Control<QWidget>("LblTBBrushStep2")->setObjectName(QStringLiteral("Label33"));
  QMenu* PopDessin = NewMenu("PopDessin", {"Couleur", "Arc-en-ciel", "Pastel", "Fusain", "3D"});
  AddChoice(Page, "EdiDessinMode", QString(), PopDessin, 0)->OnChange = [this](QObject*) { EdiDessinModeChange(); };
  // Outside the pages: it stays at hand on both of the eraser's pages.
  FBtnGommePlus = new QToolButton(FContent);
  FBtnGommePlus->setObjectName(QStringLiteral("BtnGommePlus"));
  FBtnGommePlus->setText(QStringLiteral("+"));
  FBtnGommePlus->setFocusPolicy(Qt::NoFocus);
  FBtnGommePlus->hide();
  connect(FBtnGommePlus, &QToolButton::clicked, this, [this] {
    // GommePageIndex switches between 0 and 1, and the click on tool button 12 is then run again
    // with the new index.
    GommePageIndex = 1 - GommePageIndex;
    ToolBtnClick(FToolButtons[12]);
  });
  FCBInvertGomme = new QCheckBox(QStringLiteral("Inverser"), FContent);
  FCBInvertGomme->setObjectName(QStringLiteral("CBInvertGomme"));
  FCBInvertGomme->setFocusPolicy(Qt::NoFocus);
  FCBInvertGomme->hide();
}

void TOutilsForm::BtnBrushClick(QToolButton* Sender) {
  for (QToolButton* Button : std::as_const(FBrushButtons)) Button->setChecked(Button == Sender);
  // Only the six computed brushes have a radius.
  Control<QWidget>("SERBrush")->setEnabled(FBrushButtons.indexOf(Sender) < 6);
  CanDrawBrushLine = false;
  MajCureseurExData();
}

void TOutilsForm::EdiDessinModeChange() {
  // The 3D mode draws without spacing.
  const TSpecialEdit* Mode = Control<TSpecialEdit>("EdiDessinMode");
  // "3D" is the fifth item of PopDessin, at position 4, because that menu has no separators.
  const bool Step = Mode->ItemIndex() != 4;
  for (const char* Name : {"TBBrushStep", "Label22", "TBBrushStep2", "Label33"}) Control<QWidget>(Name)->setEnabled(Step);
  Control<QLabel>("LblBrushMode")->setText(Mode->Text());
  UpdateEdiHint(Control<TSpecialEdit>("EdiDessinMode"));
}

void TOutilsForm::EdiRetoucheChange() {
  // Only index 7 shows the eraser options. Every other choice hides them.
  Control<QWidget>("PnlGomme")->setVisible(Control<TSpecialEdit>("EdiRetouche")->ItemIndex() == 7);
  UpdateEdiHint(Control<TSpecialEdit>("EdiRetouche"));
}

void TOutilsForm::UpdateEdiHint(TSpecialEdit* Edit) {
  const QString Text = Edit->Text();
  // The tooltip appears only when the edit shows a shortened text. When the full text fits, the
  // tooltip is cleared.
  Edit->setToolTip(Edit->DisplayedText() != Text ? Text : QString());
}

void TOutilsForm::CBTamponClick() {
  const bool Motif = Control<QCheckBox>("CBTamponMotif")->isChecked();
  const bool Fixe = Control<QCheckBox>("CBTamponFixe")->isChecked();
  // Radius, precision and diffusion are turned off only when both pattern and fixed are ticked.
  // For example, Motif on with Fixe off leaves them enabled but disables the step slider.
  const bool Radius = !(Motif && Fixe);
  for (const char* Name : {"SERTampon", "CBTamponPrecis", "CBTamponDiffuse"}) Control<QWidget>(Name)->setEnabled(Radius);
  Control<QWidget>("TBBrushStep3")->setEnabled(Fixe);
  Control<QWidget>("LblTBBrushStep3")->setEnabled(Fixe);
  MajCureseurExData();
}

QWidget* TOutilsForm::AddPatternBar(QWidget* Page, const char* Name, int Number) {
  auto* Bar = new QWidget(Page);
  Bar->setObjectName(QString::fromLatin1(Name));
  auto* Row = new QHBoxLayout(Bar);
  Row->setContentsMargins(0, 0, 0, 0);
  const auto Add = [Bar, Row, Number](const char* Base, TGlyph Glyph, const char* Caption) {
    auto* Button = new QToolButton(Bar);
    // Number tells apart the bars on the stamp page (1) and the fill page (2), for example
    // "TBOpenPattern1".
    Button->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(Base)).arg(Number));
    SetButtonPicture(Button, Glyph, QString::fromUtf8(Caption));
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::NoFocus);
    Row->addWidget(Button);
    return Button;
  };
  // A file that cannot be read (or no file chosen) leaves the pattern as it
  // was; only an empty pattern turns the pattern options off.
  connect(Add("TBOpenPattern", TGlyph::Open, "Ouvrir"), &QToolButton::clicked, this, [this] {
    FServices.LoadPattern();
    if (CurrentPattern().BmpEmpty()) CurrentPattern().Clear();
  });
  connect(Add("TBSymHorzPattern", TGlyph::FlipVert, "Symétrie verticale"), &QToolButton::clicked, this,
          [] { CurrentPattern().Flip(false); });
  connect(Add("TBSymVertPattern", TGlyph::FlipHorz, "Symétrie horizontale"), &QToolButton::clicked, this,
          [] { CurrentPattern().Flip(true); });
  PageLayout(Page)->addWidget(Bar);
  // The bar stays hidden until its pattern box is ticked.
  Bar->hide();
  return Bar;
}

void TOutilsForm::PatternBoxClick(QCheckBox* Box) {
  // Ticking the box with no pattern loaded asks for one first. If the pattern is still empty
  // afterwards, the box is unticked again.
  if (Box->isChecked() && CurrentPattern().BmpEmpty()) FServices.LoadPattern();
  if (CurrentPattern().BmpEmpty()) Box->setChecked(false);
  const bool Clone = Box->objectName() == QLatin1String("CBTamponMotif");
  // Unticking hides the bar but keeps the pattern for later.
  Control<QWidget>(Clone ? "ToolBarPattern" : "ToolBarPattern2")->setVisible(Box->isChecked());
}

void TOutilsForm::CBLineStyleChange() {
  // Smoothing belongs to the two plain styles.
  QCheckBox* Smooth = Control<QCheckBox>("CBLisserLigne");
  // The box is ticked whenever the style changes. For the sample styles (index 2 and up) it stays
  // ticked but disabled.
  Smooth->setChecked(true);
  Smooth->setEnabled(Control<QComboBox>("CBLineStyle")->currentIndex() < 2);
  MajCureseurExData();
}
