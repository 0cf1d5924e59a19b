// Opening a record in an editor window: a hidden editor from the pool loading the record, beside a new editor
// made for it, beside the bare load of the record object that both do. The editor is the registered event editor
// when the editors' library is registered, else a stand-in of this program with a form's worth of bound controls
// and a rich-text comment. Real time; the closing of each editor is not measured.
#include "BenchApplication.h"
#include "EditInfoBaseForm.h"
#include "EditInfoFormRegistry.h"
#include "EditorsRegistration.h"
#include "Event.h"
#include "InfoRichViewEditCommentFrame.h"
#include "KdDBFileBase.h"
#include "ShellRegistration.h"
#include "qxDateUtils.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using TqxUtils::InvalidID;

// An editor of a dozen bound fields and a comment pane.
class TBenchEventEditForm : public TEditInfoBaseForm {
    Q_OBJECT
public:
    static TInfoClass GetInfoClass() { return AsInfoClass(TEvent::ClassType()); }
    explicit TBenchEventEditForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner)
    {
        auto* layout = new QFormLayout(ClientArea());
        for (const char* column :
             {"C_Subject", "C_Location", "C_RemindSound", "C_RemindActions", "C_Folders", "C_Categories", "C_Contacts",
              "C_Attachments", "C_CommentPlainText", "C_MobileComment"}) {
            auto* edit = new QLineEdit(ClientArea());
            layout->addRow(QString::fromLatin1(column), edit);
            BindInfoControl(edit, QString::fromLatin1(column));
        }
        for (const char* column : {"C_AllDayFlag", "C_Private"}) {
            auto* box = new QCheckBox(QString::fromLatin1(column), ClientArea());
            layout->addRow(box);
            BindInfoControl(box, QString::fromLatin1(column));
        }
        FComment = new TInfoRichViewEditCommentFrame(this, ClientArea());
        layout->addRow(FComment);
        FComment->SetDataField(QStringLiteral("C_Comment"));
        connect(this, &TEditInfoBaseForm::InfoDataSetChanged, FComment, &TInfoCommentFrame::SetDataSource);
    }

private:
    TInfoRichViewEditCommentFrame* FComment;
};

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// An open file with one event; the key.
int OpenFileWithEvent()
{
    static int files = 0;
    TKdDBFileBase::Sole().New(Folder().filePath(QStringLiteral("editors%1.tcfw").arg(++files)), QString());
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    event->SetName(QStringLiteral("Standup"));
    event->SetStartTime(EncodeDateTime(2026, 12, 21, 10, 0, 0, 0));
    event->SetEndTime(EncodeDateTime(2026, 12, 21, 11, 0, 0, 0));
    event->Save();
    if (!TEditInfoBaseForm::GetEditInfoFormClass(TEvent::ClassType()))
        TEditInfoBaseForm::RegisterEditInfoForm<TBenchEventEditForm>();
    return event->Key();
}

void CloseFile()
{
    TEditInfoFormRegistry::Sole().CloseAll();
    TKdDBFileBase::Sole().TempClose();
}

TEditInfoBaseForm* Open(QWidget& AOwner, int AKey)
{
    TEditInfoBaseForm* form = TEditInfoBaseForm::ExecuteForEdit(&AOwner, TEvent::ClassType(), InvalidID, AKey);
    QCoreApplication::processEvents();
    return form;
}

void BM_OpenEditorFromPool(benchmark::State& AState)
{
    const int key = OpenFileWithEvent();
    QWidget owner;
    Open(owner, key)->close();
    for (auto _ : AState) {
        TEditInfoBaseForm* form = Open(owner, key);
        AState.PauseTiming();
        form->close();
        AState.ResumeTiming();
    }
    CloseFile();
}

void BM_OpenEditorFresh(benchmark::State& AState)
{
    const int key = OpenFileWithEvent();
    QWidget owner;
    for (auto _ : AState) {
        TEditInfoBaseForm* form = Open(owner, key);
        AState.PauseTiming();
        form->close();
        TEditInfoFormRegistry::Sole().FreeAllFormsInPool();
        AState.ResumeTiming();
    }
    CloseFile();
}

void BM_LoadEventRecord(benchmark::State& AState)
{
    const int key = OpenFileWithEvent();
    for (auto _ : AState) {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(key, true);
        benchmark::DoNotOptimize(event.get());
    }
    CloseFile();
}

BENCHMARK(BM_OpenEditorFromPool)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEditorFresh)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEventRecord)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(
        argc, argv,
        [] {
            RegisterBenchDataFileLibraries();
            RegisterShell();
            RegisterEditors();
        },
        FinalizeShell);
}

#include "editinfo_pool.moc"
