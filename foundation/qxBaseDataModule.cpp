/*
 * Each data module sits in one shared list from construction to destruction and queues its own
 * first localization, which does nothing if Localize has run by then.
 */
#include "qxBaseDataModule.h"

#include "qxForms.h"
#include "qxWindowLocalizer.h"

namespace {

QList<TqxBaseDataModule*>& DataModules()
{
    static QList<TqxBaseDataModule*> modules;
    return modules;
}

}  // namespace

TqxBaseDataModule::TqxBaseDataModule(QObject* AOwner) : QObject(AOwner)
{
    DataModules() << this;
    // Since this is the context object, Qt drops the queued call when the module is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this] { Application::Guarded([this] { EnsureLocalized(); }); }, Qt::QueuedConnection);
}

TqxBaseDataModule::~TqxBaseDataModule() { DataModules().removeOne(this); }

void TqxBaseDataModule::Localize(bool ARaiseAppLanguageChanged)
{
    FLocalized = true;
    TqxWindowLocalizer::LocalizeDataModule(this, ARaiseAppLanguageChanged);
}

void TqxBaseDataModule::EnsureLocalized()
{
    if (!FLocalized)
        Localize(false);
}

QList<TqxBaseDataModule*> TqxBaseDataModule::ExistingDataModules() { return DataModules(); }
