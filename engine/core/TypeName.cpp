#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return (status == 0 && demangled) ? std::string(demangled.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
    const std::string full = FullTypeName(type);
    // Drop every template argument list (a class nested in a template keeps its own name), then keep what
    // follows the last scope separator.
    std::string outer;
    int depth = 0;
    for (char ch : full) {
        if (ch == '<') {
            ++depth;
        } else if (ch == '>') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            outer += ch;
        }
    }
    const std::size_t scope = outer.rfind("::");
    return scope == std::string::npos ? outer : outer.substr(scope + 2);
}

}  // namespace Engine
