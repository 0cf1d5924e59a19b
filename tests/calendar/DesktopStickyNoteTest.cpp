// Desktop notes on the desktop over a small data file: the login user's own row written by a save and by the
// bounds-only store, the manager's windows following the broadcast (shown, placed beside each other, closed), the
// window's hit test, drags and resizes that store the bounds, the grip kept at the desktop's edge and the opacity;
// under Xvfb with openbox the same windows on a real X server; on the private server another user's change
// arriving through "StickyNote-<user>".
#include "../datafile/ServerUsersFixture.h"

#include "DesktopStickyNoteForm.h"
#include "DomainSaves.h"
#include "EventAlerterWait.h"
#include "StickyNote.h"
#include "UserManager.h"
#include "qxColorPicker.h"
#include "qxFIBDB.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QToolButton>

namespace {

using TqxUtils::InvalidID;
using THit = TDesktopStickyNoteForm::THitTest;

QString Cell(const QString& ASql)
{
    IDataSetSourcePtr rows = TKdDataGateway::GetConn().ExecuteReader(ASql);
    return rows->Eof() ? QStringLiteral("<no row>") : rows->Fields()[0].AsString();
}

QRect StoredBounds(int AKey)
{
    TStickyNoteFormBounds bounds(
        nullptr, Cell(QStringLiteral("SELECT C_FormBounds FROM V_UserStickyNote WHERE C_StickyNoteID = %1").arg(AKey)));
    return bounds.GetRect();
}

TDomainPtr<TStickyNote> SaveNote(const QString& AContent, bool AShow = true)
{
    TDomainPtr<TStickyNote> note = TDomainObject::Create<TStickyNote>();
    note->SetContent(AContent);
    note->SetShowOnDesktop(AShow);
    note->Save();
    return note;
}

class DesktopStickyNoteTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        File().Open(CopyOfNewFile(QStringLiteral("desktop-notes.tcfw")), QString());
    }
    void TearDown() override
    {
        TDesktopStickyNoteManager::FreeSole();
        if (File().Active())
            File().TempClose();
        FirebirdFileFixture::TearDown();
    }
    static TDesktopStickyNoteManager& Manager() { return *TDesktopStickyNoteManager::Sole(); }
    static QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(DesktopStickyNoteTest, SavesWriteTheLoginUsersRowAndTheBoundsStoreWritesOnlyTheBoundsUnheard)
{
    TDomainPtr<TStickyNote> note = SaveNote(QStringLiteral("Call Ann"));
    note->FormBoundsObj().SetLeft(300);
    note->FormBoundsObj().SetTop(200);
    note->SettingsObj().SetFormTransparency(50);
    note->Save();
    const int key = note->Key();
    EXPECT_EQ(StoredBounds(key).topLeft(), QPoint(300, 200));
    EXPECT_EQ(TStickyNoteSettings(
                  Cell(QStringLiteral("SELECT C_Settings FROM V_UserStickyNote WHERE C_StickyNoteID = %1").arg(key)))
                  .FormTransparency(),
              50);

    // Another writer changes the look meanwhile: storing the bounds leaves it, and nobody hears of the store.
    TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_UserStickyNote SET C_Settings = '<X/>' WHERE C_StickyNoteID = %1").arg(key));
    TDomainSaves heard(TStickyNote::ClassType());
    note->FormBoundsObj().SetLeft(420);
    TStickyNoteMapper::ExecuteSaveFormBounds(*note);
    EXPECT_EQ(StoredBounds(key).left(), 420);
    EXPECT_EQ(Cell(QStringLiteral("SELECT C_Settings FROM V_UserStickyNote WHERE C_StickyNoteID = %1").arg(key)),
              "<X/>");
    EXPECT_EQ(heard.Count, 0);

    // Without a row of the user's, the store makes it.
    TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
        QStringLiteral("DELETE FROM T_UserStickyNote WHERE C_StickyNoteID = %1").arg(key));
    note->FormBoundsObj().SetTop(250);
    TStickyNoteMapper::ExecuteSaveFormBounds(*note);
    EXPECT_EQ(StoredBounds(key).topLeft(), QPoint(420, 250));
}

TEST_F(DesktopStickyNoteTest, TheManagerIsMadeOnlyWhenAskedAndFollowsTheBroadcast)
{
    EXPECT_EQ(TDesktopStickyNoteManager::Sole(false), nullptr);
    const TDomainPtr<TStickyNote> hidden = SaveNote(QStringLiteral("Not shown"), false);
    EXPECT_EQ(TDesktopStickyNoteManager::Sole(false), nullptr);
    TDesktopStickyNoteManager& manager = Manager();
    EXPECT_EQ(TDesktopStickyNoteManager::Sole(false), &manager);
    EXPECT_TRUE(manager.StickyNoteForms().isEmpty());

    // A new note goes to the top right corner, the next one 20 pixels below it; both positions are stored.
    const TDomainPtr<TStickyNote> first = SaveNote(QStringLiteral("First"));
    TDesktopStickyNoteForm* one = manager.FindStickyNoteForm(first->Key());
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->isVisible());
    EXPECT_TRUE(one->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(one->windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    const QRect area = WorkArea();
    EXPECT_EQ(one->geometry().right() + 1, area.right() + 1 - 20);
    EXPECT_EQ(one->geometry().top(), area.top() + 20);
    EXPECT_EQ(StoredBounds(first->Key()), one->geometry());
    const TDomainPtr<TStickyNote> second = SaveNote(QStringLiteral("Second"));
    TDesktopStickyNoteForm* two = manager.FindStickyNoteForm(second->Key());
    ASSERT_NE(two, nullptr);
    // Wider than the first, it is kept 20 pixels inside the work area's right edge.
    EXPECT_EQ(two->geometry().right() + 1, area.right() + 1 - 20);
    EXPECT_EQ(two->geometry().top(), one->geometry().bottom() + 1 + 20);

    // "Show on desktop" unticked from the menu closes the window; a delete closes the other.
    QPointer<TDesktopStickyNoteForm> closing = one;
    one->actShowOnDesktop->trigger();
    EXPECT_EQ(manager.FindStickyNoteForm(first->Key()), nullptr);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return closing.isNull(); }));
    TDesktopStickyNoteManager::DeleteDesktopStickyNote(second->Key());
    EXPECT_TRUE(manager.StickyNoteForms().isEmpty());
}

TEST_F(DesktopStickyNoteTest, TheWindowMovesAndResizesByDraggingAndStoresItsBounds)
{
    TDomainPtr<TStickyNote> note = SaveNote(QStringLiteral("Drag me"));
    TDesktopStickyNoteForm* form = Manager().FindStickyNoteForm(note->Key());
    ASSERT_NE(form, nullptr);
    form->setGeometry(200, 150, 120, 80);
    const int sx = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    struct TCase {
        QPoint At;
        THit Code;
    };
    const TCase cases[] = {
        {{60, 40}, THit::htCaption},      {{2, 40}, THit::htLeft},
        {{117, 40}, THit::htRight},       {{60, 1}, THit::htTop},
        {{60, 78}, THit::htBottom},       {{sx, 1}, THit::htTopLeft},
        {{117, 2}, THit::htTopRight},     {{2, 79 - sx + 1}, THit::htBottomLeft},
        {{118, 78}, THit::htBottomRight},
    };
    for (const TCase& test : cases)
        EXPECT_EQ(form->HitTest(test.At), test.Code) << test.At.x() << "," << test.At.y();

    // Dragging inside moves the window; the corner resizes it diagonally. Each drag stores the bounds.
    const auto drag = [form](QPoint AFrom, QPoint ABy) {
        QTest::mousePress(form, Qt::LeftButton, {}, AFrom);
        QMouseEvent move(QEvent::MouseMove, QPointF(AFrom + ABy), QPointF(form->mapToGlobal(AFrom) + ABy), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(form, &move);
        QTest::mouseRelease(form, Qt::LeftButton, {}, AFrom + ABy);
    };
    drag({60, 40}, {30, 25});
    EXPECT_EQ(form->geometry(), QRect(230, 175, 120, 80));
    EXPECT_EQ(StoredBounds(note->Key()), QRect(230, 175, 120, 80));
    drag({118, 78}, {40, 20});
    EXPECT_EQ(form->geometry(), QRect(230, 175, 160, 100));
    EXPECT_EQ(StoredBounds(note->Key()), QRect(230, 175, 160, 100));

    // Dragged off the left edge, a grip of the scroll bar's width and two pixels stays on the desktop.
    form->StickyNote().FormBoundsObj().SetLeft(-1000);
    form->SetFormPosition();
    EXPECT_EQ(form->geometry().right() + 1, QGuiApplication::primaryScreen()->virtualGeometry().left() + sx + 2);

    // "Ensure It Visible" brings it back 20 pixels from the edge and stores that.
    form->EnsureItVisible();
    EXPECT_EQ(form->geometry().left(), WorkArea().left() + 20);
    EXPECT_EQ(StoredBounds(note->Key()).left(), WorkArea().left() + 20);
}

TEST_F(DesktopStickyNoteTest, TheLookFollowsTheNotesSettingsAndTheMenu)
{
    TDomainPtr<TStickyNote> note = SaveNote(QStringLiteral("Fish & chips"));
    TDesktopStickyNoteForm* form = Manager().FindStickyNoteForm(note->Key());
    ASSERT_NE(form, nullptr);
    // A new note is 30 % transparent: alpha 179 of 255.
    EXPECT_NEAR(form->windowOpacity(), 179 / 255.0, 0.002);
    form->siTransparency->actions().value(0)->trigger();
    EXPECT_DOUBLE_EQ(form->windowOpacity(), 1.0);
    EXPECT_EQ(TDomainObject::Create<TStickyNote>(note->Key())->SettingsObj().FormTransparency(), 0);

    form->ColorPicker()->SwatchOf(clYellow)->click();
    EXPECT_EQ(TDomainObject::Create<TStickyNote>(note->Key())->SettingsObj().BackColor(), clYellow);
    EXPECT_EQ(form->StickyNote().SettingsObj().BackColor(), clYellow);
    form->actAlwaysOnTop->trigger();
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->isVisible());

    // "Autosize" is offered only to a note that is not auto-sized.
    emit form->pmMain->aboutToShow();
    EXPECT_FALSE(form->actAutoSize->isVisible());
    form->resize(form->width() + 50, form->height());
    emit form->pmMain->aboutToShow();
    EXPECT_TRUE(form->actAutoSize->isVisible());

    // Closing the file stores each window's place and frees the windows.
    form->move(333, 222);
    QPointer<TDesktopStickyNoteForm> watched = form;
    const int key = note->Key();
    note.reset();
    File().TempClose();
    EXPECT_TRUE(watched.isNull());
    File().Open(PathOf(QStringLiteral("desktop-notes.tcfw")), QString());
    EXPECT_EQ(StoredBounds(key).topLeft(), QPoint(333, 222));
    TDesktopStickyNoteForm* reopened = Manager().FindStickyNoteForm(key);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->geometry().topLeft(), QPoint(333, 222));
}

// ---- on a real X server with a window manager ----

// Run by CTest under xvfb-run with openbox (DesktopStickyNotesUnderXvfb); skips elsewhere.
TEST_F(DesktopStickyNoteTest, UnderAWindowManagerTheNoteAppearsAndADragStoresItsBounds)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    // The window manager frames an ordinary window.
    QWidget framed;
    framed.resize(100, 60);
    framed.show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return framed.frameGeometry() != framed.geometry(); }))
        << "no window manager runs";
    TDomainPtr<TStickyNote> note = SaveNote(QStringLiteral("On the desktop"));
    TDesktopStickyNoteForm* form = Manager().FindStickyNoteForm(note->Key());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // The note's window has no frame.
    EXPECT_EQ(form->frameGeometry(), form->geometry());
    const QPoint start = form->geometry().topLeft();
    const QPoint inside(form->width() / 2, form->height() / 2);
    QTest::mousePress(form, Qt::LeftButton, {}, inside);
    QMouseEvent move(QEvent::MouseMove, QPointF(inside + QPoint(-60, 40)),
                     QPointF(form->mapToGlobal(inside) + QPoint(-60, 40)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(form, &move);
    QTest::mouseRelease(form, Qt::LeftButton, {}, inside + QPoint(-60, 40));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return form->geometry().topLeft() == start + QPoint(-60, 40); }));
    EXPECT_EQ(StoredBounds(note->Key()).topLeft(), start + QPoint(-60, 40));
}

// ---- another user's change on the private server ----

using DesktopStickyNoteServerTest = ServerUsersTest::ServerUsersFixture;

TEST_F(DesktopStickyNoteServerTest, AnotherUsersChangeArrivesAndEachUserKeepsItsOwnPlace)
{
    TUserManager::AddUser(ServerUsersTest::Bob, QStringLiteral("Ben"), QStringLiteral("pw-b"), true, false);
    // The administrator's public note on the desktop at 100, 100.
    TDomainPtr<TStickyNote> note = TDomainObject::Create<TStickyNote>();
    note->SetContent(QStringLiteral("Shared"));
    note->SetIsPrivate(false);
    note->FormBoundsObj().SetLeft(100);
    note->FormBoundsObj().SetTop(100);
    note->Save();
    const int key = note->Key();
    note.reset();
    File().TempClose();

    ConnectAs(ServerUsersTest::Bob, QStringLiteral("pw-b"));
    TDesktopStickyNoteManager& manager = *TDesktopStickyNoteManager::Sole();
    const auto freeManager = qScopeGuard([] { TDesktopStickyNoteManager::FreeSole(); });
    ASSERT_TRUE(TestSupport::WaitUntilListening(File().Conn()->EventAlerter()));
    EXPECT_EQ(TDesktopStickyNoteManager::StickyNoteEventName(), QStringLiteral("StickyNote-") + ServerUsersTest::Bob);
    TDesktopStickyNoteForm* form = manager.FindStickyNoteForm(key);
    ASSERT_NE(form, nullptr);
    form->move(500, 400);
    form->SaveStickyNoteFormSettings();

    // The administrator's other client changes the text: this client hears of it and shows it.
    TqxFIBConnection admin;
    admin.Open(FServer->Host() + QLatin1Char(':') + FPath, TestSupport::TFirebirdServer::AdminUser(),
               FServer->AdminPassword());
    admin.ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_StickyNote SET C_Content = 'Shared, changed' WHERE C_ID = %1").arg(key));
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        TDesktopStickyNoteForm* shown = manager.FindStickyNoteForm(key);
        return shown && shown->StickyNote().Content() == QStringLiteral("Shared, changed");
    }));
    // Ben's place is his own row; the administrator's (the note's own columns) stays at 100, 100.
    const auto bounds = [&admin](const QString& ASql) {
        IDataSetSourcePtr rows = admin.ExecuteReader(ASql);
        return rows->Eof() ? QPoint(-1, -1)
                           : TStickyNoteFormBounds(nullptr, rows->Fields()[0].AsString()).GetRect().topLeft();
    };
    EXPECT_EQ(
        bounds(QStringLiteral("SELECT S.C_FormBounds FROM T_UserStickyNote S JOIN T_User U ON U.C_ID = S.C_UserID "
                              "WHERE S.C_StickyNoteID = %1 AND U.C_Name = '%2'")
                   .arg(key)
                   .arg(ServerUsersTest::Bob)),
        QPoint(500, 400));
    EXPECT_EQ(bounds(QStringLiteral("SELECT C_FormBounds FROM T_StickyNote WHERE C_ID = %1").arg(key)),
              QPoint(100, 100));
    admin.Close();

    TDesktopStickyNoteManager::FreeSole();
    File().TempClose();
    ConnectAs(TestSupport::TFirebirdServer::AdminUser(), FServer->AdminPassword());
}

}  // namespace
