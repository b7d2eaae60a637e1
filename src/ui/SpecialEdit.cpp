/*
 * A field that shows either its own text or the caption of the chosen item of an attached menu,
 * optionally shortened to fit, with an optional arrow button at the right. A click, the Right or
 * Down key, or the button calls DropDown, which checks the current item and runs the menu modally
 * below the field. A triggered action goes through MenuItemClick, which maps it back to an index.
 * Indices count the actions that are not separators, or use the actions' tags when FIndexByTag is
 * set. DisplayedText shortens paths with MinimizeName and other text with EllipsisText.
 */
#include "ui/SpecialEdit.h"

#include "platform/Rounding.h"
#include "ui/CompUtils.h"
#include "ui/ControlColor.h"
#include "ui/ControlTag.h"
#include "ui/DrawUtils.h"
#include "ui/VisualStyles.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace {

// A menu closed less than 300 ms ago is not opened again, so a click that lands on the field just
// as the menu closes does not reopen it.
constexpr auto CloseUpGuard = std::chrono::milliseconds(300);
const QString Dots = QStringLiteral("...");

// Removes the first folder of Dir: "/a/b/c/" gives "/.../b/c/", "/.../b/c/"
// gives "/.../c/", "/.../c/" gives "/.../", ".../" gives "".
QString CutFirstDirectory(const QString& Dir) {
  const bool Root = Dir.startsWith(u'/');
  QString Rest = Root ? Dir.mid(1) : Dir;
  // Any ".../" marker already at the front is dropped first; then everything up to the next slash
  // goes. With no slash left, the result is empty.
  if (Rest.startsWith(Dots + u'/')) Rest = Rest.mid(4);
  const qsizetype Slash = Rest.indexOf(u'/');
  Rest = Slash < 0 ? QString() : Dots + u'/' + Rest.mid(Slash + 1);
  return Root ? u'/' + Rest : Rest;
}

} // namespace

QString EllipsisText(const QString& Text, const QFontMetrics& Metrics, int MaxWidth) {
  // The prefix grows one character at a time until the prefix plus "..." is too wide; then the
  // last character added is dropped. For "Hello", if "Hel..." fits and "Hell..." does not, the
  // loop breaks on "Hell" and returns "Hel...". The first character is always kept, even when
  // "H..." is too wide.
  if (Text.isEmpty() || Metrics.horizontalAdvance(Text) <= MaxWidth) return Text;
  QString Accumulated = Text.left(1);
  for (qsizetype I = 1; I < Text.size() - 1; ++I) {
    Accumulated += Text[I];
    if (Metrics.horizontalAdvance(Accumulated + Dots) > MaxWidth) break;
  }
  Accumulated.chop(1);
  return Accumulated + Dots;
}

QString MinimizeName(const QString& Path, const QFontMetrics& Metrics, int MaxWidth) {
  const qsizetype Slash = Path.lastIndexOf(u'/');
  QString Dir = Slash < 0 ? QString() : Path.left(Slash + 1);
  const QString Name = Path.mid(Slash + 1);
  QString Drive;
  // A drive such as "C:" is kept apart from the folders so that it is dropped only after all of
  // them.
  if (Dir.size() >= 2 && Dir[1] == u':') {
    Drive = Dir.left(2);
    Dir = Dir.mid(2);
  }
  QString Result = Path;
  // Each pass drops one more part. "C:/a/b/f.txt" becomes "C:/.../b/f.txt", then "C:/.../f.txt",
  // then ".../f.txt" (drive gone), and finally "f.txt". The file name itself is never cut, so the
  // result can still be too wide.
  while ((!Dir.isEmpty() || !Drive.isEmpty()) && Metrics.horizontalAdvance(Result) > MaxWidth) {
    if (Dir == u"/.../") {
      Drive.clear();
      Dir = Dots + u'/';
    } else if (Dir.isEmpty()) {
      Drive.clear();
    } else {
      Dir = CutFirstDirectory(Dir);
    }
    Result = Drive + Dir + Name;
  }
  return Result;
}

TSpecialEdit::TSpecialEdit(QWidget* Parent) : TThemedCustomControl(Parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  SetControlColor(this, clWindow);
  // The height follows the font, and counts a border only for a 3D single border.
  const int Height = FontEditHeight(font(), Ctl3D() && BorderStyle() == TBorderStyle::bsSingle);
  setMinimumHeight(Height);
  resize(80, Height);
}

QSize TSpecialEdit::sizeHint() const {
  int Width = 80;
  // A list that does not shorten its captions asks for room for the longest.
  if (FDropDownMenu && !FMinimize) {
    const QFontMetrics Metrics(font());
    int Longest = 0;
    for (const QAction* Item : FDropDownMenu->actions())
      if (!Item->isSeparator()) Longest = std::max(Longest, Metrics.horizontalAdvance(QString(Item->text()).remove(u'&')));
    const int Around = width() - TextRect().width(); // frame, margins and button
    // Example: the longest caption is 120 px and the frame, margins and button take 30 px, so the
    // hint is 152 px wide. It is never below 80 px.
    Width = std::max(Width, Longest + Around + 2);
  }
  return {Width, FontEditHeight(font(), Ctl3D() && BorderStyle() == TBorderStyle::bsSingle)};
}

QString TSpecialEdit::Text() const {
  // In menu mode the text is the chosen item's caption with its '&' accelerator marks removed, or
  // empty when no item matches the index.
  if (!FDropDownMenu) return FText;
  const QAction* Item = IndexToItem(FItemIndex);
  return Item ? QString(Item->text()).remove(u'&') : QString();
}

void TSpecialEdit::Changed() {
  update();
  if (OnChange) OnChange(this);
}

void TSpecialEdit::SetText(const QString& Value) {
  // Ignored in menu mode, where Text() comes only from the menu.
  if (FDropDownMenu || Value == FText) return;
  FText = Value;
  Changed();
}

void TSpecialEdit::SetItemIndex(int Value) {
  if (Value < 0) Value = -1;
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  // Without a menu the index is stored, but nothing repaints and no OnChange fires.
  if (FDropDownMenu) Changed();
}

void TSpecialEdit::SetDropDownMenu(QMenu* Value) {
  if (Value == FDropDownMenu) return;
  FDropDownMenu = Value;
  update();
}

void TSpecialEdit::SetMinimizeText(bool Value) {
  if (Value == FMinimize) return;
  FMinimize = Value;
  update();
}

void TSpecialEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  UpdateButtonEnabled();
}

void TSpecialEdit::UpdateButtonEnabled() {
  // The button works only while the field is enabled and not read-only.
  if (FButton) FButton->setEnabled(isEnabled() && !FReadOnly);
}

bool TSpecialEdit::ShowButton() const { return FButton && !FButton->isHidden(); }

void TSpecialEdit::SetShowButton(bool Value) {
  if (Value == ShowButton()) return;
  if (Value) {
    if (!FButton) {
      FButton = new TPrevNextButton(this);
      FButton->OnClick = [this](QObject*) { ButtonClick(); };
    }
    FButton->show();
    UpdateButtonEnabled();
  } else {
    // Hiding the button deletes it; showing it again creates a new one with the default style.
    delete FButton;
    FButton = nullptr;
  }
  PlaceButton();
  update();
}

// Without a visible button the style reads as stDown, and SetButtonStyle does nothing.
TPNStyle TSpecialEdit::ButtonStyle() const { return ShowButton() ? FButton->Style() : TPNStyle::stDown; }

void TSpecialEdit::SetButtonStyle(TPNStyle Value) {
  if (ShowButton()) FButton->SetStyle(Value);
}

QAction* TSpecialEdit::IndexToItem(int Index) const {
  if (!FDropDownMenu || Index < 0) return nullptr;
  int N = 0;
  for (QAction* Item : FDropDownMenu->actions()) {
    if (Item->isSeparator()) continue;
    // With FIndexByTag the action's tag must equal Index. Otherwise Index counts only the actions
    // that are not separators: in [A, separator, B], B has index 1.
    if (FIndexByTag ? ControlTag(Item) == Index : N == Index) return Item;
    ++N;
  }
  return nullptr;
}

int TSpecialEdit::ItemToIndex(const QAction* Item) const {
  if (!FDropDownMenu || !Item) return -1;
  int N = 0;
  for (const QAction* A : FDropDownMenu->actions()) {
    if (A == Item) return FIndexByTag ? ControlTag(Item) : N;
    if (!A->isSeparator()) ++N;
  }
  return -1;
}

QRect TSpecialEdit::TextRect() const {
  TRect R = ClientRect();
  if (ShowButton()) R.Right -= FButton->width();
  // The text sits 2 px inside the client area on each side, left of the button, and its size is
  // never negative.
  return QRect(R.Left + 2, R.Top + 2, std::max(0, R.Width() - 4), std::max(0, R.Height() - 4));
}

QString TSpecialEdit::DisplayedText() const {
  QString Shown = Text();
  if (FMinimize) {
    const QFontMetrics Metrics(font());
    const int Width = TextRect().width();
    // A drive letter and colon, or a leading slash, marks a path, which loses folders first; other
    // text is cut at the end. OnDisplayText may change the string after this.
    const bool IsPath = (Shown.size() >= 2 && Shown[1] == u':') || Shown.startsWith(u'/');
    Shown = IsPath ? MinimizeName(Shown, Metrics, Width) : EllipsisText(Shown, Metrics, Width);
  }
  if (OnDisplayText) OnDisplayText(const_cast<TSpecialEdit*>(this), Shown);
  return Shown;
}

void TSpecialEdit::PlaceButton() {
  if (!ShowButton()) return;
  const TRect R = ClientRect();
  // The button is about three quarters of the height plus 3 px. Height 21: A is 16, so Left is
  // Right − 19. Height 20: A is 15 (odd, so +1), so Left is Right − 17.
  const int A = Round(R.Height() * 3 / 4.0);
  const int Left = R.Right - A + (A % 2) - 3;
  FButton->setGeometry(Left, R.Top, R.Right - Left, R.Height());
}

void TSpecialEdit::resizeEvent(QResizeEvent* Event) {
  TThemedCustomControl::resizeEvent(Event);
  const int Height = FontEditHeight(font(), Ctl3D() && BorderStyle() == TBorderStyle::bsSingle);
  // A field shorter than its font needs is grown back. That resize sends a new event, which then
  // places the button.
  if (height() < Height) {
    resize(width(), Height);
    return;
  }
  PlaceButton();
}

void TSpecialEdit::changeEvent(QEvent* Event) {
  TThemedCustomControl::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) {
    UpdateButtonEnabled();
    update();
  }
}

void TSpecialEdit::Paint(QPainter& Canvas) {
  const TVisualStyle& Style = ActiveStyle();
  // The style's field colours are used only while a non-system style is active; otherwise the
  // field uses its own control colour.
  const bool Styled = IsStyleEnabled() && !Style.SystemStyle;
  const TColor Back = Styled ? (isEnabled() ? Style.EditField : Style.EditFieldDisabled) : ControlColor(this);
  // A style's greyed text is its own, readable on its disabled field.
  const TColor Fore = Styled ? (isEnabled() ? Style.WindowText
                                            : FromQColor(palette().color(QPalette::Disabled, QPalette::Text)))
                             : (isEnabled() ? FromQColor(palette().color(QPalette::WindowText)) : clBtnShadow);
  FillRectColor(Canvas, Back, ClientRect());
  Canvas.setFont(font());
  Canvas.setPen(ToQColor(Fore));
  const QRect Area = TextRect();
  // The clip keeps long text from painting over the button.
  Canvas.setClipRect(Area, Qt::IntersectClip);
  Canvas.drawText(Area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, DisplayedText());
}

void TSpecialEdit::Click() {
  setFocus(Qt::MouseFocusReason);
  // A read-only field opens no menu but still fires OnClick.
  if (!FReadOnly) DropDown();
  if (OnClick) OnClick(this);
}

void TSpecialEdit::mousePressEvent(QMouseEvent* Event) {
  TThemedCustomControl::mousePressEvent(Event);
  if (Event->button() == Qt::LeftButton) {
    FPressed = true;
    setFocus(Qt::MouseFocusReason);
  }
}

void TSpecialEdit::mouseReleaseEvent(QMouseEvent* Event) {
  TThemedCustomControl::mouseReleaseEvent(Event);
  // A click needs a left press on the field followed by a release inside it.
  if (Event->button() != Qt::LeftButton || !FPressed) return;
  FPressed = false;
  if (rect().contains(Event->position().toPoint())) Click();
}

void TSpecialEdit::keyPressEvent(QKeyEvent* Event) {
  // Right or Down with no modifier other than keypad acts as a click.
  if ((Event->key() == Qt::Key_Right || Event->key() == Qt::Key_Down) && !(Event->modifiers() & ~Qt::KeypadModifier)) {
    Click();
    return;
  }
  TThemedCustomControl::keyPressEvent(Event);
}

void TSpecialEdit::ButtonClick() {
  setFocus(Qt::MouseFocusReason);
  DropDown();
  if (OnBtnClick) OnBtnClick(this);
}

void TSpecialEdit::DropDown() {
  if (!FDropDownMenu) return;
  if (FDateCloseUp && MonoNow() - *FDateCloseUp < CloseUpGuard) return;
  // exec runs a nested event loop in which the field or the menu may be deleted. The QPointers let
  // the code return without touching a deleted field, and let the handler ignore a deleted menu.
  QPointer<TSpecialEdit> Self(this);
  QPointer<QMenu> Menu(FDropDownMenu);
  const QAction* Current = IndexToItem(FItemIndex);
  for (QAction* Item : Menu->actions()) {
    if (Item->isSeparator()) continue;
    // The menu's items become checkable, and only the current item is checked, so the chosen one
    // is marked.
    Item->setCheckable(true);
    Item->setChecked(Item == Current);
  }
  SetPopupComponent(Menu, this);
  // The connection lasts only for this exec, and only actions still in the menu are accepted.
  const QMetaObject::Connection Binding = connect(Menu, &QMenu::triggered, this, [this, Menu](QAction* Item) {
    if (Menu && Menu->actions().contains(Item)) MenuItemClick(Item);
  });
  Menu->exec(mapToGlobal(QPoint(0, height())));
  if (!Self) return;
  disconnect(Binding);
  FDateCloseUp = MonoNow();
}

void TSpecialEdit::MenuItemClick(QAction* Item) {
  const int Index = ItemToIndex(Item);
  if (Index < 0) return;
  // SetItemIndex fires OnChange before OnSelectItem. OnSelectItem also fires when the same item is
  // picked again, with IsChange false.
  const bool IsChange = Index != FItemIndex;
  if (IsChange) SetItemIndex(Index);
  if (OnSelectItem) OnSelectItem(this, IsChange);
}
