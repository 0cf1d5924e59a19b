#pragma once
// TqxPasswordGenerator: random passwords from the enabled character classes, with a least number of digits and
// the characters that are easy to confuse optionally left out. Passwords are secrets: they come from the system's
// cryptographically secure source and are never written anywhere by the generator.

#include "qxException.h"
#include "qxObject.h"
#include "qxPasswordGeneratorOptions.h"

#include <QString>
#include <QStringList>

// Options no password can be made from (a length or digit count beyond MaxPasswordLength).
class EPasswordGeneratorError : public Exception {
public:
    using Exception::Exception;
};

class TqxPasswordGenerator : public TObject {
public:
    // Far above what the dialog offers; larger values come only from a damaged settings file.
    static constexpr int MaxPasswordLength = 1024;

    // Raises EPasswordGeneratorError for options no password can be made from.
    explicit TqxPasswordGenerator(const TqxPasswordGeneratorOptions& AOptions);

    // One password; empty when no class is enabled. Longer than the length asked for when the mandatory
    // characters alone exceed it.
    QString Generate() const;

    static QString Generate(const TqxPasswordGeneratorOptions& AOptions);
    // APasswordCount passwords from one generator (none for a count below 1).
    static QStringList Generate(const TqxPasswordGeneratorOptions& AOptions, int APasswordCount);

    // The characters of each class in the generator's order (upper case, lower case, digits, special) and the
    // similar ones.
    static QString ClassCharacters(int AClass);
    static const QString& SimilarCharacters();

private:
    TqxPasswordGeneratorOptions FOptions;
};
