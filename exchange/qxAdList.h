#pragma once
// The ads list: advertisement entries kept as the XML of their published properties in the ads folder ("Ad" in
// the product's folder), beside the use counters "Ad.ini". The program keeps the folder and the counters; it
// never shows ads.

#include "qxDateTime.h"
#include "qxXmlSerializer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TqxAdEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(TDateTime StartDate MEMBER StartDate)
    Q_PROPERTY(TDateTime EndDate MEMBER EndDate)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString URL MEMBER URL)
    Q_PROPERTY(int DisplaySeconds MEMBER DisplaySeconds)
public:
    TqxAdEntry();
    // True when either date is null, or today lies between the start and the end date, both included.
    bool IsActive() const;

    TDateTime StartDate;
    TDateTime EndDate;
    QString Title;
    QString URL;
    int DisplaySeconds = 60;
};

// The owning list of entries behind the list's Ads property.
class TqxAdEntries : public QObject, public ISerializableObjectList {
    Q_OBJECT
public:
    QObject* Add() override;
    void Clear() override;
    int Count() const override;
    QObject* Items(int AIndex) const override;
    TqxAdEntry* Entry(int AIndex) const;

private:
    std::vector<std::unique_ptr<TqxAdEntry>> FItems;
};

class TqxAdList : public QObject {
    Q_OBJECT
    Q_PROPERTY(int ID MEMBER ID)
    Q_PROPERTY(TqxAdEntries* Ads READ Ads CONSTANT)
public:
    TqxAdList();
    ~TqxAdList() override;

    TqxAdEntries* Ads() const { return FAds.get(); }
    int AdCount() const;
    TqxAdEntry* AddAdEntry(TDateTime AStartDate, TDateTime AEndDate, const QString& ATitle, const QString& AURL,
                           int ADisplaySeconds);
    void Clear();
    // Raises EArgumentOutOfRangeException outside the list.
    TqxAdEntry* GetAds(int AIndex) const;
    // The titles, addresses and display seconds of the active entries, in list order.
    void GetActiveAds(QStringList& ADTexts, QStringList& ADUrLs, QList<int>& ADDisplaySecondsArray) const;

    int ID = 0;

private:
    std::unique_ptr<TqxAdEntries> FAds;
};

namespace TqxAdUtils {

// The ads folder, made when missing, ending with "/"; empty without the program's settings.
QString GetAdPath();
QString GetAdIniFile();
QString GetInlineAdsFile();
QString GetRemoteAdsFile();
// The list in the file; an empty list when the file is missing or cannot be read.
std::unique_ptr<TqxAdList> LoadAdList(const QString& ADsFile);

}  // namespace TqxAdUtils
