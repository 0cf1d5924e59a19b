#pragma once
// Readable names for the cases of parameterised tests, so CTest lists what a case is about.

#include <cctype>
#include <string>
#include <string_view>

namespace TestSupport {

// Letters and digits kept, every other run of characters one "_" (none at the ends); "Empty" for nothing left.
inline std::string TestNameOf(std::string_view AText)
{
    std::string name;
    for (const char c : AText) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? std::string("Empty") : name;
}

}  // namespace TestSupport
