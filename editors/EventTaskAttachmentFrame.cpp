/*
 * Shows a record's attachments in a list, with a toolbar and a context menu that share the same
 * six actions. An action runs the matching operation of the list, which also holds the read-only
 * state and decides what is currently possible. The frame keeps no copy of that state: after an
 * operation, a selection or row change, a new data source or a read-only switch, it asks the list
 * again and enables the actions accordingly.
 */
#include "EventTaskAttachmentFrame.h"

#include "qxDBAttachmentsEdit.h"
#include "qxForms.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The owner becomes the action's QObject parent and deletes it, so callers need not free it.
QAction* NewAction(QObject* AOwner, const char* AName, const QString& ACaption)
{
    auto* action = new QAction(ACaption, AOwner);
    action->setObjectName(QLatin1String(AName));
    return action;
}

}  // namespace

TEventTaskAttachmentFrame::TEventTaskAttachmentFrame(QWidget* AOwner)
    : TqxBaseFrame(AOwner),
      aeAttachment(new TqxDBAttachmentsEdit(this)),
      actAddAttachment(NewAction(this, "actAddAttachment", QStringLiteral("Add &Attachment"))),
      actAddLink(NewAction(this, "actAddLink", QStringLiteral("Add File &Link"))),
      actDelete(NewAction(this, "actDelete", QStringLiteral("&Delete"))),
      actOpen(NewAction(this, "actOpen", QStringLiteral("&Open"))),
      actMoveUp(NewAction(this, "actMoveUp", QStringLiteral("Move &Up"))),
      actMoveDown(NewAction(this, "actMoveDown", QStringLiteral("Move Do&wn"))),
      tbAttachment(new QToolBar(this)),
      pmAttachment(new QMenu(this))
{
    setObjectName(QStringLiteral("EventTaskAttachmentFrame"));
    aeAttachment->setObjectName(QStringLiteral("aeAttachment"));
    tbAttachment->setObjectName(QStringLiteral("tbAttachment"));
    tbAttachment->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pmAttachment->setObjectName(QStringLiteral("pmAttachment"));
    for (QAction* action : {actAddAttachment, actAddLink, actDelete, actOpen, actMoveDown, actMoveUp})
        tbAttachment->addAction(action);
    for (QAction* action : {actAddAttachment, actAddLink, actDelete, actOpen, actMoveUp, actMoveDown})
        pmAttachment->addAction(action);
    // With this policy Qt emits a signal instead of opening a menu itself. The position arrives in
    // viewport coordinates, because the list is a scroll area, hence the mapping through
    // viewport().
    aeAttachment->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(aeAttachment, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { pmAttachment->popup(aeAttachment->viewport()->mapToGlobal(APos)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbAttachment);
    layout->addWidget(aeAttachment, 1);

    // Connects an action to a list operation given as a member pointer. The refresh follows in the
    // same guarded call, so it is skipped if the operation throws; a move, for instance, can
    // change what is possible next without the selection changing.
    const auto bind = [this](QAction* AAction, void (TqxDBAttachmentsEdit::*AOperation)()) {
        connect(AAction, &QAction::triggered, this, [this, AOperation] {
            Application::Guarded([this, AOperation] {
                (aeAttachment->*AOperation)();
                UpdateActions();
            });
        });
    };
    bind(actAddAttachment, &TqxDBAttachmentsEdit::Add);
    bind(actAddLink, &TqxDBAttachmentsEdit::AddLink);
    bind(actDelete, &TqxDBAttachmentsEdit::Delete);
    bind(actOpen, &TqxDBAttachmentsEdit::Open);
    bind(actMoveUp, &TqxDBAttachmentsEdit::MoveUp);
    bind(actMoveDown, &TqxDBAttachmentsEdit::MoveDown);
    connect(aeAttachment, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    // Rows can come and go without a selection signal, for example when the list is refilled, so
    // the model is watched too.
    connect(aeAttachment->model(), &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });
    connect(aeAttachment->model(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateActions(); });
    connect(aeAttachment->model(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateActions(); });
    UpdateActions();
}

TEventTaskAttachmentFrame::~TEventTaskAttachmentFrame()
{
    // The list is freed after this frame's own part: its last signals must not reach it.
    disconnect(aeAttachment, nullptr, this, nullptr);
    // The model is a sender of its own, so disconnecting the list does not cover it. Both calls
    // find the lambdas because these were connected with this frame as context.
    disconnect(aeAttachment->model(), nullptr, this, nullptr);
}

void TEventTaskAttachmentFrame::Initialize(TqxDataSet* ADataSource)
{
    aeAttachment->SetDataSource(ADataSource);
    UpdateActions();
}

bool TEventTaskAttachmentFrame::ReadOnly() const { return aeAttachment->ReadOnly(); }

// Switch read-only through here rather than on the list directly, or the actions keep their old
// enabled state.
void TEventTaskAttachmentFrame::SetReadOnly(bool AValue)
{
    aeAttachment->SetReadOnly(AValue);
    UpdateActions();
}

// Recomputes every action from the list, so it can be called repeatedly and in any order. Adding a
// file and adding a link depend on the same condition.
void TEventTaskAttachmentFrame::UpdateActions()
{
    actAddAttachment->setEnabled(aeAttachment->CanAdd());
    actAddLink->setEnabled(aeAttachment->CanAdd());
    actDelete->setEnabled(aeAttachment->CanDelete());
    actOpen->setEnabled(aeAttachment->CanOpen());
    actMoveUp->setEnabled(aeAttachment->CanMoveUp());
    actMoveDown->setEnabled(aeAttachment->CanMoveDown());
}
