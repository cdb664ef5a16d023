#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

// The short name of a run-time type: namespaces and template arguments removed
// ("TessaroPlatform::Audio::AudioManager" gives "AudioManager").
std::string ShortTypeName(const std::type_info& type);

// The full demangled name.
std::string FullTypeName(const std::type_info& type);

}  // namespace Engine
