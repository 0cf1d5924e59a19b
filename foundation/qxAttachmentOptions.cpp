/*
 * Keeps one replaceable provider function, created empty on first use, and calls it anew for every
 * request.
 */
#include "qxAttachmentOptions.h"

namespace {

TAttachmentOptionsProvider& Provider()
{
    static TAttachmentOptionsProvider provider;
    return provider;
}

}  // namespace

void SetAttachmentOptionsProvider(TAttachmentOptionsProvider AProvider) { Provider() = std::move(AProvider); }

IqxAttachmentOptions* GetAttachmentOptions() { return Provider() ? Provider()() : nullptr; }
