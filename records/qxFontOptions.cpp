/*
 * Caches the interface's font-size step and derives font sizes from it. One registration holds the
 * options object and its level; registering fills both, setting the level updates both, and size
 * queries read the cached level without calling the options.
 */
#include "qxFontOptions.h"

namespace {

struct TRegistration {
    IFontOptions* Options = nullptr;
    TFontSizeLevel Level = fslLarge;
};

TRegistration& Registration()
{
    static TRegistration registration;
    return registration;
}

}  // namespace

namespace TqxFontOptions {

void RegisterFontOptions(IFontOptions* AFontOptions)
{
    TRegistration& r = Registration();
    r.Options = AFontOptions;
    r.Level = AFontOptions ? AFontOptions->FontSizeLevel() : fslLarge;
}

bool IsRegistered(const IFontOptions* AFontOptions) { return AFontOptions && Registration().Options == AFontOptions; }

TFontSizeLevel GetFontSizeLevel() { return Registration().Level; }

void SetFontSizeLevel(TFontSizeLevel AValue)
{
    TRegistration& r = Registration();
    if (!r.Options || AValue == r.Level)
        return;
    // The options take the value first, so an exception from them leaves the cached level as it
    // was.
    r.Options->SetFontSizeLevel(AValue);
    r.Level = AValue;
}

float GetDefaultFontSize() { return 8; }

float GetFontSize(TFontSizeLevel ALevel, float AStandardSize)
{
    // With fslLargest, numbered 4, and size 8, this gives 8 + 2 * (4 - 1) = 14.
    return AStandardSize + 2 * (int(ALevel) - int(fslStandard));
}

float GetFontSize(float AStandardSize) { return GetFontSize(GetFontSizeLevel(), AStandardSize); }

float GetFontSize() { return GetFontSize(GetDefaultFontSize()); }

}  // namespace TqxFontOptions
