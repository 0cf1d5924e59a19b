/*
 * Puts a combo of field groups above a record grid that a registered hook makes.
 * ShowEditInfoAllFieldsFrame builds the frame inside a parent, asks the hook for the grid, fills
 * the combo from the grid's groups and selects the group with value 0. After that a choice in the
 * combo goes straight to the grid, and SetInfoObject passes it further records. The grid pointer
 * may stay null, so each use of it is checked first.
 */
#include "EditInfoAllFieldsFrame.h"

#include "qxForms.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

TEditInfoAllFieldsFrame::TCreateInfoAllFieldsFrame& TEditInfoAllFieldsFrame::CreateInfoAllFieldsFrameHook()
{
    // A local static is built on the first call, so the hook can be set from another unit's
    // start-up code whatever the order.
    static TCreateInfoAllFieldsFrame hook;
    return hook;
}

TEditInfoAllFieldsFrame::TEditInfoAllFieldsFrame(QWidget* AOwner, QWidget* AParent) : TqxBaseFrame(AOwner, AParent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    lblFieldRangeTypes = new QLabel(QStringLiteral("Fiel&d group:"), this);
    lblFieldRangeTypes->setObjectName(QStringLiteral("lblFieldRangeTypes"));
    cboFieldRangeTypes = new QComboBox(this);
    cboFieldRangeTypes->setObjectName(QStringLiteral("cboFieldRangeTypes"));
    lblFieldRangeTypes->setBuddy(cboFieldRangeTypes);
    bar->addWidget(lblFieldRangeTypes);
    bar->addWidget(cboFieldRangeTypes, 1);
    layout->addLayout(bar);
    connect(cboFieldRangeTypes, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        Application::Guarded([&] {
            // The index is -1 when the combo has no choice, and itemData would then read as group
            // 0.
            if (FInfoAllFieldsFrame && AIndex >= 0)
                FInfoAllFieldsFrame->SetShowFieldRange(cboFieldRangeTypes->itemData(AIndex).toInt());
        });
    });
}

TEditInfoAllFieldsFrame* TEditInfoAllFieldsFrame::ShowEditInfoAllFieldsFrame(QWidget* AParent, TInfoObject* AInfoObject)
{
    auto* frame = new TEditInfoAllFieldsFrame(AParent->window(), AParent);
    // A widget takes only one layout, so an existing one is used and a new one made only where
    // there is none.
    if (AParent->layout())
        AParent->layout()->addWidget(frame);
    else
        (new QVBoxLayout(AParent))->addWidget(frame);
    if (AInfoObject && CreateInfoAllFieldsFrameHook()) {
        frame->FInfoAllFieldsFrame = CreateInfoAllFieldsFrameHook()(frame, *AInfoObject);
        if (frame->FInfoAllFieldsFrame)
            static_cast<QVBoxLayout*>(frame->layout())->addWidget(frame->FInfoAllFieldsFrame->GetControl(), 1);
    }
    frame->FillFieldRangeTypes();
    const int first = frame->cboFieldRangeTypes->findData(0);
    if (first >= 0)
        frame->cboFieldRangeTypes->setCurrentIndex(first);
    frame->show();
    return frame;
}

void TEditInfoAllFieldsFrame::SetInfoObject(TInfoObject* AInfoObject)
{
    if (FInfoAllFieldsFrame)
        FInfoAllFieldsFrame->SetInfoObject(AInfoObject);
}

void TEditInfoAllFieldsFrame::FillFieldRangeTypes()
{
    // Clearing and refilling would otherwise signal index changes and switch the grid's group
    // while the list is half built.
    const QSignalBlocker quiet(cboFieldRangeTypes);
    const int index = cboFieldRangeTypes->currentIndex();
    cboFieldRangeTypes->clear();
    if (FInfoAllFieldsFrame)
        for (const IInfoAllFieldsFrame::TFieldRangeType& range : FInfoAllFieldsFrame->GetFieldRangeTypes())
            cboFieldRangeTypes->addItem(range.Description, range.Value);
    // The choice is kept by position, since a new language changes the texts: position 2 of five
    // is 2 again. On the first fill the index is -1 and nothing is restored.
    if (index >= 0 && index < cboFieldRangeTypes->count())
        cboFieldRangeTypes->setCurrentIndex(index);
}

void TEditInfoAllFieldsFrame::EndLocalize()
{
    TqxBaseFrame::EndLocalize();
    FillFieldRangeTypes();
}
