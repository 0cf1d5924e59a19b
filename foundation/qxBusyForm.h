#pragma once
// TqxBusyForm: runs a long operation on the main thread behind a small modal "Please wait..." window with a
// progress bar. The operation starts from the window's timer once the window shows; it reports progress through
// the class calls, which reach the busy window showing now and pump the event loop, and may split its work into
// sub-tasks that own shares of the bar. The window closes itself when the operation returns. An error of the
// operation reaches the caller of Show after the window has closed; with a Cancel button, the user's cancel ends
// the operation at its next progress report with EAbort, which reaches the caller as well.

#include "qxBaseForm.h"

#include <QList>
#include <exception>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TqxBusyForm : public TqxBaseForm {
    Q_OBJECT
public:
    // Runs AProc behind the window (owned by AOwner, else the main form). When AShowPredicate says false, AProc
    // just runs. Throws what AProc threw.
    static void Show(QWidget* AOwner, const QString& AInfo, const std::function<void()>& AProc,
                     const std::function<bool()>& AShowPredicate = {}, bool ACanCancel = false);
    // Runs AProc for every element in order, advancing the bar after each.
    template <class T>
    static void Show(QWidget* AOwner, const QString& AInfo, const QList<T>& AParams,
                     const std::function<void(const T&)>& AProc, const std::function<bool()>& AShowPredicate = {},
                     bool ACanCancel = false)
    {
        Show(
            AOwner, AInfo,
            [&AParams, &AProc] {
                for (int i = 0; i < AParams.size(); ++i) {
                    AProc(AParams[i]);
                    UpdateProgress(i + 1, int(AParams.size()));
                }
            },
            AShowPredicate, ACanCancel);
    }

    // Progress of the busy window showing now; nothing when none shows. Each throws EAbort once the user has
    // cancelled.
    static void StartSubTask(float APercent);
    static void EndSubTask();
    static void UpdateProgress(float APercent);
    static void UpdateProgress(int APosition, int AMax);
    // True once the user has pressed Cancel on the busy window showing now.
    static bool CancelRequested();
    // The busy window showing now, or null.
    static TqxBusyForm* Current();

    TqxBusyForm(QWidget* AOwner, const QString& AInfo, std::function<void()> AProc, bool ACanCancel = false);

    QLabel* lblInfo;
    QProgressBar* pb;
    QTimer* tmr;
    QPushButton* btnCancel;

protected:
    void EndLocalize() override;
    void showEvent(QShowEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;

public slots:
    // The user cannot close the window; it closes when the operation is done.
    void reject() override {}

private:
    void TimerStep();
    void SetProgress(float AFraction);
    void CheckCancel() const;

    std::function<void()> FProc;
    int FProgressRelativePosition = 0;
    std::vector<float> FProgressFactors{1.0f};
    QString FInfo;
    bool FDone = false;
    bool FCancelRequested = false;
    std::exception_ptr FError;
};
