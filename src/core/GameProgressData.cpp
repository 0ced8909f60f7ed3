/*
 * Turns the progress record into JSON text and back. Reading is strict about types but not about
 * presence: an absent field keeps the record's initial value, unknown fields are ignored, and the
 * first wrong type rejects the whole text. Each JSON object gets its own FieldReader, and all of
 * them report into the caller's one error string. Value ranges are not checked beyond int32, so
 * the user of the record has to do that.
 */
#include "core/GameProgressData.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <climits>

namespace {

using OrderedJson = nlohmann::ordered_json;

// Reads the fields of one JSON object into a record, stopping at the first one of the wrong
// type. Whole numbers only: 1.5, 1e10 and "3" are all the wrong shape for an int field.
class FieldReader {
public:
    // Keeps references to the object and the error text, so both must outlive the reader. The
    // prefix is put before field names in messages.
    FieldReader(const nlohmann::json& object, std::string where, std::string& error)
        : object_(object), where_(std::move(where)), error_(error) {}

    bool ok() const { return ok_; }

    void Int(const char* name, int32_t& out) {
        const nlohmann::json* value = Find(name);
        if (!value) return;
        // A JSON null counts as present and fails here, unlike an absent field.
        if (!AsInt(*value, out)) Fail(name, "is not a whole number in int32 range");
    }

    void IntList(const char* name, std::vector<int32_t>& out) {
        const nlohmann::json* value = Find(name);
        if (!value) return;
        if (!value->is_array()) return Fail(name, "is not an array");
        // Collected separately and moved over only when complete, so [1, 2, "x"] leaves the target
        // as it was. An empty array is valid and empties it.
        std::vector<int32_t> list;
        list.reserve(value->size());
        for (const nlohmann::json& element : *value) {
            int32_t number = 0;
            if (!AsInt(element, number)) return Fail(name, "holds an entry that is not a whole number in int32 range");
            list.push_back(number);
        }
        out = std::move(list);
    }

    // Null means either absent, which is fine, or of the wrong type; only ok() tells the two
    // apart.
    const nlohmann::json* Object(const char* name) {
        const nlohmann::json* value = Find(name);
        if (value && !value->is_object()) {
            Fail(name, "is not an object");
            return nullptr;
        }
        return value;
    }

private:
    static bool AsInt(const nlohmann::json& value, int32_t& out) {
        // Unsigned values must be tested first, because is_number_integer is true for them too.
        // Read as a signed 64-bit number, 18446744073709551615 would typically turn into -1 and
        // pass the range check below.
        if (value.is_number_unsigned()) {
            const auto number = value.get<unsigned long long>();
            if (number > static_cast<unsigned long long>(INT32_MAX)) return false;
            out = static_cast<int32_t>(number);
            return true;
        }
        if (value.is_number_integer()) {
            const auto number = value.get<long long>();
            if (number < INT32_MIN || number > INT32_MAX) return false;
            out = static_cast<int32_t>(number);
            return true;
        }
        return false;
    }

    const nlohmann::json* Find(const char* name) const {
        // After a failure each later lookup finds nothing, so callers can read field after field
        // and check ok() once at the end.
        if (!ok_) return nullptr;
        auto it = object_.find(name);
        return it == object_.end() ? nullptr : &*it;
    }

    void Fail(const char* name, const char* problem) {
        if (!ok_) return;
        ok_ = false;
        // The prefix "gameCurrencyData." and the name "cash" give "gameCurrencyData.cash" in the
        // message.
        error_ = fmt::format("\"{}{}\" {}", where_, name, problem);
    }

    const nlohmann::json& object_;
    std::string where_;
    std::string& error_;
    bool ok_ = true;
};

void ReadCurrencies(FieldReader& in, GameConsumablesData& out) {
    in.Int("cash", out.cash);
    in.Int("diamond", out.diamond);
    in.Int("nitro", out.nitro);
    in.Int("stars", out.stars);
    in.Int("adsWatched", out.adsWatched);
}

void ReadPerCarLists(FieldReader& in, GameDataSOUserData& out) {
    in.IntList("carUpgradeStage", out.carUpgradeStage);
    in.IntList("tsUpgradeCount", out.tsUpgradeCount);
    in.IntList("hUpgradeCount", out.hUpgradeCount);
    in.IntList("aUpgradeCount", out.aUpgradeCount);
    in.IntList("carUnlockStatus", out.carUnlockStatus);
}

OrderedJson ToJson(const GameConsumablesData& c) {
    // An ordered object keeps the keys in the order of insertion, where the default json type
    // sorts them by name. The names must match those in ReadCurrencies.
    OrderedJson json = OrderedJson::object();
    json["cash"] = c.cash;
    json["diamond"] = c.diamond;
    json["nitro"] = c.nitro;
    json["stars"] = c.stars;
    json["adsWatched"] = c.adsWatched;
    return json;
}

OrderedJson ToJson(const GameDataSOUserData& d) {
    OrderedJson json = OrderedJson::object();
    json["carUpgradeStage"] = d.carUpgradeStage;
    json["tsUpgradeCount"] = d.tsUpgradeCount;
    json["hUpgradeCount"] = d.hUpgradeCount;
    json["aUpgradeCount"] = d.aUpgradeCount;
    json["carUnlockStatus"] = d.carUnlockStatus;
    return json;
}

}  // namespace

std::string GameProgressData::ToJsonText() const {
    OrderedJson json = OrderedJson::object();
    json["gameCurrencyData"] = ToJson(gameCurrencyData);
    // A record without per-car lists is written with five empty ones. Read back, they count as
    // present but empty, and GameDataManager fills them up when it fits the lists.
    json["gameDataSOUserData"] = ToJson(gameDataSOUserData.value_or(GameDataSOUserData{}));
    json["currentSelectedCarIndex"] = currentSelectedCarIndex;
    json["unlockedSkinIndex"] = unlockedSkinIndex;
    json["unlockedRimColorIndex"] = unlockedRimColorIndex;
    json["currentLevel"] = currentLevel;
    json["currentVisualLevel"] = currentVisualLevel;
    json["totalLevel"] = totalLevel;
    return json.dump(4) + "\n";
}

std::optional<GameProgressData> GameProgressData::FromJsonText(const std::string& text, std::string& error) {
    nlohmann::json document;
    try {
        // Parsed with exceptions, unlike the car catalogue, so that the message can give the byte
        // position.
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = fmt::format("not valid JSON (at byte {})", e.byte);
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        // A number beyond double range (1e400) is reported as out_of_range, not as a parse error.
        error = "not valid JSON (a number is out of range)";
        return std::nullopt;
    }
    // Text such as [] or 3 is valid JSON but ends here.
    if (!document.is_object()) {
        error = "the top level is not a JSON object";
        return std::nullopt;
    }
    GameProgressData record;
    FieldReader top(document, "", error);
    // A value of the wrong type also skips this block; top remembers the failure and the check at
    // the end rejects the record.
    if (const nlohmann::json* currencies = top.Object("gameCurrencyData")) {
        FieldReader in(*currencies, "gameCurrencyData.", error);
        ReadCurrencies(in, record.gameCurrencyData);
        // The inner reader has its own failure flag, which top does not see, so it must be checked
        // here.
        if (!in.ok()) return std::nullopt;
    }
    if (const nlohmann::json* lists = top.Object("gameDataSOUserData")) {
        FieldReader in(*lists, "gameDataSOUserData.", error);
        // emplace creates the lists before reading, so even an empty object leaves them present.
        ReadPerCarLists(in, record.gameDataSOUserData.emplace());
        if (!in.ok()) return std::nullopt;
    }
    // A car index of -1 or 999 passes here; GameDataManager replaces it with car 0.
    top.Int("currentSelectedCarIndex", record.currentSelectedCarIndex);
    top.IntList("unlockedSkinIndex", record.unlockedSkinIndex);
    top.IntList("unlockedRimColorIndex", record.unlockedRimColorIndex);
    top.Int("currentLevel", record.currentLevel);
    top.Int("currentVisualLevel", record.currentVisualLevel);
    top.Int("totalLevel", record.totalLevel);
    if (!top.ok()) return std::nullopt;
    return record;
}
