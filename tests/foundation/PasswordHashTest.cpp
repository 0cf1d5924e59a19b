// The salted, slow password hash: its stored form, one text per making, and texts that are no hash of it.

#include "qxPasswordHash.h"

#include <QStringList>
#include <gtest/gtest.h>

// The stored text has four parts divided by colons: the scheme, the work factor, the salt and the
// hash. Matches has to read the factor and salt from it to repeat the calculation.
TEST(PasswordHashTest, AHashOpensWithItsPasswordOnlyAndEveryMakingHasItsOwnSalt)
{
    const QString stored = TqxPasswordHash::Make(QStringLiteral("pässwort"));
    EXPECT_TRUE(TqxPasswordHash::IsHash(stored));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("PBKDF2-SHA256:200000:"))) << stored.toStdString();
    EXPECT_TRUE(TqxPasswordHash::Matches(stored, QStringLiteral("pässwort")));
    // The same password gives a different text because the salt is new, so stored hashes must be
    // compared through Matches and not with each other.
    EXPECT_NE(TqxPasswordHash::Make(QStringLiteral("pässwort")), stored);

    const QStringList parts = stored.split(QLatin1Char(':'));
    struct TCase {
        const char* Name;
        QString Stored;
        QString Password;
    };
    // The rows that rebuild the text from its parts alter one part and keep the rest. With a
    // factor of 1000 the salt and hash still belong to 200000 rounds, so the result cannot agree.
    const std::vector<TCase> refused = {
        {"another password", stored, QStringLiteral("passwort")},
        {"the empty password", stored, QString()},
        {"a SHA-1 digest", QStringLiteral("8BE3C943B1609FFFBFC51AAD666D0A04ADF83C9D"), QStringLiteral("pässwort")},
        {"another work factor", QStringList{parts[0], QStringLiteral("1000"), parts[2], parts[3]}.join(':'),
         QStringLiteral("pässwort")},
        {"a work factor out of range", QStringList{parts[0], QStringLiteral("999999999"), parts[2], parts[3]}.join(':'),
         QStringLiteral("pässwort")},
        {"a hash cut short", stored.chopped(2), QStringLiteral("pässwort")},
        {"no salt", QStringList{parts[0], parts[1], QString(), parts[3]}.join(':'), QStringLiteral("pässwort")},
    };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(TqxPasswordHash::Matches(c.Stored, c.Password));
    }
}
