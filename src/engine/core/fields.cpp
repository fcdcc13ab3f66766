/*
 * Formats numbers compactly for range messages, so 0.5 prints as "0.5".
 */
#include "engine/core/fields.h"

#include <cstdio>

namespace engine {

std::string FieldVisitor::NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace engine
