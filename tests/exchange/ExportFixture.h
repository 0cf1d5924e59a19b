#pragma once
// A real data file with the list pages registered, for the export's tests: folders and records are made through
// the record classes, exports read back through the import's CSV reader.

#include "FirebirdFileFixture.h"
#include "TestSupport.h"

#include "CSVFileReader.h"
#include "Event.h"
#include "Folder.h"
#include "KdDataGatewayBase.h"
#include "Task.h"
#include "ViewsRegistration.h"

#include <QHash>

namespace ExportTest {

class ExportFixture : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        FPath = CopyOfNewFile("export.tcfw");
        File().Open(FPath, QString());
    }
    void TearDown() override
    {
        if (TKdDBFileBase::Sole(false))
            File().TempClose();
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }

    static int TypeOf(TDomainClass AClass) { return AsInfoClass(AClass)->InfoTypeID(); }
    static int DefaultFolder(TDomainClass AClass)
    {
        return TKdDataGateway::GetConn()
            .ExecuteReader(
                QStringLiteral("SELECT C_ID FROM T_Folder WHERE C_InfoTypeID=%1 AND C_IsDefault=1").arg(TypeOf(AClass)))
            ->Fields()[0]
            .AsInteger();
    }
    static int NewFolder(TDomainClass AClass, const QString& AName, int AParentID = TqxUtils::InvalidID)
    {
        auto folder = TDomainObject::Create<TFolder>();
        folder->SetName(AName);
        folder->SetInfoTypeID(TypeOf(AClass));
        if (!TqxUtils::IsInvalidID(AParentID))
            folder->SetParentID(AParentID);
        folder->Save();
        return folder->Key();
    }
    // The rows of a CSV file by the value of its first column, each as caption to text.
    static QHash<QString, QHash<QString, QString>> ReadCSV(const QString& AFile)
    {
        TCSVFileReader reader(AFile);
        QHash<QString, QHash<QString, QString>> rows;
        for (reader.First(); !reader.Eof(); reader.Next()) {
            QHash<QString, QString> row;
            for (int i = 0; i < reader.GetFieldCount(); ++i)
                row.insert(reader.GetFieldName(i), reader.GetFieldValue(i).toString());
            rows.insert(reader.GetFieldValue(0).toString(), row);
        }
        return rows;
    }

    QString FPath;
};

}  // namespace ExportTest
