/*
 * Shows one private-or-public choice per record class and stores the choices in the current
 * per-file options. The constructor makes the heading and the grid, Initialize adds a row per
 * class, and SaveData reads the combo boxes back. FInfoClasses and AccessCombos run in parallel,
 * so the same index in both means the same record class.
 */
#include "NetworkEditionOptionsFrame.h"

#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "InfoTypeMgr.h"
#include "KdRSStore.h"
#include "qxForms.h"
#include "qxStrUtils.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

// The caption of the main window's access command, else its designed text, without the hotkey mark.
QString AccessCaption(const char* AActionName, const QString& ADesigned)
{
    // Taking the text from the live action keeps the choices worded like the menu command. The
    // designed text serves when there is no main form or it has no action of that name.
    const QWidget* main = Application::MainForm();
    const QAction* action = main ? main->findChild<QAction*>(QLatin1String(AActionName)) : nullptr;
    return TStrUtils::StripHotkey(action ? action->text() : ADesigned);
}

}  // namespace

TNetworkEditionOptionsFrame::TNetworkEditionOptionsFrame(QWidget* AOwner)
    : TOptionsBaseFrame(AOwner),
      glDefaultAccessRights(Heading(QStringLiteral("Default Access Rights of New Records"), "glDefaultAccessRights"))
{
    setObjectName(QStringLiteral("NetworkEditionOptionsFrame"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(glDefaultAccessRights, 0, 0, 1, 3);
    layout->setColumnStretch(2, 1);
}

QString TNetworkEditionOptionsFrame::GetTitle() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("OptionsSubTypeName_NetworkEdition"));
}

// Meant to run once: each call appends new rows and combo boxes.
void TNetworkEditionOptionsFrame::Initialize()
{
    auto* layout = static_cast<QGridLayout*>(this->layout());
    FInfoClasses = TInfoTypeMgr::GetInfoClassesInIDOrder();
    const TGeneralFileOptions* options = TGeneralFileOptions::Current();
    const QString privateText = AccessCaption("actEditInfoAccessPrivate", QStringLiteral("P&rivate"));
    const QString publicText = AccessCaption("actEditInfoAccessPublic", QStringLiteral("&Public"));
    for (int row = 0; row < FInfoClasses.size(); ++row) {
        const TInfoClass infoClass = FInfoClasses[row];
        auto* label = new QLabel(infoClass->InfoTypeName() + ':', this);
        // mid(1) drops the first letter of the class name, so TContact gives lblContact and
        // cbContact.
        label->setObjectName(QStringLiteral("lbl") + infoClass->ClassName().mid(1));
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("cb") + infoClass->ClassName().mid(1));
        // The order counts: index 0 means private, here and in SaveData.
        combo->addItems({privateText, publicText});
        // Without current options each box starts at public.
        combo->setCurrentIndex(options && options->GetInfoDefaultPrivate(infoClass) ? 0 : 1);
        label->setBuddy(combo);
        layout->addWidget(label, row + 1, 0);
        layout->addWidget(combo, row + 1, 1);
        AccessCombos << combo;
    }
    // The heading takes row 0 and the classes the rows from 1, so the stretch goes to the first
    // empty row: row 12 for eleven classes.
    layout->setRowStretch(int(FInfoClasses.size()) + 1, 1);
}

TOptionsKinds TNetworkEditionOptionsFrame::SaveData()
{
    TGeneralFileOptions* options = TGeneralFileOptions::Current();
    // With no current options there is nothing to write to, and the save below is skipped too.
    if (!options)
        return {};
    for (int row = 0; row < FInfoClasses.size(); ++row)
        options->SetInfoDefaultPrivate(FInfoClasses[row], AccessCombos[row]->currentIndex() == 0);
    TFileOptions::Sole().Save();
    return {};
}
