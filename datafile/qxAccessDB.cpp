#include "qxAccessDB.h"

#include "qxJetReader.h"

namespace {

TqxAccessConnection::TReaderFactory& ReaderFactory()
{
    static TqxAccessConnection::TReaderFactory factory;
    return factory;
}

}  // namespace

void TqxAccessConnection::SetReaderFactory(TReaderFactory AFactory) { ReaderFactory() = std::move(AFactory); }

QString TqxAccessConnection::GetConnString(const QString& AFileName, const QString& APassword, bool AExclusive)
{
    QString password = APassword;
    password.replace(QLatin1Char('\''), QLatin1String("''"));
    QString text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + AFileName +
        QStringLiteral(";Jet OLEDB:Database Password='") + password + QStringLiteral("';");
    if (AExclusive)
        text += QStringLiteral("Mode=12;");
    return text;
}

void TqxAccessConnection::DoOpen(const QString& ADataSource, const QString&, const QString&, bool)
{
    try {
        SetReader(ReaderFactory() ? ReaderFactory()(ADataSource) : std::make_unique<TMdbJetReader>(ADataSource));
    } catch (const EJetReadError& AError) {
        RaiseOpenError(AError.Message(), false);
    }
}
