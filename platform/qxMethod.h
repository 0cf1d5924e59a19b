#pragma once
// A handler bound to an object, comparable by object and code like the class library's method pointers, so a
// handler can be found again to remove it, or a slot can tell whether the handler in place is still its own.

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

template <class... Args>
class TqxMethod {
public:
    TqxMethod() = default;
    TqxMethod(std::nullptr_t) {}

    // A member function of an object: equal to another handler of the same object and the same member function.
    // The object counts as the member's own class, so a member of a base that is not the first one runs on that
    // base, and handlers made through the derived and the base pointer are equal.
    template <class T, class C, class = std::enable_if_t<std::is_base_of_v<C, T>>>
    TqxMethod(T* AObject, void (C::*AMethod)(Args...)) : TqxMethod(static_cast<C*>(AObject), AMethod, 0L)
    {
    }

    // Any callable on behalf of an owner; `tag` tells apart several handlers of one owner.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...>>>
    TqxMethod(const void* AOwner, F&& AProc, int ATag = 0) : FObject(AOwner), FProc(std::forward<F>(AProc))
    {
        std::memcpy(FCode.data(), &ATag, sizeof(ATag));
    }

    explicit operator bool() const { return bool(FProc); }
    const void* Object() const { return FObject; }

    void operator()(Args... AArgs) const
    {
        if (FProc)
            FProc(std::forward<Args>(AArgs)...);
    }

    // Same object and same code; two empty handlers are equal.
    bool operator==(const TqxMethod& AOther) const
    {
        if (!FProc || !AOther.FProc)
            return !FProc && !AOther.FProc;
        return FObject == AOther.FObject && FHasCode == AOther.FHasCode && FCode == AOther.FCode;
    }

private:
    template <class C, class M>
    TqxMethod(C* AObject, M AMethod, long)
        : FObject(AObject),
          FProc([AObject, AMethod](Args... AArgs) { (AObject->*AMethod)(std::forward<Args>(AArgs)...); })
    {
        static_assert(sizeof(AMethod) <= sizeof(FCode), "member function pointer too large");
        std::memcpy(FCode.data(), &AMethod, sizeof(AMethod));
        FHasCode = true;
    }

    const void* FObject = nullptr;
    std::function<void(Args...)> FProc;
    std::array<unsigned char, 2 * sizeof(void*)> FCode{};
    bool FHasCode = false;
};

// A parameterless handler: the class library's notify method without a sender.
using TqxProc = TqxMethod<>;
