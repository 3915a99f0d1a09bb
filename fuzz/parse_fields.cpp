// SPDX-License-Identifier: GPL-2.0-or-later
// Any line given to the field parser of input_fields, for the field lists the programs use
// and a few more, is either rejected or gives exactly one value per field, of the field's
// type: a number field a finite number, a text field no longer than the line. Input: the
// first byte chooses the list, the rest is the line.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/line_entry.h"

namespace {

using console::FieldType;

constexpr FieldType kOneSingle[] = {FieldType::Single};  // kavel's dates and counts
constexpr FieldType kOneText[] = {FieldType::Text};      // kavel's cycle letter, printer prompt
constexpr FieldType kOneDouble[] = {FieldType::Double};
constexpr FieldType kTwoSingles[] = {FieldType::Single, FieldType::Single};
constexpr FieldType kTextAndDouble[] = {FieldType::Text, FieldType::Double};
constexpr FieldType kTextSingleText[] = {FieldType::Text, FieldType::Single, FieldType::Text};
constexpr std::array<std::span<const FieldType>, 6> kFieldLists = {
    kOneSingle, kOneText, kOneDouble, kTwoSingles, kTextAndDouble, kTextSingleText};

bool has_type(const console::FieldValue& value, FieldType type) {
  switch (type) {
    case FieldType::Single: return std::holds_alternative<float>(value);
    case FieldType::Double: return std::holds_alternative<double>(value);
    case FieldType::Text: return std::holds_alternative<std::string>(value);
  }
  return false;
}

bool is_sound(const console::FieldValue& value, std::size_t line_size) {
  if (const auto* single = std::get_if<float>(&value)) return std::isfinite(*single);
  if (const auto* wide = std::get_if<double>(&value)) return std::isfinite(*wide);
  return std::get<std::string>(value).size() <= line_size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const FieldType> fields = kFieldLists[data[0] % kFieldLists.size()];
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  const console::ParsedFields parsed = console::parse_fields(line, fields);
  const auto* values = std::get_if<std::vector<console::FieldValue>>(&parsed);
  if (values == nullptr) return 0;
  if (values->size() != fields.size()) std::abort();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!has_type((*values)[i], fields[i]) || !is_sound((*values)[i], line.size())) std::abort();
  }
  return 0;
}
