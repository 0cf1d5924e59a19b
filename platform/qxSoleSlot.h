#pragma once
// The slot of a sole object (a singleton), the one way this code base makes one: the class's Sole() makes it on
// first use through its slot, and its library's end step (Finalize...) or a test frees it again with FreeSole().
// A sole object that no end step freed is left to the end of the process: its destructor never runs during the
// static destruction, so no order of freeing at exit can reach an object already gone. A destructor that reaches
// another sole object does so through Sole(false), which answers null once that one is freed.

#include <atomic>

template <class T>
class TqxSoleSlot {
public:
    // The instance; when there is none and `create` allows, the one `make` answers (a new T). Else null.
    template <class F>
    static T* Get(bool ACreate, F&& AMake)
    {
        if (!FInstance && ACreate)
            FInstance = AMake();
        return FInstance;
    }
    // Frees the instance; the next Get makes a new one. The slot is empty while the destructor runs.
    static void Free()
    {
        T* instance = FInstance;
        FInstance = nullptr;
        delete instance;
    }

private:
    // Constant-initialized and trivially destructible: valid from before main() to the very end of the process.
    static inline T* FInstance = nullptr;
};
