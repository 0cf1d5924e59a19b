// The data set's filter expression, as saved searches and views hand it over: any text parsed; one that parses
// filters a few rows of every field kind, with and without the filter options.
#include "FuzzSupport.h"
#include "qxDataSet.h"

// The data set is built on the first call and shared by later inputs, so each input switches
// filtering off before it sets its own expression. A text refused with EDatabaseError ends the
// input early; an accepted one meets the same four rows under both option sets.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static TqxDataSet* rows = [] {
        auto* ds = new TqxDataSet;
        ds->AddField(QStringLiteral("C_ID"), ftInteger);
        ds->AddField(QStringLiteral("C_Name"), ftString, 40);
        ds->AddField(QStringLiteral("C_Start"), ftDateTime);
        ds->AddField(QStringLiteral("C_Amount"), ftFloat);
        ds->AddField(QStringLiteral("C_Done"), ftBoolean);
        ds->Open();
        const QVariantList names = {QStringLiteral("Straße 50%"), QVariant(), QStringLiteral("a_b"),
                                    QStringLiteral("日本")};
        for (int i = 0; i < names.size(); ++i) {
            ds->Append();
            ds->FieldByName(QStringLiteral("C_ID")).SetValue(i + 1);
            ds->FieldByName(QStringLiteral("C_Name")).SetValue(names[i]);
            // Only even i sets a start: C_ID 1 and 3 hold 45000.5 and 45002.5, while 2 and 4 leave
            // it unset, so a filter also meets rows without a date.
            if (i % 2 == 0)
                ds->FieldByName(QStringLiteral("C_Start")).SetValue(VarFromDateTime(45000.5 + i));
            ds->FieldByName(QStringLiteral("C_Amount")).SetValue(i * 1.5);
            ds->FieldByName(QStringLiteral("C_Done")).SetValue(i % 2 == 1);
            ds->Post();
        }
        return ds;
    }();
    const QString text = QString::fromUtf8(FuzzSupport::Bytes(AData, ASize));
    try {
        rows->SetFiltered(false);
        rows->SetFilter(text);
    } catch (const EDatabaseError&) {
        return 0;
    }
    for (const TFilterOptions options : {TFilterOptions(0), TFilterOptions(foCaseInsensitive | foNoPartialCompare)}) {
        rows->SetFilterOptions(options);
        rows->SetFiltered(true);
        for (rows->First(); !rows->Eof(); rows->Next())
            (void)rows->RecNo();
        // Filtering goes off before FindFirst, so that call starts from the unfiltered rows, and
        // the next pass changes the options while no filter is active.
        rows->SetFiltered(false);
        (void)rows->FindFirst();
    }
    return 0;
}
