#include "qxBaseDataModule.h"

namespace {

QList<TqxBaseDataModule*>& DataModules()
{
    static QList<TqxBaseDataModule*> modules;
    return modules;
}

}  // namespace

TqxBaseDataModule::TqxBaseDataModule(QObject* AOwner) : QObject(AOwner) { DataModules() << this; }

TqxBaseDataModule::~TqxBaseDataModule() { DataModules().removeOne(this); }

QList<TqxBaseDataModule*> TqxBaseDataModule::ExistingDataModules() { return DataModules(); }
