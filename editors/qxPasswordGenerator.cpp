/*
 * Builds a password in three steps: draw the mandatory characters of each enabled class, fill up
 * to the wanted length from randomly chosen classes, then shuffle. The constructor checks the
 * upper limits of the options and raises before anything is drawn, so Generate can work from a
 * checked copy. The static overloads wrap a temporary generator around one or several calls of
 * Generate.
 */
#include "qxPasswordGenerator.h"

#include <QRandomGenerator>
#include <vector>

namespace {

// These numbers index the enabled and pools arrays in Generate and select the case in
// ClassCharacters, so they must run from 0 to ClassCount - 1 without gaps.
constexpr int UpperCaseClass = 0;
constexpr int LowerCaseClass = 1;
constexpr int DigitClass = 2;
constexpr int SpecialClass = 3;
constexpr int ClassCount = 4;

// Both ends are included. ALast must be below the largest char value, or the loop condition would
// hold for every c.
QString Range(char AFirst, char ALast)
{
    QString s;
    for (char c = AFirst; c <= ALast; ++c)
        s += QLatin1Char(c);
    return s;
}

// A uniform draw below ABound from the system's secure source.
int Draw(int ABound) { return static_cast<int>(QRandomGenerator::system()->bounded(static_cast<quint32>(ABound))); }

}  // namespace

QString TqxPasswordGenerator::ClassCharacters(int AClass)
{
    switch (AClass) {
    case UpperCaseClass: return Range('A', 'Z');
    case LowerCaseClass: return Range('a', 'z');
    case DigitClass: return Range('0', '9');
    case SpecialClass: return QStringLiteral("!@#$%^&*");
    default: return {};
    }
}

const QString& TqxPasswordGenerator::SimilarCharacters()
{
    static const QString similar = QStringLiteral("1l0oO");
    return similar;
}

TqxPasswordGenerator::TqxPasswordGenerator(const TqxPasswordGeneratorOptions& AOptions) : FOptions(AOptions)
{
    if (FOptions.PasswordLength > MaxPasswordLength)
        throw EPasswordGeneratorError(QStringLiteral("A password cannot be longer than %1 characters (%2 asked).")
                                          .arg(MaxPasswordLength)
                                          .arg(FOptions.PasswordLength));
    // The digit minimum counts only while digits are enabled, because Generate ignores it
    // otherwise.
    if (FOptions.IncludeDigits && FOptions.MinNumberOfDigits > MaxPasswordLength)
        throw EPasswordGeneratorError(QStringLiteral("A password cannot hold more than %1 digits (%2 asked).")
                                          .arg(MaxPasswordLength)
                                          .arg(FOptions.MinNumberOfDigits));
}

QString TqxPasswordGenerator::Generate() const
{
    const bool enabled[ClassCount] = {FOptions.IncludeUppercase, FOptions.IncludeLowercase, FOptions.IncludeDigits,
                                      FOptions.IncludeSpecialCharacters};
    // Leaving the similar characters out of the class first draws uniformly from what remains, as drawing
    // again after each similar one would, without a loop that depends on luck.
    QString pools[ClassCount];
    std::vector<int> classes;
    for (int c = 0; c < ClassCount; ++c) {
        if (!enabled[c])
            continue;
        // Without the similar characters 25 upper case letters, 24 lower case letters and 8 digits
        // remain, and the 8 special characters are untouched. No enabled pool becomes empty, which
        // Draw relies on for a bound above zero.
        for (QChar ch : ClassCharacters(c))
            if (!FOptions.ExcludeSimilarCharacters || !SimilarCharacters().contains(ch))
                pools[c] += ch;
        classes.push_back(c);
    }
    auto drawFrom = [&](int AClass) { return pools[AClass].at(Draw(pools[AClass].size())); };

    QString chars;
    if (enabled[UpperCaseClass])
        chars += drawFrom(UpperCaseClass);
    if (enabled[LowerCaseClass])
        chars += drawFrom(LowerCaseClass);
    // These digits are added whatever the length: with all classes on, a minimum of 10 and a
    // length of 4, the mandatory part alone has 1 + 1 + 10 + 1 = 13 characters and the filling
    // loop below does not run.
    if (enabled[DigitClass])
        for (int i = 0; i < FOptions.MinNumberOfDigits; ++i)
            chars += drawFrom(DigitClass);
    if (enabled[SpecialClass])
        chars += drawFrom(SpecialClass);
    // With no class enabled, the loop below would have no class to draw from.
    if (chars.isEmpty())
        return {};
    // The class is drawn first and the character second, so classes are equally likely whatever
    // their size. With all four enabled, a filling character is a digit one time in four, although
    // digits are only 10 of the 70 characters.
    while (chars.size() < FOptions.PasswordLength)
        chars += drawFrom(classes[Draw(static_cast<int>(classes.size()))]);

    // Taking the characters out in random order puts the mandatory ones at random places.
    QString password;
    password.reserve(chars.size());
    while (!chars.isEmpty()) {
        // The bound shrinks with the remaining text, so every remaining character has the same
        // chance at each step.
        const int i = Draw(chars.size());
        password += chars.at(i);
        chars.remove(i, 1);
    }
    return password;
}

QString TqxPasswordGenerator::Generate(const TqxPasswordGeneratorOptions& AOptions)
{
    return TqxPasswordGenerator(AOptions).Generate();
}

QStringList TqxPasswordGenerator::Generate(const TqxPasswordGeneratorOptions& AOptions, int APasswordCount)
{
    // One generator serves all passwords, so the options are checked once, and bad ones raise even
    // for a count of zero.
    const TqxPasswordGenerator generator(AOptions);
    QStringList passwords;
    for (int i = 0; i < APasswordCount; ++i)
        passwords << generator.Generate();
    return passwords;
}
