/*
 * Puts the texts of the loaded language file into live forms, frames and data modules, and can
 * write their designed texts into such a file. A window's class name selects the section and each
 * component's object name selects the entry. TWalk reads and TGenerator writes, over the same tree
 * and with the same entry names, so a change to one needs the matching change in the other. For
 * forms and frames the texts are set between BeginLocalize and EndLocalize; only then is the
 * window told of the new language and its controls given accessible names.
 */
#include "qxWindowLocalizer.h"

#include "UIUtils.h"
#include "qxAccessibility.h"
#include "qxBaseDataModule.h"
#include "qxBaseForm.h"
#include "qxBaseFrame.h"
#include "qxDateEdit.h"
#include "qxLanguageIniFile.h"
#include "qxSoleSlot.h"
#include "qxStrUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

namespace {

TqxMultiLang& Lang() { return TqxMultiLang::Sole(); }

// Qt answers the nearest class that declares Q_OBJECT. A subclass without that macro shares the
// section of its base class.
QString ClassName(const QObject* AO) { return QString::fromLatin1(AO->metaObject()->className()); }

// Components that carry an entry: named by the program, not Qt's own inner parts ("qt_...").
bool HasEntryName(const QObject* AO)
{
    // A component without a name gets no entry, but its children are still visited.
    const QString name = AO->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// A caption's value: "{CrLf}" is a line break, which Qt writes as "\n".
QString CaptionValue(const QString& ARaw)
{
    return TqxMultiLang::UnFormat(ARaw).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QStringList Lines(const QString& ARaw)
{
    // The pair stands first in the pattern so that it counts as one break; otherwise "A\r\nB"
    // would give three lines and shift every later item. Empty lines are kept for the same reason:
    // a line's position says which item it belongs to.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return TqxMultiLang::UnFormat(ARaw).split(breaks);
}

QString JoinLines(const QStringList& ALines) { return TqxMultiLang::Format(ALines.join(QLatin1String("\r\n"))); }

// A caption as the file holds it: Qt breaks lines with "\n", the file with "{CrLf}".
QString CaptionEntry(const QString& AText)
{
    // Pairs are reduced to "\n" before all breaks are widened, or an existing "\r\n" would grow to
    // "\r\r\n". "A\r\nB\nC" becomes "A\nB\nC" and then "A\r\nB\r\nC".
    return TqxMultiLang::Format(QString(AText)
                                    .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                    .replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

// The tool tip an action was given itself; Qt answers the text for an action without one.
bool HasOwnToolTip(const QAction* AAction)
{
    // Repeats how Qt derives a tool tip from the text: "&Save..." gives "Save". A tip equal to
    // that counts as derived, even when it was set explicitly.
    QString stripped = AAction->text();
    stripped.remove(QLatin1String("..."));
    stripped.remove(QLatin1Char('&'));
    return !AAction->toolTip().isEmpty() && AAction->toolTip() != stripped.trimmed();
}

// The tab widget that shows the widget as one of its pages.
QTabWidget* TabWidgetOfPage(const QWidget* AW)
{
    // Qt keeps the pages of a tab widget in an inner stacked widget, so the tab widget is the
    // page's grandparent. A stacked widget standing elsewhere gives null.
    auto* stack = qobject_cast<QStackedWidget*>(AW->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// The caption of a control (label, button, group box, menu, tab page); null when it has none.
struct TCaption {
    // Get and Set are either both filled or both empty, so callers test Get alone. They hold bare
    // pointers to the widget and must not outlive it.
    std::function<QString()> Get;
    std::function<void(const QString&)> Set;
};

TCaption CaptionOf(QWidget* AW)
{
    // A label shows its "&" as a mnemonic only when it names a control to focus; any other shows it as it stands.
    if (auto* label = qobject_cast<QLabel*>(AW))
        return {[label] { return label->text(); },
                [label](const QString& AT) { label->setText(label->buddy() ? AT : TStrUtils::StripHotkey(AT)); }};
    // Must come before the general button test, since a tool button is also an abstract button and
    // would be caught there.
    if (auto* tool = qobject_cast<QToolButton*>(AW); tool && tool->defaultAction())
        return {};  // a button of an action shows the action's caption
    if (auto* button = qobject_cast<QAbstractButton*>(AW))
        return {[button] { return button->text(); }, [button](const QString& AT) { button->setText(AT); }};
    if (auto* box = qobject_cast<QGroupBox*>(AW))
        return {[box] { return box->title(); }, [box](const QString& AT) { box->setTitle(AT); }};
    if (auto* menu = qobject_cast<QMenu*>(AW))
        return {[menu] { return menu->title(); }, [menu](const QString& AT) { menu->setTitle(AT); }};
    // Tried last because a widget of any kind can be a page; a group box used as a page therefore
    // answers its own title, not the tab's. The index is looked up at each call, so it stays right
    // when tabs move.
    if (QTabWidget* tabs = TabWidgetOfPage(AW))
        return {[tabs, AW] { return tabs->tabText(tabs->indexOf(AW)); },
                [tabs, AW](const QString& AT) { tabs->setTabText(tabs->indexOf(AW), AT); }};
    return {};
}

// Edit, memo and combo controls never take their text from the file (their text is data).
bool TakesCaption(const QWidget* AW)
{
    // The test is on the class name, ignoring case. It matters for a text editor that is itself a
    // tab page, for which CaptionOf would offer the tab's text.
    const QString name = ClassName(AW);
    for (const char* kind : {"Edit", "Memo", "Combo"})
        if (name.contains(QLatin1String(kind), Qt::CaseInsensitive))
            return false;
    return true;
}

// Applies the entries of one section to a tree of components. Every method leaves a text as it is
// when its entry is missing.
class TWalk {
public:
    explicit TWalk(const QString& ASection) : FSection(ASection) {}

    // The default is empty, so a missing entry and an empty one look alike, and a file cannot
    // blank a text.
    QString Value(const QString& AName) const { return Lang().GetSectionValue(FSection, AName, QString()); }

    void Action(QAction* AAction) const
    {
        if (const QString v = Value(AAction->objectName()); !v.isEmpty())
            AAction->setText(CaptionValue(v));
        // Asked after the new text is set. A derived tip has changed along with the text and still
        // matches it, so only a tip of the action's own is looked up.
        if (HasOwnToolTip(AAction))
            if (const QString v = Value(AAction->objectName() + QLatin1String(".Hint")); !v.isEmpty())
                AAction->setToolTip(CaptionValue(v));
    }

    void Table(QTableWidget* ATable) const
    {
        const QString name = ATable->objectName();
        if (const QString v = Value(name); !v.isEmpty()) {
            const QStringList lines = Lines(v);
            // The shorter of the two sides ends the loop: surplus lines are ignored and surplus
            // columns keep their headers.
            for (int c = 0; c < ATable->columnCount() && c < lines.size(); ++c)
                if (QTableWidgetItem* header = ATable->horizontalHeaderItem(c))
                    header->setText(lines[c]);
        }
        if (const QString v = Value(name + QLatin1String(".Items")); !v.isEmpty()) {
            // Flattened: row 0's caption and sub-items, then row 1's, until the lines run out.
            const QStringList lines = Lines(v);
            int next = 0;
            for (int r = 0; r < ATable->rowCount(); ++r)
                for (int c = 0; c < ATable->columnCount(); ++c) {
                    if (next >= lines.size())
                        return;
                    if (QTableWidgetItem* item = ATable->item(r, c))
                        item->setText(lines[next]);
                    ++next;
                }
        }
    }

    void Tree(QTreeWidget* ATree) const
    {
        const QString v = Value(ATree->objectName());
        if (v.isEmpty())
            return;
        const QStringList lines = Lines(v);
        int i = 0;
        // The iterator visits each node before its children, and only the first column is
        // translated. The generator lists the nodes in the same order, so the tree must have the
        // same shape as when the file was written.
        for (QTreeWidgetItemIterator it(ATree); *it && i < lines.size(); ++it, ++i)
            (*it)->setText(0, lines[i]);
    }

    void Combo(QComboBox* ACombo) const
    {
        const QString v = Value(ACombo->objectName());
        if (v.isEmpty())
            return;
        const QStringList lines = Lines(v);
        // Replacing the items must not run the application's handlers, nor lose the selection.
        TUIUtils::TEventSuspension suspension(ACombo, QStringLiteral("OnClick"));
        const int selected = ACombo->currentIndex();
        for (int i = 0; i < ACombo->count() && i < lines.size(); ++i)
            ACombo->setItemText(i, lines[i]);
        // Runs while the suspension is still in scope. An index of -1, nothing selected, is put
        // back as well.
        ACombo->setCurrentIndex(selected);
    }

    void Control(QWidget* AW) const
    {
        const QString name = AW->objectName();
        // A control whose caption is empty at this moment stays empty, even if the file has an
        // entry for it.
        if (TCaption caption = CaptionOf(AW); caption.Get && TakesCaption(AW) && !caption.Get().isEmpty())
            if (const QString v = Value(name); !v.isEmpty())
                caption.Set(CaptionValue(v));
        if (!AW->toolTip().isEmpty())
            if (const QString v = Value(name + QLatin1String(".Hint")); !v.isEmpty())
                AW->setToolTip(CaptionValue(v));
    }

    // The owner's components in the owner's order, depth first, each by the first kind that fits it.
    void Components(QObject* AOwner) const
    {
        // The section stays the same at every depth, so object names must be unique within a
        // window, not just within their parent.
        for (QObject* child : AOwner->children()) {
            if (auto* frame = qobject_cast<TqxBaseFrame*>(child)) {
                // A frame is translated under its own class name, and its children are not visited
                // here, or they would be looked up in the wrong section.
                frame->Localize(true);
                continue;
            }
            if (qobject_cast<TqxBaseForm*>(child) || qobject_cast<TqxBaseDataModule*>(child))
                continue;  // they translate themselves under their own class names
            if (HasEntryName(child)) {
                if (auto* action = qobject_cast<QAction*>(child))
                    Action(action);
                else if (auto* table = qobject_cast<QTableWidget*>(child))
                    Table(table);
                else if (auto* tree = qobject_cast<QTreeWidget*>(child))
                    Tree(tree);
                else if (auto* combo = qobject_cast<QComboBox*>(child))
                    Combo(combo);
                else if (child->isWidgetType())
                    Control(static_cast<QWidget*>(child));
            }
            Components(child);
        }
    }

    // Called for the root widget only; Qt passes the font on to child widgets that have set none
    // of their own.
    void Font(QWidget* AW) const
    {
        QFont font = AW->font();
        Lang().AssignFontTo(font);
        AW->setFont(font);
    }

private:
    QString FSection;
};

bool FileLoaded() { return Lang().LanguageIniFile() != nullptr; }

void RaiseAppLanguageChanged(QObject* AO, bool ARaise)
{
    // The interface is looked for at run time, so an object that does not implement it is passed
    // over silently.
    if (ARaise)
        if (auto* listener = dynamic_cast<IAppLanguageChangedListener*>(AO))
            listener->AppLanguageChanged();
}

// Runs the hook afterwards also when the walk throws.
template <class TEnd>
struct TFinally {
    TEnd End;
    // Also runs while an exception is passing through, so End must not throw: a second exception
    // there would end the program. A copy of the object would run End twice.
    ~TFinally() { End(); }
};
// Lets the type be deduced from a lambda in braces; before C++20 an aggregate needs this guide.
template <class TEnd>
TFinally(TEnd) -> TFinally<TEnd>;

// --- Generating a language file from the designed texts ---

class TGenerator {
public:
    TGenerator(TqxLanguageIniFile& AFile, const QString& ASection) : FFile(AFile), FSection(ASection) {}

    void Write(const QString& AName, const QString& AValue)
    {
        // An empty text gets no entry, which the walk reads just like an empty one.
        if (!AValue.isEmpty())
            FFile.WriteString(FSection, AName, AValue);
    }
    void WriteCaption(const QString& AName, const QString& AText) { Write(AName, CaptionEntry(AText)); }

    void Components(QObject* AOwner)
    {
        for (QObject* child : AOwner->children()) {
            if (auto* frame = qobject_cast<TqxBaseFrame*>(child)) {
                // The frame gets a section of its own. Two frames of one class produce it once,
                // since the second finds the section present.
                TqxWindowLocalizer::GenerateLanguageFile(frame);
                continue;
            }
            if (qobject_cast<TqxBaseForm*>(child) || qobject_cast<TqxBaseDataModule*>(child))
                continue;
            if (HasEntryName(child))
                Component(child);
            Components(child);
        }
    }

private:
    void Component(QObject* AChild)
    {
        // The kinds are tested in the same order as in TWalk. Tables, trees and combo boxes are
        // widgets too, so the general widget case has to be last.
        const QString name = AChild->objectName();
        if (auto* action = qobject_cast<QAction*>(AChild)) {
            WriteCaption(name, action->text());
            if (HasOwnToolTip(action))
                WriteCaption(name + QLatin1String(".Hint"), action->toolTip());
        } else if (auto* table = qobject_cast<QTableWidget*>(AChild)) {
            QStringList headers, items;
            // A column without a header item still adds an empty line, which keeps the later
            // headers at their positions.
            for (int c = 0; c < table->columnCount(); ++c)
                headers << (table->horizontalHeaderItem(c) ? table->horizontalHeaderItem(c)->text() : QString());
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    items << (table->item(r, c) ? table->item(r, c)->text() : QString());
            if (table->columnCount() > 0)
                Write(name, JoinLines(headers));
            if (!items.isEmpty())
                Write(name + QLatin1String(".Items"), JoinLines(items));
        } else if (auto* tree = qobject_cast<QTreeWidget*>(AChild)) {
            QStringList nodes;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                nodes << (*it)->text(0);
            if (!nodes.isEmpty())
                Write(name, JoinLines(nodes));
        } else if (auto* combo = qobject_cast<QComboBox*>(AChild)) {
            QStringList entries;
            for (int i = 0; i < combo->count(); ++i)
                entries << combo->itemText(i);
            if (!entries.isEmpty())
                Write(name, JoinLines(entries));
        } else if (AChild->isWidgetType()) {
            auto* w = static_cast<QWidget*>(AChild);
            if (TCaption caption = CaptionOf(w); caption.Get && TakesCaption(w)) {
                const QString text = caption.Get();
                // A control named "Label1" that shows "label1" gets no caption entry, because its
                // text only repeats its name.
                if (text.compare(name, Qt::CaseInsensitive) != 0)
                    WriteCaption(name, text);
            }
            WriteCaption(name + QLatin1String(".Hint"), w->toolTip());
        }
    }

    // A reference, so the language file has to stay loaded while the generator works.
    TqxLanguageIniFile& FFile;
    QString FSection;
};

}  // namespace

TqxWindowLocalizer& TqxWindowLocalizer::Sole()
{
    return *TqxSoleSlot<TqxWindowLocalizer>::Get(true, [] { return new TqxWindowLocalizer; });
}

void TqxWindowLocalizer::Install() { TqxMultiLang::Sole().SetWindowLocalizer(&Sole()); }

// Serves any widget. One that is not a TqxBaseForm is translated without the begin and end calls.
void TqxWindowLocalizer::LocalizeForm(QWidget* AForm, bool ARaiseAppLanguageChanged, const QString& ASection)
{
    if (!AForm)
        return;
    auto* base = qobject_cast<TqxBaseForm*>(AForm);
    if (base)
        base->BeginLocalize();
    {
        TFinally end{[base] {
            if (base)
                base->EndLocalize();
        }};
        // Without a language file the texts stay as they are, but the steps after this block still
        // run.
        if (FileLoaded()) {
            const QString section = ASection.isEmpty() ? ClassName(AForm) : ASection;
            TWalk walk(section);
            // Class "TMainForm" reads section "TMainForm" and finds its window title under
            // "MainForm". With a section passed in, the title's key is cut from that name instead.
            if (const QString caption = walk.Value(section.mid(1)); !caption.isEmpty())
                AForm->setWindowTitle(CaptionValue(caption));
            walk.Font(AForm);
            walk.Components(AForm);
        }
    }
    RaiseAppLanguageChanged(AForm, ARaiseAppLanguageChanged);
    TqxAccessibility::NameControls(AForm);  // names taken from the texts follow them
}

void TqxWindowLocalizer::LocalizeFrame(TqxBaseFrame* AFrame, bool ARaiseAppLanguageChanged)
{
    if (!AFrame)
        return;
    AFrame->BeginLocalize();
    {
        // The inner block ends the localizing state before the listener is called, so the listener
        // never runs between BeginLocalize and EndLocalize.
        TFinally end{[AFrame] { AFrame->EndLocalize(); }};
        if (FileLoaded()) {
            TWalk walk(ClassName(AFrame));
            walk.Font(AFrame);
            walk.Components(AFrame);
        }
    }
    RaiseAppLanguageChanged(AFrame, ARaiseAppLanguageChanged);
    TqxAccessibility::NameControls(AFrame);
}

// Only component texts are handled here: no font, no begin and end calls and no accessible names.
void TqxWindowLocalizer::LocalizeDataModule(TqxBaseDataModule* ADataModule, bool ARaiseAppLanguageChanged)
{
    if (!ADataModule)
        return;
    if (FileLoaded())
        TWalk(ClassName(ADataModule)).Components(ADataModule);
    RaiseAppLanguageChanged(ADataModule, ARaiseAppLanguageChanged);
}

void TqxWindowLocalizer::GenerateLanguageFile(QObject* AWindow)
{
    TqxLanguageIniFile* file = TqxMultiLang::Sole().LanguageIniFile();
    if (!AWindow || !file)
        return;
    const QString section = ClassName(AWindow);
    // An existing section is left whole, so translations in it survive. Components added to the
    // window later get no entries until the section is removed.
    if (file->SectionExists(section))
        return;
    TGenerator generator(*file, section);
    auto* frame = qobject_cast<TqxBaseFrame*>(AWindow);
    // The caption goes where the walk reads it: under the class name without its leading letter (a form's own
    // name in this system).
    if (AWindow->isWidgetType() && !frame)
        generator.WriteCaption(section.mid(1), static_cast<QWidget*>(AWindow)->windowTitle());
    generator.Components(AWindow);
}

QList<QWidget*> TqxWindowLocalizer::ExistingForms() const
{
    // A list of form pointers does not convert to a list of widget pointers, so a new one is built
    // element by element. The named copy makes both iterators belong to the same list.
    const QList<TqxBaseForm*> forms = TqxBaseForm::ExistingForms();
    return {forms.begin(), forms.end()};
}

// A TqxBaseForm goes through its own Localize; any other widget goes straight to the overload
// above, where the empty section means its class name. Null ends there without effect.
void TqxWindowLocalizer::LocalizeForm(QWidget* AForm)
{
    if (auto* form = qobject_cast<TqxBaseForm*>(AForm))
        form->Localize(true);
    else
        LocalizeForm(AForm, true, {});
}

QList<QObject*> TqxWindowLocalizer::ExistingDataModules() const
{
    const QList<TqxBaseDataModule*> modules = TqxBaseDataModule::ExistingDataModules();
    return {modules.begin(), modules.end()};
}

void TqxWindowLocalizer::LocalizeDataModule(QObject* ADataModule)
{
    // An object of another type, or null, is ignored.
    if (auto* module = qobject_cast<TqxBaseDataModule*>(ADataModule))
        module->Localize(true);
}

void TqxWindowLocalizer::ApplyToolkitTexts()
{
    // Covers every widget of the application, hidden ones included, without regard to windows,
    // sections or object names.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dateEdit = qobject_cast<TqxDateEditBase*>(widget))
            dateEdit->ApplyCatalogueTexts();
}
