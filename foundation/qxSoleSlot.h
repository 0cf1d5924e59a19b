#pragma once
// The slot of a singleton that is made on first use and freed on demand (at the end of the program, or by a test
// that wants a fresh one): one slot per class.

#include <memory>

template <class T>
class TqxSoleSlot {
public:
    // The instance; when there is none and `create` allows, the one `make` answers (a new T). Else null.
    template <class F>
    static T* Get(bool ACreate, F&& AMake)
    {
        std::unique_ptr<T>& instance = Instance();
        if (!instance && ACreate)
            instance.reset(AMake());
        return instance.get();
    }
    static void Free() { Instance().reset(); }

private:
    static std::unique_ptr<T>& Instance()
    {
        static std::unique_ptr<T> instance;
        return instance;
    }
};
