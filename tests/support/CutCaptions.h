// The captions a window shows cut short: labels, check and radio buttons,
// push and tool buttons that show a text, group box titles, tabs, the items
// of drop-down lists, drop-down edits, column titles and list items, each measured with its own font and the room
// its style leaves it, and every one of them that sticks out of a parent
// that does not scroll. Shared by the tests that walk the palette and the
// dialogs at several resolutions.
#pragma once

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QToolButton>

#include "ui/SpecialEdit.h"

#include <algorithm>

namespace cut_captions {

// The text as drawn: no mnemonic marks, "&&" drawn as one "&".
inline QString Shown(QString Text) {
  Text.replace(QLatin1String("&&"), QChar(0x1F));
  Text.remove(QLatin1Char('&'));
  Text.replace(QChar(0x1F), QLatin1Char('&'));
  return Text;
}

inline QSize TextSize(const QFontMetrics& Metrics, const QString& Text) {
  const QStringList Lines = Shown(Text).split(QLatin1Char('\n'));
  int Width = 0;
  for (const QString& Line : Lines) Width = std::max(Width, Metrics.horizontalAdvance(Line));
  return QSize(Width, int(Lines.size()) * Metrics.height());
}

// The room W has in its parent chain up to its window: what a parent's edge
// cuts off of it, unless that parent scrolls its content.
inline QRect VisiblePart(const QWidget* W) {
  QRect Part = W->rect();
  QPoint Offset;
  for (const QWidget* C = W; C && !C->isWindow(); C = C->parentWidget()) {
    const QWidget* Parent = C->parentWidget();
    if (!Parent) break;
    Offset += C->pos();
    const auto* Scroll =
        Parent->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(Parent->parentWidget()) : nullptr;
    if (Scroll && Scroll->viewport() == Parent) break;
    Part &= Parent->rect().translated(-Offset);
  }
  return Part;
}

} // namespace cut_captions

// The captions shown under Root that their control or a parent cuts short:
// what each needs and has, one line each.
inline QStringList CutCaptions(const QWidget* Root) {
  using namespace cut_captions;
  QStringList Cut;
  const auto Check = [&Cut](const QWidget* W, const QString& Text, QSize Needed, QSize Room) {
    if (Needed.width() > Room.width() || Needed.height() > Room.height())
      Cut << QStringLiteral("%1 %2 \"%3\": needs %4x%5, has %6x%7")
                 .arg(QString::fromLatin1(W->metaObject()->className()), W->objectName(), Text)
                 .arg(Needed.width())
                 .arg(Needed.height())
                 .arg(Room.width())
                 .arg(Room.height());
  };
  // As much of the control as its text needs must be seen inside its parents.
  const auto Seen = [&Cut](const QWidget* W, const QString& Text, QSize Needed) {
    const QRect Part = VisiblePart(W);
    if (Part.width() < std::min(Needed.width(), W->width()) || Part.height() < std::min(Needed.height(), W->height()))
      Cut << QStringLiteral("%1 %2 \"%3\": %4x%5 of its %6x%7 inside its parents")
                 .arg(QString::fromLatin1(W->metaObject()->className()), W->objectName(), Text)
                 .arg(Part.width())
                 .arg(Part.height())
                 .arg(W->width())
                 .arg(W->height());
  };
  for (const QLabel* L : Root->findChildren<QLabel*>()) {
    if (!L->isVisible() || L->text().isEmpty()) continue;
    if (L->wordWrap() || Qt::mightBeRichText(L->text())) {
      const QSize Needed(0, L->heightForWidth(L->width()));
      Check(L, L->text(), Needed, L->size());
      Seen(L, L->text(), QSize(L->width(), Needed.height()));
    } else {
      const QSize Needed = TextSize(L->fontMetrics(), L->text());
      Check(L, L->text(), Needed, L->contentsRect().size());
      Seen(L, L->text(), Needed);
    }
  }
  for (const QAbstractButton* B : Root->findChildren<QAbstractButton*>()) {
    if (!B->isVisible() || B->text().isEmpty()) continue;
    const QStyle* Style = B->style();
    QSize Needed = TextSize(B->fontMetrics(), B->text());
    if (qobject_cast<const QCheckBox*>(B) || qobject_cast<const QRadioButton*>(B)) {
      // The indicator, the space after it, then the text.
      const bool IsCheckBox = qobject_cast<const QCheckBox*>(B) != nullptr;
      const int Indicator =
          Style->pixelMetric(IsCheckBox ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, B);
      const int Spacing = Style->pixelMetric(
          IsCheckBox ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, B);
      Needed.rwidth() += Indicator + Spacing;
      Check(B, B->text(), Needed, B->size());
    } else if (qobject_cast<const QPushButton*>(B)) {
      // The room the style draws the text in.
      QStyleOptionButton Option;
      Option.initFrom(B);
      const QRect Room = Style->subElementRect(QStyle::SE_PushButtonContents, &Option, B);
      if (!B->icon().isNull()) Needed.rwidth() += B->iconSize().width() + 4;
      Check(B, B->text(), Needed, Room.size());
      Needed = B->size();
    } else if (const auto* T = qobject_cast<const QToolButton*>(B)) {
      if (T->toolButtonStyle() == Qt::ToolButtonIconOnly && !T->icon().isNull()) continue;
      Check(B, B->text(), Needed, B->size());
      Needed = B->size();
    } else {
      continue;
    }
    Seen(B, B->text(), Needed);
  }
  for (const QGroupBox* G : Root->findChildren<QGroupBox*>()) {
    if (!G->isVisible() || G->title().isEmpty()) continue;
    QStyleOptionGroupBox Option;
    Option.initFrom(G);
    Option.text = G->title();
    Option.subControls = QStyle::SC_GroupBoxLabel | (G->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
    Option.textAlignment = G->alignment();
    Option.lineWidth = 1;
    // The style places the title's rectangle from its text; the box's edge
    // may cut it.
    const QRect Label = G->style()->subControlRect(QStyle::CC_GroupBox, &Option, QStyle::SC_GroupBoxLabel, G);
    Check(G, G->title(), QSize(Label.right() + 1, 0), QSize(G->width(), 0));
    Seen(G, G->title(), QSize(Label.right() + 1, Label.bottom() + 1));
  }
  for (const QTabBar* Bar : Root->findChildren<QTabBar*>()) {
    if (!Bar->isVisible()) continue;
    for (int I = 0; I < Bar->count(); ++I) {
      if (!Bar->isTabVisible(I)) continue;
      const QRect Tab = Bar->tabRect(I);
      if (!Bar->rect().contains(Tab)) {
        Cut << QStringLiteral("QTabBar %1 \"%2\": tab at %3..%4 outside its bar of %5")
                   .arg(Bar->objectName(), Bar->tabText(I))
                   .arg(Tab.left())
                   .arg(Tab.right())
                   .arg(Bar->width());
        continue;
      }
      const int Room = Tab.width() - Bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, Bar);
      Check(Bar, Bar->tabText(I), QSize(TextSize(Bar->fontMetrics(), Bar->tabText(I)).width(), 0), QSize(Room, 0));
    }
  }
  // A drop-down edit that keeps its captions whole shows all of its text.
  for (const TSpecialEdit* E : Root->findChildren<TSpecialEdit*>()) {
    if (!E->isVisible() || E->MinimizeText()) continue;
    const QString Text = E->DisplayedText();
    if (Text.isEmpty()) continue;
    Check(E, Text, QSize(E->fontMetrics().horizontalAdvance(Text), 0), QSize(E->TextRect().width(), 0));
  }
  // Column titles, with the style's margins, in their sections.
  for (const QHeaderView* H : Root->findChildren<QHeaderView*>()) {
    if (!H->isVisible() || !H->model() || H->orientation() != Qt::Horizontal) continue;
    const int Margins = 2 * H->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, H);
    for (int S = 0; S < H->count(); ++S) {
      const QString Text = H->model()->headerData(S, Qt::Horizontal).toString();
      if (H->isSectionHidden(S) || Text.isEmpty()) continue;
      Check(H, Text, QSize(H->fontMetrics().horizontalAdvance(Text) + Margins, 0), QSize(H->sectionSize(S), 0));
    }
  }
  // The items of lists and trees in sight: as much room as they ask for
  // (for a grid of thumbnails, its cell).
  for (const QAbstractItemView* View : Root->findChildren<QAbstractItemView*>()) {
    const QAbstractItemModel* Model = View->model();
    if (!View->isVisible() || !Model || qobject_cast<const QComboBox*>(View->parentWidget())) continue;
    const auto* List = qobject_cast<const QListView*>(View);
    const QSize Grid = List ? List->gridSize() : QSize();
    for (int Row = 0; Row < std::min(Model->rowCount(View->rootIndex()), 200); ++Row)
      for (int Column = 0; Column < Model->columnCount(View->rootIndex()); ++Column) {
        const QModelIndex Index = Model->index(Row, Column, View->rootIndex());
        const QString Text = Index.data().toString();
        const QRect Rect = View->visualRect(Index);
        if (Text.isEmpty() || !Rect.intersects(View->viewport()->rect())) continue;
        const QSize Needed = View->sizeHintForIndex(Index);
        if (Grid.isValid())
          Check(View, Text, QSize(0, Needed.height()), QSize(0, Grid.height()));
        else
          Check(View, Text, QSize(Needed.width(), 0), QSize(Rect.width(), 0));
      }
  }
  // The owner-drawn lists show pictures, not their texts.
  for (const QComboBox* C : Root->findChildren<QComboBox*>()) {
    if (!C->isVisible() || C->property("OwnerDrawItemHeight").isValid()) continue;
    QStyleOptionComboBox Option;
    Option.initFrom(C);
    Option.editable = C->isEditable();
    const QRect Field = C->style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, C);
    for (int I = 0; I < C->count(); ++I)
      Check(C, C->itemText(I), C->fontMetrics().size(0, C->itemText(I)), Field.size());
    Seen(C, C->currentText(), C->size());
  }
  return Cut;
}
