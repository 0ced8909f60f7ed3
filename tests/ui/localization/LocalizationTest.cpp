/*
 * Checks which language the game starts in, that its text table is complete and well formed, and
 * how labels react when the language changes. The first-run test builds its own runtimes over a
 * temporary preferences file and a controlled set of locale variables, so the machine's own
 * settings cannot decide the result. The table tests need no runtime and read the strings
 * directly. The label tests run inside the UI session fixture and drive the manager through its
 * singleton.
 */
#include "support/UISessionFixture.h"

#include "platform/localization/StringTable.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Widgets.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/StaticUIText.h"

#include <cstdlib>
#include <set>

namespace Loc = Engine::Localization;

namespace VoltrixTests {

namespace {

// Sets the locale variables for one case and puts the previous ones back.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
        for (const char* name : kNames) {
            // The value is copied into a string because a later setenv or unsetenv may invalidate
            // the pointer getenv returned. All three are saved before the first one is changed.
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        Set("LC_ALL", lcAll);
        Set("LC_MESSAGES", lcMessages);
        Set("LANG", lang);
    }
    ~LocaleEnvironment() {
        // An unset variable was saved as nullopt and is unset again, which differs from restoring
        // it to an empty string. Names and saved values are paired by index, so both must keep the
        // order of kNames.
        for (size_t i = 0; i < 3; ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }

private:
    static void Set(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

// Collects the names between braces: "{price} cash" gives {"price"}. Being a set, it ignores order
// and repeats, so a translation may move an argument or use it twice. An unclosed brace ends the
// scan and adds nothing.
std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> out;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const size_t close = text.find('}', open);
        if (close == std::string::npos) break;
        out.insert(text.substr(open + 1, close - open - 1));
    }
    return out;
}

}  // namespace

// The first run takes the desktop's language (LC_ALL over LC_MESSAGES over LANG) and stores
// the choice; any language but French gets the fallback. Later runs keep the stored choice.
TEST(LocalizationFirstRun, PicksTheDesktopLanguageAndStoresIt) {
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        const char* locale;
        int stored;
    };
    // In the stored column 1 is French and 0 is English. The row with two empty strings shows that
    // an empty variable counts as unset, so LANG decides; the last row shows LC_ALL beating two
    // French values.
    const Case cases[] = {
        {nullptr, nullptr, "fr_CA.UTF-8", "fr", 1}, {nullptr, nullptr, "en_GB.UTF-8", "en", 0},
        {nullptr, nullptr, "de_DE.UTF-8", "en", 0}, {nullptr, nullptr, nullptr, "en", 0},
        {nullptr, nullptr, "C", "en", 0},           {"fr_FR.UTF-8", nullptr, "en_US.UTF-8", "fr", 1},
        {nullptr, "fr_BE", "en_US", "fr", 1},       {"", "", "fr", "fr", 1},
        {"en_US.UTF-8", "fr_FR", "fr_FR", "en", 0},
    };
    for (const Case& c : cases) {
        LocaleEnvironment env(c.lcAll, c.lcMessages, c.lang);
        // The process id keeps test processes running at the same time from sharing a file. It is
        // removed before use so that each case really is a first run.
        const auto file = std::filesystem::temp_directory_path() / ("voltrix-loc-" + std::to_string(::getpid()));
        std::filesystem::remove(file);
        Engine::Prefs::UseFile(file);
        Engine::VirtualClock clock;
        {
            Engine::Runtime rt(clock);
            rt.RegisterScene("S", [](Engine::Scene&) {});
            rt.LoadSceneImmediate("S");
            Engine::GameObject::Create("Loc")->AddComponent<LocalizationManager>();
            const std::string what = std::string("LANG=") + (c.lang ? c.lang : "(unset)") +
                                     " LC_ALL=" + (c.lcAll ? c.lcAll : "(unset)");
            EXPECT_EQ(LocalizationManager::instance->GetLocale(), c.locale) << what;
            // The default of -1 tells a choice that was never stored from a stored 0 for English.
            EXPECT_EQ(Engine::Prefs::GetInt("langset", -1), c.stored) << what;
        }
        // The stored choice wins over the desktop from now on.
        {
            // The desktop now asks for the opposite language, so a manager that read the
            // environment again would give the wrong locale. This object is destroyed before env,
            // so the variables are unwound in the right order.
            LocaleEnvironment other(nullptr, nullptr, c.stored ? "en_US.UTF-8" : "fr_FR.UTF-8");
            Engine::Runtime rt(clock);
            rt.RegisterScene("S", [](Engine::Scene&) {});
            rt.LoadSceneImmediate("S");
            Engine::GameObject::Create("Loc")->AddComponent<LocalizationManager>();
            EXPECT_EQ(LocalizationManager::instance->GetLocale(), c.locale) << "second run";
        }
        Engine::Prefs::Reset();
        std::filesystem::remove(file);
    }
}

// The game's table speaks both languages for every key, with the same named arguments, and
// holds every key the game passes.
TEST(GameTexts, EveryKeyInBothLanguagesWithTheSamePlaceholders) {
    const Loc::StringTable& table = Loc::Table("GameTexts");
    // The rest of the test asks for exactly these two locales, so it stops here if they differ.
    ASSERT_EQ(table.locales(), (std::vector<std::string>{"en", "fr"}));
    for (const std::string& key : table.keys()) {
        auto en = table.Get(key, "en"), fr = table.Get(key, "fr");
        // These stop the test rather than just report, because both texts are dereferenced next.
        ASSERT_TRUE(en) << key << " has no English text";
        ASSERT_TRUE(fr) << key << " has no French text";
        EXPECT_EQ(Placeholders(*en), Placeholders(*fr)) << key;
        // A text that does not format would show its braces to the player.
        for (const std::string* text : {&*en, &*fr}) {
            // One argument is supplied, chosen by the text: "{price} cash" becomes "1 cash". A
            // text that uses any other name, or both at once, keeps a brace and fails below, as
            // does one with an unclosed brace.
            const std::string shown = Placeholders(*text).count("price") ? Loc::Format(*text, "price", 1)
                                                                         : Loc::Format(*text, "stringobj", "X");
            EXPECT_EQ(shown.find('{'), std::string::npos) << key;
        }
    }
    const char* used[] = {
        "title.alert", "title.congrats", "title.quit", "title.rewarded", "button.ok", "button.yes", "button.confirm",
        "button.buycash", "button.claim", "button.equip", "button.equipped", "desc.nocash", "desc.nodiamond",
        "desc.nodiamondcar", "desc.morestars", "desc.newskin", "desc.newrim", "desc.gotit", "desc.gotonenitro",
        "desc.bonus", "popup.title", "desc.delnow", "desc.deldata", "desc.nodata", "car.available.msg",
        "info.startracing", "info.yougot", "upgrade.stage", "reward.diamond", "info.buynowcash", "nextreward",
        "onboarding.welcome", "onboarding.control", "onboarding.nitro", "onboarding.finishline", "onboarding.garage",
        "onboarding.upgrade", "onboarding.stars", "onboarding.readytorace"};
    // English alone is enough here, since the loop above has already required French for every key
    // in the table. The list is kept by hand, so a new key used by the game must be added to it.
    for (const char* key : used) EXPECT_TRUE(table.Get(key, "en")) << key;
    EXPECT_EQ(Placeholders(*table.Get("car.available.msg", "en")), std::set<std::string>{"stringobj"});
    EXPECT_EQ(Placeholders(*table.Get("reward.diamond", "fr")), std::set<std::string>{"stringobj"});
    EXPECT_EQ(Placeholders(*table.Get("info.buynowcash", "fr")), std::set<std::string>{"price"});
}

TEST(GameTexts, CsvQuotingAndNamedArguments) {
    Loc::StringTable t;
    // The sample mixes a CRLF header with LF rows. Row a has a comma and doubled quotes inside a
    // quoted cell, row b a backslash and an n that must become a real line break, followed by an
    // empty French cell.
    ASSERT_TRUE(t.LoadCsvText("key,en,fr\r\n"
                              "a,\"Hello, \"\"you\"\"\",\"Salut, « toi »\"\n"
                              "b,Line\\nbreak,\n"
                              "c,{price} cash,{price} d'argent\n"));
    EXPECT_EQ(*t.Get("a", "en"), "Hello, \"you\"");
    EXPECT_EQ(*t.Get("b", "en"), "Line\nbreak");
    EXPECT_FALSE(t.Get("b", "fr")) << "an empty cell is a missing text";
    EXPECT_FALSE(t.Get("zz", "en"));
    EXPECT_EQ(Loc::Format(*t.Get("c", "fr"), "price", 750), "750 d'argent");
    EXPECT_EQ(Loc::Format("{price", "price", 1), "{price") << "a broken placeholder shows as written";
    EXPECT_EQ(Loc::Format("{other}", "price", 1), "{other}") << "an unknown argument too";
    EXPECT_FALSE(Loc::StringTable().LoadCsvText("not,a,header\n")) << "the first column must be 'key'";
}

class LocalizationTest : public UISessionFixture {
protected:
    // The label starts empty, so whatever a test reads from it was written by the localization
    // code.
    Engine::UI::Text* Label(const char* name) {
        Engine::UI::Canvas* canvas = Engine::UI::CreateCanvas("Canvas", 0);
        return Engine::UI::CreateText(canvas->transform(), name, "", Engine::UI::FontRole::Body, 40,
                                      Engine::Color(1, 1, 1, 1));
    }
    LocalizationManager& loc() { return *LocalizationManager::instance; }
};

// One-shot lookups keep their text; live lookups and static labels follow the language; a new
// lookup into a label replaces its live one, so a change of language never brings back a text
// the label no longer shows.
TEST_F(LocalizationTest, LiveLabelsFollowTheLanguageAndOneShotsDoNot) {
    // Sets a known starting language, whatever the fixture started with.
    loc().SetLanguage("en");
    Engine::UI::Text* once = Label("Once");
    Engine::UI::Text* live = Label("Live");
    Engine::UI::Text* fixed = Label("Static");
    StaticUIText* s = fixed->gameObject().AddComponent<StaticUIText>();
    // The key is set after the component is added, and the Frame below runs before the label's
    // text is read.
    s->localizedText.key = "button.resume";
    loc().SetLocalizedText(once, "title.alert");
    // The variants that take a value or a string make a live label, while plain SetLocalizedText
    // writes once. Here 750 fills the price argument.
    loc().SetLocalizedTextWithValue(live, "info.buynowcash", 750);
    Frame();
    EXPECT_EQ(once->text(), "Oops!");
    EXPECT_EQ(live->text(), "<sprite name=Cash>750");
    EXPECT_EQ(fixed->text(), "RESUME");
    loc().SetLanguage("fr");
    EXPECT_EQ(once->text(), "Oops!") << "a one-shot lookup stays as it was set";
    // No frame runs between SetLanguage and this check, so labels must be rewritten within the
    // call itself.
    EXPECT_EQ(fixed->text(), "REPRENDRE");
    EXPECT_EQ(loc().GetLocale(), "fr");
    EXPECT_EQ(Engine::Prefs::GetInt("langset", -1), 0) << "the settings screen stores the choice, not this";

    loc().SetLocalizedTextWithString(live, "car.available.msg", "Comet");
    EXPECT_EQ(live->text(), "La Comet est maintenant disponible au garage\u00a0!");
    // The label was live with the car text until this one-shot lookup. If that link survived, the
    // switch to English below would put the English car text in place of the French rims text.
    loc().SetLocalizedText(live, "desc.newrim");
    loc().SetLanguage("en");
    EXPECT_EQ(live->text(), "Tu as débloqué une nouvelle couleur de jantes\u00a0!")
        << "the old live lookup must not write over the newer one-shot text";
    // An unknown key is shown in square brackets, so a missing text is visible on screen instead
    // of leaving a blank or stale label.
    loc().SetLocalizedText(live, "not.a.key");
    EXPECT_EQ(live->text(), "[not.a.key]");
    loc().SetLanguage("de");
    EXPECT_EQ(loc().GetLocale(), "en") << "an unknown language falls back";
}

}  // namespace VoltrixTests
