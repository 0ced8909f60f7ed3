// The home screen, the settings screen and the sponsor card drawn for real (offscreen GL) in
// both orientations and both languages, with the check that no text overflows its box, leaves
// the window or overlaps another text. With VX_UI_SHOTS_DIR set the frames are saved as PNGs.

#include <gtest/gtest.h>

#include "content/rigs/TestRaceScene.h"
#include "content/scenes/LauncherScene.h"
#include "core/GameplayManager.h"
#include "platform/input/Input.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "platform/time/Time.h"
#include "ui/PopupScreenHandler.h"
#include "ui/SponsorCard.h"
#include "ui/UIManager.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace Engine;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;
using TorvaneArcadeRacing::Singletons::UIManager;

namespace {

struct ShotCase {
    int width, height;
    const char* language;
};

class BetweenRacesShotsTest : public ::testing::TestWithParam<ShotCase> {
protected:
    void SetUp() override {
        const ShotCase c = GetParam();
        prefs_ = std::filesystem::temp_directory_path() / fmt::format("voltrix-home-shots-{}.json", ::getpid());
        std::filesystem::remove(prefs_);
        Prefs::UseFile(prefs_);
        Prefs::SetInt("langset", std::string(c.language) == "fr" ? 1 : 0);
        GameplayManager::currentOrientation = c.width > c.height ? OrientationType::Landscape : OrientationType::Portrait;
        context_ = OffscreenContext::Create(c.width, c.height);
        if (!context_) GTEST_SKIP() << "no offscreen GL context on this machine";
        renderer_ = std::make_unique<RenderSystem>(*context_);
        runtime_ = std::make_unique<Runtime>(clock_);
        runtime_->AddSystem(&tweens_);
        runtime_->AddSystem(&ui_);
        runtime_->AddSystem(renderer_.get());
        InputFeed::SetScreenSize({float(c.width), float(c.height)});
        Content::RegisterLauncherScene(*runtime_);
        runtime_->RegisterScene("Shots", [](Scene& scene) { Content::BuildScreens(scene); });
        runtime_->LoadSceneImmediate(Content::kLauncherSceneName);
    }
    void TearDown() override {
        runtime_.reset();
        renderer_.reset();
        context_.reset();
        Prefs::Reset();
        std::filesystem::remove(prefs_);
        GameplayManager::currentOrientation = OrientationType::Portrait;
        Time::SetTimeScale(1.0f);
    }
    void Seconds(double s) {
        for (double t = 0; t < s; t += 1.0 / 30.0) runtime_->StepFrame(1.0 / 30.0);
    }
    PopupScreenHandler& popups() { return *GameplayManager::Instance()->popupScreen.Get(); }

    // Checks the texts under `root` and saves the frame as `name`.
    void Check(const std::string& name, GameObject* root) {
        ASSERT_NE(root, nullptr) << name;
        const ShotCase c = GetParam();
        std::vector<UI::Text*> texts;
        root->GetComponentsInChildren<UI::Text>(texts, false);
        UI::Canvas* canvas = UI::Canvas::All().empty() ? nullptr : texts.empty() ? nullptr : texts[0]->rectTransform().canvas();
        std::vector<std::pair<UI::Rect, std::string>> boxes;
        for (UI::Text* t : texts) {
            if (t->text().empty() || t->color.a <= 0.01f) continue;
            const UI::TextLayout& layout = t->Arrange();
            const std::string what = fmt::format("{} '{}' ({}x{} {})", name, t->text(), c.width, c.height, c.language);
            EXPECT_FALSE(layout.overflows()) << what << " does not fit its box";
            // The ink of the text, in canvas units, from its box and the laid-out extent.
            UI::RectTransform& rt = t->rectTransform();
            const UI::Rect& r = rt.rect();
            float x0 = 0;
            if (t->style.hAlign == UI::HAlign::Center) x0 = (r.width - layout.textWidth()) * 0.5f;
            if (t->style.hAlign == UI::HAlign::Right) x0 = r.width - layout.textWidth();
            float top = 0;
            if (t->style.vAlign == UI::VAlign::Middle) top = (r.height - layout.textHeight()) * 0.5f;
            if (t->style.vAlign == UI::VAlign::Bottom) top = r.height - layout.textHeight();
            const Vector2 a = rt.localToCanvas().Apply({r.x + x0, r.yMax() - top - layout.textHeight()});
            const Vector2 b = rt.localToCanvas().Apply({r.x + x0 + layout.textWidth(), r.yMax() - top});
            const UI::Rect ink{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
            if (canvas) {
                const Vector2 size = canvas->size();
                EXPECT_TRUE(ink.x >= -0.5f && ink.y >= -0.5f && ink.xMax() <= size.x + 0.5f && ink.yMax() <= size.y + 0.5f)
                    << what << " is off screen";
            }
            for (const auto& [other, otherName] : boxes)
                EXPECT_FALSE(ink.Intersect(other).width > 2 && ink.Intersect(other).height > 2)
                    << what << " overlaps " << otherName;
            boxes.push_back({ink, what});
        }
        if (const char* dir = std::getenv("VX_UI_SHOTS_DIR"))
            Screenshot::SavePNG(fmt::format("{}/{}-{}x{}-{}.png", dir, name, c.width, c.height, c.language));
    }

    std::filesystem::path prefs_;
    VirtualClock clock_;
    TweenManager tweens_;
    UI::UISystem ui_;
    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<RenderSystem> renderer_;
    std::unique_ptr<Runtime> runtime_;
};

TEST_P(BetweenRacesShotsTest, HomeSettingsAndSponsorCardFitTheirWindow) {
    GameplayManager::Instance()->splashCompleted = true;
    runtime_->LoadSceneImmediate("Shots");
    Seconds(1.0);
    UIManager& ui = *UIManager::Instance();
    Check("home", &ui.Screen(ScreenName::Home)->gameObject());
    ui.ShowScreen(ScreenName::Settings, nullptr, {});
    Seconds(1.3);
    Check("settings", &ui.Screen(ScreenName::Settings)->gameObject());
    ASSERT_NE(SponsorCard::Instance(), nullptr) << "the card outlives the launcher scene";
    SponsorCard::Instance()->Show([](bool) {});
    Seconds(1.2);
    Check("sponsor", &SponsorCard::Instance()->gameObject());
}

std::vector<ShotCase> Cases() {
    return {{540, 960, "en"}, {540, 960, "fr"}, {1280, 720, "en"}, {1280, 720, "fr"}};
}

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, BetweenRacesShotsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             return fmt::format("{}x{}_{}", info.param.width, info.param.height, info.param.language);
                         });

}  // namespace
