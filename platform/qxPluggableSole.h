#pragma once
// The slot of a pluggable sole object (qxSoleSlot.h's rules): a registered factory and the instance made from it on
// first use. Registering frees the instance; the next use makes one of the new class; Free() frees it at the end
// step of its library. An instance left at the end of the process is left to it, never destroyed by the static
// destruction. Locked, since background threads ask for it too; an instance already made is read without the lock,
// as records ask for theirs many times a save.

#include <atomic>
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
        old.reset(FInstance.exchange(nullptr));
        FFactory = std::move(AFactory);
    }
    // Frees the instance; the factory stays registered.
    void Free()
    {
        std::unique_ptr<TBase> old;
        std::lock_guard guard(FLock);
        old.reset(FInstance.exchange(nullptr));
    }
    // The instance, made first when `create` allows and a factory is registered; else null.
    TBase* Get(bool ACreate)
    {
        if (TBase* made = FInstance.load(std::memory_order_acquire))
            return made;
        std::lock_guard guard(FLock);
        if (!FInstance.load(std::memory_order_relaxed) && ACreate && FFactory)
            FInstance.store(FFactory().release(), std::memory_order_release);
        return FInstance.load(std::memory_order_relaxed);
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
    std::atomic<TBase*> FInstance = nullptr;
};
