#include "core/event_callback.h"

#include "core/type_name.h"

namespace core {

void EventHandler::Invoke(const EventPayload* payload) const {
  const bool withArgument = payload != nullptr && !payload->absent();
  if ((parameter_ != nullptr) != withArgument) throw EventCallError("Parameter count mismatch.");
  if (withArgument && payload->type() != *parameter_) {
    throw EventCallError("Object of type '" + FullTypeName(payload->type()) +
                         "' cannot be converted to type '" + FullTypeName(*parameter_) + "'.");
  }
  call_(withArgument ? &payload->value() : nullptr);
}

}  // namespace core
