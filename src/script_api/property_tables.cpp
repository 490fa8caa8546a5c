/*
 * Logs the two table problems: a name listed twice and a write without a setter.
 */
#include "script_api/property_tables.h"

#include "engine/log.h"

namespace SVM {

void refuseDuplicateProperty(std::string_view name) {
  eng::logError("property table: {} is already registered; the second entry is refused", name);
}

void warnReadOnly() { eng::logWarning("This is read only."); }

}  // namespace SVM
