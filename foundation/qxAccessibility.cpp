#include "qxAccessibility.h"

#include "KdRSStore.h"
#include "qxBaseForm.h"
#include "qxDateEdit.h"
#include "qxForms.h"
#include "qxPanels.h"
#include "qxRSStore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// Marks a name this module gave, which it may give again; a name without the mark is the window's own.
const char* const AutoName = "qxAutoAccessibleName";
// The catalogue key a control's name comes from (SetNameKey).
const char* const NameKey = "qxAccessibleNameKey";
// The control whose text names this one where no layout says which stands before it (SetNamedBy).
const char* const NamedBy = "qxAccessibleNamedBy";

// A base form as the screen reader should take it: Qt calls every QDialog a dialog.
class TFormAccessible : public QAccessibleWidget {
public:
    explicit TFormAccessible(QWidget* AForm) : QAccessibleWidget(AForm, QAccessible::Dialog) {}

    QAccessible::Role role() const override
    {
        const QWidget* form = widget();
        if (!form->isWindow())
            return QAccessible::Pane;  // a page or a frame-like form embedded in another window
        if (form == Application::MainForm() || qobject_cast<const TqxAppWindowBaseForm*>(form))
            return QAccessible::Window;
        return QAccessible::Dialog;
    }
};

QAccessibleInterface* FormFactory(const QString& AClassName, QObject* AObject)
{
    Q_UNUSED(AClassName);
    auto* form = qobject_cast<TqxBaseForm*>(AObject);
    return form ? new TFormAccessible(form) : nullptr;
}

// A text of the product catalogue, else of the library's.
QString CatalogueText(const QString& AKey)
{
    return TKdRSStore::Contains(AKey) ? TKdRSStore::Sole().Get(AKey) : TqxRSStore::Sole().Get(AKey);
}

// The text as it is read: no accelerator marks, one line.
QString Spoken(const QString& AText)
{
    QString text = AText;
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

// The text a control that introduces the next one shows: a label, a check box or radio button, a section line;
// for a read-only box, also the button before it that fills it ("Groups..." and the groups chosen).
QString IntroducingText(QWidget* AW, const QWidget* AIntroduced)
{
    if (!AW || AW->isHidden())
        return {};
    if (auto* edit = qobject_cast<const QLineEdit*>(AIntroduced); edit && edit->isReadOnly())
        if (auto* button = qobject_cast<QAbstractButton*>(AW))
            return Spoken(button->text());
    if (auto* label = qobject_cast<QLabel*>(AW))
        return label->textFormat() == Qt::RichText ? QString() : Spoken(label->text());
    if (auto* line = qobject_cast<TqxGroupLine*>(AW))
        return Spoken(line->Caption());
    if (auto* button = qobject_cast<QAbstractButton*>(AW); button && button->isCheckable())
        return Spoken(button->text());
    return {};
}

// Where a widget sits in a layout below ALayout: the layout holding it directly and the index there.
bool FindInLayout(QLayout* ALayout, const QWidget* AW, QLayout*& AHolder, int& AIndex)
{
    for (int i = 0; ALayout && i < ALayout->count(); ++i) {
        QLayoutItem* item = ALayout->itemAt(i);
        if (item->widget() == AW) {
            AHolder = ALayout;
            AIndex = i;
            return true;
        }
        if (item->layout() && FindInLayout(item->layout(), AW, AHolder, AIndex))
            return true;
    }
    return false;
}

// The text shown before the widget in its layout: the form layout's label, the cell to its left in a grid, the
// widget before it in a box (or before the box that holds it).
QString NeighbourText(QWidget* AW)
{
    QWidget* parent = AW->parentWidget();
    if (!parent || !parent->layout())
        return {};
    QLayout* holder = nullptr;
    int index = -1;
    if (!FindInLayout(parent->layout(), AW, holder, index))
        return {};
    if (auto* form = qobject_cast<QFormLayout*>(holder))
        return IntroducingText(form->labelForField(AW), AW);
    if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        // Past the choice boxes of the row ("Remind: [before due date] [1] [day(s)]"), to the text that starts it.
        for (int c = column - 1; c >= 0; --c)
            if (QLayoutItem* item = grid->itemAtPosition(row, c); item && item->widget()) {
                if (qobject_cast<QComboBox*>(item->widget()) && !item->widget()->isHidden())
                    continue;
                return IntroducingText(item->widget(), AW);
            }
        return {};
    }
    if (qobject_cast<QBoxLayout*>(holder)) {
        for (int i = index - 1; i >= 0; --i)
            if (QWidget* before = holder->itemAt(i)->widget())
                return IntroducingText(before, AW);
        // First in its row: what stands before the row in the layout that holds it.
        QLayout* outer = nullptr;
        int rowIndex = -1;
        for (QLayout* candidate : parent->findChildren<QLayout*>())
            for (int i = 0; i < candidate->count(); ++i)
                if (candidate->itemAt(i)->layout() == holder) {
                    outer = candidate;
                    rowIndex = i;
                }
        if (parent->layout() != holder)
            for (int i = 0; !outer && i < parent->layout()->count(); ++i)
                if (parent->layout()->itemAt(i)->layout() == holder) {
                    outer = parent->layout();
                    rowIndex = i;
                }
        for (int i = rowIndex - 1; outer && i >= 0; --i)
            if (QWidget* before = outer->itemAt(i)->widget())
                return IntroducingText(before, AW);
    }
    return {};
}

class TNamer {
public:
    explicit TNamer(QWidget* ARoot)
    {
        for (QLabel* label : ARoot->findChildren<QLabel*>())
            if (label->buddy())
                FBuddies.insert(label->buddy(), label);
    }

    // The name the control has or would be given: its own, its buddy label's, its text, its neighbour's.
    QString NameOf(QWidget* AW) const
    {
        if (!AW->accessibleName().isEmpty())
            return AW->accessibleName();
        if (QLabel* label = FBuddies.value(AW))
            return Spoken(label->text());
        return GivenName(AW);
    }

    // What this module gives a control without a name of its own.
    QString GivenName(QWidget* AW) const
    {
        if (const QString key = AW->property(NameKey).toString(); !key.isEmpty())
            return CatalogueText(key);
        if (auto* by = AW->property(NamedBy).value<QWidget*>())
            return IntroducingText(by, AW);
        if (AW->objectName() == QLatin1String("qt_toolbar_ext_button"))
            return TqxRSStore::Sole().Get(QStringLiteral("ToolBarMoreCommands"));
        if (QWidget* whole = WholeOf(AW)) {
            // A part of a combo, spin or date box: the box's name; the date box's button says what it does.
            if (qobject_cast<QAbstractButton*>(AW) && qobject_cast<TqxDateEditBase*>(whole))
                return TqxRSStore::Sole().Get(QStringLiteral("DateEditChooseDate"));
            return NameOf(whole);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(AW)) {
            if (!Spoken(button->text()).isEmpty())
                return {};  // Qt names a button by its text
            if (auto* tool = qobject_cast<QToolButton*>(AW); tool && tool->defaultAction())
                if (const QString text = Spoken(tool->defaultAction()->text()); !text.isEmpty())
                    return text;
            return Spoken(AW->toolTip());
        }
        if (const QString text = NeighbourText(AW); !text.isEmpty())
            return text;
        if (const QString text = ContainerText(AW); !text.isEmpty())
            return text;
        // A box on a tool bar serves the command after it ("Locate" after its search box).
        if (auto* bar = qobject_cast<QToolBar*>(AW->parentWidget())) {
            const QList<QAction*> actions = bar->actions();
            for (int i = 0; i + 1 < actions.size(); ++i)
                if (bar->widgetForAction(actions[i]) == AW)
                    if (const QString text = Spoken(actions[i + 1]->text()); !text.isEmpty())
                        return text;
        }
        if (auto* group = qobject_cast<QGroupBox*>(AW->parentWidget()))
            return Spoken(group->title());
        if (const QString tip = Spoken(AW->toolTip()); !tip.isEmpty())
            return tip;
        // A view that names itself (the calendar's, by its kind) keeps that name.
        if (!qobject_cast<QAbstractItemView*>(AW) && AW->accessibleName().isEmpty())
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(AW))
                if (!face->text(QAccessible::Name).isEmpty())
                    return {};
        // A page's or a dialog's one list or view: the page's name (its caption), the dialog's title.
        for (QWidget* w = AW->parentWidget(); w; w = w->parentWidget()) {
            if (qobject_cast<TqxBaseForm*>(w) && !w->accessibleName().isEmpty())
                return w->accessibleName();
            if (w->isWindow())
                return qobject_cast<QAbstractItemView*>(AW) ? Spoken(w->windowTitle()) : QString();
        }
        return {};
    }

    // The combo, spin or date box a widget is a part of (its editor, button or drop-down list), else null.
    static QWidget* WholeOf(QWidget* AW)
    {
        QWidget* w = AW->parentWidget();
        for (int level = 0; w && level < 3; ++level, w = w->parentWidget())
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<TqxDateEditBase*>(w))
                return w;
        return nullptr;
    }

    void Name(QWidget* AW) const
    {
        if (!AW->accessibleName().isEmpty() && !AW->property(AutoName).toBool())
            return;  // the window's own name
        if (FBuddies.contains(AW))
            return;  // Qt names it by its buddy label
        const QString name = GivenName(AW);
        if (name == AW->accessibleName())
            return;
        AW->setAccessibleName(name);
        AW->setProperty(AutoName, !name.isEmpty());
    }

private:
    // A text editor inside a control a label names (a rich-text comment box), or the one editor of a tab page:
    // the label's or the tab's text.
    QString ContainerText(QWidget* AW) const
    {
        if (!qobject_cast<QTextEdit*>(AW) && !qobject_cast<QPlainTextEdit*>(AW))
            return {};
        for (QWidget* w = AW->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
            const bool sole = w->findChildren<QTextEdit*>().size() + w->findChildren<QPlainTextEdit*>().size() == 1;
            if (QLabel* label = FBuddies.value(w))
                return sole || FocusTarget(w) == AW ? Spoken(label->text()) : QString();
            auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
            if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
                return sole ? Spoken(tabs->tabText(tabs->indexOf(w))) : QString();
        }
        return {};
    }

    static QWidget* FocusTarget(QWidget* AW)
    {
        QWidget* target = AW;
        for (int i = 0; i < 8 && target->focusProxy(); ++i)
            target = target->focusProxy();
        return target;
    }

    QHash<QWidget*, QLabel*> FBuddies;
};

// A control a user reaches: one that takes the focus, a button, a list.
bool Reached(const QWidget* AW)
{
    if (qobject_cast<const QLabel*>(AW) || AW->isWindow())
        return false;
    return AW->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(AW) ||
           qobject_cast<const QAbstractItemView*>(AW);
}

}  // namespace

namespace TqxAccessibility {

void Install()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(FormFactory);
    installed = true;
}

void SetNameKey(QWidget* AControl, const QString& AKey)
{
    if (!AControl)
        return;
    AControl->setProperty(NameKey, AKey);
    AControl->setAccessibleName(CatalogueText(AKey));
    AControl->setProperty(AutoName, true);
}

void SetNamedBy(QWidget* AControl, QWidget* AIntroducer)
{
    if (AControl)
        AControl->setProperty(NamedBy, QVariant::fromValue(AIntroducer));
}

void NameControls(QWidget* ARoot)
{
    if (!ARoot)
        return;
    const TNamer namer(ARoot);
    // Qt's own inner parts ("qt_...") are left alone, but for the tool bar's extension button and the editors and
    // buttons of combo, spin and date boxes.
    for (QWidget* w : ARoot->findChildren<QWidget*>())
        if (Reached(w) && (!w->objectName().startsWith(QLatin1String("qt_")) ||
                           w->objectName() == QLatin1String("qt_toolbar_ext_button") || TNamer::WholeOf(w)))
            namer.Name(w);
}

}  // namespace TqxAccessibility
