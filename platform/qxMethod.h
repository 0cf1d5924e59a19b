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
    TqxMethod(T* object, void (C::*method)(Args...)) : TqxMethod(static_cast<C*>(object), method, 0L)
    {
    }

    // Any callable on behalf of an owner; `tag` tells apart several handlers of one owner.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...>>>
    TqxMethod(const void* owner, F&& proc, int tag = 0) : FObject(owner), FProc(std::forward<F>(proc))
    {
        std::memcpy(FCode.data(), &tag, sizeof(tag));
    }

    explicit operator bool() const { return bool(FProc); }
    const void* Object() const { return FObject; }

    void operator()(Args... args) const
    {
        if (FProc)
            FProc(std::forward<Args>(args)...);
    }

    // Same object and same code; two empty handlers are equal.
    bool operator==(const TqxMethod& other) const
    {
        if (!FProc || !other.FProc)
            return !FProc && !other.FProc;
        return FObject == other.FObject && FHasCode == other.FHasCode && FCode == other.FCode;
    }

private:
    template <class C, class M>
    TqxMethod(C* object, M method, long)
        : FObject(object), FProc([object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); })
    {
        static_assert(sizeof(method) <= sizeof(FCode), "member function pointer too large");
        std::memcpy(FCode.data(), &method, sizeof(method));
        FHasCode = true;
    }

    const void* FObject = nullptr;
    std::function<void(Args...)> FProc;
    std::array<unsigned char, 2 * sizeof(void*)> FCode{};
    bool FHasCode = false;
};

// A parameterless handler: the class library's notify method without a sender.
using TqxProc = TqxMethod<>;
