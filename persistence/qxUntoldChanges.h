#pragma once
// TUntoldChanges: while one lives on a thread, the change broadcasts of its record classes (exact classes) raised
// on that thread are not told, nor copied or kept for a commit. For a bulk writer whose caller refreshes what shows
// those records once when it is done (the import), so the views are not told row by row after the fact. Scopes
// nest; each one's classes stay untold until it ends.

#include "qxDomainClass.h"

#include <vector>

class TUntoldChanges {
public:
    explicit TUntoldChanges(std::vector<TDomainClass> AClasses);
    ~TUntoldChanges();
    TUntoldChanges(const TUntoldChanges&) = delete;
    TUntoldChanges& operator=(const TUntoldChanges&) = delete;

    // Whether a scope on this thread holds the class.
    static bool Untold(TDomainClass AClass);

private:
    std::vector<TDomainClass> FClasses;
    TUntoldChanges* FOuter;
};
