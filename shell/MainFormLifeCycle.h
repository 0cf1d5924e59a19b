#pragma once
// What the record editors and the editor warm-up ask of the main window's life cycle. The main window
// (desktop/MainForm.h) implements it; they find it as Application::MainForm().

class IMainFormLifeCycle {
public:
    // The desktop session is ending: an editor with changes asks Yes/No instead of Yes/No/Cancel.
    virtual bool EndSession() const = 0;
    // The shut-down has run: nothing new is made.
    virtual bool Finalized() const = 0;

protected:
    ~IMainFormLifeCycle() = default;
};
