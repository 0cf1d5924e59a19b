#pragma once
// The events' list page over a real data file (three events in the default folder) with a few folders of events
// made through the records, and helpers that answer the folder dialogs as a user would.

#include "ListPageFixture.h"

#include "Folder.h"
#include "FolderGateway.h"
#include "InfoTypeMgr.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace FolderTest {

inline constexpr int EventTypeID = 2;

class FolderFixture : public ListPageTest::ListPageFixture {
public:
    static void Click(QWidget* AForm, const char* AName)
    {
        auto* button = AForm->findChild<QAbstractButton*>(QLatin1String(AName));
        ASSERT_NE(button, nullptr) << AName;
        button->click();
    }

protected:
    static int DefaultFolderID() { return TInfoTypeMgr::Sole()->GetDefaultFolderID(EventTypeID); }
    static int NewFolder(const QString& AName, int AParentID = TqxUtils::InvalidID)
    {
        TDomainPtr<TFolder> folder = TDomainObject::Create<TFolder>();
        folder->SetInfoTypeID(EventTypeID);
        folder->SetName(AName);
        folder->SetParentID(AParentID);
        folder->Save();
        return folder->Key();
    }
    static QString FolderValue(int AFolderID, const char* AColumn)
    {
        IDataSetSourcePtr rows = TKdDataGateway::GetConn().ExecuteReader(
            QStringLiteral("SELECT %1 FROM T_Folder WHERE C_ID = %2").arg(QLatin1String(AColumn)).arg(AFolderID));
        return rows->Eof() ? QStringLiteral("<gone>") : rows->Fields()[0].AsString();
    }
    // The folder ids an event lies in, ascending.
    static QList<int> FoldersOf(int AEventID)
    {
        QList<int> ids;
        for (IDataSetSourcePtr rows = TKdDataGateway::GetConn().ExecuteReader(
                 QStringLiteral("SELECT C_FolderID FROM T_InfoFolder WHERE C_InfoTypeID = 2 AND C_InfoID = %1 "
                                "ORDER BY C_FolderID")
                     .arg(AEventID));
             !rows->Eof(); rows->Next())
            ids << rows->Fields()[0].AsInteger();
        return ids;
    }
    static bool IsDeleted(int AEventID)
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1 AND C_DeletedFlag = 1")
                         .arg(AEventID)) == 1;
    }
    static void LinkTo(int AEventID, const QList<int>& AFolderIDs)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(AEventID, true);
        event->Folders().Clear();
        event->Folders().Add(AFolderIDs);
        event->Save();
    }
    // The node texts of a tree in list order, children indented by two blanks a level.
    static QStringList Nodes(const QTreeWidget* ATree)
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(ATree)); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            texts << QString(depth * 2, u' ') + (*it)->text(0);
        }
        return texts;
    }
    static void Select(QTreeWidget* ATree, const QString& AText)
    {
        const QList<QTreeWidgetItem*> found = ATree->findItems(AText, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << AText.toStdString();
        ATree->clearSelection();
        ATree->setCurrentItem(found.first());
        found.first()->setSelected(true);
    }
};

// Answers every message box while it lives, keeping the texts; Yes (or OK) unless told No.
class TMessages {
public:
    explicit TMessages(bool AAnswerYes = true)
        : FAnswerer([this, AAnswerYes](QWidget* AWindow) {
              if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                  Texts << box->text();
                  if (QAbstractButton* button = box->button(AAnswerYes ? QMessageBox::Yes : QMessageBox::No))
                      button->click();
                  else
                      box->accept();
              }
          })
    {
    }
    QStringList Texts;

private:
    TestSupport::TModalAnswerer FAnswerer;
};

}  // namespace FolderTest
