#pragma once
// The language manager: chooses the language file at start, loads it, answers text lookups with their built-in
// English defaults, applies the language's fonts, re-translates the open windows when the user switches the
// language and tells its listeners. One per process (Sole), main thread only.

#include "qxLanguageIniFile.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

// Told that the language changed; the notification carries nothing, a listener asks the manager what it needs.
class IAppLanguageChangedListener {
public:
    virtual void AppLanguageChanged() = 0;

protected:
    ~IAppLanguageChangedListener() = default;
};

// Installed by the window foundation: which windows and data modules exist, and how one is translated (its
// component walk, raising its own AppLanguageChanged). Without one, a switch re-translates no window.
class IqxWindowLocalizer {
public:
    virtual QList<QWidget*> ExistingForms() const = 0;
    virtual void LocalizeForm(QWidget* AForm) = 0;
    virtual QList<QObject*> ExistingDataModules() const = 0;
    virtual void LocalizeDataModule(QObject* ADataModule) = 0;
    // After a file was loaded, before the windows: the toolkit's own texts (date drop-down, invalid date).
    virtual void ApplyToolkitTexts() {}

protected:
    ~IqxWindowLocalizer() = default;
};

struct TLanguageFileInfo {
    QString LanguageFile;  // full path
    QString LanguageName;
    qint32 LangID = 9;
    QList<qint32> SubLangIDs;
};
using TLanguageFileInfoDynArray = QList<TLanguageFileInfo>;

class TqxMultiLang {
public:
    static TqxMultiLang& Sole();
    // With false, the manager if it exists, else null: for listeners unregistering during shut-down.
    static TqxMultiLang* Sole(bool ACreate);
    static void FreeSole();
    // Gives the format settings back the user's month and day names when it lent them the language's.
    ~TqxMultiLang();

    // Loads the language chosen at start (GetLastUsedLanguageFileName).
    void Localize();
    // Loads or switches the language; `ALanguageFileName` has no folder ("German.lng").
    void Localize(const QString& ALanguageFileName);

    // A product text from "Strings" / a library text from "qxStrings"; "{CrLf}" becomes CR LF.
    QString GetString(const QString& AName, const QString& ADefaultValue) const;
    QString GetQxString(const QString& AName, const QString& ADefaultValue) const;
    // The raw value of any entry of the loaded file ("{CrLf}" not converted).
    QString GetSectionValue(const QString& ASection, const QString& AName, const QString& ADefaultValue) const;
    QString ReadGeneralSetting(const QString& AName, const QString& ADefaultValue) const;
    QStringList ReadSectionValues(const QString& ASection, bool AIncludeNames) const;

    QString GetTranslatorName() const;
    QString CurrLanguageName() const;
    QString CurrLanguageFileName() const;
    bool CurrIsEnglishLanguage() const;
    bool CurrIsSimplChineseLanguage() const;
    bool CurrIsTradChineseLanguage() const;
    bool CurrIsChineseLanguage() const;
    int GetCurrLangID() const;
    QList<qint32> GetCurrSubLangIDs() const;
    int GetLargerFontSize() const;
    int GetLargestFontSize() const;
    void AssignFontTo(QFont& AFont) const;

    TLanguageFileInfoDynArray GetLanguageFileInfos() const;
    int GetBestSuitLanguageFileInfoIndex(const TLanguageFileInfoDynArray& AFileInfos) const;
    // The language file to use, a bare file name; may write "Language.ini".
    QString GetLastUsedLanguageFileName();

    void RegisterPrimaryListener(IAppLanguageChangedListener* AListener);
    void UnRegisterPrimaryListener(IAppLanguageChangedListener* AListener);
    void RegisterAppLanguageChangedListener(IAppLanguageChangedListener* AListener);
    void UnRegisterAppLanguageChangedListener(IAppLanguageChangedListener* AListener);

    // Marks a form as translated during the switch under way, so that the switch skips it.
    void SuppressLocalize(QWidget* AForm);
    bool IsLocalized(QWidget* AForm) const;

    void SetWindowLocalizer(IqxWindowLocalizer* ALocalizer) { FWindowLocalizer = ALocalizer; }
    // The loaded language file, or null (English without a file).
    TqxLanguageIniFile* LanguageIniFile() const { return FLanguageIniFile.get(); }
    // Writes the loaded language file back to its own path (UTF-8 with a byte-order mark).
    void SaveLanguageFile();

    // CR LF, then every lone CR, as "{CrLf}"; and back.
    static QString Format(const QString& AStr);
    static QString UnFormat(const QString& AStr);

    // "Language" beside the program, with a trailing separator; never created (installation data).
    static QString LanguageDir();
    // "Language.ini" in the product's per-user folder, or in LanguageDir in the portable edition; its folder is
    // created.
    static QString LanguageIniFileName();

private:
    TqxMultiLang() = default;
    QString Lookup(const QString& ASection, const QString& AName, const QString& ADefaultValue) const;
    void StoreLanguageChoice(const QString& ALanguageFileName);
    void LocalizeWindows();
    void Tell(QList<IAppLanguageChangedListener*> TqxMultiLang::*AListeners);
    // The month and day names of the format settings in the language of the windows where it is not the user's
    // own (a Chinese sentence names its months in Chinese); the date and time formats stay the user's.
    void ApplyDateNames();

    QString FCurrLanguageFileName;
    std::unique_ptr<TqxLanguageIniFile> FLanguageIniFile;
    QList<IAppLanguageChangedListener*> FPrimaryListeners;
    QList<IAppLanguageChangedListener*> FAppLanguageChangedListeners;
    QList<QPointer<QWidget>> FLocalizedForms;
    IqxWindowLocalizer* FWindowLocalizer = nullptr;
    bool FLentDateNames = false;
};

// The end-of-program step: frees the language manager, then the two string stores.
void FinalizeLocalization();
