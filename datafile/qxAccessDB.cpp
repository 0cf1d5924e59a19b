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

void TqxAccessConnection::DoOpen(const QString& ADataSource, const QString&, const QString& APassword, bool)
{
    std::unique_ptr<IJetReader> reader;
    try {
        reader = ReaderFactory() ? ReaderFactory()(ADataSource) : std::make_unique<TMdbJetReader>(ADataSource);
    } catch (const EJetReadError& AError) {
        RaiseOpenError(AError.Message(), false);
    }
    // As the Jet engine checks it, before any table is read: a file with a database password opens with exactly that
    // password, a file without one with any.
    const QString password = reader->DatabasePassword();
    if (!password.isEmpty() && password != APassword)
        RaiseOpenError(QString(), true);
    SetReader(std::move(reader));
}
