// The full text of an exception as the log sinks write it: the exception's type, namespace-qualified,
// then ": " and its message ("std::runtime_error: disk full"). There is no stack trace to add.
#pragma once

#include <exception>
#include <string>

namespace core {

std::string ExceptionText(const std::exception& e);
// The same for a captured exception; one that is no std::exception gives "unknown exception".
std::string ExceptionText(const std::exception_ptr& e);

}  // namespace core
