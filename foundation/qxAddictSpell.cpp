/*
 * Walks a text control word by word and stops at a word that the learned list, the ignored words,
 * the options and Hunspell all fail to accept. CheckWinControl picks the target and the range FPos
 * to FEnd, and FindNext moves along it; the modal dialog answers through ReplaceCurrentWord,
 * IgnoreCurrentWord, AddCurrentWord or UndoLastChange, which set FPos and search on from there.
 * Positions are indexes into the text as it stands now, so corrections go through Replace, which
 * shifts FEnd and records an undo step. The dictionary is loaded on first need, and a failed load
 * is remembered.
 */
#include "qxAddictSpell.h"

#include "FoundationLog.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxForms.h"
#include "qxHunspell.h"
#include "qxIniFile.h"
#include "qxLanguageEnvironment.h"
#include "qxOSUtils.h"
#include "qxRichView.h"
#include "qxSoleSlot.h"
#include "qxSpellDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

const QString Section = QStringLiteral("Spell");
const QString SystemDictionaryFolder = QStringLiteral("/usr/share/hunspell");

// The product's folder of the checker's files: beside the program in the portable edition.
QString BaseFolder()
{
    const TqxLanguageEnvironment& env = TqxLanguageEnvironment::Current();
    if (env.IsPortableEdition())
        return env.ProgramDir() + QLatin1Char('/');
    // Ends in a slash like the portable branch, because the callers append their file names
    // straight to it.
    return env.AppDataDir() + QLatin1Char('/') + env.ProductName() + QLatin1Char('/');
}

// A word inside an Internet or file address: the blank-separated run around it names a scheme, a mail address,
// "www." or a path.
bool InAddress(const QString& AText, int AStart)
{
    // Widens from the word to the nearest blanks on both sides. In "in /usr/share now" the word
    // "share" starts at 8, the run is 3 to 13, and the token "/usr/share" counts as a path. The
    // slash counts only at the front of the run, so "and/or" is still checked.
    int from = AStart;
    while (from > 0 && !AText[from - 1].isSpace())
        --from;
    int to = AStart;
    while (to < AText.size() && !AText[to].isSpace())
        ++to;
    const QString token = AText.mid(from, to - from);
    return token.contains(QLatin1String("://")) || token.contains(u'@') ||
           token.startsWith(QLatin1String("www."), Qt::CaseInsensitive) || token.startsWith(u'/') ||
           token.startsWith(u'\\');
}

}  // namespace

// The text of the control being checked, by document position, and its edits as typing would make them.
class TqxAddictSpell::TTarget {
public:
    // A null or unsupported control leaves every pointer null, which Valid() reports; the caller
    // tests that before using anything else here.
    explicit TTarget(QWidget* AControl)
    {
        if (auto* edit = qobject_cast<QTextEdit*>(AControl)) {
            FTextEdit = edit;
            FDocument = edit->document();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(AControl)) {
            FPlainEdit = plain;
            FDocument = plain->document();
        } else {
            FLineEdit = qobject_cast<QLineEdit*>(AControl);
        }
    }

    // The pointers are QPointers, so this turns false when the control dies during a check, and
    // FindNext then stops.
    bool Valid() const { return FDocument || FLineEdit; }

    QString Text() const
    {
        if (FLineEdit)
            return FLineEdit->text();
        // characterCount() includes the final paragraph end, which is no text, so an empty
        // document gives n = 0. Each document character becomes exactly one character of the
        // result; that keeps an index in this text equal to a cursor position, which Select and
        // Replace rely on.
        const int n = FDocument ? FDocument->characterCount() - 1 : 0;
        QString text(n, u' ');
        for (int i = 0; i < n; ++i) {
            const QChar c = FDocument->characterAt(i);
            text[i] = c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c.unicode() == 0xFDD0 ||
                              c.unicode() == 0xFDD1
                          ? u'\n'
                          : c;
        }
        return text;
    }

    // The selection (start, end) or the caret (both the same).
    void Selection(int& AStart, int& AEnd) const
    {
        if (FLineEdit) {
            AStart = FLineEdit->hasSelectedText() ? FLineEdit->selectionStart() : FLineEdit->cursorPosition();
            AEnd = FLineEdit->hasSelectedText() ? FLineEdit->selectionEnd() : AStart;
            return;
        }
        const QTextCursor cursor = Cursor();
        AStart = cursor.selectionStart();
        AEnd = cursor.selectionEnd();
    }

    void Select(int AStart, int ALength)
    {
        if (FLineEdit) {
            FLineEdit->setSelection(AStart, ALength);
            return;
        }
        QTextCursor cursor(FDocument);
        cursor.setPosition(AStart);
        cursor.setPosition(AStart + ALength, QTextCursor::KeepAnchor);
        SetCursor(cursor);
    }

    void Replace(int AStart, int ALength, const QString& AWith)
    {
        if (FLineEdit) {
            // insert() puts the new text in place of the selection and keeps the line edit's undo
            // history, which setText() would clear.
            FLineEdit->setSelection(AStart, ALength);
            FLineEdit->insert(AWith);
            return;
        }
        QTextCursor cursor(FDocument);
        cursor.setPosition(AStart);
        cursor.setPosition(AStart + ALength, QTextCursor::KeepAnchor);
        // The cursor stands at the end of the selection, so this is the format of the word's last
        // letter. It is taken before the insertion removes that letter, and the correction keeps
        // the look of the word it replaces.
        const QTextCharFormat format = cursor.charFormat();
        cursor.insertText(AWith, format);
        SetCursor(cursor);
    }

private:
    QTextCursor Cursor() const { return FTextEdit ? FTextEdit->textCursor() : FPlainEdit->textCursor(); }
    void SetCursor(const QTextCursor& ACursor)
    {
        if (FTextEdit)
            FTextEdit->setTextCursor(ACursor);
        else
            FPlainEdit->setTextCursor(ACursor);
    }

    QPointer<QTextEdit> FTextEdit;
    QPointer<QPlainTextEdit> FPlainEdit;
    QPointer<QLineEdit> FLineEdit;
    QPointer<QTextDocument> FDocument;
};

TqxAddictSpell::TqxAddictSpell()
{
    // The options come first, since they hold the dictionary name and folders. No dictionary is
    // opened here; that waits for the first call of Dictionary(), so a start without spelling
    // costs little.
    LoadConfiguration();
    LoadLearnedWords();
    ApplyLanguage();
    TqxMultiLang::Sole().RegisterAppLanguageChangedListener(this);
}

TqxAddictSpell::~TqxAddictSpell()
{
    // The language object may already be gone at the end of the program, so it is asked for
    // without creating it and the result is tested.
    if (TqxMultiLang* lang = TqxMultiLang::Sole(false))
        lang->UnRegisterAppLanguageChangedListener(this);
}

TqxAddictSpell& TqxAddictSpell::Sole() { return *Sole(true); }

TqxAddictSpell* TqxAddictSpell::Sole(bool ACreate)
{
    return TqxSoleSlot<TqxAddictSpell>::Get(ACreate, [] {
        // Qt runs post routines while the application object is being destroyed, so the checker
        // goes then and not among the static objects, after Qt's own end.
        qAddPostRoutine([] { TqxSoleSlot<TqxAddictSpell>::Free(); });
        return new TqxAddictSpell;
    });
}

void TqxAddictSpell::FreeSole() { TqxSoleSlot<TqxAddictSpell>::Free(); }

QString TqxAddictSpell::DictionaryFolder() const { return BaseFolder() + QLatin1String("Dictionaries"); }

QString TqxAddictSpell::LearnedWordsFile() const
{
    // The user name is part of the file name, so users who share one portable folder keep separate
    // lists.
    return BaseFolder() + TOSUtils::GetUserName(QStringLiteral("user")) + QLatin1String("_sp.adl");
}

QString TqxAddictSpell::ConfigurationFile() const { return BaseFolder() + QLatin1String("Spell.cfg"); }

QStringList TqxAddictSpell::DictionaryFolders() const
{
    return QStringList{DictionaryFolder()} + FOptions.DictionaryFolders + QStringList{SystemDictionaryFolder};
}

QStringList TqxAddictSpell::AvailableDictionaries() const
{
    return THunspellDictionary::Available(DictionaryFolders());
}

void TqxAddictSpell::LoadConfiguration()
{
    const TqxIniFile ini(ConfigurationFile());
    FOptions.Dictionary = ini.ReadString(Section, QStringLiteral("Dictionary"));
    FOptions.LiveSpelling = ini.ReadBool(Section, QStringLiteral("LiveSpelling"), true);
    FOptions.IgnoreUpperCase = ini.ReadBool(Section, QStringLiteral("IgnoreUpperCase"), true);
    FOptions.IgnoreWordsWithNumbers = ini.ReadBool(Section, QStringLiteral("IgnoreWordsWithNumbers"), true);
    FOptions.IgnoreInternetAddresses = ini.ReadBool(Section, QStringLiteral("IgnoreInternetAddresses"), true);
    const QString folders = ini.ReadString(Section, QStringLiteral("DictionaryFolders"));
    // Splitting an empty string would give a list with one empty folder name, hence the test.
    FOptions.DictionaryFolders = folders.isEmpty() ? QStringList() : folders.split(u'|');
    // Runs after the folders are read, because AvailableDictionaries() searches them too. "en_US"
    // wins if it is there; with only "de_DE" installed that one is taken; with none installed
    // "en_US" stays, so that the load error has a name to show.
    if (FOptions.Dictionary.isEmpty()) {
        const QStringList available = AvailableDictionaries();
        FOptions.Dictionary = available.contains(QLatin1String("en_US")) || available.isEmpty()
                                  ? QStringLiteral("en_US")
                                  : available.first();
    }
}

void TqxAddictSpell::SaveConfiguration()
{
    try {
        QDir().mkpath(QFileInfo(ConfigurationFile()).absolutePath());
        TqxIniFile ini(ConfigurationFile());
        ini.WriteString(Section, QStringLiteral("Dictionary"), FOptions.Dictionary);
        ini.WriteBool(Section, QStringLiteral("LiveSpelling"), FOptions.LiveSpelling);
        ini.WriteBool(Section, QStringLiteral("IgnoreUpperCase"), FOptions.IgnoreUpperCase);
        ini.WriteBool(Section, QStringLiteral("IgnoreWordsWithNumbers"), FOptions.IgnoreWordsWithNumbers);
        ini.WriteBool(Section, QStringLiteral("IgnoreInternetAddresses"), FOptions.IgnoreInternetAddresses);
        ini.WriteString(Section, QStringLiteral("DictionaryFolders"), FOptions.DictionaryFolders.join(u'|'));
        ini.UpdateFile();
    } catch (const Exception& e) {
        qCWarning(lcFoundation) << "The spelling options were not saved:" << e.Message();
    }
}

void TqxAddictSpell::SetSpellingOptions(const TSpellingOptions& AOptions)
{
    // Compared before FOptions is overwritten. Only a new name or new folders need another load;
    // the other options are read afresh at every word.
    const bool newDictionary =
        AOptions.Dictionary != FOptions.Dictionary || AOptions.DictionaryFolders != FOptions.DictionaryFolders;
    FOptions = AOptions;
    if (newDictionary) {
        // Clearing the "tried" flag as well lets Dictionary() load again, even after an earlier
        // failure. Pointers got from Dictionary() before this are dead, so fetch it anew for each
        // use.
        FDictionary.reset();
        FDictionaryTried = false;
        FDictionaryError.clear();
    }
    SaveConfiguration();
    emit SpellingChanged();
}

void TqxAddictSpell::LoadLearnedWords()
{
    // FLearned keeps the order for the file and the options, FLearnedSet answers the lookups; both
    // must always change together. A missing file is no error, just an empty list.
    FLearned.clear();
    FLearnedSet.clear();
    FWordListError.clear();
    QFile file(LearnedWordsFile());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // A set FWordListError also blocks SaveLearnedWords, so a file that could not be read is
        // not replaced by a shorter list.
        FWordListError = QStringLiteral("The word list '%1' cannot be read.").arg(file.fileName());
        return;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.mid(3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || bytes.contains('\0')) {
        // Never written over: the user's words stay in the file for another look.
        FWordListError = QStringLiteral("The word list '%1' is damaged; words learned now are kept until the "
                                        "program ends.")
                             .arg(file.fileName());
        return;
    }
    for (const QString& line : text.split(u'\n')) {
        // Trimming also removes the carriage return of files with Windows line ends; without it
        // such a word would never match.
        const QString word = line.trimmed();
        if (!word.isEmpty() && !FLearnedSet.contains(word)) {
            FLearned << word;
            FLearnedSet.insert(word);
        }
    }
}

bool TqxAddictSpell::SaveLearnedWords()
{
    if (!FWordListError.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(LearnedWordsFile()).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place only in commit(), so a failed
    // write leaves the old list as it was.
    QSaveFile file(LearnedWordsFile());
    if (file.open(QIODevice::WriteOnly)) {
        for (const QString& word : FLearned)
            file.write(word.toUtf8() + '\n');
        if (file.commit())
            return true;
    }
    qCWarning(lcFoundation) << "The learned words were not saved:" << file.errorString();
    return false;
}

void TqxAddictSpell::AddWord(const QString& AWord)
{
    // The match is exact, case included: learning "Linux" does not cover "linux". The word counts
    // as learned for this run even when the save fails.
    if (AWord.isEmpty() || FLearnedSet.contains(AWord))
        return;
    FLearned << AWord;
    FLearnedSet.insert(AWord);
    SaveLearnedWords();
    emit SpellingChanged();
}

void TqxAddictSpell::SetLearnedWords(const QStringList& AWords)
{
    FLearned.clear();
    FLearnedSet.clear();
    for (const QString& word : AWords)
        if (!word.isEmpty() && !FLearnedSet.contains(word)) {
            FLearned << word;
            FLearnedSet.insert(word);
        }
    SaveLearnedWords();
    emit SpellingChanged();
}

void TqxAddictSpell::IgnoreAll(const QString& AWord)
{
    // Kept in memory only and not cleared between checks, so the word stays accepted in every
    // control until the checker is freed.
    FIgnored.insert(AWord);
    emit SpellingChanged();
}

THunspellDictionary* TqxAddictSpell::Dictionary()
{
    if (!FDictionaryTried) {
        // Set before the attempt, so a dictionary that fails is tried and logged once and not
        // again for every word. SetSpellingOptions clears it when the choice changes.
        FDictionaryTried = true;
        const QStringList folders = DictionaryFolders();
        const QString folder = THunspellDictionary::FolderOf(folders, FOptions.Dictionary);
        try {
            if (folder.isEmpty())
                throw ESpellDictionaryError(
                    QStringLiteral("The dictionary '%1' is not installed.").arg(FOptions.Dictionary));
            FDictionary = std::make_unique<THunspellDictionary>(folder, FOptions.Dictionary);
        } catch (const ESpellDictionaryError& e) {
            FDictionaryError = e.Message();
            qCWarning(lcFoundation) << "No spelling dictionary:" << e.Message();
        }
    }
    return FDictionary.get();
}

QString TqxAddictSpell::LoadError()
{
    // Called for its side effect: until a load was tried, FDictionaryError is empty and says
    // nothing.
    Dictionary();
    QStringList errors;
    if (!FDictionaryError.isEmpty())
        errors << FDictionaryError;
    if (!FWordListError.isEmpty())
        errors << FWordListError;
    return errors.join(QLatin1String("\r\n"));
}

bool TqxAddictSpell::WordAccepted(const QString& AWord)
{
    // The cheap tests come before the dictionary, which may have to be loaded first.
    if (AWord.isEmpty() || FLearnedSet.contains(AWord) || FIgnored.contains(AWord))
        return true;
    bool hasDigit = false;
    bool hasLetter = false;
    for (QChar c : AWord) {
        hasDigit = hasDigit || c.isDigit();
        hasLetter = hasLetter || c.isLetter();
    }
    // A run without letters, such as "2024", is accepted whatever the options say. "B2B" passes by
    // its digit and "NATO" by its capitals, each only while its option is on.
    if (!hasLetter || (FOptions.IgnoreWordsWithNumbers && hasDigit) ||
        (FOptions.IgnoreUpperCase && AWord == AWord.toUpper()))
        return true;
    THunspellDictionary* dictionary = Dictionary();
    // Without a dictionary every word passes, so live spelling does not mark the whole text as
    // wrong.
    return !dictionary || dictionary->Spell(AWord);
}

bool TqxAddictSpell::WordAccepted(const QString& AText, int AStart, int ALength)
{
    if (FOptions.IgnoreInternetAddresses && InAddress(AText, AStart))
        return true;
    return WordAccepted(AText.mid(AStart, ALength));
}

QStringList TqxAddictSpell::Suggestions(const QString& AWord)
{
    THunspellDictionary* dictionary = Dictionary();
    return dictionary ? dictionary->Suggest(AWord) : QStringList();
}

void TqxAddictSpell::ConfigRVAControlPanel(TRVAControlPanel& AControlPanel)
{
    // Captures nothing and looks the checker up at each call, so a panel may outlive it. With no
    // checker, or live spelling off, every word counts as right and nothing is marked.
    AControlPanel.AcceptsWord = [](const QString& AText, int AStart, int ALength) {
        TqxAddictSpell* spell = TqxAddictSpell::Sole(false);
        return !spell || !spell->FOptions.LiveSpelling || spell->WordAccepted(AText, AStart, ALength);
    };
}

void TqxAddictSpell::SetLanguage(const QString& AValue)
{
    FLanguage = AValue;
    // Starts from the menu font each time, so the font of the previous language does not linger
    // after a switch.
    FDialogFont = TqxLanguageEnvironment::Current().MenuFont();
    if (FLanguage != QLatin1String("English"))
        TqxMultiLang::Sole().AssignFontTo(FDialogFont);
}

void TqxAddictSpell::ApplyLanguage()
{
    const TqxMultiLang& lang = TqxMultiLang::Sole();
    TAddictUtils::SetLanguage(*this, lang.GetCurrLangID(), lang.GetCurrSubLangIDs());
}

void TqxAddictSpell::AppLanguageChanged() { ApplyLanguage(); }

bool TqxAddictSpell::ShowingDialogForm() const { return FDialog && FDialog->isVisible(); }

void TqxAddictSpell::CheckWinControl(QWidget* AControl, TSpellCheckType ACheckType)
{
    if (FInSequence)
        CancelCheck();
    auto target = std::make_unique<TTarget>(AControl);
    if (!AControl || !target->Valid())
        return;
    // Forces the load, so that the dictionary error below is known before the check begins.
    LoadError();
    if (!FDictionaryError.isEmpty()) {
        TMsgBoxUtils::ShowWarning(FDictionaryError, AControl->window());
        return;
    }
    const QString text = target->Text();
    int selStart = 0;
    int selEnd = 0;
    target->Selection(selStart, selEnd);
    // The range is half open and starts as the whole text. ctAll keeps it, and so does ctSelected
    // when nothing is selected; ctSmart without a selection runs from the caret to the end.
    FPos = 0;
    FEnd = int(text.size());
    switch (ACheckType) {
    case ctSelected:
    case ctSmart:
        if (selEnd > selStart) {
            FPos = selStart;
            FEnd = selEnd;
        } else if (ACheckType == ctSmart) {
            FPos = selStart;
        }
        break;
    case ctFromCursor: FPos = selStart; break;
    case ctCurrent: {
        const TSpellWords::TWord word = TSpellWords::At(text, selStart);
        FPos = word.Start;
        FEnd = word.Start + word.Length;
        break;
    }
    case ctAll: break;
    }
    FTarget = std::move(target);
    FCheckingControl = AControl;
    FChangeAll.clear();
    FUndo.clear();
    FCancelled = false;
    FInSequence = true;
    // Runs on every way out, exceptions included, so a check that ends early does not leave
    // FInSequence set.
    const auto done = qScopeGuard([this] {
        FInSequence = false;
        FTarget.reset();
        FCheckingControl = nullptr;
    });
    // The first search runs before any dialog exists: a text without errors shows only the closing
    // message.
    if (FindNext()) {
        QWidget* owner = TUIUtils::GetFormOfControlAt(AControl);
        if (!owner)
            owner = TUIUtils::GetOwner(nullptr, TUIUtils::aoActiveForm);
        if (!owner)
            owner = Application::MainForm();
        TqxSpellDialog dialog(owner, *this);
        // Set before the first word is shown, since the answers and CancelCheck reach the dialog
        // through this pointer.
        FDialog = &dialog;
        dialog.ShowWord();
        dialog.ShowModal();
        FDialog = nullptr;
    }
    if (!FCancelled)
        TMsgBoxUtils::ShowInfo(QStringLiteral("The spelling check is complete."), AControl->window());
}

void TqxAddictSpell::SpellingOptions()
{
    QWidget* owner = TUIUtils::GetOwner(nullptr, TUIUtils::aoActiveForm);
    TqxSpellOptionsForm::Execute(owner ? owner : Application::MainForm(), *this);
}

void TqxAddictSpell::CancelCheck()
{
    if (!FInSequence)
        return;
    // Tells CheckWinControl to leave out the message that the check is complete.
    FCancelled = true;
    if (FDialog)
        FDialog->SetModalResult(mrCancel);
}

bool TqxAddictSpell::FindNext()
{
    while (FTarget && FTarget->Valid()) {
        // The text is read and split anew after every replacement, because the word positions of
        // the previous pass no longer hold. FEnd is cut back in case the text has become shorter
        // meanwhile.
        const QString text = FTarget->Text();
        FEnd = std::min(FEnd, int(text.size()));
        bool replaced = false;
        for (const TSpellWords::TWord& word : TSpellWords::Split(text)) {
            // A word must lie wholly inside the range: with a selection from 2 to 9, a word from 7
            // to 12 is passed over.
            if (word.Start < FPos || word.Start + word.Length > FEnd)
                continue;
            const QString w = text.mid(word.Start, word.Length);
            // An exact match: after changing all "teh", a "Teh" is still shown to the user.
            const auto change = FChangeAll.constFind(w);
            if (change != FChangeAll.constEnd()) {
                Replace(word.Start, word.Length, *change);
                FPos = word.Start + int(change->size());
                replaced = true;
                break;
            }
            if (!WordAccepted(text, word.Start, word.Length)) {
                FWord = w;
                FWordStart = word.Start;
                FTarget->Select(word.Start, word.Length);
                return true;
            }
        }
        if (!replaced)
            return false;
    }
    return false;
}

void TqxAddictSpell::FinishCheck()
{
    if (FDialog)
        FDialog->SetModalResult(mrOk);
}

void TqxAddictSpell::Replace(int AStart, int ALength, const QString& AWith)
{
    // The old word is read before the edit, since the undo step needs it.
    const QString old = FTarget->Text().mid(AStart, ALength);
    FTarget->Replace(AStart, ALength, AWith);
    // Keeps the end of the range on the same spot of the text: "teh" replaced by "their" moves it
    // by 5 - 3 = 2.
    FEnd += int(AWith.size()) - ALength;
    FUndo.append({AStart, old, AWith});
    if (QWidget* control = FCheckingControl) {
        TUIUtils::PostEditValue(control);
        emit AfterChange(control);
    }
}

void TqxAddictSpell::ReplaceCurrentWord(const QString& AWith, bool AAll)
{
    if (!FInSequence)
        return;
    // Entered before the search goes on, so FindNext replaces the later occurrences itself. Those
    // already passed stay as they are.
    if (AAll)
        FChangeAll.insert(FWord, AWith);
    Replace(FWordStart, int(FWord.size()), AWith);
    // The search resumes behind the new text, so the user's own correction is not questioned.
    FPos = FWordStart + int(AWith.size());
    if (FindNext())
        FDialog->ShowWord();
    else
        FinishCheck();
}

void TqxAddictSpell::IgnoreCurrentWord(bool AAll)
{
    if (!FInSequence)
        return;
    if (AAll)
        IgnoreAll(FWord);
    FPos = FWordStart + int(FWord.size());
    if (FindNext())
        FDialog->ShowWord();
    else
        FinishCheck();
}

void TqxAddictSpell::AddCurrentWord()
{
    if (!FInSequence)
        return;
    // The word is learned first; the step onward then needs no "ignore all", as later occurrences
    // are already accepted.
    AddWord(FWord);
    IgnoreCurrentWord(false);
}

void TqxAddictSpell::UndoLastChange()
{
    if (!FInSequence || FUndo.isEmpty())
        return;
    // Steps are undone last first, so each stored position fits the text again when its turn
    // comes.
    const TUndoStep step = FUndo.takeLast();
    Replace(step.Start, int(step.New.size()), step.Old);
    // Replace has just recorded the undoing itself as a step. It is dropped, or the next undo
    // would bring the correction back instead of going further.
    FUndo.removeLast();
    // Goes back to the restored word, so that it is looked at again.
    FPos = step.Start;
    if (FindNext())
        FDialog->ShowWord();
    else
        FinishCheck();
}

QString TqxAddictSpell::CurrentContext(int& AWordStart) const
{
    const QString text = FTarget ? FTarget->Text() : QString();
    int from = std::max(0, FWordStart - 60);
    const int lineStart = int(text.lastIndexOf(u'\n', FWordStart - 1)) + 1;
    from = std::max(from, lineStart);
    int to = std::min(int(text.size()), FWordStart + int(FWord.size()) + 60);
    const int lineEnd = int(text.indexOf(u'\n', FWordStart));
    if (lineEnd >= 0)
        to = std::min(to, lineEnd);
    // The word's place within the returned piece. For a 5-letter word at 100 in a single line of
    // 300 characters, the piece runs from 40 to 165 and this is 60.
    AWordStart = FWordStart - from;
    return text.mid(from, to - from);
}

namespace TAddictUtils {

QString LanguageOf(int ALangID, const QList<int>& ASubLangIDs)
{
    // By the primary language id (Windows' numbering, as the language files give it).
    static const QHash<int, QString> names = {
        {3, QStringLiteral("Catalan")},
        {5, QStringLiteral("Czech")},
        {6, QStringLiteral("Danish")},
        {7, QStringLiteral("German")},
        {10, QStringLiteral("Spanish")},
        {12, QStringLiteral("French")},
        {13, QStringLiteral("Hebrew")},
        {14, QStringLiteral("Hungarian")},
        {16, QStringLiteral("Italian")},
        {19, QStringLiteral("Dutch")},
        {20, QStringLiteral("Norwegian (Bokm\u00E5l)")},
        {21, QStringLiteral("Polish")},
        {22, QStringLiteral("Brazilian Portuguese")},
        {25, QStringLiteral("Russian")},
        {29, QStringLiteral("Swedish")},
        {37, QStringLiteral("Estonian")},
        {54, QStringLiteral("Afrikaans")},
    };
    // The low ten bits hold the primary language, the rest the regional variant: 1031 (0x407)
    // gives 7, German.
    const int primary = ALangID & 0x3FF;
    // One primary id covers both scripts here, so the sub-language list has to decide.
    if (primary == 26)
        return ASubLangIDs.contains(3) ? QStringLiteral("Serbian (Cyrillic)") : QStringLiteral("Serbian (Latin)");
    return names.value(primary, QStringLiteral("English"));
}

void SetLanguage(TqxAddictSpell& ASpell, int ALangID, const QList<int>& ASubLangIDs)
{
    ASpell.SetLanguage(LanguageOf(ALangID, ASubLangIDs));
}

}  // namespace TAddictUtils
