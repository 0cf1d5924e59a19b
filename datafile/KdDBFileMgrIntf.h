#pragma once
// IKdDBFileMgrClient: what the current-file manager needs of the main window, which makes and owns the manager:
// the recent-files list of its File menu, whether the shown pages and open editors let the file close, the step
// that lets go of everything showing the file's data, the after-open step, and the owner of the file dialogs.

class QWidget;
class TRecentFileList;

class IKdDBFileMgrClient {
public:
    // Posted to the owner once a new file on the local server is open in the network installation: the client
    // shows the user management.
    static constexpr int WM_SHOWUSERMANAGEMENT = 4007;

    // Most recent first; the manager adds, removes and sets the maximum count, the window shows it.
    virtual TRecentFileList& RecentFiles() = 0;
    virtual bool CanCloseCurrentFile() = 0;
    virtual void BeforeCloseFile() = 0;
    virtual void FileOpened() = 0;
    virtual QWidget* Owner() = 0;

protected:
    ~IKdDBFileMgrClient() = default;
};
