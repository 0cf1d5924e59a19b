#pragma once
// The library string store: every text that the foundation and the record framework show, looked up by key in
// the "qxStrings" section of the current language file, with the built-in English text as default. Nothing is
// cached: each read asks the language manager again, so a language switch takes effect at the next read.

#include "qxMsgDlg.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class TqxRSStore {
public:
    static TqxRSStore& Sole();
    // With false, the store if it exists, else null.
    static TqxRSStore* Sole(bool ACreate);
    static void FreeSole();

    // The current language's text for `key` (letter case ignored), else its English default. An unknown key
    // gives the key itself, so a misspelt key shows instead of vanishing. "MsgDlgYesToAll" reads "YesToAll".
    QString Get(const QString& AKey) const;
    // Get(key) with its placeholders ("%0:s", "%d") filled by Format; raises EConvertError when they do not fit.
    QString Fmt(const QString& AKey, const QVariantList& AArgs) const;
    // The caption of a message-dialog button; the Close button has none.
    QString GetMsgDlgBtnCaptions(TMsgDlgBtn AMsgDlgBtn) const;

    static bool Contains(const QString& AKey);
    // The built-in English text, whatever the language.
    static QString Default(const QString& AKey);
    static QStringList Keys();

private:
    TqxRSStore() = default;
};
