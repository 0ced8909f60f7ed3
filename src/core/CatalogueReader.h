#pragma once
// Reads authored catalogue entries with every number checked against a stated range, so a
// typo such as 1e300 for a price or 0 for a speed is refused at load with a message that names
// the file, the entry and the field instead of reaching integer conversions or the physics.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

class CatalogueReader {
public:
    // `where` names the entry in messages, e.g. "cars.json: car 3 (\"Razor\")".
    CatalogueReader(const nlohmann::json& object, std::string where);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // A missing field keeps `out` unless `required`.
    void Int(const char* name, int32_t& out, int64_t min, int64_t max, bool required = true);
    void Float(const char* name, float& out, double min, double max, bool required = true);
    void Text(const char* name, std::string& out, size_t maxLength, bool required = true);
    void IntList(const char* name, std::vector<int32_t>& out, size_t count, int64_t min, int64_t max);
    void FloatList(const char* name, std::vector<float>& out, size_t minCount, size_t maxCount, double min,
                   double max);
    // Adds a check of the caller's own; the first failure is the one reported.
    void Check(bool condition, const std::string& problem);

    const nlohmann::json* Find(const char* name, bool required);

private:
    bool ReadNumber(const nlohmann::json& value, const std::string& field, double min, double max, bool whole,
                    double& out);
    void Fail(const std::string& problem);

    const nlohmann::json& object_;
    std::string where_;
    std::string error_;
};
