#include "KdDataFileEnvironment.h"

#include "qxException.h"

namespace {

TKdDataFileEnvironment& Active()
{
    static TKdDataFileEnvironment env;
    return env;
}

}  // namespace

void TKdDataFileEnvironment::NoFileOpen(int, const QString&)
{
    throw Exception(QStringLiteral("No data file is open."));
}

const TKdDataFileEnvironment& TKdDataFileEnvironment::Current()
{
    return Active();
}

void TKdDataFileEnvironment::Set(TKdDataFileEnvironment AEnvironment)
{
    Active() = std::move(AEnvironment);
}

void TKdDataFileEnvironment::Reset()
{
    Active() = TKdDataFileEnvironment();
}
