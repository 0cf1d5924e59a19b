/*
 * Cuts one part out of a schema script that is compiled in as a Qt resource. Each public function
 * picks a part; LoadPart reads the whole script of that generation, splits it at ";;;;" and
 * returns the piece, and the privilege functions go through LoadUserPart, which also puts the user
 * name in. A resource or part that is not there raises EResNotFound.
 */
#include "KdDBFileSQLProvider.h"

#include "qxDB.h"
#include "qxException.h"
#include "qxStrUtils.h"

#include <QFile>

// The resources live in this static library: registering them here keeps the linker from dropping them.
static void InitSchemaResources() { Q_INIT_RESOURCE(KdDBFileSQL); }

namespace TKdDBFileSQLProvider {
namespace {

// Each value is the index of its part in the split script, so this order must match the order of
// the parts in the resource text.
enum TScriptPart { spCreate = 0, spRevoke = 1, spGrantStandard = 2, spGrantSuper = 3 };

QString ResourceName(TKdDBFileSQLVer AVer)
{
    return AVer == TKdDBFileSQLVer::v3 ? QStringLiteral("firebirdsqlv3") : QStringLiteral("firebirdsql");
}

// Read afresh on every call: nothing is cached.
QString LoadPart(TKdDBFileSQLVer AVer, TScriptPart APart)
{
    InitSchemaResources();
    const QString name = ResourceName(AVer);
    QFile file(QStringLiteral(":/sql/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name.toUpper()));
    // Plain ASCII: read as single-byte text.
    const QString text = QString::fromLatin1(file.readAll());
    const TStringDynArray parts = TStrUtils::Split(text, QStringLiteral(";;;;"));
    // Three separators give four parts, indexes 0 to 3; with only two, spGrantSuper (3) is refused
    // here instead of being read past the end.
    if (APart >= parts.size())
        throw EResNotFound(QStringLiteral("Resource %1 has no part %2").arg(name.toUpper()).arg(int(APart)));
    return parts[APart];
}

QString LoadUserPart(const QString& AUsername, TKdDBFileSQLVer AVer, TScriptPart APart)
{
    // The placeholder is matched in either case, and the name goes in already quoted, so the
    // script text must not put quotes around it.
    return LoadPart(AVer, APart)
        .replace(QLatin1String(UserNamePlaceholder), TqxConnectionBase::DelimitedIdentifier(AUsername),
                 Qt::CaseInsensitive);
}

}  // namespace

QString GetCreateTablesSQL(TKdDBFileSQLVer AVer) { return LoadPart(AVer, spCreate); }

QString GetRevokePrivilegesSQL(const QString& AUsername, TKdDBFileSQLVer AVer)
{
    return LoadUserPart(AUsername, AVer, spRevoke);
}

QString GetGrantPrivilegesToStandardUsersSQL(const QString& AUsername, TKdDBFileSQLVer AVer)
{
    return LoadUserPart(AUsername, AVer, spGrantStandard);
}

QString GetGrantPrivilegesToSuperUsersSQL(const QString& AUsername, TKdDBFileSQLVer AVer)
{
    return LoadUserPart(AUsername, AVer, spGrantSuper);
}

}  // namespace TKdDBFileSQLProvider
