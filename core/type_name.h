// Readable type names for messages: the full, namespace-qualified name ("game::AudioManager") and
// the short name without namespaces ("AudioManager"). Demangles the compiler's type_info names.
#pragma once

#include <string>
#include <typeinfo>

namespace core {

std::string FullTypeName(const std::type_info& type);
// The last component of the full name outside any template argument list.
std::string ShortTypeName(const std::type_info& type);

}  // namespace core
