/*
 * Converts between tree nodes and the flat Scalar form, filling just the field that matches the
 * type. Text is borrowed when going to a Scalar and copied when going back to a node.
 */
#include "engine/core/JsonScalar.h"

#include <string>

namespace Engine::JsonDetail {

Scalar ScalarOf(const JsonValue& v) {
    Scalar s;
    s.type = v.type();
    switch (s.type) {
        case JsonValue::value_t::boolean:
            s.boolean = v.get<bool>();
            break;
        case JsonValue::value_t::number_integer:
            s.integer = v.get<std::int64_t>();
            break;
        case JsonValue::value_t::number_unsigned:
            s.unsignedInteger = v.get<std::uint64_t>();
            break;
        case JsonValue::value_t::number_float:
            s.number = v.get<double>();
            break;
        case JsonValue::value_t::string:
            // This views the node's own string, so it holds only while the node lives and its text
            // is unchanged.
            s.text = v.get_ref<const std::string&>();
            break;
        default:
            break;
    }
    return s;
}

JsonValue ToValue(const Scalar& s) {
    switch (s.type) {
        case JsonValue::value_t::boolean:
            return JsonValue(s.boolean);
        case JsonValue::value_t::number_integer:
            return JsonValue(s.integer);
        case JsonValue::value_t::number_unsigned:
            return JsonValue(s.unsignedInteger);
        case JsonValue::value_t::number_float:
            return JsonValue(s.number);
        case JsonValue::value_t::string:
            // The copy lets the node outlive the source text or buffer that s.text views.
            return JsonValue(std::string(s.text));
        default:
            return JsonValue(nullptr);
    }
}

}  // namespace Engine::JsonDetail
