// The registry of details frames: record class name to frame class, null for a class without a frame.

#include "InfoDetailsFrame.h"
#include "qxDomainBase.h"
#include "qxException.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Plain record class that gets a frame in the test. TDetailsDiary below is its counterpart: it
// never gets one, so it serves for the null answers.
class TDetailsNote : public TDomainObject {
    QX_DOMAIN_OBJECT
};
QX_DEFINE_DOMAIN_CLASS(TDetailsNote, TDomainObject)

class TDetailsDiary : public TDomainObject {
    QX_DOMAIN_OBJECT
};
QX_DEFINE_DOMAIN_CLASS(TDetailsDiary, TDomainObject)

class TNoteDetailsFrame : public TInfoDetailsFrame {
    Q_OBJECT
public:
    // Q_INVOKABLE puts the constructor into the meta-object, and a meta-object is all that
    // CreateInfoDetailsFrame is handed. Without the mark, QMetaObject::newInstance finds no
    // constructor to call.
    Q_INVOKABLE explicit TNoteDetailsFrame(QWidget* AOwner) : TInfoDetailsFrame(AOwner) {}
    TDomainClass GetInfoClass() const override { return TDetailsNote::ClassType(); }
    void SetInfoObject(TInfoObject*) override {}
};

TEST(InfoDetailsFrame, RecordClassesFindTheirFrameClassByName)
{
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TDetailsNote::ClassType(), &TNoteDetailsFrame::staticMetaObject);
    EXPECT_EQ(TInfoDetailsFrame::GetInfoDetailsFrameClass(TDetailsNote::ClassType()),
              &TNoteDetailsFrame::staticMetaObject);
    EXPECT_EQ(TInfoDetailsFrame::GetInfoDetailsFrameClass(TDetailsDiary::ClassType()), nullptr)
        << "a class no frame registered";
    EXPECT_EQ(TInfoDetailsFrame::GetInfoDetailsFrameClass(nullptr), nullptr);

    // The page lives on the stack and becomes the frame's parent, so it deletes the frame at the
    // end of the test; no delete belongs here.
    QWidget page;
    TInfoDetailsFrame* frame = TInfoDetailsFrame::CreateInfoDetailsFrame(
        TInfoDetailsFrame::GetInfoDetailsFrameClass(TDetailsNote::ClassType()), &page);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parent(), &page);
    EXPECT_EQ(frame->GetInfoClass(), TDetailsNote::ClassType());
    frame->SetReadOnly(true);  // nothing to do in a frame that does not override it

    // QWidget is a valid meta-object but does not derive from TInfoDetailsFrame. The refusal must
    // also leave no entry behind, which the lookup after it confirms by still answering null.
    EXPECT_THROW(TInfoDetailsFrame::RegisterInfoDetailsFrame(TDetailsDiary::ClassType(), &QWidget::staticMetaObject),
                 Exception)
        << "only details frames";
    EXPECT_EQ(TInfoDetailsFrame::GetInfoDetailsFrameClass(TDetailsDiary::ClassType()), nullptr);
}

}  // namespace

#include "InfoDetailsFrameTest.moc"
