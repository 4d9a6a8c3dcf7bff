#include "core/exception_text.h"

#include <typeinfo>

#include "core/type_name.h"

namespace core {

std::string ExceptionText(const std::exception& e) {
  return FullTypeName(typeid(e)) + ": " + e.what();
}

std::string ExceptionText(const std::exception_ptr& e) {
  if (!e) return {};
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ExceptionText(ex);
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace core
