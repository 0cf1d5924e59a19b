#pragma once
// The spell checker's dialogs, windows of the program (base forms, so they follow its language): the spell
// dialog of a running check, the options dialog and the dictionary dialog (learned words and the folders
// searched for dictionaries). TqxAddictSpell opens them.

#include "qxAddictSpell.h"
#include "qxBaseForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

// Shown while a check runs; every button hands its choice to the checker, which moves on to the next word or
// closes the dialog at the end.
class TqxSpellDialog : public TqxBaseForm {
    Q_OBJECT
public:
    TqxSpellDialog(QWidget* AOwner, TqxAddictSpell& ASpell);

    // Shows the checker's current word, its sentence and suggestions.
    void ShowWord();

    QTextEdit* memContext;
    QLineEdit* edtChangeTo;
    QListWidget* lstSuggestions;
    QPushButton* btnIgnore;
    QPushButton* btnIgnoreAll;
    QPushButton* btnAdd;
    QPushButton* btnChange;
    QPushButton* btnChangeAll;
    QPushButton* btnOptions;
    QPushButton* btnUndo;
    QPushButton* btnCancel;

private:
    TqxAddictSpell& FSpell;
};

class TqxSpellOptionsForm : public TqxBaseForm {
    Q_OBJECT
public:
    TqxSpellOptionsForm(QWidget* AOwner, TqxAddictSpell& ASpell);

    // Shows the checker's options; true (and the options stored) on OK.
    static bool Execute(QWidget* AOwner, TqxAddictSpell& ASpell);

    QComboBox* cbDictionary;
    QCheckBox* chkLiveSpelling;
    QCheckBox* chkIgnoreUpperCase;
    QCheckBox* chkIgnoreNumbers;
    QCheckBox* chkIgnoreInternet;
    QPushButton* btnDictionaries;

private:
    void Fill(const TSpellingOptions& AOptions);
    TqxAddictSpell& FSpell;
    TSpellingOptions FOptions;
};

class TqxSpellDictionaryForm : public TqxBaseForm {
    Q_OBJECT
public:
    TqxSpellDictionaryForm(QWidget* AOwner, TqxAddictSpell& ASpell, TSpellingOptions& AOptions);

    QListWidget* lstWords;
    QLineEdit* edtWord;
    QPushButton* btnAddWord;
    QPushButton* btnDeleteWord;
    QListWidget* lstFolders;
    QPushButton* btnAddFolder;
    QPushButton* btnDeleteFolder;

    // Learned words as edited (OK stores them).
    QStringList Words() const;
    // Adds a folder to the dictionary paths (the folder dialog's answer).
    void AddFolder(const QString& AFolder);

private:
    TSpellingOptions& FOptions;
};
