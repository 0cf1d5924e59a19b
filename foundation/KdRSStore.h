#pragma once
// The product string catalogue: every product text shown outside the designed windows, looked up by key in the
// "Strings" section of the current language file, with the built-in English text as default. Nothing is cached.

#include <QString>
#include <QStringList>
#include <QVariantList>

class TKdRSStore {
public:
    static TKdRSStore& Sole();
    // With false, the catalogue if it exists, else null.
    static TKdRSStore* Sole(bool ACreate);
    static void FreeSole();

    // The current language's text for `key` (letter case ignored), else its English default; an unknown key
    // gives the key itself. "TarvinPIMProductName" has every "TarvinPIM" in its text replaced by the brand name.
    QString Get(const QString& AKey) const;
    // Get(key) with its placeholders filled by Format; raises EConvertError when they do not fit.
    QString Fmt(const QString& AKey, const QVariantList& AArgs) const;

    static bool Contains(const QString& AKey);
    static QString Default(const QString& AKey);
    static QStringList Keys();

private:
    TKdRSStore() = default;
};
