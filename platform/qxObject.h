#pragma once
// The class library's root object: every object that lists, maps and deferred calls hold by pointer derives from it,
// so an owning container can free what it holds through one virtual destructor.

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};
