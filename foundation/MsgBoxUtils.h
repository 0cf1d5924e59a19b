#pragma once
// Every short message and question of the system. TMsgBoxUtils shows a message box (information, warning,
// Yes/No, Yes/No/Cancel, Retry/Cancel) captioned with the product name and registered with the modal-form monitor
// while it shows. TMsgBoxWithDontShowAgainOptionUtils asks the same through the library's message form with a
// check box by which the user switches the message off; the caller keeps that choice and does not ask again.

#include <QList>
#include <QString>

class QWidget;

enum TMsgBoxResult { mbrNone, mbrYes, mbrNo, mbrCancel, mbrRetry };
enum TMsgBoxStyle { mbsTaskModal, mbsTopMost };
using TMsgBoxStyles = QList<TMsgBoxStyle>;

namespace TMsgBoxUtils {

// AOwnerWnd: the window the box belongs to; none gives the active form, else the main form. A task-modal box
// has no owner and blocks the whole program.
void ShowInfo(const QString& AMsg, QWidget* AOwnerWnd = nullptr, const TMsgBoxStyles& AStyles = {});
void ShowWarning(const QString& AMsg, QWidget* AOwnerWnd = nullptr, const TMsgBoxStyles& AStyles = {});
// ADefaultButton: mbrNo makes the second button the default, mbrCancel the third, anything else the first.
bool ShowYesNo(const QString& AMsg, TMsgBoxResult ADefaultButton = mbrYes, QWidget* AOwnerWnd = nullptr,
               const TMsgBoxStyles& AStyles = {});
// Escape and the close button answer mbrCancel.
TMsgBoxResult ShowYesNoCancel(const QString& AMsg, TMsgBoxResult ADefaultButton = mbrYes, QWidget* AOwnerWnd = nullptr,
                              const TMsgBoxStyles& AStyles = {});
bool ShowRetryCancel(const QString& AMsg, TMsgBoxResult ADefaultButton = mbrRetry, QWidget* AOwnerWnd = nullptr,
                     const TMsgBoxStyles& AStyles = {});

}  // namespace TMsgBoxUtils

// ADontShowAgain is the check box's first state and, afterwards, the user's choice. AOwner null: the active form.
// The questions' default button is the message form's own (Yes); ADefaultButton is kept for the callers' sake.
namespace TMsgBoxWithDontShowAgainOptionUtils {

void ShowInfo(const QString& AMsg, bool& ADontShowAgain, QWidget* AOwner = nullptr);
void ShowWarning(const QString& AMsg, bool& ADontShowAgain, QWidget* AOwner = nullptr);
bool ShowYesNo(const QString& AMsg, bool& ADontShowAgain, TMsgBoxResult ADefaultButton = mbrYes,
               QWidget* AOwner = nullptr);
TMsgBoxResult ShowYesNoCancel(const QString& AMsg, bool& ADontShowAgain, TMsgBoxResult ADefaultButton = mbrYes,
                              QWidget* AOwner = nullptr);

}  // namespace TMsgBoxWithDontShowAgainOptionUtils
