#pragma once
// The slot of a pluggable sole object (qxSoleSlot.h's rules): a registered factory and the instance made from it on
// first use. Registering frees the instance; the next use makes one of the new class; Free() frees it at the end
// step of its library. An instance left at the end of the process is left to it, never destroyed by the static
// destruction. Locked, since background threads ask for it too.

#include <functional>
#include <memory>
#include <mutex>

template <class TBase>
class TqxPluggableSole {
public:
    using TFactory = std::function<std::unique_ptr<TBase>()>;

    void Register(TFactory AFactory)
    {
        std::unique_ptr<TBase> old;
        std::lock_guard guard(FLock);
        old.reset(FInstance);
        FInstance = nullptr;
        FFactory = std::move(AFactory);
    }
    // Frees the instance; the factory stays registered.
    void Free()
    {
        std::unique_ptr<TBase> old;
        std::lock_guard guard(FLock);
        old.reset(FInstance);
        FInstance = nullptr;
    }
    // The instance, made first when `create` allows and a factory is registered; else null.
    TBase* Get(bool ACreate)
    {
        std::lock_guard guard(FLock);
        if (!FInstance && ACreate && FFactory)
            FInstance = FFactory().release();
        return FInstance;
    }
    // A fresh object of the registered class, apart from the instance; null without a factory.
    std::unique_ptr<TBase> Create()
    {
        TFactory factory;
        {
            std::lock_guard guard(FLock);
            factory = FFactory;
        }
        return factory ? factory() : nullptr;
    }
    bool Registered()
    {
        std::lock_guard guard(FLock);
        return bool(FFactory);
    }

private:
    std::mutex FLock;
    TFactory FFactory;
    TBase* FInstance = nullptr;
};
