/*
 * Lets the user pick any number of labels of one label class from a modal list. Execute builds the
 * form, has the list filled from the class's table with the caller's IDs preselected, and runs it.
 * The chosen IDs are read back from the list items themselves, so the ID array given at
 * construction serves only to set the initial selection.
 */
#include "SelectLabelsForm.h"

#include "EventTaskLabel.h"
#include "UIUtils.h"
#include "qxValueUtils.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

TSelectLabelsForm::TSelectLabelsForm(QWidget* AOwner, TDomainClass ALabelClass,
                                     const TIntegerDynArray& ASelectedLabelIDs)
    : TqxBaseForm(AOwner),
      FLabelClass(ALabelClass),
      FSelectedLabelIDs(ASelectedLabelIDs),
      lvLabels(new QListWidget(this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("SelectLabelsForm"));
    setWindowTitle(QStringLiteral("Select Labels"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lvLabels->setObjectName(QStringLiteral("lvLabels"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    lvLabels->setSelectionMode(QAbstractItemView::MultiSelection);
    lvLabels->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lvLabels, 1);
    layout->addLayout(buttons);
    resize(300, 360);

    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TSelectLabelsForm::FillLabels()
{
    // Execute fills the list before showing the form and showEvent asks again; a list that already
    // has items is left alone, so rows are not doubled and the user's selection survives another
    // show. An empty list is queried again.
    if (lvLabels->count() > 0)
        return;
    IDataSetSourcePtr rows = TEventTaskLabelGatewayBase::FindAllExcludeDeleted(FLabelClass->GetTableName(), dstReader,
                                                                               QStringLiteral("C_Order"));
    const QSignalBlocker quiet(lvLabels);
    lvLabels->setUpdatesEnabled(false);
    // One record object over the reader follows it row by row.
    const TDomainObjectPtr row = rows->Eof() ? nullptr : FLabelClass->CreateOver(rows, false, false, true, true);
    // With no rows the record object is null, but the body is then not entered. Name and key must
    // be read before Next, which moves the same object to the following row.
    for (; !rows->Eof(); rows->Next()) {
        const auto& label = static_cast<const TEventTaskLabelBase&>(*row);
        auto* item = new QListWidgetItem(label.GetName(), lvLabels);
        item->setData(Qt::UserRole, label.Key());
        // Selecting works only once the item belongs to the list, which its constructor has seen
        // to.
        item->setSelected(TqxUtils::InDynArray(label.Key(), FSelectedLabelIDs));
    }
    lvLabels->setUpdatesEnabled(true);
}

TIntegerDynArray TSelectLabelsForm::SelectedLabelIDs() const
{
    TIntegerDynArray ids;
    // The result follows list order, not the order passed in: given 7, 3 with 3 listed first, it
    // is 3, 7. A passed ID without a row drops out.
    for (int i = 0; i < lvLabels->count(); ++i)
        if (lvLabels->item(i)->isSelected())
            ids << lvLabels->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

void TSelectLabelsForm::showEvent(QShowEvent* AEvent)
{
    TqxBaseForm::showEvent(AEvent);
    Application::Guarded([this] { FillLabels(); });
}

bool TSelectLabelsForm::Execute(TDomainClass ALabelClass, TIntegerDynArray& ASelectedLabelIDs, QWidget* AOwner)
{
    auto form = std::make_unique<TSelectLabelsForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), ALabelClass,
                                                    ASelectedLabelIDs);
    form->FillLabels();
    if (form->ShowModal() != mrOk)
        return false;
    // Reached only on OK, so cancelling leaves the caller's array untouched; OK with nothing
    // selected empties it and still returns true.
    ASelectedLabelIDs = form->SelectedLabelIDs();
    return true;
}
