#pragma once
// The font-size step of the user interface. The application options hold the stored level and register
// themselves at start-up; the level is cached here so that every font size asked for is cheap.

enum TFontSizeLevel { fslSmall, fslStandard, fslLarge, fslLarger, fslLargest };

class IFontOptions {
public:
    virtual TFontSizeLevel FontSizeLevel() const = 0;
    virtual void SetFontSizeLevel(TFontSizeLevel AValue) = 0;

protected:
    ~IFontOptions() = default;
};

namespace TqxFontOptions {

// Keeps the interface and, when one is given, caches its level; null drops it.
void RegisterFontOptions(IFontOptions* AFontOptions);
bool IsRegistered(const IFontOptions* AFontOptions);
// The cached level; fslLarge while nothing is registered.
TFontSizeLevel GetFontSizeLevel();
// Writes through the registered options when the level changes; nothing while none are registered.
void SetFontSizeLevel(TFontSizeLevel AValue);
float GetDefaultFontSize();
// AStandardSize - 2, + 0, + 2, + 4 or + 6 for the five levels in order.
float GetFontSize(TFontSizeLevel ALevel, float AStandardSize);
float GetFontSize(float AStandardSize);
// With the default size 8.
float GetFontSize();

}  // namespace TqxFontOptions
