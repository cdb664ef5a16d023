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
    std::string full = FullTypeName(type);
    // Cut template arguments, then keep what follows the last scope separator.
    std::size_t angle = full.find('<');
    std::string outer = angle == std::string::npos ? full : full.substr(0, angle);
    std::size_t scope = outer.rfind("::");
    return scope == std::string::npos ? outer : outer.substr(scope + 2);
}

}  // namespace Engine
