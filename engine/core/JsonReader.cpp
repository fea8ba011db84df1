#include "engine/core/JsonReader.h"

#include <iterator>
#include <new>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

// Builds the value from the parser's events, so that nesting and keys are
// judged as they are read, before anything deep or doubled is built.
class Builder {
public:
    Builder(const JsonReader::Rules& rules, std::string& problem) : rules_(rules), problem_(problem) {}

    Json take() { return std::move(root_); }

    // Frees what was built without asking for memory. nlohmann frees a
    // container by first moving its elements into a vector as long as it
    // is, which cannot be had right after the memory ran out (the game
    // would end there); taking the value apart from its leaves up needs none.
    // NOLINTNEXTLINE(bugprone-exception-escape): get_ref is asked only for the type just tested.
    void dismantle() noexcept {
        open_.clear();
        while (root_.is_structured() && !root_.empty()) {
            Json* parent = &root_;
            for (;;) {
                if (parent->is_array()) {
                    Json::array_t& array = parent->get_ref<Json::array_t&>();
                    if (array.back().is_structured() && !array.back().empty()) {
                        parent = &array.back();
                        continue;
                    }
                    array.pop_back();
                } else {
                    Json::object_t& object = parent->get_ref<Json::object_t&>();
                    const auto last = std::prev(object.end());
                    if (last->second.is_structured() && !last->second.empty()) {
                        parent = &last->second;
                        continue;
                    }
                    object.erase(last);
                }
                break;
            }
        }
    }

    bool null() { return place(nullptr) != nullptr; }
    bool boolean(bool value) { return place(value) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return place(value) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return place(value) != nullptr; }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return place(value) != nullptr; }
    bool string(Json::string_t& value) { return place(std::move(value)) != nullptr; }
    bool binary(Json::binary_t& value) { return place(Json::binary(std::move(value))) != nullptr; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& key) {
        Open& object = open_.back();
        auto [member, added] = object.value->get_ref<Json::object_t&>().try_emplace(std::move(key));
        object.key = &member->first;
        object.member = &member->second;
        if (!added && !rules_.duplicateKeys) {
            problem_ = location() + "duplicate key \"" + member->first + "\"";
            return false;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        problem_ = std::string("malformed JSON: ") + error.what();
        return false;
    }

private:
    // An array or object being read, with what its next value will be called.
    struct Open {
        Json* value;
        const std::string* key = nullptr;  // objects: the key just read
        Json* member = nullptr;  // objects: where its value goes
    };

    Json* place(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Open& parent = open_.back();
        if (parent.value->is_object()) return &(*parent.member = std::move(value));
        parent.value->push_back(std::move(value));
        return &parent.value->back();
    }

    bool open(Json container) {
        if (int(open_.size()) >= rules_.deepest) {
            problem_ = "malformed JSON: nested deeper than " + std::to_string(rules_.deepest) + " levels";
            return false;
        }
        Json* placed = place(std::move(container));
        open_.push_back(Open{placed});
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    // Where the innermost open object sits: "objects[2]: children[0]: ".
    // Built by appending (GCC 12 warns falsely on "[" + std::string).
    std::string location() const {
        std::string where;
        for (size_t i = 0; i + 1 < open_.size(); ++i) {
            const Open& level = open_[i];
            if (level.value->is_object()) {
                if (!where.empty()) where += ": ";
                where += *level.key;
            } else {
                where += '[';
                // The value being read is the array's last.
                where += std::to_string(level.value->size() - 1);
                where += ']';
            }
        }
        if (!where.empty()) where += ": ";
        return where;
    }

    const JsonReader::Rules& rules_;
    std::string& problem_;
    Json root_;
    std::vector<Open> open_;
};

}  // namespace

std::optional<nlohmann::json> JsonReader::read(std::string_view text, const Rules& rules, std::string& problem) {
    Builder builder(rules, problem);
    try {
        if (!Json::sax_parse(text, &builder, Json::input_format_t::json, true, rules.comments)) return std::nullopt;
    } catch (const std::bad_alloc&) {
        builder.dismantle();
        problem = "out of memory while reading it (" + std::to_string(text.size()) + " bytes)";
        return std::nullopt;
    }
    return builder.take();
}

}  // namespace engine
