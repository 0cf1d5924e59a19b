/*
 * Shows the privacy settings and writes them back when asked. Initialize loads the stored values
 * into the controls and SaveData applies what the user changed, so Initialize has to run first:
 * SaveData compares with the count remembered there and walks the list filled there. Both call
 * PrivacyItemTypes and are tied together by a kind's position in it, which is stored on the list
 * item.
 */
#include "PrivacyOptionsFrame.h"

#include "EditInfoFormRegistry.h"
#include "KdRSStore.h"
#include "MRUItemsManager.h"
#include "Options.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int KindRole = Qt::UserRole;

}  // namespace

TPrivacyOptionsFrame::TPrivacyOptionsFrame(QWidget* AOwner)
    : TOptionsBaseFrame(AOwner),
      glRecentFiles(Heading(QStringLiteral("Recently Opened Files"), "glRecentFiles")),
      cbRecentFilesMaxCount(Named(new QComboBox(this), "cbRecentFilesMaxCount")),
      glMRUItems(Heading(QStringLiteral("Recently Typed Texts"), "glMRUItems")),
      lblMRUItems(Named(new QLabel(QStringLiteral("&Clear my recently typed texts:"), this), "lblMRUItems")),
      clbMRUItems(Named(new QListWidget(this), "clbMRUItems"))
{
    setObjectName(QStringLiteral("PrivacyOptionsFrame"));
    // The number is stored as item data too, so loading and saving work with the int and not with
    // the shown text.
    for (int count = 1; count <= 10; ++count)
        cbRecentFilesMaxCount->addItem(QString::number(count), count);
    lblMRUItems->setBuddy(clbMRUItems);
    auto* recent = new QHBoxLayout;
    auto* recentLabel =
        Named(new QLabel(QStringLiteral("Show this &number of Recent Files:"), this), "lblRecentFilesMaxCount");
    recentLabel->setBuddy(cbRecentFilesMaxCount);
    recent->addWidget(recentLabel);
    recent->addWidget(cbRecentFilesMaxCount);
    recent->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(glRecentFiles);
    layout->addLayout(recent);
    layout->addWidget(glMRUItems);
    layout->addWidget(lblMRUItems);
    layout->addWidget(clbMRUItems, 1);
}

QString TPrivacyOptionsFrame::GetTitle() const { return TKdRSStore::Sole().Get(QStringLiteral("Privacy")); }

void TPrivacyOptionsFrame::Initialize()
{
    FLoadedRecentFilesMaxCount = TOptions::Sole().RecentFilesMaxCount();
    // findData returns -1 for a stored count outside 1 to 10. The combo box then has no current
    // entry, SaveData reads 0 from it, and the stored count stays as it is.
    cbRecentFilesMaxCount->setCurrentIndex(cbRecentFilesMaxCount->findData(FLoadedRecentFilesMaxCount));
    const QStringList names = TKdRSStore::Sole().Get(QStringLiteral("MRUItemTypeNames")).split(QStringLiteral("\r\n"));
    const QStringList kinds = TMRUItemsManager::PrivacyItemTypes();
    // Initialize may run again on a filled list; without this the kinds would be listed twice.
    clbMRUItems->clear();
    for (int i = 0; i < kinds.size(); ++i) {
        if (!TMRUItemsManager::ContainsMRUItems(kinds[i]))
            continue;
        // Names and kinds are matched by position. A kind beyond the end of the names shows its
        // own string: with 3 names and 5 kinds, the kinds at 3 and 4 do.
        auto* item = new QListWidgetItem(i < names.size() ? names[i] : kinds[i], clbMRUItems);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The row can't stand in for this index, because skipped kinds shift the rows: if kind 0
        // has no texts, kind 1 sits in row 0.
        item->setData(KindRole, i);
    }
    const bool any = clbMRUItems->count() > 0;
    for (QWidget* control : std::initializer_list<QWidget*>{glMRUItems, lblMRUItems, clbMRUItems})
        control->setVisible(any);
}

TOptionsKinds TPrivacyOptionsFrame::SaveData()
{
    const int count = cbRecentFilesMaxCount->currentData().toInt();
    // A count of 0 means that nothing is chosen in the combo box, so it must not be stored.
    if (count > 0 && count != FLoadedRecentFilesMaxCount) {
        TOptions::Sole().SetRecentFilesMaxCount(count);
        FLoadedRecentFilesMaxCount = count;
    }
    const QStringList kinds = TMRUItemsManager::PrivacyItemTypes();
    bool editorsFreed = false;
    for (int i = 0; i < clbMRUItems->count(); ++i) {
        QListWidgetItem* item = clbMRUItems->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // No pooled editor may keep showing an old list.
        if (!editorsFreed) {
            if (TEditInfoFormRegistry* pool = TEditInfoFormRegistry::Sole(false))
                pool->FreeAllFormsInPool();
            editorsFreed = true;
        }
        // The stored index is valid as long as PrivacyItemTypes returns the same order as it did
        // in Initialize.
        TMRUItemsManager::ClearMRUItems(kinds.value(item->data(KindRole).toInt()));
        // Unticked so that a second SaveData doesn't clear the kind again. The row itself stays
        // until Initialize rebuilds the list.
        item->setCheckState(Qt::Unchecked);
    }
    return {};
}
