/*
 * Runs the window localizer over real forms, frames and a data module, and compares their texts
 * with small language files. A section is named after a class, and the entries in it after object
 * names, with ".Hint" for tooltips and ".Items" for list rows. Texts are first set in constructors
 * as the design, then replaced when the window is localized and again on each language switch. The
 * last test goes the other way and generates entries from a window. Counters in the test classes
 * record how often the callbacks ran.
 */
#include "FoundationRegistration.h"
#include "LanguageFixture.h"
#include "TestSupport.h"
#include "qxBaseDataModule.h"
#include "qxBaseForm.h"
#include "qxBaseFrame.h"
#include "qxWindowLocalizer.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// A frame shared by two forms; it listens for language changes.
class TNoteFrame : public TqxBaseFrame, public IAppLanguageChangedListener {
    Q_OBJECT
public:
    explicit TNoteFrame(QWidget* AOwner) : TqxBaseFrame(AOwner), lblNote(new QLabel(QStringLiteral("Note"), this))
    {
        // The object name is the entry's key; the C++ member name is not visible to the walk.
        lblNote->setObjectName(QStringLiteral("lblNote"));
    }
    void AppLanguageChanged() override { ++Told; }
    QLabel* lblNote;
    int Told = 0;
};

// A record editor's window with one component of each kind the walk knows.
class TAddressForm : public TqxBaseForm, public IAppLanguageChangedListener {
    Q_OBJECT
public:
    // Builds the design state that the tests compare with. The order in which the items are added
    // matters, because lists and trees are translated by position.
    explicit TAddressForm(QWidget* AOwner = nullptr) : TqxBaseForm(AOwner)
    {
        setWindowTitle(QStringLiteral("Address"));
        auto* panel = new QWidget(this);  // components on a panel still read the form's section
        auto* layout = new QVBoxLayout(panel);
        lblName = Make<QLabel>(panel, "lblName", QStringLiteral("Name:"));
        lblEmpty = Make<QLabel>(panel, "lblEmpty", QString());
        edtName = Make<QLineEdit>(panel, "edtName", QStringLiteral("Tarvin"));
        edtName->setToolTip(QStringLiteral("Your name"));
        // The action belongs to the form, not to the panel, so the walk has to find it apart from
        // the widgets on the panel.
        actSave = new QAction(QStringLiteral("&Save"), this);
        actSave->setObjectName(QStringLiteral("actSave"));
        actSave->setToolTip(QStringLiteral("Save the address"));
        btnSave = new QToolButton(panel);
        btnSave->setObjectName(QStringLiteral("btnSave"));
        // The button takes its caption from the action, without the mnemonic sign. An entry for
        // the button itself must therefore have no effect.
        btnSave->setDefaultAction(actSave);
        btnOK = Make<QPushButton>(panel, "btnOK", QStringLiteral("OK"));
        cbKind = new QComboBox(panel);
        cbKind->setObjectName(QStringLiteral("cbKind"));
        cbKind->addItems({QStringLiteral("Home"), QStringLiteral("Work"), QStringLiteral("Other")});
        cbKind->setCurrentIndex(2);
        // Connected after the index is set, so the counter sees only changes that come later, such
        // as those a careless replacement of the items would cause.
        connect(cbKind, &QComboBox::currentIndexChanged, this, [this] { ++KindChanges; });
        lblKind = Make<QLabel>(panel, "lblKind", QStringLiteral("&Kind:"));
        // With a buddy the "&" marks a working shortcut and is kept. The label in TNoteFrame has
        // no buddy, so its "&" is dropped.
        lblKind->setBuddy(cbKind);
        lvPhones = new QTableWidget(2, 3, panel);
        lvPhones->setObjectName(QStringLiteral("lvPhones"));
        lvPhones->setHorizontalHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Number"), QStringLiteral("Note")});
        // Each cell names its own position, which shows at once which cell a translated line
        // landed in.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                lvPhones->setItem(r, c, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
        tvGroups = new QTreeWidget(panel);
        tvGroups->setObjectName(QStringLiteral("tvGroups"));
        // The tree has two levels. Read from top to bottom it gives Family, Parents, Friends, the
        // order of the lines in its entry.
        auto* family = new QTreeWidgetItem(tvGroups, {QStringLiteral("Family")});
        new QTreeWidgetItem(family, {QStringLiteral("Parents")});
        new QTreeWidgetItem(tvGroups, {QStringLiteral("Friends")});
        frmNote = new TNoteFrame(panel);
        lblCount = Make<QLabel>(panel, "lblCount", QString());
        // Only direct children go into the layout; the label inside the note frame stays with its
        // frame.
        for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            layout->addWidget(w);
    }

    // Runs after the entries were applied, so lblName already holds the translated text and a
    // caption composed here is in the new language. The number shows how many passes there have
    // been.
    void EndLocalize() override
    {
        ++Localizations;
        lblCount->setText(QStringLiteral("%1 x%2").arg(lblName->text()).arg(Localizations));  // built in code
    }
    void AppLanguageChanged() override { ++Told; }

    // Creates a widget with its object name and text in one step; the parent owns it.
    template <class T>
    static T* Make(QWidget* parent, const char* name, const QString& text)
    {
        auto* w = new T(parent);
        w->setObjectName(QString::fromLatin1(name));
        w->setText(text);
        return w;
    }

    QLabel *lblName, *lblEmpty, *lblCount, *lblKind;
    QLineEdit* edtName;
    QAction* actSave;
    QToolButton* btnSave;
    QPushButton* btnOK;
    QComboBox* cbKind;
    QTableWidget* lvPhones;
    QTreeWidget* tvGroups;
    TNoteFrame* frmNote;
    int KindChanges = 0, Localizations = 0, Told = 0;
};

// A second form with the same kind of frame, to show that the frame's texts come from the frame's
// section and not from the form's.
class TOtherForm : public TqxBaseForm {
    Q_OBJECT
public:
    TOtherForm() : frmNote(new TNoteFrame(this)) {}
    TNoteFrame* frmNote;
};

// A derived login form reads the section of the form it derives from.
class TLoginBaseForm : public TqxBaseForm {
    Q_OBJECT
};
class TServerLoginForm : public TLoginBaseForm {
    Q_OBJECT
public:
    // The caption's key follows the section name too: without its T it is LoginBaseForm.
    QString LocalizeSectionName() const override { return QStringLiteral("TLoginBaseForm"); }
};

// Has no window at all, so its action shows that localization does not depend on a form being
// shown.
class TPrintModule : public TqxBaseDataModule {
    Q_OBJECT
public:
    TPrintModule() : actPrint(new QAction(QStringLiteral("&Print"), this))
    {
        actPrint->setObjectName(QStringLiteral("actPrint"));
    }
    QAction* actPrint;
};

namespace {

// Some entries must not take effect: lblEmpty was designed empty, edtName holds data, btnSave
// follows its action, and btnOK has no value. Others are too short: lvPhones gives two lines for
// three columns, and lvPhones.Items four lines for six cells.
const char* const German =
    "[General]\r\nLanguageName=Deutsch\r\n"
    "[TAddressForm]\r\nAddressForm=Adresse\r\nlblName=Name (de):\r\nlblEmpty=Leer\r\nedtName=Falsch\r\n"
    "edtName.Hint=Ihr Name\r\nactSave=&Speichern\r\nactSave.Hint=Adresse speichern\r\nbtnSave=Falsch\r\n"
    "btnOK=\r\ncbKind=Privat{CrLf}Arbeit{CrLf}Andere\r\nlvPhones=Art{CrLf}Nummer\r\n"
    "lvPhones.Items=a{CrLf}b{CrLf}c{CrLf}d\r\ntvGroups=Familie{CrLf}Eltern{CrLf}Freunde\r\n"
    "lblKind=&Art:\r\n"
    "[TNoteFrame]\r\nlblNote=&Notiz\r\n"
    "[TLoginBaseForm]\r\nLoginBaseForm=Anmelden\r\n"
    "[TPrintModule]\r\nactPrint=&Drucken\r\n";
// Has no entry for actSave, so a switch from German to this file shows what happens to a text the
// new language lacks.
const char* const French =
    "[General]\r\nLanguageName=Francais\r\n"
    "[TAddressForm]\r\nAddressForm=Adresse (fr)\r\nlblName=Nom :\r\ncbKind=Maison{CrLf}Travail{CrLf}Autre\r\n"
    "[TNoteFrame]\r\nlblNote=Remarque\r\n"
    "[TPrintModule]\r\nactPrint=&Imprimer\r\n";

class WindowLocalizerTest : public LanguageFixture {
protected:
    // Both files have to exist before a test calls Localize with their names.
    void SetUp() override
    {
        LanguageFixture::SetUp();
        RegisterFoundation();
        WriteLanguage(QStringLiteral("German.lng"), QString::fromLatin1(German));
        WriteLanguage(QStringLiteral("French.lng"), QString::fromLatin1(French));
    }
};

TEST_F(WindowLocalizerTest, AFormTakesItsTextsWhenMadeAndAgainOnASwitch)
{
    // The language is chosen before the form exists, yet the constructor still leaves the design
    // texts in place. They are replaced by the time the form is shown and the pending events have
    // run.
    Lang().Localize(QStringLiteral("German.lng"));
    TAddressForm form;
    TPrintModule module;
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Name:")) << "the constructor still sees the design";
    form.show();
    QCoreApplication::processEvents();

    struct Case {
        const char* What;
        QString Actual, Expected;
    };
    // The table copies the texts as it is built, so it must come after the translation and be
    // built anew after each switch.
    const Case german[] = {
        {"caption under the class name without its T", form.windowTitle(), "Adresse"},
        {"label", form.lblName->text(), "Name (de):"},
        {"a label designed empty stays empty", form.lblEmpty->text(), ""},
        {"an edit keeps its text", form.edtName->text(), "Tarvin"},
        {"an edit's hint is translated", form.edtName->toolTip(), "Ihr Name"},
        {"action", form.actSave->text(), "&Speichern"},
        {"action hint", form.actSave->toolTip(), "Adresse speichern"},
        {"a button of an action shows the action's caption", form.btnSave->text(), "Speichern"},
        {"an empty entry keeps the design", form.btnOK->text(), "OK"},
        {"combo item", form.cbKind->itemText(1), "Arbeit"},
        {"list columns by position", form.lvPhones->horizontalHeaderItem(1)->text(), "Nummer"},
        {"a column beyond the lines keeps its text", form.lvPhones->horizontalHeaderItem(2)->text(), "Note"},
        {"item 0 and its sub-items", form.lvPhones->item(0, 2)->text(), "c"},
        {"item 1's caption", form.lvPhones->item(1, 0)->text(), "d"},
        {"item 1's sub-item beyond the lines", form.lvPhones->item(1, 1)->text(), "r1c1"},
        {"tree nodes top to bottom over all levels", form.tvGroups->topLevelItem(0)->child(0)->text(0), "Eltern"},
        {"frame from its own section; a label naming no control shows no \"&\"", form.frmNote->lblNote->text(),
         "Notiz"},
        {"a label naming its control keeps its mnemonic", form.lblKind->text(), "&Art:"},
        {"text built in EndLocalize", form.lblCount->text(), "Name (de): x1"},
        {"data module", module.actPrint->text(), "&Drucken"},
    };
    for (const Case& c : german)
        EXPECT_EQ(c.Actual, c.Expected) << c.What;
    // The items were replaced in place: the selection stays on the third one, and no change is
    // signalled to code that reacts to the user's choice.
    EXPECT_EQ(form.cbKind->currentIndex(), 2);
    EXPECT_EQ(form.KindChanges, 0);
    EXPECT_EQ(form.Told, 0) << "a form is not told when it is made";
    EXPECT_EQ(form.frmNote->Told, 1) << "the form's walk tells its frame";
    EXPECT_EQ(form.font().family(), QStringLiteral("DejaVu Sans")) << "the language's font";

    // The open form and the module follow at once, without being shown again and without a turn of
    // the event loop.
    Lang().Localize(QStringLiteral("French.lng"));
    const Case french[] = {
        {"caption", form.windowTitle(), "Adresse (fr)"},
        {"label", form.lblName->text(), "Nom :"},
        {"combo item", form.cbKind->itemText(0), "Maison"},
        {"an entry the new file lacks keeps the last text", form.actSave->text(), "&Speichern"},
        {"frame", form.frmNote->lblNote->text(), "Remarque"},
        {"text built in EndLocalize", form.lblCount->text(), "Nom : x2"},
        {"data module", module.actPrint->text(), "&Imprimer"},
    };
    for (const Case& c : french)
        EXPECT_EQ(c.Actual, c.Expected) << c.What;
    EXPECT_EQ(form.cbKind->currentIndex(), 2);
    EXPECT_EQ(form.KindChanges, 0);
    // A switch does tell the form, unlike its first localization, after which the count was still
    // 0.
    EXPECT_EQ(form.Told, 1);
}

TEST_F(WindowLocalizerTest, FramesShareTheirSectionAndDerivedFormsReadTheirAncestors)
{
    Lang().Localize(QStringLiteral("German.lng"));
    TAddressForm address;
    TOtherForm other;
    TServerLoginForm login;
    // None of these forms is shown; EnsureLocalized translates them directly. The casts give the
    // list a single element type.
    for (TqxBaseForm* form :
         {static_cast<TqxBaseForm*>(&address), static_cast<TqxBaseForm*>(&other), static_cast<TqxBaseForm*>(&login)})
        form->EnsureLocalized();
    EXPECT_EQ(address.frmNote->lblNote->text(), QStringLiteral("Notiz"));
    EXPECT_EQ(other.frmNote->lblNote->text(), QStringLiteral("Notiz"));
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Anmelden"));
}

TEST_F(WindowLocalizerTest, GeneratedEntriesTranslateTheWindowBackToItsDesign)
{
    Lang().Localize(QStringLiteral("Source.lng"));  // no such file: an empty language to generate into
    TAddressForm form;
    // Set before generating, so the line break has to be carried into the file, where an entry
    // takes one line and {CrLf} stands for the break.
    form.btnOK->setText(QStringLiteral("Sure,\nsave it"));  // Qt breaks a caption's lines with a line feed
    TqxWindowLocalizer::GenerateLanguageFile(&form);
    TqxLanguageIniFile* file = Lang().LanguageIniFile();
    // Stops the test here, because the pointer is used from the next step on.
    ASSERT_NE(file, nullptr);
    // The empty rows are texts that must not be offered for translation: the content of the edit
    // and the caption btnSave takes from its action. The list rows and tree nodes are written in
    // the same order in which they are read back.
    const std::pair<const char*, const char*> entries[] = {
        {"AddressForm", "Address"},
        {"lblName", "Name:"},
        {"edtName", ""},  // an edit's text is data
        {"edtName.Hint", "Your name"},
        {"actSave", "&Save"},
        {"actSave.Hint", "Save the address"},
        {"btnSave", ""},
        {"cbKind", "Home{CrLf}Work{CrLf}Other"},
        {"lvPhones", "Kind{CrLf}Number{CrLf}Note"},
        {"lvPhones.Items", "r0c0{CrLf}r0c1{CrLf}r0c2{CrLf}r1c0{CrLf}r1c1{CrLf}r1c2"},
        {"tvGroups", "Family{CrLf}Parents{CrLf}Friends"},
        {"btnOK", "Sure,{CrLf}save it"},
    };
    for (const auto& [name, value] : entries)
        EXPECT_EQ(file->ReadString(QStringLiteral("TAddressForm"), QString::fromLatin1(name)),
                  QString::fromLatin1(value))
            << name;
    // Generating for the form also covers the frame on it, under the frame's own section.
    EXPECT_EQ(file->ReadString(QStringLiteral("TNoteFrame"), QStringLiteral("lblNote")), QStringLiteral("Note"));
    // ...and the entry gives the two lines back.
    TAddressForm translated;
    // Reads the entries generated a moment ago, since that language is still the current one.
    translated.EnsureLocalized();
    EXPECT_EQ(translated.btnOK->text(), QStringLiteral("Sure,\nsave it"));

    // A second generation leaves a section that exists alone.
    form.lblName->setText(QStringLiteral("Changed"));
    TqxWindowLocalizer::GenerateLanguageFile(&form);
    // The label now says "Changed", but the section already exists and keeps its first value.
    // Generating again therefore cannot overwrite texts already translated there.
    EXPECT_EQ(file->ReadString(QStringLiteral("TAddressForm"), QStringLiteral("lblName")), QStringLiteral("Name:"));
}

}  // namespace

#include "WindowLocalizerTest.moc"
