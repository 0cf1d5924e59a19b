#pragma once
// TqxAddictSpell: the program's one spell checker over Hunspell (platform/qxHunspell.h), shared by every
// rich-text editor and every plain editor that offers spelling. It decides where the dictionaries, the user's
// learned words and its configuration live (beside the program in the portable edition, else in the product's
// per-user folder), keeps its dialogs in the user-interface language, runs the check of one control through the
// spell dialog, and makes corrections reach the bound field: a change edits the control as typing would (which
// starts the record's edit), and afterwards the control's value is posted (TUIUtils::PostEditValue) and
// AfterChange is told, so a rich-text editor writes its document.
//
// Files: "Dictionaries" (Hunspell ".aff"/".dic" pairs; /usr/share/hunspell is searched after it), the learned
// words "<user>_sp.adl" (UTF-8, one word a line) and "Spell.cfg" (an ini file, section "Spell").
// TAddictUtils::SetLanguage: the checker's language by the user-interface language id.

#include "qxMultiLang.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>

class THunspellDictionary;
class TRVAControlPanel;
class TqxIniFile;
class TqxSpellDialog;
class QWidget;

enum TSpellCheckType { ctSelected, ctFromCursor, ctAll, ctSmart, ctCurrent };

// The checker's settings, kept in "Spell.cfg".
struct TSpellingOptions {
    QString Dictionary;        // the main dictionary ("en_US")
    bool LiveSpelling = true;  // show errors while typing
    bool IgnoreUpperCase = true;
    bool IgnoreWordsWithNumbers = true;
    bool IgnoreInternetAddresses = true;
    QStringList DictionaryFolders;  // folders the user added
};

class TqxAddictSpell : public QObject, public IAppLanguageChangedListener {
    Q_OBJECT
public:
    // Made on first use when ACreate (registered as language listener); freed with FreeSole or at the end.
    static TqxAddictSpell& Sole();
    static TqxAddictSpell* Sole(bool ACreate);
    static void FreeSole();
    ~TqxAddictSpell() override;

    // Where the files lie, portable or per user.
    QString DictionaryFolder() const;
    QString LearnedWordsFile() const;
    QString ConfigurationFile() const;
    // The checker's own folder, the folders the user added, then the system's.
    QStringList DictionaryFolders() const;
    QStringList AvailableDictionaries() const;

    TSpellingOptions SpellingOptionsValue() const { return FOptions; }
    void SetSpellingOptions(const TSpellingOptions& AOptions);

    // Learned, ignored for this run, or accepted by the dictionary and the options. A dictionary that cannot be
    // loaded accepts every word (LoadError says why; the first check shows it).
    bool WordAccepted(const QString& AWord);
    // The word at AStart in the text; a word inside an Internet or file address counts as right when the options
    // say so.
    bool WordAccepted(const QString& AText, int AStart, int ALength);
    QStringList Suggestions(const QString& AWord);
    // Learned for good: added to the word list file.
    void AddWord(const QString& AWord);
    void IgnoreAll(const QString& AWord);
    QStringList LearnedWords() const { return FLearned; }
    void SetLearnedWords(const QStringList& AWords);
    // Why the dictionary or the word list cannot be used; empty when they can.
    QString LoadError();

    // Checks the control (a QTextEdit, QPlainTextEdit or QLineEdit) through the spell dialog.
    void CheckWinControl(QWidget* AControl, TSpellCheckType ACheckType);
    void CancelCheck();
    // This checker runs one control at a time; a sequence is a check whose dialog is still unwinding.
    bool InSequenceChecking() const { return FInSequence; }
    bool ShowingDialogForm() const;
    QWidget* CheckingControl() const { return FCheckingControl; }
    // The options dialog; owner the active form, else the main form.
    void SpellingOptions();
    // The rich-text actions' live spelling asks this checker.
    void ConfigRVAControlPanel(TRVAControlPanel& AControlPanel);

    // The checker's language ("English", "German"...) and the font of its dialogs.
    const QString& Language() const { return FLanguage; }
    void SetLanguage(const QString& AValue);
    const QFont& DialogFont() const { return FDialogFont; }

    void AppLanguageChanged() override;

    // For the spell dialog: replace the word of the running check.
    void ReplaceCurrentWord(const QString& AWith, bool AAll);
    void IgnoreCurrentWord(bool AAll);
    void AddCurrentWord();
    void UndoLastChange();
    bool CanUndo() const { return !FUndo.isEmpty(); }
    // The misspelled word of the running check and its sentence around it (its position inside).
    QString CurrentWord() const { return FWord; }
    QString CurrentContext(int& AWordStart) const;

signals:
    // Options or learned words changed: live marks are to be redone.
    void SpellingChanged();
    // A correction changed the control's text (after its value was posted).
    void AfterChange(QWidget* AControl);

private:
    class TTarget;
    struct TUndoStep {
        int Start;
        QString Old;
        QString New;
    };

    TqxAddictSpell();
    void LoadConfiguration();
    void SaveConfiguration();
    void LoadLearnedWords();
    bool SaveLearnedWords();
    THunspellDictionary* Dictionary();
    void ApplyLanguage();
    // Finds the next word not accepted from FPos; false at the end of the range.
    bool FindNext();
    void Replace(int AStart, int ALength, const QString& AWith);
    void FinishCheck();

    TSpellingOptions FOptions;
    std::unique_ptr<THunspellDictionary> FDictionary;
    bool FDictionaryTried = false;
    QString FDictionaryError;
    QString FWordListError;
    QStringList FLearned;
    QSet<QString> FLearnedSet;
    QSet<QString> FIgnored;
    QString FLanguage = QStringLiteral("English");
    QFont FDialogFont;

    std::unique_ptr<TTarget> FTarget;
    QPointer<QWidget> FCheckingControl;
    QPointer<TqxSpellDialog> FDialog;
    QHash<QString, QString> FChangeAll;
    QList<TUndoStep> FUndo;
    QString FWord;
    int FWordStart = 0;
    int FPos = 0;
    int FEnd = 0;
    bool FInSequence = false;
    bool FCancelled = false;
};

namespace TAddictUtils {

// The checker language of a user-interface language: "German" for 7..., "English" for any other.
QString LanguageOf(int ALangID, const QList<int>& ASubLangIDs);
void SetLanguage(TqxAddictSpell& ASpell, int ALangID, const QList<int>& ASubLangIDs);

}  // namespace TAddictUtils
