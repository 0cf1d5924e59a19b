/*
 * Holds the one process-wide function that maps a record type to its list page class, set through
 * one call and read through another.
 */
#include "InfoListPage.h"

namespace {

TInfoListPageClassOf& ClassOf()
{
    // Created on the first call, so it exists even when a static initialiser elsewhere registers
    // early. Until it is set the function is empty, and calling it would throw, so callers test it
    // first.
    static TInfoListPageClassOf classOf;
    return classOf;
}

}  // namespace

void SetInfoListPageClassOf(TInfoListPageClassOf AClassOf) { ClassOf() = std::move(AClassOf); }

const TInfoListPageClassOf& InfoListPageClassOf() { return ClassOf(); }
