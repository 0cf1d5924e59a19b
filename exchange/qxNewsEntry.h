#pragma once
// One news entry of the maker's news service, kept in the news folder as the XML of its published properties
// ("<id>.xml", TXmlSerializer; attributes in the order declared here).

#include "qxDateTime.h"

#include <QObject>
#include <QString>
#include <memory>

class TqxNewsEntry : public QObject {
    Q_OBJECT
public:
    enum TqxNewsKind { nkGeneralNews = 0, nkProductUpgrade = 1, nkSalesPromotion = 2 };
    Q_ENUM(TqxNewsKind)

private:
    Q_PROPERTY(TqxNewsKind NewsKind MEMBER NewsKind)
    Q_PROPERTY(QString ExcludeProducts MEMBER ExcludeProducts)
    Q_PROPERTY(bool ExcludeAllFreeProducts MEMBER ExcludeAllFreeProducts)
    Q_PROPERTY(bool ExcludeAllTollProducts MEMBER ExcludeAllTollProducts)
    Q_PROPERTY(int ID MEMBER ID)
    Q_PROPERTY(TDateTime PublishDate MEMBER PublishDate)
    Q_PROPERTY(TDateTime StartDate MEMBER StartDate)
    Q_PROPERTY(TDateTime EndDate MEMBER EndDate)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString Content MEMBER Content)
    Q_PROPERTY(QString URLTitle MEMBER URLTitle)
    Q_PROPERTY(QString URL MEMBER URL)
    Q_PROPERTY(QString RelatedProducts MEMBER RelatedProducts)
    Q_PROPERTY(QString OriginalPrice MEMBER OriginalPrice)
    Q_PROPERTY(QString MaxAppVer MEMBER MaxAppVer)

public:
    // General news with today's id ("yyyymmdd01") and publish date, without start and end dates.
    TqxNewsEntry();
    // The entry in AFile; a file that cannot be read leaves the defaults (and says so in "tarvin.exchange").
    static std::shared_ptr<TqxNewsEntry> LoadFromFile(const QString& AFile);

    TqxNewsKind NewsKind = nkGeneralNews;
    QString ExcludeProducts;
    bool ExcludeAllFreeProducts = false;
    bool ExcludeAllTollProducts = false;
    int ID = 0;
    TDateTime PublishDate;
    TDateTime StartDate;
    TDateTime EndDate;
    QString Title;
    QString Content;
    QString URLTitle;
    QString URL;
    QString RelatedProducts;
    QString OriginalPrice;
    QString MaxAppVer;
};
using TqxNewsEntryPtr = std::shared_ptr<TqxNewsEntry>;
