// Files the settings store and the settings loader may meet on a real disk: cut short by a crash,
// overwritten with noise, edited by hand with numbers no int holds, nested absurdly deep, or
// holding the wrong types. None of them may throw; each gives a warning and usable defaults.

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Settings.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

using Engine::KeyValueStore;
using Engine::Settings;
using StorageTest::LogCapture;
using StorageTest::ReadText;
using StorageTest::TempFolder;
using StorageTest::WriteText;

namespace {

using namespace std::string_literals;

// Deep enough to overflow the stack of any parser or destructor that recursed per level.
constexpr size_t kDeep = 50000;

// Serves as the base for the truncated, trailing-garbage and byte-order-mark cases. It must keep
// "MusicOn" at 1 and end with its closing brace, because the expectations of those cases rest on
// both.
const std::string kValidPrefs = R"({"MusicOn": 1, "SelectedSkinIndex": "0,3,1", "Timer_DAILY_REWARD": "0"})";

// The innermost array is empty: depth 3 gives [[[]]].
std::string NestedArrays(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Each level is an object with the single key "a" around the next, with 0 in the middle; depth 2
// gives {"a":{"a":0}}.
std::string NestedObjects(size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "0" + std::string(depth, '}');
}

// The C++ standard fixes the output of mt19937 for a given seed, so a failing case has the same
// bytes on each run and platform.
std::string RandomBytes(uint32_t seed, size_t length) {
    std::mt19937 random(seed);
    std::string text(length, '\0');
    // Keeps the low 8 bits of each 32-bit number, so any byte can occur, including NUL and bytes
    // that are invalid in UTF-8.
    for (char& c : text) c = static_cast<char>(random() & 0xff);
    return text;
}

struct GarbageCase {
    // Used in the failure trace only and need not be unique; the truncated cases share one name
    // and are told apart by their size.
    const char* name;
    std::string text;
    // Whether the store keeps "MusicOn" = 1 (the rest of the file is usable).
    bool keepsMusicOn;
};

std::vector<GarbageCase> GarbageCases() {
    // The flag separates damage to the document from an entry that merely does not fit. 1e400 is
    // beyond a double (about 1.8e308) and costs the whole file, whereas 2147483648, one past
    // INT_MAX, costs just its own entry. The duplicate keys carry the same value, so the result
    // does not depend on which one wins. The case with a NUL needs the s suffix, as a plain
    // literal would be cut off at that byte.
    std::vector<GarbageCase> cases = {
        {"FloatBeyondDouble", R"({"MusicOn": 1, "x": 1e400})", false},
        {"NegativeFloatBeyondDouble", R"({"MusicOn": 1, "x": -1e400})", false},
        {"IntegerBeyondInt64", R"({"MusicOn": 1, "x": 18446744073709551616})", true},
        {"IntegerBeyondNegativeInt64", R"({"MusicOn": 1, "x": -9223372036854775809})", true},
        {"IntJustPastIntMax", R"({"MusicOn": 1, "x": 2147483648})", true},
        {"IntJustPastIntMin", R"({"MusicOn": 1, "x": -2147483649})", true},
        {"NegativeZero", R"({"MusicOn": 1, "x": -0})", true},
        {"HugeExponentZero", R"({"MusicOn": 1, "x": 0e999999999})", true},
        {"ArraysNestedDeep", "{\"MusicOn\": 1, \"x\": " + NestedArrays(kDeep) + "}", true},
        {"ObjectsNested", "{\"MusicOn\": 1, \"x\": " + NestedObjects(1000) + "}", true},
        {"TopLevelNested", NestedArrays(1000), false},
        {"UnclosedNesting", "{\"MusicOn\": 1, \"x\": " + std::string(1000, '['), false},
        {"WrongTypes", R"({"MusicOn": 1, "a": null, "b": true, "c": [], "d": {}, "e": 0.5})", true},
        {"EmptyAndOddKeys", R"({"MusicOn": 1, "": 2, "\u0000": "nul", "é": "x"})", true},
        {"LoneSurrogate", R"({"MusicOn": 1, "x": "\ud800"})", false},
        {"InvalidUtf8InAString", "{\"MusicOn\": 1, \"x\": \"\xc3\x28\"}", false},
        {"ByteOrderMark", "\xEF\xBB\xBF" + kValidPrefs, true},
        {"DuplicateKeys", R"({"MusicOn": 1, "MusicOn": 1})", true},
        {"TrailingGarbage", kValidPrefs + " }{", false},
        {"NulInTheMiddle", "{\"MusicOn\": 1,\0 \"x\": 2}"s, false},
    };
    // Lengths grow with the seed, from 38 bytes for seed 1 to 889 for seed 24.
    for (uint32_t seed = 1; seed <= 24; ++seed)
        cases.push_back({"RandomBytes", RandomBytes(seed, 1 + seed * 37), false});
    // Covers each proper prefix, from the empty file up to the text without its last byte. All of
    // them lack the closing brace, so none is a complete object.
    for (size_t cut = 0; cut < kValidPrefs.size(); ++cut)
        cases.push_back({"Truncated", kValidPrefs.substr(0, cut), false});
    return cases;
}

TEST(StorageGarbageTest, TheStoreNeverThrowsKeepsTheFileAndStartsUsable) {
    for (const GarbageCase& c : GarbageCases()) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.text.size()) + " bytes)");
        TempFolder dir;
        const auto file = dir / "prefs.json";
        WriteText(file, c.text);
        LogCapture log;

        KeyValueStore store(file);
        // -1 is neither the stored 1 nor the 0 written later, so it can only mean that the default
        // was returned.
        int musicOn = -1;
        ASSERT_NO_THROW(musicOn = store.GetInt("MusicOn", -1));
        EXPECT_EQ(musicOn, c.keepsMusicOn ? 1 : -1);
        // Checked for unusable files only: a file that keeps "MusicOn" may also be copied aside
        // when some of its entries are skipped.
        const bool keptAside = std::filesystem::exists(dir / "prefs.json.corrupt");
        if (!c.keepsMusicOn) {
            EXPECT_TRUE(keptAside) << "an unusable file is kept, not dropped";
            EXPECT_EQ(ReadText(dir / "prefs.json.corrupt"), c.text);
            EXPECT_NE(log.text().find("unusable"), std::string::npos) << log.text();
        }

        // Writes 0 where the file may have held 1, so the reload below cannot pass by reading the
        // old value.
        store.SetInt("MusicOn", 0);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(KeyValueStore(file).GetInt("MusicOn", -1), 0) << "the store works after the bad load";
    }
}

TEST(StorageGarbageTest, TheSettingsLoaderNeverThrowsAndFallsBackToDefaults) {
    TempFolder dir;
    const auto file = dir / "settings.json";
    // One path serves all cases, so each round must rewrite the file and call Reload, or it would
    // see the values of the round before.
    Settings::UseFile(file);
    for (const GarbageCase& c : GarbageCases()) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.text.size()) + " bytes)");
        WriteText(file, c.text);
        chmod(file.c_str(), 0600);
        Settings::Reload();
        LogCapture log;
        std::string value;
        ASSERT_NO_THROW(value = Settings::Get("MusicOn", "default"));
        // The settings loader hands out numbers as text, hence "1" where the store test expects
        // the int 1.
        EXPECT_EQ(value, c.keepsMusicOn ? "1" : "default");
        if (!c.keepsMusicOn) {
            EXPECT_NE(log.text().find("settings.json"), std::string::npos) << log.text();
        }
    }
    // Settings is static and outlives this test, so it must not keep the path of a folder about to
    // be deleted.
    Settings::UseFile({});
}

}  // namespace
