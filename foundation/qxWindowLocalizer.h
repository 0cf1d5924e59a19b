#pragma once
// TqxWindowLocalizer: how a form, frame or data module takes its texts from its section of the language file (the
// section named by its class name, a form's caption under that name without its first letter, every other text
// under the object name of its component, with ".Hint" and ".Items" for tool tips and item lists). It walks the
// Qt object tree of the window; nested frames read their own section, nested base forms and data modules are left
// to themselves. Missing or empty entries keep the designed English text. Also installed as the language
// manager's window localizer, so a language switch re-translates every base form and data module.

#include "qxMultiLang.h"

#include <QList>
#include <QString>

class QObject;
class QWidget;
class TqxBaseDataModule;
class TqxBaseFrame;

class TqxWindowLocalizer : public IqxWindowLocalizer {
public:
    static TqxWindowLocalizer& Sole();
    // Makes it the language manager's window localizer.
    static void Install();

    // Translates a form under ASection (its class name when empty): BeginLocalize, the walk, EndLocalize (also
    // when the walk throws), then AppLanguageChanged when asked for and the form listens.
    static void LocalizeForm(QWidget* AForm, bool ARaiseAppLanguageChanged, const QString& ASection);
    static void LocalizeFrame(TqxBaseFrame* AFrame, bool ARaiseAppLanguageChanged);
    static void LocalizeDataModule(TqxBaseDataModule* ADataModule, bool ARaiseAppLanguageChanged);

    // Writes the designed texts of a form, frame or data module into the loaded language file (in memory), unless
    // no file is loaded or the file has the window's section already. A window to generate from must not have
    // been localized from another language: make it without loading one.
    static void GenerateLanguageFile(QObject* AWindow);

    QList<QWidget*> ExistingForms() const override;
    void LocalizeForm(QWidget* AForm) override;
    QList<QObject*> ExistingDataModules() const override;
    void LocalizeDataModule(QObject* ADataModule) override;
    // The date edits' drop-down captions from the library's catalogue of the new language.
    void ApplyToolkitTexts() override;

private:
    TqxWindowLocalizer() = default;
};
