#pragma once
// The user's default language, as far as the system's choices depend on it.

namespace TqxUtils {

// True when the user's locale is Chinese written in simplified characters.
bool IsSimplChineseSystem();

}  // namespace TqxUtils
