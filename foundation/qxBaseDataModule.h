#pragma once
// TqxBaseDataModule: the base of every non-visual module (actions, image lists, timers), a QObject owned by its
// Qt parent. It localizes its actions under its own class name at the first turn of the event loop after it was
// made (once its most derived constructor has finished), or at once through EnsureLocalized.

#include <QList>
#include <QObject>

class TqxBaseDataModule : public QObject {
    Q_OBJECT
public:
    explicit TqxBaseDataModule(QObject* AOwner = nullptr);
    ~TqxBaseDataModule() override;

    void Localize(bool ARaiseAppLanguageChanged);
    void EnsureLocalized();

    // Every data module alive, in the order they were made (the language switch walks them).
    static QList<TqxBaseDataModule*> ExistingDataModules();

private:
    bool FLocalized = false;
};
