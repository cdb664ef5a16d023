/*
 * Builds the tree by recursive descent, parsing each value straight into its final place.
 * ParseValue picks a branch by the first character, and the object and array branches call it
 * again for what they hold, with depth raised by one. The lexer must already stand on the value's
 * first character, as no space is skipped here.
 */
#include "engine/core/JsonTreeBuilder.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine::JsonDetail {

void JsonTreeBuilder::ParseValue(JsonValue& out, int depth) {
    if (lexer_.AtEnd()) lexer_.Fail("unexpected end of text");
    switch (lexer_.Current()) {
        case '{':
            ParseObject(out, depth);
            return;
        case '[':
            ParseArray(out, depth);
            return;
        case '"':
            out = JsonValue(JsonValue::value_t::string);
            // The opening quote is passed here because StringBody starts after it; the text is
            // then decoded directly into the node.
            lexer_.Advance();
            lexer_.StringBody(out.get_ref<std::string&>());
            return;
        default:
            out = ToValue(lexer_.ReadScalar(scratch_));
            return;
    }
}

void JsonTreeBuilder::ParseObject(JsonValue& out, int depth) {
    lexer_.EnterContainer(depth);
    out = JsonValue(JsonValue::value_t::object);
    auto& object = out.get_ref<JsonValue::object_t&>();
    if (lexer_.Peek() == '}') {
        lexer_.Advance();
        return;
    }
    // Rows of a sheet share their columns: the previous object at this depth tells how much room to take.
    object.reserve(sizeHint_[depth]);
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    do {
        // The view may lie in scratch_, which reading the value can overwrite, so the key is
        // compared and copied before ParseValue runs.
        const std::string_view key = lexer_.Key(scratch_);
        JsonValue* slot = nullptr;
        if (index) {
            auto it = index->find(std::string(key));
            if (it != index->end())
                slot = &(object.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
        } else {
            for (auto& member : object) {
                if (member.first == key) {
                    slot = &member.second;
                    break;
                }
            }
        }
        if (slot) {
            // Last one wins: the earlier value is dropped, its place kept.
            *slot = nullptr;
        } else {
            object.emplace_back(std::string(key), nullptr);
            slot = &object.back().second;
            // The index stores positions, not pointers, because a growing object may move its
            // members. It is built once, when the sixteenth distinct key goes in.
            if (index) {
                index->emplace(object.back().first, object.size() - 1);
            } else if (object.size() >= kIndexFrom) {
                index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
                std::size_t i = 0;
                for (const auto& member : object)
                    index->emplace(member.first, i++);
            }
        }
        ParseValue(*slot, depth);
    } while (lexer_.NextAfterValue('}', "expected ',' or '}' in an object"));
    sizeHint_[depth] = object.size();
}

void JsonTreeBuilder::ParseArray(JsonValue& out, int depth) {
    lexer_.EnterContainer(depth);
    out = JsonValue(JsonValue::value_t::array);
    auto& array = out.get_ref<JsonValue::array_t&>();
    if (lexer_.Peek() == ']') {
        lexer_.Advance();
        return;
    }
    array.reserve(sizeHint_[depth]);
    do {
        array.emplace_back();
        // Nothing is added to this array until the call returns, so the reference to its last item
        // stays valid.
        ParseValue(array.back(), depth);
    } while (lexer_.NextAfterValue(']', "expected ',' or ']' in an array"));
    sizeHint_[depth] = array.size();
}

}  // namespace Engine::JsonDetail
