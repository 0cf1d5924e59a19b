/*
 * Builds a news entry with today's defaults and fills it from an XML file; a failed read is
 * logged, and the caller still gets an entry, not null.
 */
#include "qxNewsEntry.h"

#include "ExchangeLog.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxXmlSerializer.h"

#include <cmath>

TqxNewsEntry::TqxNewsEntry()
    : PublishDate(std::floor(Date())), StartDate(TDateUtils::NullDateTime), EndDate(TDateUtils::NullDateTime)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(PublishDate, year, month, day);
    // Year 2024, month 3, day 15 give 2024031501, which still fits a 32-bit int.
    ID = (year * 10000 + month * 100 + day) * 100 + 1;
}

std::shared_ptr<TqxNewsEntry> TqxNewsEntry::LoadFromFile(const QString& AFile)
{
    auto entry = std::make_shared<TqxNewsEntry>();
    try {
        TXmlSerializer::DeserializeFromFile(entry.get(), AFile);
    } catch (const Exception& e) {
        qCWarning(lcExchange) << "The news entry" << AFile << "cannot be read:" << e.Message();
    }
    return entry;
}
