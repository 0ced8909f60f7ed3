#pragma once
// The popup layer above the screens, a child of the persistent session object. This first
// version keeps the state others depend on (is the loading screen up, when were the popups
// last reset); the popups themselves are added on top of it.

#include "platform/scene/Component.h"

#include <cstdint>

class PopupScreenHandler : public Engine::Component {
public:
    void ShowLoadingScreen(bool show);
    // The small spinner shown while the game waits for an advertisement.
    void ShowMiniLoadingScreen(bool show);
    bool isMiniLoaderActive() const { return miniLoaderActive_; }
    // Puts every popup into its hidden starting pose; `setOrientation` applies the layout first.
    void ResetAllPopups(bool setOrientation);
    bool IsAnyPopupActive() const;

    bool isLoadingScreenActive() const { return loadingScreenActive_; }
    // How often the popups were reset, and with which argument the last time.
    uint32_t resetCount() const { return resetCount_; }
    bool lastResetSetOrientation() const { return lastResetSetOrientation_; }

private:
    bool loadingScreenActive_ = false;
    bool miniLoaderActive_ = false;
    uint32_t resetCount_ = 0;
    bool lastResetSetOrientation_ = false;
};
