// Parsing of an entered line into typed fields, apart from the screen so that it can be
// tested as a table. A line is accepted only as a whole; a number too large for its field
// is an Overflow, never a clipped value.
#pragma once

#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "console/text_console.h"

namespace console {

enum class FieldsRejection { Redo, Overflow };

using ParsedFields = std::variant<std::vector<FieldValue>, FieldsRejection>;

ParsedFields parse_fields(std::string_view line, std::span<const FieldType> fields);

}  // namespace console
