/*
 * Keeps the program's current language: picks the language file, remembers the choice, and hands
 * out its strings, fonts and language ids. Localize drives a switch: it stores the choice, tells
 * the primary listeners, loads the file, applies date names, re-translates windows and data
 * modules, and finally tells the remaining listeners. FLanguageIniFile stays null while the
 * program has run in English alone, and the getters then fall back to defaults. Window work goes
 * through FWindowLocalizer, which may be absent.
 */
#include "qxMultiLang.h"

#include "KdRSStore.h"
#include "qxDateTime.h"
#include "qxLanguageEnvironment.h"
#include "qxRSStore.h"
#include "qxSoleSlot.h"
#include "qxWinLangID.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString EnglishFile = QStringLiteral("English.lng");
const QString CrLfMark = QStringLiteral("{CrLf}");

// Language names come from the ini file, the disk and callers, so case differences must not count
// as another language.
bool SameName(const QString& AA, const QString& AB) { return AA.compare(AB, Qt::CaseInsensitive) == 0; }

QString WithSeparator(const QString& ADir) { return ADir.endsWith('/') ? ADir : ADir + '/'; }

QString MakeDir(const QString& ADir)
{
    QDir().mkpath(ADir);
    return WithSeparator(ADir);
}

// Cuts the last suffix and its dot: "Chinese_Simpl.lng" has 17 characters and keeps the first 13.
// A name without a suffix comes back unchanged.
QString WithoutExtension(const QString& AFileName)
{
    const QFileInfo fi(AFileName);
    return fi.suffix().isEmpty() ? AFileName : AFileName.left(AFileName.size() - fi.suffix().size() - 1);
}

// Opened anew for each access. GetLastUsedLanguageFileName relies on a choice stored through one
// object being visible to the next.
TqxIniFile ChoiceFile() { return TqxIniFile(TqxMultiLang::LanguageIniFileName(), TIniMode::tiomWriteThrough); }

QString ReadLanguageChoice(const QString& ADefault)
{
    return ChoiceFile().ReadString(QStringLiteral("General"), QStringLiteral("Language"), ADefault);
}

// The month and day names of a locale into the format settings.
void SetDateNames(const QLocale& ALocale)
{
    // Takes over just the four name lists; the user's other format settings stay as they are.
    const TFormatSettings names = TFormatSettings::FromLocale(ALocale);
    TFormatSettings& settings = FormatSettings();
    settings.ShortMonthNames = names.ShortMonthNames;
    settings.LongMonthNames = names.LongMonthNames;
    settings.ShortDayNames = names.ShortDayNames;
    settings.LongDayNames = names.LongDayNames;
}

}  // namespace

// Gives the system's month and day names back if a language had replaced them, since the format
// settings outlive this object.
TqxMultiLang::~TqxMultiLang()
{
    if (FLentDateNames)
        SetDateNames(QLocale::system());
}

TqxMultiLang& TqxMultiLang::Sole() { return *Sole(true); }

TqxMultiLang* TqxMultiLang::Sole(bool ACreate)
{
    return TqxSoleSlot<TqxMultiLang>::Get(ACreate, [] { return new TqxMultiLang; });
}

void TqxMultiLang::FreeSole() { TqxSoleSlot<TqxMultiLang>::Free(); }

void FinalizeLocalization()
{
    TqxMultiLang::FreeSole();
    TqxRSStore::FreeSole();
    TKdRSStore::FreeSole();
}

QString TqxMultiLang::LanguageDir()
{
    // Installation data, only read: the program folder may be read-only.
    return WithSeparator(TqxLanguageEnvironment::Current().ProgramDir() + QStringLiteral("/Language"));
}

// The portable edition keeps the choice beside its language files, other editions under the
// application data folder. Asking for the name also creates the folder, so the file can be written
// right away.
QString TqxMultiLang::LanguageIniFileName()
{
    const TqxLanguageEnvironment& env = TqxLanguageEnvironment::Current();
    const QString dir = env.IsPortableEdition()
                            ? LanguageDir()
                            : WithSeparator(env.AppDataDir()) + env.ProductName() + QStringLiteral("/Language/");
    return MakeDir(dir) + QStringLiteral("Language.ini");
}

void TqxMultiLang::Localize() { Localize(GetLastUsedLanguageFileName()); }

// The order matters to listeners. Primary listeners run when the new name is already current but
// FLanguageIniFile still holds the previous file, or none; a listener that needs the new texts
// belongs on the other list, which is told last.
void TqxMultiLang::Localize(const QString& ALanguageFileName)
{
    FCurrLanguageFileName = ALanguageFileName;
    StoreLanguageChoice(ALanguageFileName);
    Tell(&TqxMultiLang::FPrimaryListeners);
    // Applies while no file has ever been loaded, when the windows still carry their built-in
    // English texts. After another language, English.lng is loaded like any other file to turn the
    // texts back, and this shortcut no longer applies.
    if (!FLanguageIniFile && SameName(ALanguageFileName, EnglishFile)) {
        ApplyDateNames();
        return;  // English needs no file
    }
    // Choosing the loaded language again keeps the open file but still re-translates the windows.
    if (!FLanguageIniFile || !SameName(QFileInfo(FLanguageIniFile->FileName()).fileName(), ALanguageFileName)) {
        FLanguageIniFile.reset();
        FLanguageIniFile = std::make_unique<TqxLanguageIniFile>(LanguageDir() + ALanguageFileName);
    }
    ApplyDateNames();
    if (FWindowLocalizer)
        FWindowLocalizer->ApplyToolkitTexts();
    LocalizeWindows();
    Tell(&TqxMultiLang::FAppLanguageChangedListeners);
}

// Uses the language's month and day names when it is neither English nor the system's own
// language. On a German system a French file brings French names, while a German or English file
// leaves the system's.
void TqxMultiLang::ApplyDateNames()
{
    const QLocale system = QLocale::system();
    QLocale locale = system;
    if (FLanguageIniFile && TqxWinLangID::PrimaryLangID(GetCurrLangID()) != TqxWinLangID::LANG_ENGLISH) {
        const QList<qint32> subs = GetCurrSubLangIDs();
        const QLocale language =
            TqxWinLangID::ToLocale(TqxWinLangID::PrimaryLangID(GetCurrLangID()), subs.isEmpty() ? 0 : subs.first());
        // The C locale is taken as no usable match, and the system names are kept.
        if (language.language() != QLocale::C && language.language() != system.language())
            locale = language;
    }
    // Returning here avoids overwriting names the user may have customised. If an earlier language
    // lent its names, the code goes on and puts the system's back.
    if (locale == system && !FLentDateNames)
        return;  // the names stay as the user's settings made them
    SetDateNames(locale);
    FLentDateNames = locale != system;
}

// FLocalizedForms is the skip list of one pass. A form that is re-translated can call
// SuppressLocalize to take another form out of the rest of the pass; both ends of the form loop
// clear the list, so nothing carries over to the next switch.
void TqxMultiLang::LocalizeWindows()
{
    if (!FWindowLocalizer)
        return;
    FLocalizedForms.clear();
    // A form's own re-translation may close other forms: guard every pointer of the snapshot.
    QList<QPointer<QWidget>> forms;
    for (QWidget* w : FWindowLocalizer->ExistingForms())
        forms << w;
    for (const QPointer<QWidget>& form : forms)
        if (form && !IsLocalized(form)) {
            // Marked before the call, so the form already counts as localized while its own
            // translation code runs.
            FLocalizedForms << form;
            FWindowLocalizer->LocalizeForm(form);
        }
    FLocalizedForms.clear();
    QList<QPointer<QObject>> modules;
    for (QObject* m : FWindowLocalizer->ExistingDataModules())
        modules << m;
    for (const QPointer<QObject>& module : modules)
        if (module)
            FWindowLocalizer->LocalizeDataModule(module);
}

// Serves both listener lists through a member pointer. The membership test skips listeners removed
// during the round, whose pointers may be dangling; one added during the round is first told at
// the next switch.
void TqxMultiLang::Tell(QList<IAppLanguageChangedListener*> TqxMultiLang::*AListeners)
{
    // A listener may unregister itself or another one while being told.
    const QList<IAppLanguageChangedListener*> snapshot = this->*AListeners;
    for (IAppLanguageChangedListener* listener : snapshot)
        if ((this->*AListeners).contains(listener))
            listener->AppLanguageChanged();
}

// Stores the name without extension, "German.lng" as "German", and leaves the file alone when the
// stored value already matches.
void TqxMultiLang::StoreLanguageChoice(const QString& ALanguageFileName)
{
    const QString value = WithoutExtension(ALanguageFileName);
    TqxIniFile ini = ChoiceFile();
    if (!SameName(ini.ReadString(QStringLiteral("General"), QStringLiteral("Language")), value))
        ini.WriteString(QStringLiteral("General"), QStringLiteral("Language"), value);
}

QString TqxMultiLang::GetLastUsedLanguageFileName()
{
    QString value = ReadLanguageChoice(QString());
    // A stored language whose file has since disappeared counts as no choice, and the best fit is
    // picked again.
    if (!value.isEmpty() && !QFileInfo(LanguageDir() + value + QStringLiteral(".lng")).isFile())
        value.clear();
    if (value.isEmpty()) {
        const TLanguageFileInfoDynArray infos = GetLanguageFileInfos();
        if (!infos.isEmpty()) {
            const int best = GetBestSuitLanguageFileInfoIndex(infos);
            if (best >= 0)
                StoreLanguageChoice(QFileInfo(infos[best].LanguageFile).fileName());
        }
        // Reads back what was just stored. With nothing stored the default is English.lng, which
        // already has its suffix and passes the next test unchanged.
        value = ReadLanguageChoice(EnglishFile);
    }
    if (QFileInfo(value).suffix().isEmpty())
        value += QStringLiteral(".lng");
    return value;
}

// Opens each language file briefly to read its ids, without touching the loaded one. Sorting by
// name makes the indexes, and so the pick among equal matches, independent of the directory order.
TLanguageFileInfoDynArray TqxMultiLang::GetLanguageFileInfos() const
{
    TLanguageFileInfoDynArray infos;
    const QDir dir(LanguageDir());
    const QStringList names =
        dir.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const TqxLanguageIniFile file(dir.filePath(name));
        infos << TLanguageFileInfo{file.FileName(), file.LanguageName(), file.LangID(), file.SubLangIDs()};
    }
    return infos;
}

// Prefers a file matching both language and sublanguage and returns it at once. Otherwise the last
// file with the right primary language wins, then the first English one, and -1 means that none
// fits. For a French user without a French file, English is chosen.
int TqxMultiLang::GetBestSuitLanguageFileInfoIndex(const TLanguageFileInfoDynArray& AFileInfos) const
{
    const int userLang = TqxLanguageEnvironment::Current().UserDefaultLangID();
    const int primary = TqxWinLangID::PrimaryLangID(userLang);
    const int sub = TqxWinLangID::SubLangID(userLang);
    int candidate = -1;
    for (int i = 0; i < AFileInfos.size(); ++i) {
        const TLanguageFileInfo& info = AFileInfos[i];
        if (info.LangID == primary) {
            if (info.SubLangIDs.contains(sub))
                return i;
            candidate = i;
        } else if (info.LangID == TqxWinLangID::LANG_ENGLISH && candidate < 0) {
            // English is taken just while nothing better is known; a primary match further down
            // the list still replaces it.
            candidate = i;
        }
    }
    return candidate;
}

// In English the caller's default is the text itself, even when English.lng is loaded. The test
// also covers a null FLanguageIniFile, which makes the access below possible.
QString TqxMultiLang::Lookup(const QString& ASection, const QString& AName, const QString& ADefaultValue) const
{
    if (CurrIsEnglishLanguage())
        return ADefaultValue;
    return UnFormat(FLanguageIniFile->ReadString(ASection, AName, ADefaultValue));
}

QString TqxMultiLang::GetString(const QString& AName, const QString& ADefaultValue) const
{
    return Lookup(QStringLiteral("Strings"), AName, ADefaultValue);
}

QString TqxMultiLang::GetQxString(const QString& AName, const QString& ADefaultValue) const
{
    return Lookup(QStringLiteral("qxStrings"), AName, ADefaultValue);
}

// Unlike Lookup, this reads a loaded English.lng too and returns the raw value, with line break
// marks left in place.
QString TqxMultiLang::GetSectionValue(const QString& ASection, const QString& AName, const QString& ADefaultValue) const
{
    return FLanguageIniFile ? FLanguageIniFile->ReadString(ASection, AName, ADefaultValue) : ADefaultValue;
}

QString TqxMultiLang::ReadGeneralSetting(const QString& AName, const QString& ADefaultValue) const
{
    return GetSectionValue(QStringLiteral("General"), AName, ADefaultValue);
}

QStringList TqxMultiLang::ReadSectionValues(const QString& ASection, bool AIncludeNames) const
{
    // Owns a file opened just for this call when none is loaded; the plain pointer below refers to
    // that one or to the loaded one.
    std::unique_ptr<TqxLanguageIniFile> opened;
    const TqxLanguageIniFile* file = FLanguageIniFile.get();
    if (!file) {
        opened = std::make_unique<TqxLanguageIniFile>(LanguageDir() + CurrLanguageFileName());
        file = opened.get();
    }
    QStringList lines = file->ReadSectionValues(ASection);
    // Cuts after the first equals sign, so "Hint=a=b" gives "a=b". A line without one is kept
    // whole, because indexOf returns -1 and the cut starts at 0.
    if (!AIncludeNames)
        for (QString& line : lines)
            line = line.mid(line.indexOf('=') + 1);
    return lines;
}

QString TqxMultiLang::GetTranslatorName() const
{
    return FLanguageIniFile ? FLanguageIniFile->TranslatorName() : QString();
}

QString TqxMultiLang::CurrLanguageName() const
{
    return FLanguageIniFile ? FLanguageIniFile->LanguageName() : QString();
}

// Empty until the first Localize, which counts as English.
QString TqxMultiLang::CurrLanguageFileName() const
{
    return FCurrLanguageFileName.isEmpty() ? EnglishFile : FCurrLanguageFileName;
}

bool TqxMultiLang::CurrIsEnglishLanguage() const
{
    return !FLanguageIniFile || SameName(FCurrLanguageFileName, EnglishFile);
}

bool TqxMultiLang::CurrIsSimplChineseLanguage() const
{
    return FLanguageIniFile && SameName(FCurrLanguageFileName, QStringLiteral("Chinese_Simpl.lng"));
}

bool TqxMultiLang::CurrIsTradChineseLanguage() const
{
    return FLanguageIniFile && SameName(FCurrLanguageFileName, QStringLiteral("Chinese_Trad.lng"));
}

bool TqxMultiLang::CurrIsChineseLanguage() const { return CurrIsSimplChineseLanguage() || CurrIsTradChineseLanguage(); }

int TqxMultiLang::GetCurrLangID() const
{
    return FLanguageIniFile ? FLanguageIniFile->LangID() : TqxWinLangID::LANG_ENGLISH;
}

QList<qint32> TqxMultiLang::GetCurrSubLangIDs() const
{
    return FLanguageIniFile ? FLanguageIniFile->SubLangIDs() : QList<qint32>();
}

int TqxMultiLang::GetLargerFontSize() const { return FLanguageIniFile ? FLanguageIniFile->LargerFontSize() : 10; }

int TqxMultiLang::GetLargestFontSize() const { return FLanguageIniFile ? FLanguageIniFile->LargestFontSize() : 12; }

// Without a loaded file the caller's font is left untouched. Otherwise it is replaced by the menu
// font, then given the file's family unless the file asks for the system font. A size of 0 or less
// keeps the menu font's size.
void TqxMultiLang::AssignFontTo(QFont& AFont) const
{
    if (!FLanguageIniFile)
        return;
    AFont = TqxLanguageEnvironment::Current().MenuFont();
    if (FLanguageIniFile->UseSystemFont())
        return;
    // The character set has no counterpart in Qt: a font's family covers its scripts.
    AFont.setFamily(FLanguageIniFile->FontName());
    const int size = FLanguageIniFile->FontSize();
    if (size > 0)
        AFont.setPointSize(size);
}

// Null and repeated registrations are ignored, so a listener is told once per switch. The list
// holds plain pointers: a listener must unregister before it is destroyed.
void TqxMultiLang::RegisterPrimaryListener(IAppLanguageChangedListener* AListener)
{
    if (AListener && !FPrimaryListeners.contains(AListener))
        FPrimaryListeners << AListener;
}

void TqxMultiLang::UnRegisterPrimaryListener(IAppLanguageChangedListener* AListener)
{
    FPrimaryListeners.removeAll(AListener);
}

void TqxMultiLang::RegisterAppLanguageChangedListener(IAppLanguageChangedListener* AListener)
{
    if (AListener && !FAppLanguageChangedListeners.contains(AListener))
        FAppLanguageChangedListeners << AListener;
}

void TqxMultiLang::UnRegisterAppLanguageChangedListener(IAppLanguageChangedListener* AListener)
{
    FAppLanguageChangedListeners.removeAll(AListener);
}

// Works for the pass that is running, since LocalizeWindows empties the list before it starts; a
// call made ahead of a switch has no effect on it.
void TqxMultiLang::SuppressLocalize(QWidget* AForm)
{
    if (AForm && !IsLocalized(AForm))
        FLocalizedForms << AForm;
}

bool TqxMultiLang::IsLocalized(QWidget* AForm) const { return AForm && FLocalizedForms.contains(AForm); }

void TqxMultiLang::SaveLanguageFile()
{
    if (FLanguageIniFile)
        FLanguageIniFile->SaveIniFile();
}

// Turns line breaks into a mark so that a text fits on one ini line. The pair must be replaced
// first, or "a\r\nb" would become "a{CrLf}\nb". A lone carriage return gets the same mark, so
// UnFormat returns it as a full pair; a lone line feed is left as it is.
QString TqxMultiLang::Format(const QString& AStr)
{
    QString s = AStr;
    s.replace(QStringLiteral("\r\n"), CrLfMark);
    s.replace('\r', CrLfMark);
    return s;
}

QString TqxMultiLang::UnFormat(const QString& AStr)
{
    QString s = AStr;
    return s.replace(CrLfMark, QStringLiteral("\r\n"));
}
