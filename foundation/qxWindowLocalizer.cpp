#include "qxWindowLocalizer.h"

#include "UIUtils.h"
#include "qxBaseDataModule.h"
#include "qxBaseForm.h"
#include "qxBaseFrame.h"
#include "qxLanguageIniFile.h"

#include <QAbstractButton>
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

QString ClassName(const QObject* o) { return QString::fromLatin1(o->metaObject()->className()); }

// Components that carry an entry: named by the program, not Qt's own inner parts ("qt_...").
bool HasEntryName(const QObject* o)
{
    const QString name = o->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// A caption's value: "{CrLf}" is a line break, which Qt writes as "\n".
QString CaptionValue(const QString& raw) { return TqxMultiLang::UnFormat(raw).replace(QLatin1String("\r\n"), QLatin1String("\n")); }

QStringList Lines(const QString& raw)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return TqxMultiLang::UnFormat(raw).split(breaks);
}

QString JoinLines(const QStringList& lines) { return TqxMultiLang::Format(lines.join(QLatin1String("\r\n"))); }

// The tool tip an action was given itself; Qt answers the text for an action without one.
bool HasOwnToolTip(const QAction* action)
{
    QString stripped = action->text();
    stripped.remove(QLatin1String("..."));
    stripped.remove(QLatin1Char('&'));
    return !action->toolTip().isEmpty() && action->toolTip() != stripped.trimmed();
}

// The tab widget that shows the widget as one of its pages.
QTabWidget* TabWidgetOfPage(const QWidget* w)
{
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// The caption of a control (label, button, group box, menu, tab page); null when it has none.
struct TCaption {
    std::function<QString()> Get;
    std::function<void(const QString&)> Set;
};

TCaption CaptionOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return {[label] { return label->text(); }, [label](const QString& t) { label->setText(t); }};
    if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->defaultAction())
        return {};  // a button of an action shows the action's caption
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return {[button] { return button->text(); }, [button](const QString& t) { button->setText(t); }};
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return {[box] { return box->title(); }, [box](const QString& t) { box->setTitle(t); }};
    if (auto* menu = qobject_cast<QMenu*>(w))
        return {[menu] { return menu->title(); }, [menu](const QString& t) { menu->setTitle(t); }};
    if (QTabWidget* tabs = TabWidgetOfPage(w))
        return {[tabs, w] { return tabs->tabText(tabs->indexOf(w)); },
                [tabs, w](const QString& t) { tabs->setTabText(tabs->indexOf(w), t); }};
    return {};
}

// Edit, memo and combo controls never take their text from the file (their text is data).
bool TakesCaption(const QWidget* w)
{
    const QString name = ClassName(w);
    for (const char* kind : {"Edit", "Memo", "Combo"})
        if (name.contains(QLatin1String(kind), Qt::CaseInsensitive))
            return false;
    return true;
}

class TWalk {
public:
    explicit TWalk(const QString& section) : FSection(section) {}

    QString Value(const QString& name) const { return Lang().GetSectionValue(FSection, name, QString()); }

    void Action(QAction* action) const
    {
        if (const QString v = Value(action->objectName()); !v.isEmpty())
            action->setText(CaptionValue(v));
        if (HasOwnToolTip(action))
            if (const QString v = Value(action->objectName() + QLatin1String(".Hint")); !v.isEmpty())
                action->setToolTip(CaptionValue(v));
    }

    void Table(QTableWidget* table) const
    {
        const QString name = table->objectName();
        if (const QString v = Value(name); !v.isEmpty()) {
            const QStringList lines = Lines(v);
            for (int c = 0; c < table->columnCount() && c < lines.size(); ++c)
                if (QTableWidgetItem* header = table->horizontalHeaderItem(c))
                    header->setText(lines[c]);
        }
        if (const QString v = Value(name + QLatin1String(".Items")); !v.isEmpty()) {
            // Flattened: row 0's caption and sub-items, then row 1's, until the lines run out.
            const QStringList lines = Lines(v);
            int next = 0;
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c) {
                    if (next >= lines.size())
                        return;
                    if (QTableWidgetItem* item = table->item(r, c))
                        item->setText(lines[next]);
                    ++next;
                }
        }
    }

    void Tree(QTreeWidget* tree) const
    {
        const QString v = Value(tree->objectName());
        if (v.isEmpty())
            return;
        const QStringList lines = Lines(v);
        int i = 0;
        for (QTreeWidgetItemIterator it(tree); *it && i < lines.size(); ++it, ++i)
            (*it)->setText(0, lines[i]);
    }

    void Combo(QComboBox* combo) const
    {
        const QString v = Value(combo->objectName());
        if (v.isEmpty())
            return;
        const QStringList lines = Lines(v);
        // Replacing the items must not run the application's handlers, nor lose the selection.
        TUIUtils::TEventSuspension suspension(combo, QStringLiteral("OnClick"));
        const int selected = combo->currentIndex();
        for (int i = 0; i < combo->count() && i < lines.size(); ++i)
            combo->setItemText(i, lines[i]);
        combo->setCurrentIndex(selected);
    }

    void Control(QWidget* w) const
    {
        const QString name = w->objectName();
        if (TCaption caption = CaptionOf(w); caption.Get && TakesCaption(w) && !caption.Get().isEmpty())
            if (const QString v = Value(name); !v.isEmpty())
                caption.Set(CaptionValue(v));
        if (!w->toolTip().isEmpty())
            if (const QString v = Value(name + QLatin1String(".Hint")); !v.isEmpty())
                w->setToolTip(CaptionValue(v));
    }

    // The owner's components in the owner's order, depth first, each by the first kind that fits it.
    void Components(QObject* owner) const
    {
        for (QObject* child : owner->children()) {
            if (auto* frame = qobject_cast<TqxBaseFrame*>(child)) {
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

    void Font(QWidget* w) const
    {
        QFont font = w->font();
        Lang().AssignFontTo(font);
        w->setFont(font);
    }

private:
    QString FSection;
};

bool FileLoaded() { return Lang().LanguageIniFile() != nullptr; }

void RaiseAppLanguageChanged(QObject* o, bool raise)
{
    if (raise)
        if (auto* listener = dynamic_cast<IAppLanguageChangedListener*>(o))
            listener->AppLanguageChanged();
}

// Runs the hook afterwards also when the walk throws.
template <class TEnd>
struct TFinally {
    TEnd End;
    ~TFinally() { End(); }
};
template <class TEnd>
TFinally(TEnd) -> TFinally<TEnd>;

// --- Generating a language file from the designed texts ---

class TGenerator {
public:
    TGenerator(TqxLanguageIniFile& file, const QString& section) : FFile(file), FSection(section) {}

    void Write(const QString& name, const QString& value)
    {
        if (!value.isEmpty())
            FFile.WriteString(FSection, name, value);
    }
    void WriteCaption(const QString& name, const QString& text) { Write(name, TqxMultiLang::Format(text)); }

    void Components(QObject* owner)
    {
        for (QObject* child : owner->children()) {
            if (auto* frame = qobject_cast<TqxBaseFrame*>(child)) {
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
    void Component(QObject* child)
    {
        const QString name = child->objectName();
        if (auto* action = qobject_cast<QAction*>(child)) {
            WriteCaption(name, action->text());
            if (HasOwnToolTip(action))
                WriteCaption(name + QLatin1String(".Hint"), action->toolTip());
        } else if (auto* table = qobject_cast<QTableWidget*>(child)) {
            QStringList headers, items;
            for (int c = 0; c < table->columnCount(); ++c)
                headers << (table->horizontalHeaderItem(c) ? table->horizontalHeaderItem(c)->text() : QString());
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    items << (table->item(r, c) ? table->item(r, c)->text() : QString());
            if (table->columnCount() > 0)
                Write(name, JoinLines(headers));
            if (!items.isEmpty())
                Write(name + QLatin1String(".Items"), JoinLines(items));
        } else if (auto* tree = qobject_cast<QTreeWidget*>(child)) {
            QStringList nodes;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                nodes << (*it)->text(0);
            if (!nodes.isEmpty())
                Write(name, JoinLines(nodes));
        } else if (auto* combo = qobject_cast<QComboBox*>(child)) {
            QStringList entries;
            for (int i = 0; i < combo->count(); ++i)
                entries << combo->itemText(i);
            if (!entries.isEmpty())
                Write(name, JoinLines(entries));
        } else if (child->isWidgetType()) {
            auto* w = static_cast<QWidget*>(child);
            if (TCaption caption = CaptionOf(w); caption.Get && TakesCaption(w)) {
                const QString text = caption.Get();
                if (text.compare(name, Qt::CaseInsensitive) != 0)
                    WriteCaption(name, text);
            }
            WriteCaption(name + QLatin1String(".Hint"), w->toolTip());
        }
    }

    TqxLanguageIniFile& FFile;
    QString FSection;
};

}  // namespace

TqxWindowLocalizer& TqxWindowLocalizer::Sole()
{
    static TqxWindowLocalizer localizer;
    return localizer;
}

void TqxWindowLocalizer::Install() { TqxMultiLang::Sole().SetWindowLocalizer(&Sole()); }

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
        if (FileLoaded()) {
            const QString section = ASection.isEmpty() ? ClassName(AForm) : ASection;
            TWalk walk(section);
            if (const QString caption = walk.Value(section.mid(1)); !caption.isEmpty())
                AForm->setWindowTitle(CaptionValue(caption));
            walk.Font(AForm);
            walk.Components(AForm);
        }
    }
    RaiseAppLanguageChanged(AForm, ARaiseAppLanguageChanged);
}

void TqxWindowLocalizer::LocalizeFrame(TqxBaseFrame* AFrame, bool ARaiseAppLanguageChanged)
{
    if (!AFrame)
        return;
    AFrame->BeginLocalize();
    {
        TFinally end{[AFrame] { AFrame->EndLocalize(); }};
        if (FileLoaded()) {
            TWalk walk(ClassName(AFrame));
            walk.Font(AFrame);
            walk.Components(AFrame);
        }
    }
    RaiseAppLanguageChanged(AFrame, ARaiseAppLanguageChanged);
}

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
    const QList<TqxBaseForm*> forms = TqxBaseForm::ExistingForms();
    return {forms.begin(), forms.end()};
}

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
    if (auto* module = qobject_cast<TqxBaseDataModule*>(ADataModule))
        module->Localize(true);
}
