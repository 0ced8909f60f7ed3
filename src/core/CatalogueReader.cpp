/*
 * Reads fields from one JSON object and remembers the first thing that goes wrong. Each typed read
 * fetches its value through Find, checks type and range, and writes the caller's variable only on
 * success. After a failure Find returns null, so later reads do nothing; a caller can therefore
 * read a whole entry in sequence and test ok() once at the end.
 */
#include "core/CatalogueReader.h"

#include <fmt/format.h>

#include <cmath>

// Keeps a reference to `object`, which must outlive the reader. A value that is not an object
// fails at once, so no later read searches it.
CatalogueReader::CatalogueReader(const nlohmann::json& object, std::string where)
    : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) Fail("is not a JSON object");
}

// Later problems are dropped, as they may only follow from the first.
void CatalogueReader::Fail(const std::string& problem) {
    if (error_.empty()) error_ = fmt::format("{}: {}", where_, problem);
}

void CatalogueReader::Check(bool condition, const std::string& problem) {
    if (!condition) Fail(problem);
}

// Null means either absent or already failed; ok() tells them apart. The pointer leads into the
// caller's JSON.
const nlohmann::json* CatalogueReader::Find(const char* name, bool required) {
    if (!ok()) return nullptr;
    auto it = object_.find(name);
    if (it == object_.end()) {
        if (required) Fail(fmt::format("field \"{}\" is missing", name));
        return nullptr;
    }
    return &*it;
}

bool CatalogueReader::ReadNumber(const nlohmann::json& value, const std::string& field, double min, double max,
                                 bool whole, double& out) {
    if (!value.is_number()) {
        Fail(fmt::format("field \"{}\" is not a number", field));
        return false;
    }
    const double number = value.get<double>();
    // A decimal spelling of a whole number counts: 750.0 passes, 750.5 does not.
    const bool isWhole = value.is_number_integer() || (std::isfinite(number) && number == std::floor(number));
    // The bounds are inclusive. Finiteness needs its own test because NaN compares false against
    // both limits.
    if (!std::isfinite(number) || number < min || number > max || (whole && !isWhole)) {
        Fail(fmt::format("field \"{}\" is {}, expected {} from {} to {}", field, value.dump(),
                         whole ? "a whole number" : "a number", min, max));
        return false;
    }
    out = number;
    return true;
}

void CatalogueReader::Int(const char* name, int32_t& out, int64_t min, int64_t max, bool required) {
    const nlohmann::json* value = Find(name, required);
    double number = 0;
    // The range check comes before the cast, since converting an out-of-range double is undefined;
    // `min` and `max` must themselves fit int32_t.
    if (value && ReadNumber(*value, name, static_cast<double>(min), static_cast<double>(max), true, number))
        out = static_cast<int32_t>(number);
}

void CatalogueReader::Float(const char* name, float& out, double min, double max, bool required) {
    const nlohmann::json* value = Find(name, required);
    double number = 0;
    if (value && ReadNumber(*value, name, min, max, false, number)) out = static_cast<float>(number);
}

void CatalogueReader::Text(const char* name, std::string& out, size_t maxLength, bool required) {
    const nlohmann::json* value = Find(name, required);
    if (!value) return;
    // The type test must come first, as get_ref throws on a non-string. Length is in bytes, so an
    // accented UTF-8 letter counts as two or more.
    if (!value->is_string() || value->get_ref<const std::string&>().empty() ||
        value->get_ref<const std::string&>().size() > maxLength)
        return Fail(fmt::format("field \"{}\" is not a text of 1 to {} characters", name, maxLength));
    out = value->get<std::string>();
}

void CatalogueReader::IntList(const char* name, std::vector<int32_t>& out, size_t count, int64_t min,
                              int64_t max) {
    const nlohmann::json* value = Find(name, true);
    if (!value) return;
    if (!value->is_array() || value->size() != count)
        return Fail(fmt::format("field \"{}\" is not a list of {} numbers", name, count));
    // Filled separately so that a bad element leaves `out` untouched. Its message carries the
    // index, as in "upgradeCost[3]".
    std::vector<int32_t> list;
    for (size_t i = 0; i < value->size(); ++i) {
        double number = 0;
        if (!ReadNumber((*value)[i], fmt::format("{}[{}]", name, i), static_cast<double>(min),
                        static_cast<double>(max), true, number))
            return;
        list.push_back(static_cast<int32_t>(number));
    }
    out = std::move(list);
}

// Like IntList, but accepts a span of lengths and fractional values; `out` is replaced whole or
// not at all.
void CatalogueReader::FloatList(const char* name, std::vector<float>& out, size_t minCount, size_t maxCount,
                                double min, double max) {
    const nlohmann::json* value = Find(name, true);
    if (!value) return;
    if (!value->is_array() || value->size() < minCount || value->size() > maxCount)
        return Fail(fmt::format("field \"{}\" is not a list of {} to {} numbers", name, minCount, maxCount));
    std::vector<float> list;
    for (size_t i = 0; i < value->size(); ++i) {
        double number = 0;
        if (!ReadNumber((*value)[i], fmt::format("{}[{}]", name, i), min, max, false, number)) return;
        list.push_back(static_cast<float>(number));
    }
    out = std::move(list);
}
