/*
 * Builds the spelling dialog and its options and dictionary forms in code. The spelling dialog
 * decides nothing itself: its buttons call the TqxAddictSpell object, and ShowWord reads the
 * current word, its context and the suggestions back from there. The other two forms work on
 * copies of the options. The dictionary form edits the folders in the copy it is given, the
 * options form takes them over on OK, and Execute hands the result to the spell object after an OK
 * of its own.
 */
#include "qxSpellDialogs.h"

#include "qxMessageForm.h"
#include "qxForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The new button belongs to AParent, which deletes it, so callers keep a plain pointer and never
// free it.
QPushButton* Button(QWidget* AParent, const char* AName, const QString& AText)
{
    auto* button = new QPushButton(AText, AParent);
    button->setObjectName(QLatin1String(AName));
    return button;
}

// The code is copied into the connection and runs long after the caller has returned, so it may
// capture the form but no local variable by reference. AContext ends the connection when it is
// destroyed, so a click cannot reach a form that is gone.
template <class F>
void OnClick(QPushButton* AButton, QObject* AContext, F ACode)
{
    QObject::connect(AButton, &QPushButton::clicked, AContext, [ACode] { Application::Guarded(ACode); });
}

}  // namespace

TqxSpellDialog::TqxSpellDialog(QWidget* AOwner, TqxAddictSpell& ASpell) : TqxBaseForm(AOwner), FSpell(ASpell)
{
    setObjectName(QStringLiteral("SpellDialog"));
    setWindowTitle(QStringLiteral("Spelling"));
    setFont(ASpell.DialogFont());
    auto* grid = new QGridLayout(this);
    auto* lblContext = new QLabel(QStringLiteral("Not in Dictionary:"), this);
    lblContext->setObjectName(QStringLiteral("lblContext"));
    memContext = new QTextEdit(this);
    memContext->setObjectName(QStringLiteral("memContext"));
    memContext->setReadOnly(true);
    memContext->setFixedHeight(70);
    auto* lblChangeTo = new QLabel(QStringLiteral("Change &To:"), this);
    lblChangeTo->setObjectName(QStringLiteral("lblChangeTo"));
    edtChangeTo = new QLineEdit(this);
    edtChangeTo->setObjectName(QStringLiteral("edtChangeTo"));
    // The ampersand in the label's text works only through the buddy: Alt+T then moves the focus
    // to the edit field.
    lblChangeTo->setBuddy(edtChangeTo);
    auto* lblSuggestions = new QLabel(QStringLiteral("Suggestio&ns:"), this);
    lblSuggestions->setObjectName(QStringLiteral("lblSuggestions"));
    lstSuggestions = new QListWidget(this);
    lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
    lblSuggestions->setBuddy(lstSuggestions);
    btnIgnore = Button(this, "btnIgnore", QStringLiteral("&Ignore"));
    btnIgnoreAll = Button(this, "btnIgnoreAll", QStringLiteral("I&gnore All"));
    btnAdd = Button(this, "btnAdd", QStringLiteral("&Add"));
    btnChange = Button(this, "btnChange", QStringLiteral("&Change"));
    btnChangeAll = Button(this, "btnChangeAll", QStringLiteral("Change A&ll"));
    btnOptions = Button(this, "btnOptions", QStringLiteral("&Options..."));
    btnUndo = Button(this, "btnUndo", QStringLiteral("&Undo"));
    btnCancel = Button(this, "btnCancel", QStringLiteral("Cancel"));
    // As the default button, Change is what the Enter key triggers, with whatever edtChangeTo
    // holds.
    btnChange->setDefault(true);

    grid->addWidget(lblContext, 0, 0, 1, 2);
    grid->addWidget(memContext, 1, 0, 1, 1);
    auto* top = new QVBoxLayout;
    top->addWidget(btnIgnore);
    top->addWidget(btnIgnoreAll);
    top->addWidget(btnAdd);
    top->addStretch();
    grid->addLayout(top, 1, 1);
    grid->addWidget(lblChangeTo, 2, 0, 1, 2);
    grid->addWidget(edtChangeTo, 3, 0);
    grid->addWidget(lblSuggestions, 4, 0, 1, 2);
    grid->addWidget(lstSuggestions, 5, 0);
    auto* bottom = new QVBoxLayout;
    for (QPushButton* b : {btnChange, btnChangeAll, btnOptions, btnUndo, btnCancel})
        bottom->addWidget(b);
    bottom->addStretch();
    // These buttons start at row 3 and span three rows, so they stand beside the edit field, the
    // label and the suggestions, while the first three stand beside the context in row 1.
    grid->addLayout(bottom, 3, 1, 3, 1);
    resize(460, 330);

    // Choosing a suggestion copies it into the edit field, and the Change buttons read only that
    // field. A typed word and a chosen one thus take the same way.
    connect(lstSuggestions, &QListWidget::currentTextChanged, edtChangeTo, &QLineEdit::setText);
    // The first press of a double click has already made the item current, so its text is in the
    // edit field when the button is clicked.
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, btnChange, &QPushButton::click);
    OnClick(btnIgnore, this, [this] { FSpell.IgnoreCurrentWord(false); });
    OnClick(btnIgnoreAll, this, [this] { FSpell.IgnoreCurrentWord(true); });
    OnClick(btnAdd, this, [this] { FSpell.AddCurrentWord(); });
    OnClick(btnChange, this, [this] { FSpell.ReplaceCurrentWord(edtChangeTo->text(), false); });
    OnClick(btnChangeAll, this, [this] { FSpell.ReplaceCurrentWord(edtChangeTo->text(), true); });
    // ShowWord runs whatever Execute answers, because the dictionary form may have set new learned
    // words even when the options form ends with Cancel. It also fills edtChangeTo anew.
    OnClick(btnOptions, this, [this] {
        TqxSpellOptionsForm::Execute(this, FSpell);
        ShowWord();
    });
    OnClick(btnUndo, this, [this] { FSpell.UndoLastChange(); });
    OnClick(btnCancel, this, [this] { FSpell.CancelCheck(); });
}

void TqxSpellDialog::ShowWord()
{
    int start = 0;
    const QString context = FSpell.CurrentContext(start);
    const QString word = FSpell.CurrentWord();
    memContext->clear();
    QTextCursor cursor(memContext->document());
    cursor.insertText(context.left(start));
    QTextCharFormat bad;
    bad.setForeground(Qt::red);
    bad.setFontWeight(QFont::Bold);
    cursor.insertText(word, bad);
    // The plain format is given explicitly, since the cursor would otherwise go on in the red,
    // bold format of the word just inserted.
    cursor.insertText(context.mid(start + word.size()), QTextCharFormat());
    const QStringList suggestions = FSpell.Suggestions(word);
    lstSuggestions->clear();
    lstSuggestions->addItems(suggestions);
    if (suggestions.isEmpty()) {
        // Clearing the list can empty the edit field through currentTextChanged, so the word is
        // put in only after that. Without suggestions the user begins with the word itself and
        // corrects it.
        edtChangeTo->setText(word);
    } else {
        // Making the first row current also copies its text into the edit field, through the
        // connection made in the constructor.
        lstSuggestions->setCurrentRow(0);
    }
    btnUndo->setEnabled(FSpell.CanUndo());
}

// FOptions starts as a copy of the spell object's options, so changes made in the form stay in the
// form until Execute stores them.
TqxSpellOptionsForm::TqxSpellOptionsForm(QWidget* AOwner, TqxAddictSpell& ASpell)
    : TqxBaseForm(AOwner), FSpell(ASpell), FOptions(ASpell.SpellingOptionsValue())
{
    setObjectName(QStringLiteral("SpellOptionsForm"));
    setWindowTitle(QStringLiteral("Spelling Options"));
    setFont(ASpell.DialogFont());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbDictionary = new QComboBox(this);
    cbDictionary->setObjectName(QStringLiteral("cbDictionary"));
    auto* lblDictionary = new QLabel(QStringLiteral("&Main dictionary:"), this);
    lblDictionary->setObjectName(QStringLiteral("lblDictionary"));
    lblDictionary->setBuddy(cbDictionary);
    form->addRow(lblDictionary, cbDictionary);
    layout->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral(" Options "), this);
    group->setObjectName(QStringLiteral("grpOptions"));
    auto* groupLayout = new QVBoxLayout(group);
    // Each box joins the group's layout as it is made, so the order of the calls below is the
    // order on the screen.
    const auto check = [&](const char* AName, const QString& AText) {
        auto* box = new QCheckBox(AText, group);
        box->setObjectName(QLatin1String(AName));
        groupLayout->addWidget(box);
        return box;
    };
    chkLiveSpelling = check("chkLiveSpelling", QStringLiteral("Check spelling as you &type"));
    chkIgnoreUpperCase = check("chkIgnoreUpperCase", QStringLiteral("Ignore words in &UPPERCASE"));
    chkIgnoreNumbers = check("chkIgnoreNumbers", QStringLiteral("Ignore words with &numbers"));
    chkIgnoreInternet = check("chkIgnoreInternet", QStringLiteral("Ignore &Internet and file addresses"));
    layout->addWidget(group);
    btnDictionaries = Button(this, "btnDictionaries", QStringLiteral("&Dictionaries..."));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with the reset role neither accepts nor rejects the dialog, so this form stays open
    // while the dictionary form runs on top of it.
    buttons->addButton(btnDictionaries, QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { SetModalResult(mrOk); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { SetModalResult(mrCancel); });
    OnClick(btnDictionaries, this, [this] {
        // The dictionary form writes into this copy while it is open. When it is cancelled the
        // copy is dropped, and FOptions keeps its old folders.
        TSpellingOptions options = FOptions;
        TqxSpellDictionaryForm form(this, FSpell, options);
        if (form.ShowModal() != mrOk)
            return;
        // The learned words go to the spell object at once, while the folders wait in FOptions
        // until this form is closed with OK.
        FSpell.SetLearnedWords(form.Words());
        FOptions.DictionaryFolders = options.DictionaryFolders;
        Fill(FOptions);
    });
    Fill(FOptions);
}

void TqxSpellOptionsForm::Fill(const TSpellingOptions& AOptions)
{
    // Fill runs again after the dictionary form, so the old entries must go first or each
    // dictionary would be listed twice.
    cbDictionary->clear();
    cbDictionary->addItems(FSpell.AvailableDictionaries());
    // The combo box is not editable, so setCurrentText only picks an entry that exists. If the
    // stored dictionary is not in the list, the first entry stays selected; with an empty list
    // nothing is.
    cbDictionary->setCurrentText(AOptions.Dictionary);
    chkLiveSpelling->setChecked(AOptions.LiveSpelling);
    chkIgnoreUpperCase->setChecked(AOptions.IgnoreUpperCase);
    chkIgnoreNumbers->setChecked(AOptions.IgnoreWordsWithNumbers);
    chkIgnoreInternet->setChecked(AOptions.IgnoreInternetAddresses);
}

bool TqxSpellOptionsForm::Execute(QWidget* AOwner, TqxAddictSpell& ASpell)
{
    TqxSpellOptionsForm form(AOwner, ASpell);
    if (form.ShowModal() != mrOk)
        return false;
    // Starting from FOptions keeps the values that have no control in this form, such as the
    // dictionary folders. The controls are read only after OK, and the spell object gets all the
    // options in one call.
    TSpellingOptions options = form.FOptions;
    options.Dictionary = form.cbDictionary->currentText();
    options.LiveSpelling = form.chkLiveSpelling->isChecked();
    options.IgnoreUpperCase = form.chkIgnoreUpperCase->isChecked();
    options.IgnoreWordsWithNumbers = form.chkIgnoreNumbers->isChecked();
    options.IgnoreInternetAddresses = form.chkIgnoreInternet->isChecked();
    ASpell.SetSpellingOptions(options);
    return true;
}

// The two lists are kept differently. Learned words live only in the list widget until the caller
// fetches them with Words, while folders are edited directly in AOptions. The caller must
// therefore keep AOptions alive while the form exists, and pass a copy if Cancel is to leave its
// own options unchanged.
TqxSpellDictionaryForm::TqxSpellDictionaryForm(QWidget* AOwner, TqxAddictSpell& ASpell, TSpellingOptions& AOptions)
    : TqxBaseForm(AOwner), FOptions(AOptions)
{
    setObjectName(QStringLiteral("SpellDictionaryForm"));
    setWindowTitle(QStringLiteral("Dictionaries"));
    setFont(ASpell.DialogFont());
    auto* layout = new QVBoxLayout(this);
    auto* words = new QGroupBox(QStringLiteral(" Learned words "), this);
    words->setObjectName(QStringLiteral("grpWords"));
    auto* wordsLayout = new QGridLayout(words);
    edtWord = new QLineEdit(words);
    edtWord->setObjectName(QStringLiteral("edtWord"));
    btnAddWord = Button(words, "btnAddWord", QStringLiteral("&Add"));
    btnDeleteWord = Button(words, "btnDeleteWord", QStringLiteral("&Delete"));
    lstWords = new QListWidget(words);
    lstWords->setObjectName(QStringLiteral("lstWords"));
    lstWords->addItems(ASpell.LearnedWords());
    wordsLayout->addWidget(edtWord, 0, 0);
    wordsLayout->addWidget(btnAddWord, 0, 1);
    wordsLayout->addWidget(lstWords, 1, 0);
    wordsLayout->addWidget(btnDeleteWord, 1, 1, Qt::AlignTop);
    layout->addWidget(words);
    auto* folders = new QGroupBox(QStringLiteral(" Dictionary folders "), this);
    folders->setObjectName(QStringLiteral("grpFolders"));
    auto* foldersLayout = new QGridLayout(folders);
    lstFolders = new QListWidget(folders);
    lstFolders->setObjectName(QStringLiteral("lstFolders"));
    lstFolders->addItems(AOptions.DictionaryFolders);
    btnAddFolder = Button(folders, "btnAddFolder", QStringLiteral("Add &Folder..."));
    btnDeleteFolder = Button(folders, "btnDeleteFolder", QStringLiteral("&Remove"));
    foldersLayout->addWidget(lstFolders, 0, 0, 2, 1);
    foldersLayout->addWidget(btnAddFolder, 0, 1);
    foldersLayout->addWidget(btnDeleteFolder, 1, 1, Qt::AlignTop);
    layout->addWidget(folders);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { SetModalResult(mrOk); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { SetModalResult(mrCancel); });

    OnClick(btnAddWord, this, [this] {
        const QString word = edtWord->text().trimmed();
        // Empty and already listed words are passed over, though the field is cleared all the
        // same. MatchExactly heeds case, so "Word" and "word" can both be listed.
        if (!word.isEmpty() && lstWords->findItems(word, Qt::MatchExactly).isEmpty())
            lstWords->addItem(word);
        edtWord->clear();
    });
    // Deleting an item also takes it out of its list widget. With no current row the pointer is
    // null, and deleting null does nothing.
    OnClick(btnDeleteWord, this, [this] { delete lstWords->currentItem(); });
    OnClick(btnAddFolder, this, [this] {
        QString folder;
        if (BrowseForFolder(this, QStringLiteral("Add a folder of dictionaries"), QString(), folder))
            AddFolder(folder);
    });
    OnClick(btnDeleteFolder, this, [this] {
        if (QListWidgetItem* item = lstFolders->currentItem()) {
            // The options and the widget are changed together so that they keep showing the same
            // folders. The text is read before the item that owns it is deleted.
            FOptions.DictionaryFolders.removeAll(item->text());
            delete item;
        }
    });
}

// Collects the words in the order shown. It reads the widget, so it must be called while the form
// object still exists, though closing the form does no harm.
QStringList TqxSpellDictionaryForm::Words() const
{
    QStringList words;
    for (int i = 0; i < lstWords->count(); ++i)
        words << lstWords->item(i)->text();
    return words;
}

void TqxSpellDictionaryForm::AddFolder(const QString& AFolder)
{
    // Folders are compared as plain text, so the same folder written with a trailing slash counts
    // as a different one.
    if (AFolder.isEmpty() || FOptions.DictionaryFolders.contains(AFolder))
        return;
    FOptions.DictionaryFolders << AFolder;
    lstFolders->addItem(AFolder);
}
