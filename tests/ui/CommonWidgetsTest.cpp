/*
 * Runs three small widgets in a live UI session: the splash sequence, the currency label and the
 * click sound on buttons. The splash tests build a canvas in code, switch it on and step frames,
 * either until the sequence reports its end or up to chosen moments of it. The label tests write a
 * text through the widget and read back what is shown. The language and the session's splash flag
 * are shared state that outlives one widget, so they are set before they are checked.
 */
#include "support/UISessionFixture.h"

#include "core/GameDataManager.h"
#include "platform/ui/Widgets.h"
#include "ui/ButtonsCommonFunctions.h"
#include "ui/CurrencyText.h"
#include "ui/SplashScreenHandler.h"
#include "ui/localization/LocalizationManager.h"

using namespace TorvaneArcadeRacing::Singletons;

namespace VoltrixTests {

class SplashTest : public UISessionFixture {
protected:
    SplashScreenHandler* MakeSplash(int items, bool withImages) {
        Engine::UI::Canvas* canvas = Engine::UI::CreateCanvas("Splash", 0);
        // Built inactive so the sequence starts with its items in place.
        canvas->gameObject().SetActive(false);
        SplashScreenHandler* s = canvas->gameObject().AddComponent<SplashScreenHandler>();
        for (int i = 0; i < items; ++i) {
            Engine::GameObject* logo = Engine::UI::CreateImage(canvas->transform(), "Logo", "", Engine::Color(1, 1, 1, 1));
            SplashScreenItem item;
            // An item without an image still gets a placement; such items add no time to the
            // sequence.
            if (withImages) item.image = Engine::Ref<Engine::UI::Image>(logo->GetComponent<Engine::UI::Image>());
            item.placement = Engine::Ref<Engine::UI::RectTransform>(logo->GetComponent<Engine::UI::RectTransform>());
            s->splashScreens.push_back(item);
        }
        // The canvas is still inactive here, so the caller has to switch it on, either itself or
        // through RunToEnd.
        return s;
    }
    // Seconds until the splash reports completion.
    double RunToEnd(SplashScreenHandler* s) {
        s->gameObject().SetActive(true);
        int frames = 0;
        // The limit is 20 s of frames (1200 / 60), so a sequence that never finishes fails the
        // time check instead of hanging the run.
        while (!s->finished() && frames < 1200) {
            Frame();
            ++frames;
        }
        // Counts a frame as 1/60 s: 168 frames give 2.8 s.
        return frames / 60.0;
    }
};

// One second, then 1.8 s a logo with the default timings; logos without an image cost nothing.
TEST_F(SplashTest, TheSequenceTakesOneSecondPlusItsLogos) {
    struct Case {
        int items;
        bool images;
        double seconds;
    };
    for (const Case& c : {Case{0, true, 1.0}, Case{2, false, 1.0}, Case{1, true, 2.8}, Case{2, true, 4.6}}) {
        // Cleared for each case, or the flag left by the previous splash would satisfy the check
        // below.
        session().splashCompleted = false;
        SplashScreenHandler* s = MakeSplash(c.items, c.images);
        // The tolerance of 0.05 s is three frames.
        EXPECT_NEAR(RunToEnd(s), c.seconds, 0.05) << c.items << " items";
        EXPECT_TRUE(session().splashCompleted);
        Engine::Destroy(&s->gameObject());
        Frame();
    }
}

// The logo zooms from 0.8 and fades in over a second, holds, fades out, and is switched off.
TEST_F(SplashTest, ALogoZoomsFadesAndGoes) {
    SplashScreenHandler* s = MakeSplash(1, true);
    s->gameObject().SetActive(true);
    Engine::UI::Image* logo = s->splashScreens[0].image.Get();
    // The logo starts after the opening second, so this is 0.05 s into its fade and zoom: barely
    // visible and still near its smallest scale.
    Seconds(1.05);
    EXPECT_TRUE(logo->gameObject().activeSelf());
    EXPECT_LT(logo->color.a, 0.2f);
    EXPECT_NEAR(logo->transform().localScale().x, 0.8f, 0.05f);
    Seconds(1.0);
    EXPECT_NEAR(logo->color.a, 1.0f, 0.02f);
    EXPECT_NEAR(logo->transform().localScale().x, 1.2f, 0.02f);
    // Now 2.65 s in, 0.15 s before the logo's end at 1.0 + 1.8 = 2.8 s.
    Seconds(0.6);
    EXPECT_LT(logo->color.a, 0.5f) << "fading out";
    Seconds(0.3);
    EXPECT_FALSE(logo->gameObject().activeSelf());
}

class CurrencyTextTest : public UISessionFixture {
protected:
    CurrencyText* Make() {
        Engine::UI::Canvas* canvas = Engine::UI::CreateCanvas("C", 0);
        Engine::UI::Text* t =
            Engine::UI::CreateText(canvas->transform(), "Price", "", Engine::UI::FontRole::Title, 40, Engine::Color());
        CurrencyText* c = t->gameObject().AddComponent<CurrencyText>();
        // SetText switches this element on and off through its last argument, so it must be
        // assigned before the first call.
        c->crossGO = Engine::Ref<Engine::GameObject>(Engine::UI::CreateElement(t->transform(), "Cross"));
        return c;
    }
};

TEST_F(CurrencyTextTest, IconsDefaultsAndFrenchWords) {
    CurrencyText* c = Make();
    struct Case {
        const char* language;
        const char* text;
        int icon;
        const char* shown;
    };
    // "BUY NOW" is shown as a price, not as words, and the expected price is read from the game
    // data so that it follows any change there.
    const std::string buyNow = "<sprite name=Cash>" + std::to_string(GameDataManager::Instance()
                                                                          ->customizationData.carRimColorData.randomBuyPrice);
    // Icon 1 is cash, 0 is diamond and -1 none. Numbers and the empty text get the sprite; a
    // status word such as "Equipped" stays bare even with icon 1, and is matched whatever its
    // case.
    const Case cases[] = {
        {"en", "", 1, "<sprite name=Cash>BUY"},
        {"en", "1200", 0, "<sprite name=Diamond>1200"},
        {"en", "Equipped", -1, "Equipped"},
        {"fr", "Equipped", 1, "Équipé"},
        {"fr", "LOCKED", -1, "Verrouillé"},
        {"fr", "equip", 0, "Équiper"},
        {"fr", "PuRcHaSeD", -1, "Acheté"},
        {"fr", "500", 1, "<sprite name=Cash>500"},
        {"fr", "BUY NOW", 1, buyNow.c_str()},
    };
    for (const Case& k : cases) {
        LocalizationManager::instance->SetLanguage(k.language);
        c->SetText(k.text, k.icon, false);
        EXPECT_EQ(c->Label()->text(), k.shown) << k.language << " '" << k.text << "'";
    }
    c->SetText("900", 1, true);
    EXPECT_TRUE(c->crossGO->activeSelf());
    c->SetText("900", 1, false);
    EXPECT_FALSE(c->crossGO->activeSelf());
    // 0.25 has an exact binary form, so comparing for equality is sound.
    c->SetAlpha(0.25f);
    EXPECT_EQ(c->Label()->alpha(), 0.25f);
    // Failed expectations do not end the test, so English is restored for later tests even then.
    LocalizationManager::instance->SetLanguage("en");
}

// However often a screen is switched on and off, a press plays one click.
TEST_F(CurrencyTextTest, AButtonKeepsOneClickSoundThroughEnableCycles) {
    Engine::UI::Canvas* canvas = Engine::UI::CreateCanvas("C", 0);
    Engine::UI::Button* b = Engine::UI::CreateButton(canvas->transform(), "B", "OK", Engine::Color());
    b->gameObject().AddComponent<ButtonsCommonFunctions>();
    // Taken with the click sound already subscribed, so it serves as the baseline for both checks
    // below.
    const size_t before = b->onClick.SubscriberCount();
    for (int i = 0; i < 5; ++i) {
        // If switching off did not unsubscribe the sound, five rounds would leave up to five extra
        // subscribers.
        canvas->gameObject().SetActive(false);
        canvas->gameObject().SetActive(true);
    }
    EXPECT_EQ(b->onClick.SubscriberCount(), before);
    canvas->gameObject().SetActive(false);
    EXPECT_EQ(b->onClick.SubscriberCount(), before - 1) << "no sound while the screen is off";
}

}  // namespace VoltrixTests
