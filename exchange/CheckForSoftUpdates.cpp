/*
 * Fetches the latest-version text, parses it and tells the user the outcome. ExecuteCheck calls
 * GetLatestSoftVerInfo, which downloads the text and passes it to ParseLatestSoftVerInfo; that
 * builds a TLatestSoftVerInfo and refuses it unless IsValid holds. The object keeps the raw
 * name=value lines and converts a value each time it is asked for. Failures travel up as
 * exceptions and become a message only in ExecuteCheck.
 */
#include "CheckForSoftUpdates.h"

#include "HasNewSoftVersionPromptForm.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxDBUtils.h"
#include "qxDateUtils.h"
#include "qxInternetUtils.h"
#include "qxRSStore.h"
#include "qxStrings.h"
#include "qxVersionInfo.h"

namespace {

int IntValue(const QString& AText)
{
    bool ok = false;
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

bool AllDigits(const QString& AText)
{
    for (QChar c : AText)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

TDateTime DateValue(const QString& AText)
{
    TDateTime date = TDateUtils::NullDateTime;
    // The digit test is needed beside the length: 2024-1-5 also has eight characters, and toInt
    // would read its "-1" as a number. 20240315 splits into 2024, 3 and 15.
    if (AText.size() != 8 || !AllDigits(AText))
        return TDateUtils::NullDateTime;
    if (!TryEncodeDate(AText.left(4).toInt(), AText.mid(4, 2).toInt(), AText.mid(6, 2).toInt(), date))
        return TDateUtils::NullDateTime;
    return date;
}

class TLatestSoftVerInfo : public ILatestSoftVerInfo {
public:
    explicit TLatestSoftVerInfo(const QString& AText)
    {
        TStringList lines;
        lines.SetText(AText);
        bool notes = false;
        // The notes flag is tested first, so empty lines after the first one stay in the release
        // notes. The separating line itself goes into neither list.
        for (int i = 0; i < lines.Count(); ++i) {
            const QString line = lines.Get(i);
            if (notes)
                FReleaseNotes.Add(line);
            else if (line.isEmpty())
                notes = true;
            else
                FCustomInfos.Add(line);
        }
    }

    int MajorVer() const override { return IntValue(GetValue(QStringLiteral("MajorVer"))); }
    int MinorVer() const override { return IntValue(GetValue(QStringLiteral("MinorVer"))); }
    int ReleaseVer() const override { return IntValue(GetValue(QStringLiteral("ReleaseVer"))); }
    int BuildVer() const override { return IntValue(GetValue(QStringLiteral("BuildVer"))); }
    TDateTime ReleaseDate() const override { return DateValue(GetValue(QStringLiteral("ReleaseDate"))); }
    QString FileURL() const override { return GetValue(QStringLiteral("FileURL")); }
    QString NewsURL() const override { return GetValue(QStringLiteral("NewsURL")); }
    QString ReleaseNotes() const override { return FReleaseNotes.Text(); }
    QString GetValue(const QString& AName) const override { return FCustomInfos.Values(AName); }
    bool IsNewer() const override { return BuildVer() > TqxVersionInfo::GetFileBuildVer(); }

    // IntValue gives 0 and DateValue the null date for text they cannot read, so a malformed value
    // fails here without an exception of its own.
    bool IsValid() const { return MajorVer() > 0 && !TDBUtils::IsNullDateTime(ReleaseDate()); }

private:
    TStringList FCustomInfos;
    TStringList FReleaseNotes;
};

}  // namespace

ECannotGetLatestSoftVerInfoException::ECannotGetLatestSoftVerInfoException()
    : Exception(TqxRSStore::Sole().Get(QStringLiteral("GetSoftUpdatesInfoFailure")))
{
}

namespace TCheckForSoftUpdates {

ILatestSoftVerInfoPtr ParseLatestSoftVerInfo(const QString& AText)
{
    // Held as the concrete class because IsValid is not part of the interface; callers get only
    // ILatestSoftVerInfo.
    auto info = std::make_shared<TLatestSoftVerInfo>(AText);
    if (!info->IsValid())
        throw ECannotGetLatestSoftVerInfoException();
    return info;
}

ILatestSoftVerInfoPtr GetLatestSoftVerInfo(const QString& ALatestVerInfoFileURL,
                                           const TInternetUtils::TAbortCheck& AAborted)
{
    QString text;
    try {
        text = TInternetUtils::GetHttpURL(ALatestVerInfoFileURL, AAborted);
    } catch (const Exception&) {
        // The cause of the failed fetch is dropped here, so callers have one exception type and
        // one message to handle.
        throw ECannotGetLatestSoftVerInfoException();
    }
    return ParseLatestSoftVerInfo(text);
}

void ExecuteCheck(const QString& ALatestVerInfoFileURL)
{
    ILatestSoftVerInfoPtr info;
    // The busy cursor lives inside the try block, so it is destroyed before the handler shows its
    // message and before the prompt opens.
    try {
        TUIUtils::TBusyCursor busy;
        info = GetLatestSoftVerInfo(ALatestVerInfoFileURL);
    } catch (const Exception& e) {
        TMsgBoxUtils::ShowInfo(e.Message());
        return;
    }
    if (info->IsNewer())
        THasNewSoftVersionPromptForm::Execute(info);
    else
        TMsgBoxUtils::ShowInfo(TqxRSStore::Sole().Get(QStringLiteral("NoNewSoftVersion")));
}

}  // namespace TCheckForSoftUpdates
